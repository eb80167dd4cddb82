/*
 * Maps a PDF colour space object onto the few kinds the exporter can convert, or returns a message
 * saying what stopped it. Names are matched directly; arrays are told apart by their first
 * element, and an indexed space parses its base through the same function before its table is
 * loaded. Calibrated and ICC spaces are reduced to the plain kind with as many components, without
 * applying their calibration.
 */
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "pixels.hpp"

namespace vl::create::extract {

namespace n = cos::names;

namespace {

using Kind = ImageColour::Kind;

// A miss isn't an error here; the caller builds the message from the name.
std::optional<Kind> device_name(std::string_view name) {
  if (name == n::kDeviceGray || name == "G" || name == "CalGray") return Kind::Gray;
  if (name == n::kDeviceRGB || name == "RGB" || name == "CalRGB") return Kind::Rgb;
  if (name == n::kDeviceCMYK || name == "CMYK") return Kind::Cmyk;
  return std::nullopt;
}

// The array reads family, base, highest index, table, so the table is element 3, as a string or a
// stream. Its length isn't checked against the highest index; to_rgb tests each entry against the
// bytes there are.
base::Result<base::ByteVec, std::string> lookup_table(const cos::Document& doc, const cos::Object::Array& array) {
  if (array.size() < 4) return base::err(std::string("an indexed colour space without a lookup table"));
  auto value = cos::resolve(doc, cos::Resolved<cos::Object>(array[3]));
  if (const cos::PdfString* s = value->as_string()) return s->bytes;
  if (const cos::Stream* s = value->as_stream()) {
    auto decoded = s->decoded_content();
    if (!decoded.ok()) return base::err(decoded.error().fmt());
    return std::move(decoded).value();
  }
  return base::err(std::string("an indexed colour space without a lookup table"));
}

}  // namespace

std::string unsupported_colour(base::ByteSpan name) {
  return base::utf8::lossy(name) + " images can't be exported yet";
}

base::Result<ImageColour, std::string> parse_colour_space(const cos::Document& doc, const cos::Object* value) {
  if (!value) return base::err(std::string("the image has no colour space"));
  auto resolved = cos::resolve(doc, cos::Resolved<cos::Object>(*value));
  if (const base::ByteVec* name = resolved->as_name()) {
    // The second kind is a filler: it has meaning for Indexed alone.
    if (auto kind = device_name(base::as_chars(*name))) return ImageColour{*kind, Kind::Gray, {}};
    return base::err(unsupported_colour(*name));
  }
  const cos::Object::Array* array = resolved->as_array();
  if (!array || array->empty() || !(*array)[0].as_name()) return base::err(std::string("a damaged colour space"));
  const base::ByteVec& family = *(*array)[0].as_name();
  std::string_view f = base::as_chars(family);
  if (f == n::kICCBased) {
    cos::Resolved<cos::Stream> profile;
    if (array->size() > 1) profile = cos::stream(doc, cos::Resolved<cos::Object>((*array)[1]));
    if (!profile) return base::err(std::string("a damaged ICC colour space"));
    // A missing N counts as 0 and so ends in the default case.
    switch (profile->dict.get_i64(n::kN).value_or(0)) {
      case 1: return ImageColour{Kind::Gray, Kind::Gray, {}};
      case 3: return ImageColour{Kind::Rgb, Kind::Gray, {}};
      case 4: return ImageColour{Kind::Cmyk, Kind::Gray, {}};
      default: return base::err(std::string("an ICC colour space with an unusual number of components"));
    }
  }
  if (f == "CalGray") return ImageColour{Kind::Gray, Kind::Gray, {}};
  if (f == "CalRGB") return ImageColour{Kind::Rgb, Kind::Gray, {}};
  if (f == n::kIndexed || f == "I") {
    if (array->size() < 2) return base::err(std::string("a damaged colour space"));
    VL_TRY(ImageColour base, parse_colour_space(doc, &(*array)[1]));
    // to_rgb relies on this: an Indexed base would count as one component per entry and its bytes
    // would be taken for RGB.
    if (base.kind == Kind::Indexed) return base::err(std::string("nested indexed colour spaces aren't valid"));
    VL_TRY(base::ByteVec lookup, lookup_table(doc, *array));
    return ImageColour{Kind::Indexed, base.kind, std::move(lookup)};
  }
  return base::err(unsupported_colour(family));
}

}  // namespace vl::create::extract
