/*
 * Works out an image's alpha from a soft mask, a stencil mask or a colour key, and undoes blending
 * with a matte colour. Both kinds of mask run through decode_mask, which returns one byte per
 * pixel, already at the image's size. A colour key takes two steps: its ranges are read from the
 * dictionary early and compared once the samples are unpacked. A mask that is missing or can't be
 * used gives nullopt instead of an error, so the caller can go on without it.
 */
#include <algorithm>
#include <cmath>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "imaging/dct.hpp"
#include "names.hpp"
#include "pixels.hpp"

namespace vl::create::extract {

namespace n = cos::names;

namespace {

// Follows indirect references alone. A Mask entry holding a colour-key array therefore comes back
// empty here and is left to colour_key_ranges.
cos::Resolved<cos::Stream> referenced_stream(const cos::Document& doc, const cos::Stream& image, std::string_view key) {
  auto ref = image.dict.get_reference(key);
  if (!ref) return {};
  auto object = doc.object(ref->number);
  if (!object->as_stream()) return {};
  return cos::Resolved<cos::Stream>(std::shared_ptr<const cos::Stream>(object, object->as_stream()));
}

// A triangle filter of one pixel's support (bilinear), sample centres
// aligned, edges clamped.
base::ByteVec resize_gray(const base::ByteVec& source, std::uint32_t sw, std::uint32_t sh, std::uint32_t tw,
                          std::uint32_t th) {
  base::ByteVec out(std::size_t{tw} * th);
  auto axis = [](std::uint32_t t, std::uint32_t target, std::uint32_t src, std::uint32_t& lo, double& f) {
    // Maps the centre of a target pixel into the source. Going from 2 to 4 pixels, t = 1 lands on
    // 1.5 × 2 / 4 - 0.5 = 0.25, a quarter of the way from pixel 0 to 1. t = 0 lands on -0.25 and
    // is clamped to 0. src must be at least 1, or src - 1 would wrap; decode_mask gets its sizes
    // from usable_size, which ensures it.
    double pos = (t + 0.5) * src / target - 0.5;
    pos = std::clamp(pos, 0.0, double(src - 1));
    lo = static_cast<std::uint32_t>(pos);
    f = pos - lo;
  };
  for (std::uint32_t y = 0; y < th; ++y) {
    std::uint32_t y0;
    double fy;
    axis(y, th, sh, y0, fy);
    // On the last row the lower neighbour is the row itself, which keeps the read inside the
    // buffer.
    std::uint32_t y1 = std::min(y0 + 1, sh - 1);
    for (std::uint32_t x = 0; x < tw; ++x) {
      std::uint32_t x0;
      double fx;
      axis(x, tw, sw, x0, fx);
      std::uint32_t x1 = std::min(x0 + 1, sw - 1);
      auto at = [&](std::uint32_t xx, std::uint32_t yy) { return double(source[std::size_t{yy} * sw + xx]); };
      double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
      double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
      out[std::size_t{y} * tw + x] = static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
    }
  }
  return out;
}

}  // namespace

// The mask is decoded at its own size, spread to 0..255, inverted if Decode asks for it, and
// resized last. Its colour space isn't consulted: raw data is read as one component per pixel.
std::optional<base::ByteVec> decode_mask(const cos::Document& doc, const cos::Stream& mask, std::uint32_t width,
                                         std::uint32_t height) {
  auto w = mask.dict.get_i64(n::kWidth);
  auto h = mask.dict.get_i64(n::kHeight);
  if (!w || !h) return std::nullopt;
  auto size = usable_size(*w, *h);
  if (!size) return std::nullopt;
  auto [mw, mh] = *size;
  const bool image_mask = cos::boolean(doc, cos::Resolved<cos::Dictionary>(mask.dict), n::kImageMask) == true;
  auto filters = filter_names(mask);
  std::string last = filters.empty() ? "" : filters.back();
  base::ByteVec gray;
  if (last == detail::names::kDCTDecode || last == detail::names::kDCT) {
    // The JPEG decoder gets the stored bytes, so no other filter may be wrapped around them.
    if (filters.size() != 1) return std::nullopt;
    auto decoded = imaging::decode_dct(mask.data.bytes(), imaging::DctParams{});
    if (!decoded.ok() || decoded->image.width != mw || decoded->image.height != mh) return std::nullopt;
    const auto& s = decoded->image.samples;
    const std::uint32_t c = decoded->image.components;
    gray.resize(std::size_t{mw} * mh);
    // The first component stands for the gray value, however many there are.
    for (std::size_t i = 0; i < gray.size(); ++i) gray[i] = s[i * c];
  } else {
    if (last == n::kJPXDecode || last == detail::names::kJBIG2Decode || last == detail::names::kCCITTFaxDecode ||
        last == detail::names::kCCF)
      return std::nullopt;
    // An image mask has one bit per sample, whatever its dictionary says.
    std::int64_t bpc = image_mask ? 1 : mask.dict.get_i64(n::kBitsPerComponent).value_or(8);
    if (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16) return std::nullopt;
    const auto b = static_cast<std::uint32_t>(bpc);
    auto data = decode_samples_data(mask, row_bytes(mw, 1, b), mh);
    if (!data.ok()) return std::nullopt;
    auto samples = unpack_samples(*data, mw, mh, 1, b);
    if (!samples) return std::nullopt;
    const std::uint32_t max = (1u << std::min<std::uint32_t>(b, 8)) - 1;
    gray = std::move(*samples);
    // A 1-bit 1 becomes 255 and a 2-bit 2 becomes 170. This must precede the inversion below,
    // which subtracts from 255.
    for (auto& v : gray) v = static_cast<std::uint8_t>(v * 255u / max);
  }
  if (decode_inverted(doc, mask.dict.get(n::kDecode)))
    for (auto& v : gray) v = static_cast<std::uint8_t>(255 - v);
  if (mw == width && mh == height) return gray;
  return resize_gray(gray, mw, mh, width, height);
}

std::optional<base::ByteVec> soft_mask_alpha(const cos::Document& doc, const cos::Stream& image, std::uint32_t width,
                                             std::uint32_t height) {
  auto mask = referenced_stream(doc, image, n::kSMask);
  if (!mask) return std::nullopt;
  return decode_mask(doc, *mask, width, height);
}

std::optional<base::ByteVec> stencil_mask_alpha(const cos::Document& doc, const cos::Stream& image, std::uint32_t width,
                                                std::uint32_t height) {
  auto mask = referenced_stream(doc, image, n::kMask);
  if (!mask) return std::nullopt;
  // In a stencil mask a sample of 1 hides the pixel, so the 255 that decode_mask makes of it has
  // to turn into alpha 0.
  auto alpha = decode_mask(doc, *mask, width, height);
  if (alpha)
    for (auto& v : *alpha) v = static_cast<std::uint8_t>(255 - v);
  return alpha;
}

std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> colour_key_ranges(const cos::Document& doc,
                                                                                      const cos::Stream& image) {
  auto values = cos::numbers(doc, cos::Resolved<cos::Dictionary>(image.dict), n::kMask);
  // Only whole low and high pairs are accepted. Whether there is one pair per component is checked
  // later, in colour_key_alpha.
  if (!values || values->size() < 2 || values->size() % 2) return std::nullopt;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  // Clamping comes before the cast because converting a negative double to an unsigned type is
  // undefined. 65535 is the largest 16-bit sample.
  auto clamp = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 65535.0)); };
  for (std::size_t i = 0; i < values->size(); i += 2) ranges.emplace_back(clamp((*values)[i]), clamp((*values)[i + 1]));
  return ranges;
}

std::optional<base::ByteVec> colour_key_alpha(const base::ByteVec& samples, std::uint32_t components, std::uint32_t bpc,
                                              const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges) {
  // Without one range per component the key is ignored; the zero test also guards the division
  // below.
  if (ranges.size() != components || components == 0) return std::nullopt;
  const std::size_t pixels = samples.size() / components;
  base::ByteVec alpha(pixels, 255);
  for (std::size_t i = 0; i < pixels; ++i) {
    bool inside = true;
    for (std::uint32_t c = 0; c < components && inside; ++c) {
      std::uint32_t low = ranges[c].first, high = ranges[c].second;
      // Samples of 16 bits were cut to their high byte, so the bounds are too: 0x1234 becomes
      // 0x12.
      if (bpc == 16) low >>= 8, high >>= 8;
      std::uint32_t s = samples[i * components + c];
      // Both bounds are included, and one component outside keeps the pixel opaque. With the gray
      // range 10 to 20, a sample of 20 turns transparent and 21 doesn't.
      inside = low <= s && s <= high;
    }
    if (inside) alpha[i] = 0;
  }
  return alpha;
}

// The matte belongs to the soft mask's dictionary but is written in the image's colour space, so
// its count of values must fit the kind: one for Gray, three for Rgb. Other combinations give no
// matte.
std::optional<std::array<std::uint8_t, 3>> matte_colour(const cos::Document& doc, const cos::Stream& image,
                                                        const ImageColour& colour) {
  auto mask = referenced_stream(doc, image, n::kSMask);
  if (!mask) return std::nullopt;
  auto values = cos::numbers(doc, cos::Resolved<cos::Dictionary>(mask->dict), n::kMatte);
  if (!values) return std::nullopt;
  // 0.5 gives 127.5, which rounds to 128.
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::round(std::clamp(v, 0.0, 1.0) * 255)); };
  if (colour.kind == ImageColour::Kind::Gray && values->size() == 1) {
    std::uint8_t g = byte((*values)[0]);
    return std::array<std::uint8_t, 3>{g, g, g};
  }
  if (colour.kind == ImageColour::Kind::Rgb && values->size() == 3)
    return std::array<std::uint8_t, 3>{byte((*values)[0]), byte((*values)[1]), byte((*values)[2])};
  return std::nullopt;
}

void remove_matte(base::ByteVec& rgb, const base::ByteVec& alpha, const std::array<std::uint8_t, 3>& matte) {
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    const std::int32_t a = alpha[i];
    // With zero alpha the stored colour is all matte, and the division below would be by zero.
    if (a == 0) continue;
    for (int c = 0; c < 3; ++c) {
      std::int32_t m = matte[c];
      // The stored value is m + (colour - m) × a / 255, and this solves it for the colour. With m
      // = 100, a stored 150 and a = 128 it gives 100 + 50 × 255 / 128 = 199.
      std::int32_t v = m + (std::int32_t(rgb[i * 3 + c]) - m) * 255 / a;
      // The result can leave the byte range: m = 0, a stored 200 and a = 100 give 510, which
      // becomes 255.
      rgb[i * 3 + c] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    }
  }
}

}  // namespace vl::create::extract
