/*
 * Signs a PDF by adding a signature dictionary, its field and its appearance to a clone of the
 * document, saving the clone with room left in /Contents, hashing the saved bytes and filling the
 * CMS signature in. sign_pdf and sign_document are thin layers over sign_document_parts, which
 * holds the whole sequence. Permissions and existing signatures are checked before the clone is
 * made, and the caller's document stays unchanged. The size of /Contents has to be settled before
 * saving, because the signature is made only from the finished bytes.
 */
#include "sign/pdf_sign.hpp"

#include <algorithm>
#include <cstdio>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "pdf/contents_patch.hpp"
#include "pdf/docmdp.hpp"
#include "pdf/prepare_field.hpp"
#include "pdf/sig_names.hpp"
#include "sign/cms.hpp"
#include "sign/signature_field.hpp"
#include "sign/timestamp.hpp"

namespace vl::sign::pdf {
namespace {

namespace names = cos::names;

constexpr std::uint64_t kContentsSlack = 8192;  // signed attributes, signature value, DER overhead

Error document_error(std::string text) { return Error::Document{std::move(text)}; }

Error pdf_error(cos::Error e) { return Error(std::move(e)); }

// Text made up only of blanks counts as absent, so a reason of two spaces writes no /Reason entry.
bool has_text(const std::optional<std::string>& s) {
  return s && std::any_of(s->begin(), s->end(),
                          [](unsigned char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f'; });
}

cos::Object name_object(std::string_view n) { return cos::Object::name(n); }

cos::Dictionary signature_dictionary(const Identity& identity, const SignOptions& options, std::uint64_t n) {
  cos::Dictionary d;
  d.set(names::kType, name_object(names::kSig));
  d.set(names::kFilter, name_object(sig::kAdobePpkLite));
  d.set(sig::kSubFilter, name_object(sig::kEtsiCadesDetached));
  // The real offsets depend on where /Contents lands in the saved file and can't be known here.
  // Ten digits leave room for offsets up to 9,999,999,999.
  d.set(names::kByteRange,
        cos::Object(cos::Object::Array{cos::Object(std::int64_t{0}), cos::Object(std::int64_t{1111111111}),
                                       cos::Object(std::int64_t{2222222222}), cos::Object(std::int64_t{3333333333})}));
  // These n zero bytes reserve the space that the CMS signature takes after saving.
  d.set(names::kContents, cos::Object(cos::PdfString{base::ByteVec(n, 0), true}));
  d.set(names::kM, cos::Object(cos::PdfString::literal(options.date)));
  d.set(names::kName, cos::Object(cos::PdfString::from_text(identity.certificate.display_name())));
  if (has_text(options.reason)) d.set(sig::kReason, cos::Object(cos::PdfString::from_text(*options.reason)));
  if (has_text(options.location)) d.set(sig::kLocation, cos::Object(cos::PdfString::from_text(*options.location)));
  if (has_text(options.contact_info))
    d.set(sig::kContactInfo, cos::Object(cos::PdfString::from_text(*options.contact_info)));
  cos::Dictionary app;
  app.set(names::kName, name_object(sig::kVellarin));
  cos::Dictionary build;
  build.set(sig::kApp, cos::Object(std::move(app)));
  d.set(sig::kPropBuild, cos::Object(std::move(build)));
  if (options.certification) {
    // Values outside the range are pulled to its nearest end: 0 becomes 1 and 7 becomes 3.
    const std::int64_t level = std::clamp<std::int64_t>(*options.certification, 1, 3);
    cos::Dictionary params;
    params.set(names::kType, name_object(sig::kTransformParams));
    params.set(names::kP, cos::Object(level));
    params.set(names::kV, name_object(sig::kVersion12));
    cos::Dictionary reference;
    reference.set(names::kType, name_object(sig::kSigRef));
    reference.set(sig::kTransformMethod, name_object(sig::kDocMdp));
    reference.set(sig::kTransformParams, cos::Object(std::move(params)));
    d.set(sig::kReference, cos::Object(cos::Object::Array{cos::Object(std::move(reference))}));
  }
  return d;
}

// Signatures already in the document that this signing must not break.
base::Status<Error> check_existing_signatures(const cos::Document& document, const SignOptions& options) {
  // The rules below protect signatures already made, so a document without one passes at once,
  // certification requested or not.
  if (!has_signature(list_signature_fields(document))) return base::ok_status<Error>();
  VL_CHECK(detail::refuse_full_rewrite(document));
  if (options.certification) return base::err(document_error("a document that is already signed cannot be certified"));
  // Levels 2 and 3 pass, since both still permit further signing.
  if (detail::certification_level(document) == 1)
    return base::err(document_error("the document is certified to allow no changes; it cannot be signed again"));
  return base::ok_status<Error>();
}

}  // namespace

// The CMS is built with the signer's certificate and its chain, so their sizes are added to the
// fixed slack. Without a time stamp, a certificate of 1,200 bytes and one chain certificate of
// 1,500 reserve 1,200 + 8,192 + 1,500 = 10,892 bytes.
std::uint64_t reserved_contents_size(const Identity& identity, bool with_timestamp) {
  std::uint64_t n = identity.certificate.der.size() + kContentsSlack + (with_timestamp ? kTimestampSlack : 0);
  for (const x509::Certificate& c : identity.chain) n += c.der.size();
  return n;
}

// The numbers are the permission bits of PDF encryption. An existing field needs bit 9 or bit 6, a
// new field needs both 6 and 4, and certifying needs 4 in either case. With 6 set and 4 clear, an
// existing field can be signed but a new one is refused. A document that reports no permissions is
// not restricted.
base::Status<Error> check_sign_permissions(const cos::Document& document, const SignOptions& options) {
  const std::optional<crypt::Permissions> p = document.permissions();
  if (!p) return base::ok_status<Error>();
  const auto refuse = [](std::string_view what) {
    return base::err(document_error("the document's security settings don't allow " + std::string(what) +
                                    "; open it with the permissions password, or sign an existing signature field"));
  };
  if (options.field_name && !p->allows(9) && !p->allows(6))
    return base::err(document_error(
        "the document's security settings don't allow filling in form fields or signing; open it with the "
        "permissions password to sign it"));
  if (!options.field_name && (!p->allows(6) || !p->allows(4))) return refuse("adding new signature fields");
  if (options.certification && !p->allows(4)) return refuse("certifying it");
  return base::ok_status<Error>();
}

// Passes no provider, so the signature carries no time stamp and no space is reserved for one.
Result<base::ByteVec> sign_pdf(const cos::Document& document, const Identity& identity, const SignOptions& options,
                               RangeDigest* made) {
  return sign_document(document, identity, options, nullptr, made);
}

Result<base::ByteVec> sign_document(const cos::Document& document, const Identity& identity, const SignOptions& options,
                                    TimestampProvider* provider, RangeDigest* made) {
  // The parts are joined into one buffer here; callers that can write the parts separately use
  // sign_document_parts and skip that copy.
  VL_TRY(const cos::SavedParts parts, sign_document_parts(document, identity, options, provider, made));
  return parts.joined();
}

Result<cos::SavedParts> sign_document_parts(const cos::Document& document, const Identity& identity,
                                            const SignOptions& options, TimestampProvider* provider,
                                            RangeDigest* made) {
  if (document.security_changed())
    return base::err(document_error("save the document's new security settings before signing it"));
  VL_CHECK(check_sign_permissions(document, options));
  VL_CHECK(check_existing_signatures(document, options));
  cos::Document copy = document.clone();
  const std::optional<cos::ObjectId> catalog = copy.root_id();
  if (!catalog) return base::err(document_error("the document has no catalog"));

  const HashAlgorithm hash = identity.private_key.default_hash();
  // The provider decides the reserved size here and the stamping further down; the two must agree,
  // or a stamped signature may not fit.
  const std::uint64_t n = reserved_contents_size(identity, provider != nullptr);
  // Added before the field because /Perms and the field's /V both need its id.
  auto added = copy.add_object(cos::Object(signature_dictionary(identity, options, n)));
  if (!added.ok()) return base::err(pdf_error(std::move(added).error()));
  const cos::ObjectId signature = *added;

  if (options.certification) {
    // Makes a certifying signature reachable from the catalog, through the same object that the
    // field's /V will refer to.
    auto r = copy.update_dictionary(catalog->number, catalog->generation, [&](cos::Dictionary& d) {
      cos::Dictionary perms;
      perms.set(sig::kDocMdp, cos::Object(signature));
      d.set(names::kPerms, cos::Object(std::move(perms)));
    });
    if (!r.ok()) return base::err(pdf_error(std::move(r).error()));
  }

  VL_TRY(const std::optional<cos::ObjectId> page, detail::new_field_page(copy, options));
  VL_TRY(const detail::PreparedField field, detail::prepare_field(copy, options, *catalog, page, signature));

  // Has to follow prepare_field, which supplies the rectangle to draw for and the widget that
  // receives /AP.
  const cos::Object appearance =
      appearance_stream(field.rect, identity.certificate.display_name(), identity.certificate, options.appearance,
                        options.reason, options.location, options.date);
  auto stream = copy.add_object(appearance);
  if (!stream.ok()) return base::err(pdf_error(std::move(stream).error()));
  auto ap = copy.update_dictionary(field.widget.number, field.widget.generation, [&](cos::Dictionary& d) {
    cos::Dictionary normal;
    normal.set(names::kN, cos::Object(*stream));
    d.set(names::kAP, cos::Object(std::move(normal)));
  });
  if (!ap.ok()) return base::err(pdf_error(std::move(ap).error()));

  // The last edit to the copy must be behind us here: the digest is taken over the bytes this call
  // lays out, and a later change would not be in them.
  VL_TRY(detail::SavedForSigning saved, detail::save_for_signing(copy, options.date, n));
  base::ByteVec digest = saved.range_digest(hash);
  VL_TRY(base::ByteVec cms,
         cms::build_detached(identity.private_key, identity.certificate, identity.chain, hash, digest));
  if (provider) {
    // The time stamp is made for the finished signature, so it can only follow build_detached. It
    // makes cms larger, which kTimestampSlack allows for.
    VL_TRY(cms, timestamp::stamp_signature(cms, *provider));
  }
  VL_CHECK(saved.fill(cms));
  // Comes after the last step that can fail, so made is untouched when signing fails. The file
  // size is read before the return moves the file away.
  if (made) *made = {hash, saved.at.contents_start, saved.at.contents_end, saved.file.size(), std::move(digest)};
  return std::move(saved.file);
}

}  // namespace vl::sign::pdf
