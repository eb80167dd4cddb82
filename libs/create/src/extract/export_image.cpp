/*
 * Turns one image XObject into a JPEG or a PNG file. A JPEG stream that needs no transparency is
 * copied out as stored; other images pass through masks, colour space, sample decoding and RGB
 * conversion to the PNG writer. The same copy is the fallback when a JPEG has an unusable size or
 * can't be decoded to samples. The steps share the width and height settled at the start, so the
 * colour and alpha buffers describe the same pixels.
 */
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "names.hpp"
#include "pixels.hpp"

namespace vl::create::extract {

namespace n = cos::names;
namespace names = detail::names;

// The names keep the order in which decoding applies them, so the last one is the format nearest
// the pixels. No Filter entry gives an empty list.
std::vector<std::string> filter_names(const cos::Stream& stream) {
  std::vector<std::string> out;
  const cos::Object* filter = stream.dict.get(n::kFilter);
  if (!filter) return out;
  if (const base::ByteVec* name = filter->as_name()) {
    out.emplace_back(base::as_chars(*name));
  } else if (const cos::Object::Array* array = filter->as_array()) {
    for (const cos::Object& item : *array)
      if (const base::ByteVec* name = item.as_name()) out.emplace_back(base::as_chars(*name));
  }
  return out;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> usable_size(std::int64_t width, std::int64_t height) {
  // Bounding each side first keeps the product from overflowing: at most 10^8 × 10^8 = 10^16,
  // which fits 64 bits. It also makes the 32-bit casts lossless. 10,000 × 10,000 just passes,
  // 10,001 × 10,000 doesn't.
  if (width < 1 || height < 1 || width > std::int64_t(kMaxExportPixels) || height > std::int64_t(kMaxExportPixels))
    return std::nullopt;
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxExportPixels) return std::nullopt;
  return std::pair{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

// Nothing is decoded, so the result is a JPEG only if DCT is the stream's sole filter.
// export_image_stream checks that before it calls this.
ImageFile jpeg_file(const cos::Stream& stream) {
  auto bytes = stream.data.bytes();
  return ImageFile{"jpg", base::ByteVec(bytes.begin(), bytes.end())};
}

base::Result<ImageFile, std::string> export_image_stream(const cos::Document& doc, const cos::Stream& image) {
  auto fail = [](std::string message) { return base::err(std::move(message)); };
  const auto filters = filter_names(image);
  const std::string last = filters.empty() ? "" : filters.back();
  if (last == n::kJPXDecode) return fail("JPEG 2000 images can't be exported yet");
  if (last == names::kJBIG2Decode) return fail("JBIG2 images can't be exported yet");
  if (last == names::kCCITTFaxDecode || last == names::kCCF) return fail("CCITT fax images can't be exported yet");
  const bool jpeg = last == names::kDCTDecode || last == names::kDCT;
  if (jpeg && filters.size() > 1) return fail("JPEG images inside other filters can't be exported yet");

  const std::int64_t w = image.dict.get_i64(n::kWidth).value_or(0);
  const std::int64_t h = image.dict.get_i64(n::kHeight).value_or(0);
  auto size = usable_size(w, h);
  if (!size) {
    // Copying needs no pixel buffers, so the size limit doesn't matter for it.
    if (jpeg) return jpeg_file(image);
    if (w < 1 || h < 1) return fail("the image has no size");
    return fail(std::to_string(w) + " \u00D7 " + std::to_string(h) + " is too large to export");
  }
  const auto [width, height] = *size;
  const std::size_t pixels = std::size_t{width} * height;
  const cos::Resolved<cos::Dictionary> dict(image.dict);
  const bool image_mask = cos::boolean(doc, dict, n::kImageMask) == true;

  std::optional<base::ByteVec> alpha;
  std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> ranges;
  // An image mask is a one-bit stencil without a colour space, so colour keeps its Gray default
  // below and no further masks are looked up.
  if (!image_mask) {
    alpha = soft_mask_alpha(doc, image, width, height);
    // The soft mask wins; the stencil is tried when there is none or it can't be decoded.
    if (!alpha) alpha = stencil_mask_alpha(doc, image, width, height);
    ranges = colour_key_ranges(doc, image);
  }
  // Leaving before the colour space is parsed lets a JPEG with an unsupported one still be
  // exported.
  if (jpeg && !alpha && !ranges) return jpeg_file(image);

  ImageColour colour;
  if (!image_mask) {
    VL_TRY(colour, parse_colour_space(doc, image.dict.get(n::kColorSpace)));
  }
  base::ByteVec samples;
  std::uint32_t bpc = 8;
  if (jpeg) {
    auto decoded = decode_jpeg_samples(image.data.bytes(), colour, width, height);
    if (!decoded) return jpeg_file(image);
    samples = std::move(decoded->first);
    // From here on colour describes the decoded samples, Gray or Rgb, and no longer the
    // dictionary's entry.
    colour = std::move(decoded->second);
  } else {
    std::int64_t stored_bpc = image_mask ? 1 : image.dict.get_i64(n::kBitsPerComponent).value_or(8);
    if (stored_bpc != 1 && stored_bpc != 2 && stored_bpc != 4 && stored_bpc != 8 && stored_bpc != 16)
      return fail(std::to_string(stored_bpc) + " bits per component isn't supported");
    bpc = static_cast<std::uint32_t>(stored_bpc);
    VL_TRY(auto data, decode_samples_data(image, row_bytes(width, colour.components(), bpc), height));
    auto unpacked = unpack_samples(data, width, height, colour.components(), bpc);
    if (!unpacked) return fail("the image data is shorter than its size says");
    samples = std::move(*unpacked);
  }
  // This has to come before to_rgb, because the ranges are given in raw sample values: a 4-bit 7
  // is compared as 7, not as the 119 it is scaled to.
  if (!alpha && ranges) alpha = colour_key_alpha(samples, colour.components(), bpc, *ranges);
  if (jpeg && !alpha) return jpeg_file(image);

  // An image mask reverses the sense: with the default Decode its sample 0 becomes 255, while with
  // [1 0] the two inversions cancel out.
  const bool flip = (decode_inverted(doc, image.dict.get(n::kDecode)) && !jpeg) != image_mask;
  base::ByteVec rgb = to_rgb(samples, colour, bpc, flip, pixels);
  if (alpha)
    if (auto matte = matte_colour(doc, image, colour)) remove_matte(rgb, *alpha, *matte);
  VL_TRY(auto png, encode_png(width, height, rgb, alpha));
  return ImageFile{"png", std::move(png)};
}

// The local object keeps the stream it holds alive until the export is done.
base::Result<ImageFile, std::string> export_image(const cos::Document& doc, std::uint32_t number, std::uint16_t) {
  auto object = doc.object(number);
  const cos::Stream* stream = object->as_stream();
  if (!stream) return base::err(std::string("not an image"));
  const base::ByteVec* subtype = stream->dict.get_name(n::kSubtype);
  if (!subtype || base::as_chars(*subtype) != n::kImage) return base::err(std::string("not an image"));
  return export_image_stream(doc, *stream);
}

}  // namespace vl::create::extract
