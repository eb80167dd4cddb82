// Blanking the covered pixels of an image in a new Flate-compressed copy.
// JPEG and JPEG 2000 images are decoded first: the copy holds their
// 8-bit samples, so what lay under the areas is gone from the data too.
#include "redact/image.hpp"

#include <algorithm>
#include <array>

#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "filters/decode.hpp"
#include "imaging/dct.hpp"
#include "imaging/jpx.hpp"
#include "redact/limits.hpp"

namespace vl::redact::image {
namespace {

namespace cn = cos::names;
using Kind = filters::Filter::Kind;

// The entries that would carry or show the original beside the copy.
constexpr std::string_view kDroppedKeys[] = {cn::kLength,     cn::kDecodeParms, cn::kSMask,
                                             cn::kAlternates, cn::kOPI,         cn::kMetadata};

// Samples as PDF lays them out, with the dictionary the copy takes.
struct Samples {
  base::ByteVec data;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t pixel_bits = 0;
  // Covered stencil pixels must paint nothing: bit 1 unless Decode inverts.
  bool set_bits = false;
  cos::Dictionary dict;
  // JPEG 2000 opacity of SMaskInData, one byte a pixel.
  std::optional<base::ByteVec> alpha;

  std::uint64_t row_bytes() const { return (width * pixel_bits + 7) / 8; }
};

bool editable_filters(const cos::Dictionary& dict) {
  const cos::Object* filter = dict.get(cn::kFilter);
  if (filter == nullptr) return true;
  if (const base::ByteVec* name = filter->as_name()) return is_editable_filter(*name);
  const cos::Object::Array* list = filter->as_array();
  if (list == nullptr) return false;
  return std::all_of(list->begin(), list->end(),
                     [](const cos::Object& f) { return f.as_name() != nullptr && is_editable_filter(*f.as_name()); });
}

// DCT or JPX last in a chain whose other filters decode here; Other when
// the image is not of that kind.
Kind codec_of(const cos::Stream& image) {
  const cos::Object* filter = image.dict.get(cn::kFilter);
  if (filter == nullptr || (filter->as_name() == nullptr && filter->as_array() == nullptr)) return Kind::Other;
  const filters::Chain chain = image.filter_chain();
  if (chain.empty()) return Kind::Other;
  const Kind last = chain.back().first.kind();
  if (last != Kind::Dct && last != Kind::Jpx) return Kind::Other;
  const bool rest_decodable =
      std::all_of(chain.begin(), chain.end() - 1, [](const auto& f) { return f.first.is_decodable(); });
  return rest_decodable ? last : Kind::Other;
}

bool under_some_area(std::span<const cos::Rect> areas, double x, double y) {
  return std::any_of(areas.begin(), areas.end(),
                     [&](const cos::Rect& a) { return x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1; });
}

// Overwrites every pixel whose centre lies under an area; how many did.
std::uint64_t blank(base::ByteVec& data, std::uint64_t w, std::uint64_t h, std::uint64_t pixel_bits, bool set_bits,
                    const content::Matrix& placement, std::span<const cos::Rect> areas) {
  const std::uint64_t row_bytes = (w * pixel_bits + 7) / 8;
  std::uint64_t covered = 0;
  for (std::uint64_t y = 0; y < h; ++y) {
    const double v = 1 - (static_cast<double>(y) + 0.5) / static_cast<double>(h);
    const auto [ax, ay] = placement.apply(0, v);
    const auto [bx, by] = placement.apply(1, v);
    const cos::Rect band{std::min(ax, bx) - 0.01, std::min(ay, by) - 0.01, std::max(ax, bx) + 0.01,
                         std::max(ay, by) + 0.01};
    if (std::none_of(areas.begin(), areas.end(), [&](const cos::Rect& a) { return a.overlaps(band, 0); })) continue;
    for (std::uint64_t x = 0; x < w; ++x) {
      const double u = (static_cast<double>(x) + 0.5) / static_cast<double>(w);
      const auto [px, py] = placement.apply(u, v);
      if (!under_some_area(areas, px, py)) continue;
      covered += 1;
      const std::uint64_t first = y * row_bytes * 8 + x * pixel_bits;
      for (std::uint64_t b = first; b < first + pixel_bits; ++b) {
        const auto bit = static_cast<std::uint8_t>(1u << (7 - b % 8));
        std::uint8_t& byte = data[b / 8];
        byte = set_bits ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
      }
    }
  }
  return covered;
}

// The colour space of decoded JPEG 2000 data that names none itself.
std::string_view device_space(std::uint32_t components) {
  switch (components) {
    case 1: return "DeviceGray";
    case 3: return "DeviceRGB";
    case 4: return "DeviceCMYK";
    default: return "";
  }
}

// A JPEG or JPEG 2000 image decoded at full size into 8-bit samples; none
// when it cannot be read or does not match its dictionary.
std::optional<Samples> codec_samples(const cos::Document& document, const cos::Stream& image, Kind codec,
                                     std::uint64_t w, std::uint64_t h) {
  filters::Chain chain = image.filter_chain();
  chain.pop_back();
  const base::Result<base::ByteVec, filters::FilterError> coded =
      filters::decode(chain, image.data.bytes(), cos::kDecodeLimit);
  if (!coded) return std::nullopt;
  imaging::Limits limits;
  limits.max_pixels = kMaxImagePixels;
  Samples out;
  out.width = w;
  out.height = h;
  out.dict = image.dict;
  out.dict.set(cn::kBitsPerComponent, cos::Object(std::int64_t{8}));
  imaging::SampleImage decoded;
  if (codec == Kind::Dct) {
    imaging::DctParams params;
    const cos::Resolved<cos::Object> parms =
        cos::resolve(document, cos::Resolved<cos::Dictionary>(image.dict), cn::kDecodeParms);
    const cos::Dictionary* parms_dict = parms->as_dict();
    if (const cos::Object::Array* list = parms->as_array(); list != nullptr && !list->empty()) {
      parms_dict = list->back().as_dict();
    }
    if (parms_dict != nullptr) {
      if (const std::optional<std::int64_t> t = parms_dict->get_i64(cn::kColorTransform)) {
        params.color_transform = static_cast<int>(*t);
      }
    }
    base::Result<imaging::DctImage, imaging::ImageError> dct = imaging::decode_dct(*coded, params, limits);
    if (!dct) return std::nullopt;
    decoded = std::move(dct->image);
  } else {
    imaging::JpxParams params;
    const cos::Resolved<cos::Object> space =
        cos::resolve(document, cos::Resolved<cos::Dictionary>(image.dict), cn::kColorSpace);
    const cos::Object::Array* space_array = space->as_array();
    params.indexed = (space_array != nullptr && !space_array->empty() && (*space_array)[0].is_name("Indexed")) ||
                     space->is_name("Indexed");
    base::Result<imaging::JpxImage, imaging::ImageError> jpx = imaging::decode_jpx(*coded, params, limits);
    if (!jpx) return std::nullopt;
    if (space->is_null()) {
      const std::string_view device = device_space(jpx->image.components);
      if (device.empty()) return std::nullopt;
      out.dict.set(cn::kColorSpace, cos::Object::name(device));
    }
    const cos::Object* in_data = image.dict.get(cn::kSMaskInData);
    if (in_data != nullptr && in_data->as_i64().value_or(0) != 0 && jpx->alpha) out.alpha = std::move(jpx->alpha);
    out.dict.remove(cn::kSMaskInData);
    decoded = std::move(jpx->image);
  }
  if (decoded.width != w || decoded.height != h) return std::nullopt;
  if (color_components(document, out.dict) != std::optional<std::uint64_t>(decoded.components)) return std::nullopt;
  out.pixel_bits = std::uint64_t{decoded.components} * 8;
  out.data = std::move(decoded.samples);
  return out;
}

// The image's samples as stored; none when it cannot be edited.
std::optional<Samples> samples(const cos::Document& document, const cos::Stream& image) {
  const cos::Dictionary& dict = image.dict;
  const Kind codec = codec_of(image);
  if (codec == Kind::Other && !editable_filters(dict)) return std::nullopt;
  const std::optional<std::int64_t> width = dict.get_i64(cn::kWidth);
  const std::optional<std::int64_t> height = dict.get_i64(cn::kHeight);
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  const auto w = static_cast<std::uint64_t>(*width);
  const auto h = static_cast<std::uint64_t>(*height);
  if (w > kMaxImagePixels || h > kMaxImagePixels || w * h > kMaxImagePixels) return std::nullopt;

  const cos::Object* mask_flag = dict.get(cn::kImageMask);
  const bool mask = mask_flag != nullptr && mask_flag->as_bool() == std::optional<bool>(true);
  if (codec != Kind::Other) {
    if (mask) return std::nullopt;
    return codec_samples(document, image, codec, w, h);
  }
  Samples out;
  out.width = w;
  out.height = h;
  out.dict = dict;
  std::uint64_t components = 1;
  std::uint64_t bits = 1;
  if (!mask) {
    const std::optional<std::uint64_t> count = color_components(document, dict);
    if (!count) return std::nullopt;
    components = *count;
    const std::optional<std::int64_t> bpc = dict.get_i64(cn::kBitsPerComponent);
    if (!bpc || (*bpc != 1 && *bpc != 2 && *bpc != 4 && *bpc != 8 && *bpc != 16)) return std::nullopt;
    bits = static_cast<std::uint64_t>(*bpc);
  }
  out.pixel_bits = components * bits;
  base::Result<base::ByteVec, cos::Error> decoded = image.decode_default();
  if (!decoded) return std::nullopt;
  out.data = std::move(decoded).value();
  if (out.data.size() / out.row_bytes() < h) return std::nullopt;
  out.data.resize(h * out.row_bytes());
  if (mask) {
    out.set_bits = true;
    if (const cos::Object* decode = dict.get(cn::kDecode); decode != nullptr && decode->as_array() != nullptr) {
      const cos::Object::Array& d = *decode->as_array();
      if (!d.empty() && d[0].as_f64() == std::optional<double>(1.0)) out.set_bits = false;
    }
  }
  return out;
}

// The blanked copy of an image, or of its soft mask: none when it cannot
// be edited, an empty optional inside when nothing was covered.
std::optional<std::optional<Samples>> blanked(const cos::Document& document, const cos::Stream& image,
                                              const content::Matrix& placement, std::span<const cos::Rect> areas) {
  std::optional<Samples> read = samples(document, image);
  if (!read) return std::nullopt;
  Samples& s = *read;
  std::uint64_t covered = blank(s.data, s.width, s.height, s.pixel_bits, s.set_bits, placement, areas);
  // Covered opacity becomes 0, transparent.
  if (s.alpha) covered += blank(*s.alpha, s.width, s.height, 8, false, placement, areas);
  if (covered == 0) return std::optional<Samples>();
  return read;
}

cos::Stream compressed_copy(cos::Dictionary dict, const base::ByteVec& data) {
  for (std::string_view key : kDroppedKeys) dict.remove(key);
  return cos::Stream::new_compressed(std::move(dict), data);
}

// The soft mask a JPEG 2000 image carried in its data, as a stream.
cos::Stream alpha_mask(const Samples& s) {
  cos::Dictionary dict;
  dict.set(cn::kType, cos::Object::name(cn::kXObject));
  dict.set(cn::kSubtype, cos::Object::name(cn::kImage));
  dict.set(cn::kWidth, cos::Object(static_cast<std::int64_t>(s.width)));
  dict.set(cn::kHeight, cos::Object(static_cast<std::int64_t>(s.height)));
  dict.set(cn::kColorSpace, cos::Object::name("DeviceGray"));
  dict.set(cn::kBitsPerComponent, cos::Object(std::int64_t{8}));
  return cos::Stream::new_compressed(std::move(dict), *s.alpha);
}

}  // namespace

bool is_editable_filter(base::ByteSpan name) {
  static constexpr std::array<std::string_view, 10> kNames = {"FlateDecode",     "Fl",  "LZWDecode",      "LZW",
                                                              "ASCII85Decode",   "A85", "ASCIIHexDecode", "AHx",
                                                              "RunLengthDecode", "RL"};
  return std::find(kNames.begin(), kNames.end(), base::as_chars(name)) != kNames.end();
}

std::optional<std::uint64_t> color_components(const cos::Document& document, const cos::Dictionary& image) {
  const cos::Resolved<cos::Object> space =
      cos::resolve(document, cos::Resolved<cos::Dictionary>(image), cn::kColorSpace);
  const base::ByteVec* name = space->as_name();
  const cos::Object::Array* array = space->as_array();
  if (name == nullptr && array != nullptr && !array->empty()) name = (*array)[0].as_name();
  if (name == nullptr) return std::nullopt;
  const std::string_view n = base::as_chars(*name);
  if (n == "DeviceGray" || n == "G" || n == "CalGray" || n == "Indexed" || n == "I" || n == "Separation") return 1;
  if (n == "DeviceRGB" || n == "RGB" || n == "CalRGB" || n == "Lab") return 3;
  if (n == "DeviceCMYK" || n == "CMYK") return 4;
  if (n != "ICCBased" || array == nullptr || array->size() < 2) return std::nullopt;
  const cos::Resolved<cos::Stream> profile = cos::stream(document, cos::Resolved<cos::Object>((*array)[1]));
  if (!profile) return std::nullopt;
  const std::optional<std::int64_t> count = profile->dict.get_i64(cn::kN);
  // ICC colour spaces have at most 15 channels; more would only feed
  // overflowing row arithmetic.
  if (!count || *count < 1 || *count > 15) return std::nullopt;
  return static_cast<std::uint64_t>(*count);
}

ImageOutcome redact_image(const cos::Document& document, const cos::Stream& image, const content::Matrix& placement,
                          std::span<const cos::Rect> areas) {
  // A stencil mask beside the image would keep its shape; the image goes.
  if (cos::stream(document, cos::Resolved<cos::Dictionary>(image.dict), cn::kMask)) return CannotEdit{};
  std::optional<std::optional<Samples>> pixels = blanked(document, image, placement, areas);
  if (!pixels) return CannotEdit{};
  std::optional<cos::Stream> soft_mask;
  const cos::Resolved<cos::Stream> smask =
      cos::stream(document, cos::Resolved<cos::Dictionary>(image.dict), cn::kSMask);
  if (smask) {
    const std::optional<std::optional<Samples>> alpha = blanked(document, *smask, placement, areas);
    if (!alpha) return CannotEdit{};
    if (*alpha) soft_mask = compressed_copy((*alpha)->dict, (*alpha)->data);
  }
  if (!*pixels) return Unchanged{};
  Samples& s = **pixels;
  if (s.alpha) soft_mask = alpha_mask(s);
  Replaced replaced{compressed_copy(std::move(s.dict), s.data), std::move(soft_mask)};
  // An untouched soft mask is still named by the copy.
  if (!replaced.soft_mask && smask) replaced.stream.dict.set(cn::kSMask, *image.dict.get(cn::kSMask));
  return replaced;
}

}  // namespace vl::redact::image
