/*
 * Stores certificates, CRLs and OCSP responses in a PDF's security store so that its signatures
 * can be checked later from the file alone. Each item becomes a stream object in a clone of the
 * document, and references to those streams are appended both to the store's document-wide arrays
 * and to the /VRI entry of each signature found. What the store already held is carried over. The
 * result is saved through save_update, and the document passed in is not changed.
 */
#include <algorithm>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "cos/stream.hpp"
#include "pdf/contents_patch.hpp"
#include "pdf/sig_names.hpp"
#include "sign/pdf_sign.hpp"
#include "sign/signature_field.hpp"

namespace vl::sign::pdf {
namespace {

namespace names = cos::names;

using sig::kCert, sig::kCerts, sig::kCrl, sig::kCrls, sig::kDss, sig::kOcsp, sig::kOcsps, sig::kVri;

Error pdf_error(cos::Error e) { return Error(std::move(e)); }

// "0A1B...": the /VRI key of a signature, the SHA-1 of its /Contents.
std::string vri_key(base::ByteSpan contents) {
  // The digits are upper case because the key is matched as text against keys already in /VRI. A
  // byte 0xA5 gives "A5", and the 20 bytes of a SHA-1 give 40 characters.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t c : digest(HashAlgorithm::Sha1, {contents})) out += {kDigits[c >> 4], kDigits[c & 15]};
  return out;
}

// Puts each item into its own new stream with an empty dictionary and returns the references in
// the items' order. An empty list gives an empty array, which set_array later leaves out.
Result<cos::Object::Array> add_streams(cos::Document& doc, const std::vector<base::ByteVec>& items) {
  cos::Object::Array refs;
  for (const base::ByteVec& item : items) {
    auto id = doc.add_object(cos::Object(cos::Stream(cos::Dictionary(), item)));
    if (!id.ok()) return base::err(pdf_error(std::move(id).error()));
    refs.emplace_back(*id);
  }
  return refs;
}

// The store's array under key with the new references after what it held.
cos::Object::Array grown(const cos::Document& doc, const cos::Dictionary& dss, std::string_view key,
                         const cos::Object::Array& added) {
  cos::Object::Array out;
  // A value that is not an array counts as an empty list, so the result then holds just the new
  // references.
  if (const auto* held = cos::resolve(doc, dss, key)->as_array()) out = *held;
  out.insert(out.end(), added.begin(), added.end());
  return out;
}

// The /Contents strings of the document's signatures.
std::vector<base::ByteVec> signature_contents(const cos::Document& doc) {
  std::vector<base::ByteVec> out;
  for (const SignatureField& f : list_signature_fields(doc)) {
    // A field with object number 0 has no object of its own to fetch by number, so it is passed
    // over along with unsigned fields.
    if (!f.is_signed || f.field.number == 0) continue;
    const auto field = doc.object(f.field.number);
    const cos::Dictionary* d = field->as_dict();
    if (!d) continue;
    const auto value = cos::resolve(doc, *d, names::kV);
    const cos::Dictionary* sig = value->as_dict();
    const cos::Object* contents = sig ? sig->get(names::kContents) : nullptr;
    // The string's bytes are taken whole, with any padding after the signature, because vri_key
    // hashes them as they are.
    if (const cos::PdfString* s = contents ? contents->as_string() : nullptr) out.push_back(s->bytes);
  }
  return out;
}

}  // namespace

// The new streams are added once and then referenced from several places. With two signatures and
// three certificates, three streams are written; /Certs gains three references and so does /Cert
// in each signature's /VRI entry.
Result<base::ByteVec> add_validation_data(const cos::Document& document, const ValidationData& data,
                                          const std::string& date) {
  if (document.security_changed())
    return base::err(Error::Document{"save the document's new security settings before signing it"});
  VL_CHECK(detail::refuse_full_rewrite(document));
  cos::Document copy = document.clone();
  const std::optional<cos::ObjectId> catalog = copy.root_id();
  if (!catalog) return base::err(Error::Document{"the document has no catalog"});

  VL_TRY(const cos::Object::Array certs, add_streams(copy, data.certificates));
  VL_TRY(const cos::Object::Array crls, add_streams(copy, data.crls));
  VL_TRY(const cos::Object::Array ocsps, add_streams(copy, data.ocsps));

  // This handle has to stay in scope, because catalog_dict and entry are plain pointers obtained
  // through it.
  const auto catalog_object = copy.object(catalog->number);
  const cos::Dictionary* catalog_dict = catalog_object->as_dict();
  if (!catalog_dict) return base::err(Error::Document{"the document has no catalog"});
  const cos::Object* entry = catalog_dict->get(kDss);
  // Set if the catalog refers to the store as an object of its own, and empty if the store is
  // missing or written directly in the catalog. It decides further down where the new store is
  // written.
  const std::optional<cos::ObjectId> stored_at = entry ? entry->as_reference() : std::nullopt;
  const auto old_dss = entry ? cos::resolve(copy, *entry) : cos::Resolved<cos::Object>();
  // A copy is edited and written back at the end. A missing store, or one that is not a
  // dictionary, starts out empty.
  cos::Dictionary dss = old_dss && old_dss->as_dict() ? *old_dss->as_dict() : cos::Dictionary();

  const auto set_array = [&](cos::Dictionary& d, std::string_view key, cos::Object::Array list) {
    // An empty list leaves the key alone, so a call without CRLs does not create an empty /CRLs
    // array.
    if (!list.empty()) d.set(key, cos::Object(std::move(list)));
  };
  set_array(dss, kCerts, grown(copy, dss, kCerts, certs));
  set_array(dss, kCrls, grown(copy, dss, kCrls, crls));
  set_array(dss, kOcsps, grown(copy, dss, kOcsps, ocsps));
  cos::Dictionary vri;
  if (const auto held = cos::resolve(copy, dss, kVri); held && held->as_dict()) vri = *held->as_dict();
  // The data is not sorted by signature: each signature's entry receives all the new references.
  for (const base::ByteVec& contents : signature_contents(copy)) {
    const std::string key = vri_key(contents);
    // An entry that already exists for this signature is extended, so references from an earlier
    // call are kept.
    const auto held = cos::resolve(copy, vri, key);
    cos::Dictionary v = held && held->as_dict() ? *held->as_dict() : cos::Dictionary();
    set_array(v, kCert, grown(copy, v, kCert, certs));
    set_array(v, kCrl, grown(copy, v, kCrl, crls));
    set_array(v, kOcsp, grown(copy, v, kOcsp, ocsps));
    vri.set(key, cos::Object(std::move(v)));
  }
  if (!vri.iter().empty()) dss.set(kVri, cos::Object(std::move(vri)));

  // Writing under the same number and generation keeps the catalog's reference good, so the
  // catalog need not be touched. Otherwise the store becomes a new object and the catalog is
  // pointed at it; a store that was written directly in the catalog moves there with its contents.
  if (stored_at) {
    copy.set_object(stored_at->number, stored_at->generation, cos::Object(std::move(dss)));
  } else {
    auto id = copy.add_object(cos::Object(std::move(dss)));
    if (!id.ok()) return base::err(pdf_error(std::move(id).error()));
    auto r = copy.update_dictionary(catalog->number, catalog->generation,
                                    [&](cos::Dictionary& d) { d.set(kDss, cos::Object(*id)); });
    if (!r.ok()) return base::err(pdf_error(std::move(r).error()));
  }
  return detail::save_update(copy, date);
}

}  // namespace vl::sign::pdf
