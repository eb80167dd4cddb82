// Blanking the covered pixels of an image in a new Flate-compressed copy.
#include "redact/image.hpp"

#include <algorithm>
#include <array>

#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::redact::image {
namespace {

namespace cn = cos::names;

// The entries that would carry or show the original beside the copy.
constexpr std::string_view kDroppedKeys[] = {cn::kLength,     cn::kDecodeParms, cn::kSMask,
                                             cn::kAlternates, cn::kOPI,         cn::kMetadata};

bool editable_filters(const cos::Dictionary& dict) {
  const cos::Object* filter = dict.get(cn::kFilter);
  if (filter == nullptr) return true;
  if (const base::ByteVec* name = filter->as_name()) return is_editable_filter(*name);
  const cos::Object::Array* list = filter->as_array();
  if (list == nullptr) return false;
  return std::all_of(list->begin(), list->end(),
                     [](const cos::Object& f) { return f.as_name() != nullptr && is_editable_filter(*f.as_name()); });
}

bool under_some_area(std::span<const cos::Rect> areas, double x, double y) {
  return std::any_of(areas.begin(), areas.end(),
                     [&](const cos::Rect& a) { return x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1; });
}

// The image's samples with the covered pixels overwritten; none when it
// cannot be edited, an empty optional inside when nothing was covered.
std::optional<std::optional<base::ByteVec>> blanked(const cos::Document& document, const cos::Stream& image,
                                                    const content::Matrix& placement,
                                                    std::span<const cos::Rect> areas) {
  const cos::Dictionary& dict = image.dict;
  if (!editable_filters(dict)) return std::nullopt;
  const std::optional<std::int64_t> width = dict.get_i64(cn::kWidth);
  const std::optional<std::int64_t> height = dict.get_i64(cn::kHeight);
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  const auto w = static_cast<std::uint64_t>(*width);
  const auto h = static_cast<std::uint64_t>(*height);
  if (w > kMaxPixels || h > kMaxPixels || w * h > kMaxPixels) return std::nullopt;

  const cos::Object* mask_flag = dict.get(cn::kImageMask);
  const bool mask = mask_flag != nullptr && mask_flag->as_bool() == std::optional<bool>(true);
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
  base::Result<base::ByteVec, cos::Error> decoded = image.decode_default();
  if (!decoded) return std::nullopt;
  base::ByteVec data = std::move(decoded).value();
  const std::uint64_t pixel_bits = components * bits;
  const std::uint64_t row_bytes = (w * pixel_bits + 7) / 8;
  if (data.size() / row_bytes < h) return std::nullopt;
  data.resize(h * row_bytes);

  // A covered stencil pixel must paint nothing: bit 1 unless Decode inverts.
  bool set_bits = false;
  if (mask) {
    set_bits = true;
    if (const cos::Object* decode = dict.get(cn::kDecode); decode != nullptr && decode->as_array() != nullptr) {
      const cos::Object::Array& d = *decode->as_array();
      if (!d.empty() && d[0].as_f64() == std::optional<double>(1.0)) set_bits = false;
    }
  }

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
  if (covered == 0) return std::optional<base::ByteVec>();
  return std::optional<base::ByteVec>(std::move(data));
}

cos::Stream compressed_copy(const cos::Dictionary& dict, const base::ByteVec& data) {
  cos::Dictionary copy = dict;
  for (std::string_view key : kDroppedKeys) copy.remove(key);
  return cos::Stream::new_compressed(std::move(copy), data);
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
  const std::optional<std::optional<base::ByteVec>> pixels = blanked(document, image, placement, areas);
  if (!pixels) return CannotEdit{};
  std::optional<cos::Stream> soft_mask;
  const cos::Resolved<cos::Stream> smask =
      cos::stream(document, cos::Resolved<cos::Dictionary>(image.dict), cn::kSMask);
  if (smask) {
    // Covered soft-mask pixels become 0, transparent.
    const std::optional<std::optional<base::ByteVec>> alpha = blanked(document, *smask, placement, areas);
    if (!alpha) return CannotEdit{};
    if (*alpha) soft_mask = compressed_copy(smask->dict, **alpha);
  }
  if (!*pixels) return Unchanged{};
  Replaced replaced{compressed_copy(image.dict, **pixels), std::move(soft_mask)};
  // An untouched soft mask is still named by the copy.
  if (!replaced.soft_mask && smask) replaced.stream.dict.set(cn::kSMask, *image.dict.get(cn::kSMask));
  return replaced;
}

}  // namespace vl::redact::image
