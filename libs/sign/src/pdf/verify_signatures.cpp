/*
 * Checks the signatures of a PDF and gives a record for each, with signer, times, status and
 * messages. verify_signatures walks the signature fields, locates their widgets on the pages and
 * hands each signature dictionary to a fresh Verifier; then it adds the document time stamps that
 * no field led to. A Verifier first settles which bytes were signed and what the signed revision
 * said, then checks the digest and the signature value, and last judges chain, revocation, later
 * changes and trust. The cache, the security store and the page walk are shared between
 * signatures.
 */
#include <algorithm>
#include <map>
#include <set>

#include "annot/addressing.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "model/page_index.hpp"
#include "pdf/docmdp.hpp"
#include "pdf/embedded_revocation.hpp"
#include "pdf/entries.hpp"
#include "pdf/same_value.hpp"
#include "pdf/sig_names.hpp"
#include "pdf/verify_steps.hpp"
#include "sign/chain.hpp"
#include "sign/cms.hpp"
#include "sign/pdf_verify.hpp"
#include "sign/signature_field.hpp"

namespace vl::sign::pdf {
namespace {

namespace names = cos::names;

// Used where the signed bytes or the signature's dictionary no longer match, and also where a
// legacy signature value fails to check.
constexpr const char kAltered[] = "The document has been altered or corrupted since the signature was applied.";
constexpr std::string_view kLegacyRsaSha1 = "adbe.x509.rsa_sha1";

// An unsupported form leaves the signature unchecked; any other error
// fails it with "{what} ({e})."
void fail_or_unsupported(SignatureInfo& r, const Error& e, std::string_view what) {
  if (const auto* u = e.get_if<Error::Unsupported>()) return r.unsupported(u->text);
  r.fail(std::string(what) + " (" + e.fmt() + ").");
}

// The security store, fetched when the first signature needs it and then
// shared by the others.
class StoreOnce {
 public:
  StoreOnce(const cos::Document& doc, const FileBytes& file, VerifyCache& cache)
      : doc_(doc), file_(file), cache_(cache) {}
  // The flag is separate from the pointer because a null store is a valid answer, which should not
  // be fetched again for the next signature. The pointer returned lives as long as this object.
  const detail::SecurityStore* get() {
    if (!fetched_) store_ = cache_.security_store(doc_, file_);
    fetched_ = true;
    return store_.get();
  }

 private:
  const cos::Document& doc_;
  const FileBytes& file_;
  VerifyCache& cache_;
  bool fetched_ = false;
  std::shared_ptr<const detail::SecurityStore> store_;
};

// Serves one signature and is then dropped: signed_ is set in check and read later by
// same_in_signed_revision and finish. The other members are references, so what they refer to must
// outlive it.
class Verifier {
 public:
  Verifier(const cos::Document& doc, const FileBytes& file, const std::vector<x509::Certificate>& trusted,
           VerifyCache& cache, StoreOnce& store)
      : doc_(doc), file_(file), trusted_(trusted), cache_(cache), store_(store) {}

  // B: one signature dictionary, reached through value (the field's /V as
  // stored) of the field object field_id.
  void signature(const cos::Dictionary& sig, const cos::Object& value, cos::ObjectId field_id, SignatureInfo& r) {
    check(sig, value, field_id, r);
    // A missing certificate shows that the check stopped before reading one. Document time stamps
    // are left out because verify_document_timestamp fills in their record.
    if (!r.document_timestamp && !r.certificate) name_signer(sig, r);
  }

 private:
  // Who signed, for a signature that failed before its certificate was
  // read (a bad byte range, an altered digest): the certificates the
  // signature carries, the signer's first, as /Contents holds them. They
  // name the signer; nothing about them is taken as checked.
  void name_signer(const cos::Dictionary& sig, SignatureInfo& r) const {
    const auto contents = cos::resolve(doc_, sig, names::kContents);
    const cos::PdfString* bytes = contents ? contents->as_string() : nullptr;
    if (!bytes) return;
    std::optional<x509::Certificate> signer = cms::signer_certificate_of(bytes->bytes);
    if (!signer) return;
    // This replaces the dictionary's /Name text, which is free text, with the name in the
    // certificate.
    r.signer = signer->display_name();
    r.chain = {*signer};
    for (x509::Certificate& other : cms::certificates_of(bytes->bytes)) {
      // The signer's certificate already heads the chain, so its second appearance in the list is
      // skipped by comparing the DER bytes.
      if (other.der != signer->der) r.chain.push_back(std::move(other));
    }
    // The move comes last because the loop above still compares against the signer's bytes.
    r.certificate = std::move(signer);
  }

  void check(const cos::Dictionary& sig, const cos::Object& value, cos::ObjectId field_id, SignatureInfo& r) {
    // This test has to come first, since a document time stamp holds a bare token and has no
    // signer's fields to read.
    if (is_document_timestamp(sig)) {
      r.subfilter = "ETSI.RFC3161";
      r.document_timestamp = r.has_timestamp = true;
      return verify_document_timestamp(doc_, file_, sig, r, cache_, trusted_);
    }
    const auto subfilter = sig.get_name(sig::kSubFilter);
    r.time_text = detail::text_entry(doc_, sig, names::kM);
    r.reason = detail::text_entry(doc_, sig, sig::kReason);
    r.location = detail::text_entry(doc_, sig, sig::kLocation);
    r.contact_info = detail::text_entry(doc_, sig, sig::kContactInfo);
    if (subfilter) r.subfilter = std::string(base::as_chars(*subfilter));
    // A provisional name: once a certificate has been read, its display name takes over.
    r.signer = detail::text_entry(doc_, sig, names::kName);
    if (const auto p = detail::docmdp_permission(doc_, sig)) {
      r.docmdp_permission = static_cast<std::uint8_t>(*p);
    }

    auto range = detail::read_signed_range(doc_, sig, base::ByteSpan(*file_), "signature", r);
    if (!range) return;
    const detail::SignedRange& ranges = *range;
    const base::ByteVec& contents = ranges.contents;
    // The document as it stood at the end of the signed range. It stays empty if that part of the
    // file does not load, and the check goes on without it.
    signed_ = cache_.signed_revision(doc_, file_, ranges.end);
    r.revision = detail::signed_revision_number(signed_);

    // What was signed is the signed revision's dictionary: a later update
    // that rewrote it (dropping /Reference turns a certification into an
    // approval) must not be read as signed.
    if (!same_in_signed_revision(value, field_id)) return r.fail(kAltered);

    // Any other subfilter, or none, is tried as CMS, where parsing decides whether it can be read.
    if (r.subfilter == kLegacyRsaSha1) return legacy(sig, ranges, contents, r);
    cms_path(ranges, contents, r);
  }

  // Compares the signature dictionary now with the one in the signed revision. If /V is a
  // reference such as 12 0 R, object 12 is compared in both versions; if the dictionary is written
  // directly in the field, the field's old /V is compared with the present one. A dictionary that
  // the signed revision lacks counts as different.
  bool same_in_signed_revision(const cos::Object& value, cos::ObjectId field_id) const {
    if (!signed_) return true;  // the modification analysis reports that no signed version reads
    if (const auto id = value.as_reference()) {
      auto then = signed_->try_object(id->number);
      return then.ok() && detail::same_value(**then, *doc_.object(id->number));
    }
    const auto then = signed_->object(field_id.number);
    const cos::Object* old_value = then->as_dict() ? then->as_dict()->get(names::kV) : nullptr;
    return old_value && detail::same_value(*old_value, value);
  }

  // The steps run from parsing through the digest and the signature value to trust, and the first
  // failure ends the check. Messages added before that point stay in the record.
  void cms_path(const detail::SignedRange& ranges, const base::ByteVec& contents, SignatureInfo& r) {
    auto parsed = cms::parse(contents);
    if (!parsed.ok()) return fail_or_unsupported(r, parsed.error(), "The signature could not be read");
    const cms::SignedData& data = *parsed;
    const cms::SignerInfo& si = data.signer_info;
    r.messages.insert(r.messages.end(), data.notes.begin(), data.notes.end());
    r.digest_algorithm = si.digest_algorithm;
    r.has_timestamp = si.has_timestamp;
    std::optional<der::Time> unverified_time;
    // The time stamp covers the signature value and not the file, so it can be judged before the
    // digest is. A trusted time goes straight into the record; the value returned here is a time
    // that could not be trusted.
    if (si.has_timestamp) unverified_time = signature_timestamp(si, r);

    base::ByteVec md;
    // With embedded content, the signature covers the file in two steps: the content must equal
    // the SHA-1 of the signed range, and the signer's digest is then taken over the content. With
    // SHA-256 as the signer's algorithm, md is the SHA-256 of those 20 bytes. Without content, md
    // is the digest of the range itself.
    if (data.content) {
      const base::ByteVec sha1 = cache_.signed_range_digest(HashAlgorithm::Sha1, file_, ranges.b, ranges.c, ranges.end);
      if (sha1 != *data.content) return r.fail(kAltered);
      md = digest(si.digest_algorithm, {*data.content});
    } else {
      md = cache_.signed_range_digest(si.digest_algorithm, file_, ranges.b, ranges.c, ranges.end);
    }
    // The signature value is checked further down; this step ties it to the file's bytes. It comes
    // before the certificate is read, so for a failure here name_signer supplies the signer.
    if (!si.binds_digest(md)) return r.fail(kAltered);

    const x509::Certificate* cert = data.signer_certificate();
    if (!cert) return r.fail("The signer's certificate is not in the signature.");
    r.algorithm =
        cert->public_key.name() + " with " + std::string(hash_name(si.signature_hash.value_or(si.digest_algorithm)));
    r.signer = cert->display_name();
    keys::Notes notes;
    auto verified = cms::verify_signer_info(si, *cert, md, notes);
    // Set before the outcome is looked at, so a failed signature still shows whose certificate it
    // was checked against.
    r.certificate = *cert;
    // An error means the check could not be carried out, while false means that it was and the
    // value did not match. The two get different messages, and an unsupported algorithm does not
    // count as a failure.
    if (!verified.ok()) return fail_or_unsupported(r, verified.error(), "The signature could not be checked");
    if (!*verified)
      return r.fail("The signature value does not match the signer's certificate: the signature is corrupt.");
    r.messages.insert(r.messages.end(), notes.begin(), notes.end());
    finish(r, *cert, data.certificates, si.signing_time, unverified_time);
  }

  // The signature's own time stamp: a trusted one sets the record's
  // trusted time; the time of one that is sound but not trusted is given
  // back for the record's messages.
  std::optional<der::Time> signature_timestamp(const cms::SignerInfo& si, SignatureInfo& r) {
    // A missing token is passed on as empty bytes, so that verify_token deals with that case as
    // well.
    const base::ByteVec none;
    auto token = timestamp::verify_token(si.timestamp_token ? *si.timestamp_token : none);
    if (!token.ok()) {
      r.messages.push_back("The signature's timestamp token could not be verified (" + token.error().fmt() + ").");
      return std::nullopt;
    }
    // The token must have been issued over this very signature value. Without this test, a genuine
    // token taken from another signature would lend its time to this one.
    if (digest(token->imprint_algorithm, {si.signature}) != token->imprint_digest) {
      r.messages.emplace_back("The signature's timestamp token does not cover the signature value.");
      return std::nullopt;
    }
    const detail::AuthorityCheck authority = detail::check_authority(*token, trusted_);
    if (authority.trusted_time()) {
      r.timestamp_time = token->generation_time;
      return std::nullopt;
    }
    // The authority is known and was in time, yet its time was not accepted, so the message says
    // that the certificate is not meant for time stamping. No time is returned, which keeps finish
    // from blaming a missing trust entry.
    if (authority.certificate && authority.in_time && authority.trusted) {
      r.messages.emplace_back(detail::kNotForStamping);
      return std::nullopt;
    }
    return token->generation_time;
  }

  void legacy(const cos::Dictionary& sig, const detail::SignedRange& ranges, const base::ByteVec& contents,
              SignatureInfo& r) {
    std::vector<x509::Certificate> certs;
    // Entries that are not strings or do not parse are dropped, so the signer is the first
    // certificate that could be read.
    const auto add = [&](const cos::Object& o) {
      if (const cos::PdfString* s = o.as_string())
        if (auto c = x509::Certificate::parse(s->bytes); c.ok()) certs.push_back(std::move(*c));
    };
    // /Cert may hold one string or an array of them, with the signer's certificate first.
    const auto value = cos::resolve(doc_, sig, "Cert");
    if (const auto* list = value->as_array()) {
      for (const cos::Object& e : *list) add(*cos::resolve(doc_, e));
    } else {
      add(*value);
    }
    if (certs.empty()) return r.fail("The signer's certificate is not in the signature.");
    const x509::Certificate& cert = certs.front();
    // In this format /Contents is not CMS but a DER octet string around the bare signature value.
    auto element = der::read_next(contents, true);
    if (!element.ok()) return r.fail("The signature could not be read (" + element.error().fmt() + ").");
    auto value_bytes = element->element.octet_string("signature");
    if (!value_bytes.ok()) return r.fail("The signature could not be read (" + value_bytes.error().fmt() + ").");
    r.digest_algorithm = HashAlgorithm::Sha1;
    r.algorithm = cert.public_key.name() + " with SHA-1";
    r.signer = cert.display_name();
    const base::ByteVec md = cache_.signed_range_digest(HashAlgorithm::Sha1, file_, ranges.b, ranges.c, ranges.end);
    keys::Notes notes;
    auto verified = keys::verify_signature(cert.public_key, keys::SignatureScheme{}, HashAlgorithm::Sha1, md,
                                           value_bytes->bytes(), notes);
    r.certificate = cert;
    if (!verified.ok()) return fail_or_unsupported(r, verified.error(), "The signature could not be verified");
    // The format carries no separate digest to compare, so a changed file shows up here as a
    // signature that does not match.
    if (!*verified) return r.fail(kAltered);
    r.messages.insert(r.messages.end(), notes.begin(), notes.end());
    r.messages.emplace_back("The signature uses the legacy adbe.x509.rsa_sha1 format.");
    r.messages.emplace_back(weak_note(HashAlgorithm::Sha1));
    // There is no signed time attribute and no time stamp in this format, so finish falls back on
    // the dictionary's /M.
    finish(r, cert, certs, std::nullopt, std::nullopt);
  }

  // C: chain, trust, later changes and validity.
  void finish(SignatureInfo& r, const x509::Certificate& signer, const std::vector<x509::Certificate>& certificates,
              const std::optional<der::Time>& signing_attribute, const std::optional<der::Time>& unverified_time) {
    // The time attribute inside the signature comes first, and /M is used only without it. Both
    // are the signer's own claim.
    r.signing_time = signing_attribute;
    if (!r.signing_time && r.time_text) r.signing_time = der::Time::from_pdf_date(*r.time_text);
    // The trusted certificates join the pool so that a chain can be completed even if the
    // signature leaves out its issuers.
    std::vector<x509::Certificate> pool = certificates;
    pool.insert(pool.end(), trusted_.begin(), trusted_.end());
    // A trusted time stamp outranks the claimed time. The chain, revocation and validity checks
    // below all use this one time.
    const std::optional<der::Time> validation = r.timestamp_time ? r.timestamp_time : r.signing_time;
    const x509::Chain chain = x509::build_chain(signer, pool, validation);
    bool trusted = false;
    for (const x509::Certificate* c : chain.certificates) {
      r.chain.push_back(*c);
      // A trusted certificate anywhere in the chain is enough; it need not be the root, and it may
      // be the signer's own.
      trusted = trusted || is_trusted_certificate(trusted_, *c);
    }
    r.certificate = signer;
    if (!trusted && chain.message) r.messages.push_back(*chain.message);

    // Needs r.chain filled by the loop above. With no time to check against, revocation is not
    // judged and the store is not fetched.
    const bool revoked =
        !r.chain.empty() && validation && detail::check_embedded_revocation(store_.get(), r.chain, validation, r);
    // Called before revoked is merged in, so that later changes are reported even for a revoked
    // certificate.
    bool decided = detail::report_changes(doc_, signed_ ? &*signed_ : nullptr, base::ByteSpan(*file_), "signature", r);
    decided = decided || revoked;
    if (validation && !signer.valid_at(*validation)) {
      r.messages.emplace_back("The signer's certificate was not valid at the time of signing.");
      // From here on the first finding sets the status and later ones add just their messages. If
      // the changes already decided it, an expired certificate is mentioned but the status stays.
      if (!decided) r.status = SignatureStatus::Unknown;
      decided = true;
    }
    if (const auto use = signer.check_signing_use()) {
      r.messages.push_back(*use);
      if (!decided) r.status = SignatureStatus::Unknown;
      decided = true;
    }
    if (trusted) {
      r.messages.emplace_back("The signer's identity is valid.");
      // Valid is reached only if the chain is trusted and nothing above has decided otherwise.
      if (!decided) r.status = SignatureStatus::Valid;
    } else {
      r.messages.emplace_back(
          "The signer's identity is unknown because it has not been included in your list of trusted certificates "
          "and none of its parent certificates are trusted certificates.");
      if (!decided) r.status = SignatureStatus::Unknown;
    }
    // This tells whether a time stamp is present, not whether it was accepted; the messages below
    // deal with that.
    r.messages.emplace_back(r.has_timestamp ? "The signature includes an embedded timestamp."
                                            : "Signing time is from the clock on the signer's computer.");
    if (r.timestamp_time) {
      r.messages.push_back("The embedded timestamp token is valid and its authority is trusted; trusted time is " +
                           r.timestamp_time->fmt() + ".");
    } else if (unverified_time) {
      r.messages.push_back("The signature carries an unverified timestamp (" + unverified_time->fmt() +
                           "): the timestamp authority is not in your list of trusted certificates, so the signing "
                           "time claimed by the signer is used instead.");
    }
  }

  const cos::Document& doc_;
  const FileBytes& file_;
  const std::vector<x509::Certificate>& trusted_;
  VerifyCache& cache_;
  StoreOnce& store_;
  // Empty until check loads it, and still empty afterwards if the signed revision could not be
  // read.
  std::optional<cos::Document> signed_;
};

// The pages' /Annots entries as the walk took them: no page object is read
// a second time.
std::map<std::uint32_t, std::uint64_t> widget_pages(const cos::Document& doc, model::PageIndex& pages) {
  std::map<std::uint32_t, std::uint64_t> out;
  // The same pages as the page list's: none without a page tree.
  if (!annot::page_ids(doc, pages).ok()) return out;
  for (const model::PageAnnotations& entry : pages.annotations(doc)) {
    const cos::Resolved<cos::Object::Array> annots = cos::array(doc, cos::Resolved<cos::Object>(entry.annots));
    if (!annots) continue;
    // Annotations written directly into the array have no object number to look up and are
    // skipped. If two pages list the same object, the later one in the walk is kept.
    for (const cos::Object& a : *annots)
      if (const auto id = a.as_reference()) out[id->number] = entry.page;
  }
  return out;
}

}  // namespace

// GCC 12 at -O2 and above takes the record's unset optional members for
// read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Records come in field order, followed by the time stamps found outside the fields. An unsigned
// field gets a record too, with is_signed false. A caller that has already walked the pages can
// pass its index to avoid a second walk.
std::vector<SignatureInfo> verify_signatures(const cos::Document& document, const FileBytes& file,
                                             const std::vector<x509::Certificate>& trusted, VerifyCache& cache,
                                             model::PageIndex* pages_walked) {
  model::PageIndex own_walk;
  model::PageIndex& walk = pages_walked ? *pages_walked : own_walk;
  std::vector<SignatureInfo> out;
  const auto fields = list_signature_fields(document);
  std::set<std::uint32_t> values;  // signature dictionaries reached through fields
  // Read at the first widget: a document without signature fields needs
  // no walk of its pages' annotations.
  std::optional<std::map<std::uint32_t, std::uint64_t>> pages;
  // Read at most once, and only if a widget is missing from the pages' /Annots and names its page
  // through /P.
  std::optional<std::vector<cos::ObjectId>> page_list;
  StoreOnce store(document, file, cache);
  for (const SignatureField& field : fields) {
    SignatureInfo r;
    r.field_name = field.name;
    // Such a field has no object to look up, so its signature cannot be compared with the signed
    // revision. It is still listed, and marked unsupported if signed.
    if (field.field.number == 0) {
      r.is_signed = field.is_signed;
      if (r.is_signed) r.unsupported("signature fields written directly into their parent");
      out.push_back(std::move(r));
      continue;
    }
    const auto object = document.object(field.field.number);
    const cos::Dictionary* dict = object->as_dict();
    if (!dict) continue;
    if (const auto widget = detail::first_widget(document, field.field, *dict)) {
      if (!pages) pages = widget_pages(document, walk);
      // The page whose /Annots lists the widget is preferred; the widget's own /P is a fallback,
      // turned into a position counted from 0.
      if (auto it = pages->find(widget->id.number); it != pages->end()) {
        r.page = it->second;
      } else if (const auto p = widget->dict.get_reference(names::kP)) {
        if (!page_list) page_list = annot::page_ids(document, walk).value_or(std::vector<cos::ObjectId>{});
        const auto at = std::find(page_list->begin(), page_list->end(), *p);
        if (at != page_list->end()) r.page = static_cast<std::uint64_t>(at - page_list->begin());
      }
      r.rect = detail::widget_rect(document, widget->dict);
      // Both sides must exceed half a unit, so a widget with an empty rectangle, as invisible
      // signatures have, does not count as visible.
      r.visible = r.rect && r.rect->x1 - r.rect->x0 > 0.5 && r.rect->y1 - r.rect->y0 > 0.5;
    }
    const cos::Object* value = dict->get(names::kV);
    // Noted even if the reference leads to no dictionary. The loop over time stamps below uses
    // these numbers, so a stamp stored as object 12 and reached through a field is not listed
    // twice.
    if (const auto id = value ? value->as_reference() : std::nullopt) values.insert(id->number);
    const auto resolved = value ? cos::resolve(document, *value) : cos::Resolved<cos::Object>();
    const cos::Dictionary* sig = resolved ? resolved->as_dict() : nullptr;
    r.is_signed = sig != nullptr;
    // A new Verifier for each field keeps one signature's revision from being used for the next,
    // while the store object is shared.
    if (sig) Verifier(document, file, trusted, cache, store).signature(*sig, *value, field.field, r);
    out.push_back(std::move(r));
  }
  for (const cos::ObjectId id : cache.document_timestamp_ids(document)) {
    if (values.count(id.number)) continue;
    const auto object = document.try_object(id.number);
    // The cached ids are just candidates, so each object is read from this document and tested
    // again before it is treated as a time stamp.
    if (!object.ok() || !is_document_timestamp_object(**object)) continue;
    SignatureInfo r;
    r.field_name = "DocumentTimestamp";
    r.subfilter = "ETSI.RFC3161";
    r.is_signed = r.document_timestamp = r.has_timestamp = true;
    verify_document_timestamp(document, file, *(*object)->as_dict(), r, cache, trusted);
    out.push_back(std::move(r));
  }
  return out;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace vl::sign::pdf
