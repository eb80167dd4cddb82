/*
 * Collects what marks a document as PDF/X and writes it into another document. read_identity draws
 * on the catalog's output intents, the /Info dictionary and the XMP metadata, with /Info preferred
 * where both hold a value. Two identities can then be compared with same_as, or one passed to
 * write_identity, which copies the intents, sets the /Info entries and builds a new XMP packet
 * from them instead of copying the old one.
 */
#include <utility>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "detail/pdf_names.hpp"
#include "organize/info.hpp"
#include "organize/limits.hpp"
#include "organize/pdfx.hpp"
#include "pdfx/xmp.hpp"

namespace vl::organize::pdfx {

namespace names = cos::names;
namespace pdf_names = detail::pdf_names;

namespace {

// An element that is no dictionary gives an empty info, which still takes its place in the list,
// so the number of intents stays the same in comparisons.
OutputIntentInfo read_intent(const cos::Document& document, const cos::Object& element) {
  OutputIntentInfo info;
  const cos::Resolved<cos::Object> intent = cos::resolve(document, element);
  const cos::Dictionary* dict = intent->as_dict();
  if (!dict) return info;
  if (const base::ByteVec* subtype = dict->get_name(names::kS)) info.subtype = *subtype;
  const cos::Resolved<cos::Object> identifier = cos::resolve(document, *dict, pdf_names::kOutputConditionIdentifier);
  if (identifier->as_string()) info.identifier = identifier->as_string()->bytes;
  const cos::Resolved<cos::Object> profile = cos::resolve(document, *dict, pdf_names::kDestOutputProfile);
  if (const cos::Stream* stream = profile->as_stream()) {
    auto decoded = stream->decoded_content_limited(kPdfxDecodeLimit);
    if (decoded.ok()) {
      info.profile = std::move(decoded).value();
    } else {
      // A profile that can't be decoded within the limit is kept as its stored bytes, so that it
      // still takes part in comparisons.
      const base::ByteSpan raw = stream->data.bytes();
      info.profile = base::ByteVec(raw.begin(), raw.end());
    }
  }
  return info;
}

std::optional<std::string> read_metadata(const cos::Document& document, const cos::Dictionary& catalog) {
  const cos::Resolved<cos::Object> metadata = cos::resolve(document, catalog, names::kMetadata);
  const cos::Stream* stream = metadata->as_stream();
  if (!stream) return std::nullopt;
  auto decoded = stream->decoded_content_limited(kPdfxDecodeLimit);
  // Metadata that fails to decode counts as absent, so has_metadata is then false and
  // write_identity adds no packet.
  if (!decoded.ok()) return std::nullopt;
  return base::utf8::lossy(decoded.value());
}

bool is_trapping_state(std::string_view value) { return value == "True" || value == "False" || value == "Unknown"; }

std::optional<std::string> read_trapped(const cos::Document& document, const std::optional<std::string>& xmp) {
  const cos::Resolved<cos::Object> info = cos::resolve(document, document.trailer(), names::kInfo);
  if (const cos::Dictionary* dict = info->as_dict()) {
    const cos::Resolved<cos::Object> trapped = cos::resolve(document, *dict, pdf_names::kTrapped);
    const base::ByteVec* bytes = trapped->as_name();
    // The value may be a name or a string. bytes points into trapped, so the text is copied before
    // that goes out of scope.
    if (const cos::PdfString* s = trapped->as_string()) bytes = &s->bytes;
    if (bytes && is_trapping_state(base::as_chars(*bytes))) return std::string(base::as_chars(*bytes));
  }
  // Also reached when /Info holds something other than the three states: a /Trapped of /Yes is
  // passed over and the XMP value is tried.
  if (!xmp) return std::nullopt;
  std::optional<std::string> value = xmp_property(*xmp, "pdf:Trapped");
  if (value && is_trapping_state(*value)) return value;
  return std::nullopt;
}

// The /Info text trimmed when not blank, else the XMP property.
std::optional<std::string> read_pdfx_text(const cos::Document& document, std::string_view key,
                                          const std::optional<std::string>& xmp, std::string_view property) {
  if (const std::optional<std::string> text = info_text(document, key)) {
    const std::string_view trimmed = base::utf8::trim(*text);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return xmp ? xmp_property(*xmp, property) : std::nullopt;
}

}  // namespace

// output_intents_value is left out because it may hold references, whose numbers mean something
// only within one document; the resolved output_intents are compared in its place.
bool PdfxIdentity::same_as(const PdfxIdentity& other) const {
  return output_intents == other.output_intents && version == other.version && conformance == other.conformance &&
         trapped == other.trapped;
}

PdfxIdentity read_identity(const cos::Document& document) {
  PdfxIdentity identity;
  const std::optional<detail::Catalog> catalog = detail::find_catalog(document);
  const cos::Dictionary empty;
  // Without a catalog the lookups simply find nothing, while /Info, reached through the trailer,
  // is still read. The empty dictionary is a named local because dict may refer to it until the
  // end.
  const cos::Dictionary& dict = catalog ? catalog->dict() : empty;
  if (const cos::Object* intents = dict.get(pdf_names::kOutputIntents)) {
    // Kept unresolved for write_identity to copy; the resolved entries below serve comparison.
    identity.output_intents_value = *intents;
    const cos::Resolved<cos::Object> array = cos::resolve(document, *intents);
    if (array->as_array()) {
      for (const cos::Object& element : *array->as_array())
        identity.output_intents.push_back(read_intent(document, element));
    }
  }
  const std::optional<std::string> xmp = read_metadata(document, dict);
  identity.trapped = read_trapped(document, xmp);
  identity.version = read_pdfx_text(document, pdf_names::kGTS_PDFXVersion, xmp, "pdfxid:GTS_PDFXVersion");
  identity.conformance = read_pdfx_text(document, pdf_names::kGTS_PDFXConformance, xmp, "pdfxid:GTS_PDFXConformance");
  identity.has_metadata = xmp.has_value();
  return identity;
}

base::Status<Error> write_identity(cos::Document& target, const cos::Document& source, const PdfxIdentity& identity,
                                   import::IdMap object_map) {
  // Checked before the first write, so a target without a catalog is left unchanged.
  const std::optional<cos::ObjectId> catalog = target.root_id();
  if (!catalog) return base::err(Error(Error::NoPageTree{}));
  const auto set_in_catalog = [&](std::string_view key, cos::Object value) -> base::Status<Error> {
    VL_CHECK(target.update_dictionary(catalog->number, catalog->generation,
                                      [&](cos::Dictionary& d) { d.set(key, std::move(value)); }));
    return base::ok_status<Error>();
  };
  if (identity.output_intents_value) {
    import::CopyState state(source);
    // The copy starts from the ids the caller has already mapped, so the map must belong to this
    // same source and target.
    state.objects = std::move(object_map);
    VL_CHECK(
        set_in_catalog(pdf_names::kOutputIntents, import::copy_object(state, target, *identity.output_intents_value)));
  }
  // Without a version only the output intents are carried over; conformance, trapping and metadata
  // are all skipped.
  if (!identity.version) return base::ok_status<Error>();
  VL_CHECK(set_info_entry(target, pdf_names::kGTS_PDFXVersion, cos::PdfString::from_text(*identity.version)));
  if (identity.conformance) {
    VL_CHECK(set_info_entry(target, pdf_names::kGTS_PDFXConformance, cos::PdfString::from_text(*identity.conformance)));
  }
  if (identity.trapped) VL_CHECK(set_info_entry(target, pdf_names::kTrapped, cos::Object::name(*identity.trapped)));
  if (!identity.has_metadata) return base::ok_status<Error>();
  // The title comes from the target's /Info, not the source's, so the packet agrees with the
  // document it is put in.
  const std::string packet = build_xmp(info_text(target, names::kTitle), identity);
  cos::Stream stream(cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kMetadata)},
                                                 {names::kSubtype, cos::Object::name(pdf_names::kXML)}}),
                     base::to_vec(packet));
  // The stream becomes an object of its own and the catalog gets a reference to it, replacing any
  // earlier /Metadata.
  VL_TRY(const cos::ObjectId metadata, target.add_object(std::move(stream)));
  return set_in_catalog(names::kMetadata, metadata);
}

}  // namespace vl::organize::pdfx
