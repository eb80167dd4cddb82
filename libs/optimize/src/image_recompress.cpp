/*
 * Turns one image stream into a smaller equivalent, or reports that it should stay as it is.
 * recompress_image drives the work: it first rejects images whose dictionary it can't carry over
 * faithfully, then decodes to 8-bit grey or RGB samples, resamples them to the target resolution,
 * and builds a new stream from a copy of the old dictionary. A soft mask goes through the same
 * decode, resample and build steps when the image changes size. Nothing here writes to the
 * document, so a step that fails simply returns nothing and the caller keeps the old objects.
 */
#include "image_recompress.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "cos/resolve.hpp"
#include "imaging/dct.hpp"
#include "imaging/encode_image.hpp"
#include "imaging/resample.hpp"
#include "optimize/images.hpp"
#include "optimize/limits.hpp"

namespace vl::optimize::images::detail {
namespace {

constexpr std::array<std::string_view, 10> kLosslessFilters = {
    "FlateDecode", "Fl", "LZWDecode", "LZW", "ASCII85Decode", "A85", "ASCIIHexDecode", "AHx", "RunLengthDecode", "RL",
};

bool is_lossless(const cos::Object& name) {
  return std::any_of(kLosslessFilters.begin(), kLosslessFilters.end(),
                     [&](std::string_view filter) { return name.is_name(filter); });
}
bool is_dct(const cos::Object& name) { return name.is_name("DCTDecode") || name.is_name("DCT"); }

// A whole number from 1 to 2^32 - 1.
std::optional<std::uint32_t> dimension(const cos::Document& document, const cos::Stream& stream, std::string_view key) {
  // A missing or non-integer entry gives none, just like a value out of range. Keeping both sides
  // within 32 bits means that width times height, computed in 64 bits by the callers, can't
  // overflow before it is compared with the pixel limit.
  const auto value = cos::integer(document, cos::Resolved<cos::Dictionary>(stream.dict), key);
  if (!value || *value < 1 || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// Rounds to the nearest whole pixel but never down to zero: 1000 at a scale of 0.5 gives 500,
// while 3 at 0.1 rounds to 0 and is raised to 1. The clamp has to come before the cast, because
// converting a double that doesn't fit the integer type is undefined behaviour.
std::uint32_t scaled(std::uint32_t size, double scale) {
  const double value = std::round(static_cast<double>(size) * scale);
  const double limited = std::clamp(value, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(limited));
}

struct Samples {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  base::ByteVec bytes;
};

// Decodes a JPEG and converts it to the component count that the dictionary's colour space calls
// for, which may differ from the count in the file. CMYK pictures are refused, as neither
// conversion below applies to them.
std::optional<base::ByteVec> jpeg_samples(const cos::Stream& stream, std::uint32_t width, std::uint32_t height,
                                          unsigned components) {
  auto decoded = imaging::decode_dct(stream.data.bytes(), imaging::DctParams{});
  if (!decoded || decoded->colour == imaging::DctColour::Cmyk) return std::nullopt;
  const imaging::SampleImage& image = decoded->image;
  const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
  base::ByteVec out;
  if (image.components == components) {
    out = image.samples;
  } else if (components == 3) {
    // A one-component picture under an RGB space: each grey value is repeated three times, so 128
    // becomes 128, 128, 128.
    out.reserve(pixels * 3);
    for (const std::uint8_t g : image.samples) out.insert(out.end(), {g, g, g});
  } else {
    out.reserve(pixels);
    for (std::uint64_t i = 0; i + 2 < image.samples.size(); i += 3) {
      // Weighted luma in integer arithmetic, with 500 added to round to nearest. The weights sum
      // to 1000, so white gives (255000 + 500) / 1000 = 255 and the result always fits a byte;
      // pure red gives (76245 + 500) / 1000 = 76.
      const unsigned luma =
          (299u * image.samples[i] + 587u * image.samples[i + 1] + 114u * image.samples[i + 2] + 500u) / 1000u;
      out.push_back(static_cast<std::uint8_t>(luma));
    }
  }
  // The JPEG carries its own frame size, which need not agree with /Width and /Height. The later
  // steps index the samples by the dictionary's size, so a different byte count is refused: 100 by
  // 50 in RGB must give exactly 15000 bytes.
  if (out.size() != std::uint64_t{width} * height * components) return std::nullopt;
  return out;
}

// Returns exactly width * height * components bytes, one byte per sample, whichever filter the
// stream uses. Both callers check the pixel count against kMaxImagePixels first, which also bounds
// the memory asked for here.
std::optional<base::ByteVec> decode_samples(const cos::Stream& stream, FilterKind kind, std::uint32_t width,
                                            std::uint32_t height, unsigned components) {
  if (kind == FilterKind::Dct) return jpeg_samples(stream, width, height, components);
  auto decoded = stream.decoded_content();
  const std::uint64_t needed = std::uint64_t{width} * height * components;
  // Too little data is a failure, but surplus bytes are cut off: a 10 by 10 RGB image needs 300
  // bytes, so 301 decoded bytes are trimmed to 300 and 299 are refused.
  if (!decoded || decoded->size() < needed) return std::nullopt;
  base::ByteVec samples = std::move(decoded).value();
  samples.resize(needed);
  return samples;
}

std::optional<base::ByteVec> resample(const base::ByteVec& samples, unsigned components, std::uint32_t width,
                                      std::uint32_t height, std::uint32_t new_width, std::uint32_t new_height) {
  // With an unchanged size the samples are copied as they are, so an image that is only re-encoded
  // doesn't pass through the resampling filter.
  if (width == new_width && height == new_height) return samples;
  const imaging::ResampleSize size{width, height, new_width, new_height,
                                   components == 1 ? imaging::PixelLayout::Gray : imaging::PixelLayout::Rgb};
  auto resized = imaging::resample(samples, size);
  if (!resized) return std::nullopt;
  return std::move(resized).value();
}

// Starts from the source dictionary so that entries such as /ColorSpace and /SMask carry over,
// then replaces what describes the pixel data. Returns none only when JPEG encoding fails.
std::optional<cos::Stream> build_image_stream(const cos::Dictionary& source, const base::ByteVec& samples,
                                              unsigned components, std::uint32_t width, std::uint32_t height,
                                              ImageCompression compression, std::uint8_t quality, bool source_is_jpeg) {
  cos::Dictionary dict = source;
  // These keys describe the old encoded bytes and would misdescribe the new ones. /Decode can go
  // without changing the picture because the image path accepts only the default array and the
  // mask path accepts none at all.
  for (const char* key : {"Filter", "DecodeParms", "Decode", "Length", "DL"}) dict.remove(key);
  dict.set("Width", cos::Object(static_cast<std::int64_t>(width)));
  dict.set("Height", cos::Object(static_cast<std::int64_t>(height)));
  dict.set("BitsPerComponent", cos::Object(std::int64_t{8}));
  bool jpeg = compression == ImageCompression::Jpeg;
  int jpeg_quality = quality;
  // RetainExisting keeps the kind of compression, not the bytes: a JPEG source is encoded again as
  // JPEG at a fixed quality of 80, and the quality argument is ignored. A lossless source falls
  // through to the lossless branch.
  if (compression == ImageCompression::RetainExisting && source_is_jpeg) {
    jpeg = true;
    jpeg_quality = 80;
  }
  if (!jpeg) return cos::Stream::new_compressed(std::move(dict), samples);
  auto encoded = imaging::encode_jpeg(width, height, samples, components, jpeg_quality);
  if (!encoded) return std::nullopt;
  dict.set("Filter", cos::Object::name("DCTDecode"));
  return cos::Stream(std::move(dict), std::move(encoded).value());
}

// The soft mask resized with its image; none when it can't be. A /Matte
// mask's image holds its colours pre-blended with the matte, and that blend
// survives resampling both with one linear filter as long as mask and image
// stay pixel for pixel the same size, which a matte requires anyway.
std::optional<cos::Stream> resized_soft_mask(const cos::Document& document, const cos::Stream& mask,
                                             std::uint32_t image_width, std::uint32_t image_height,
                                             std::uint32_t new_width, std::uint32_t new_height) {
  const cos::Resolved<cos::Dictionary> dict(mask.dict);
  // An absent /BitsPerComponent fails this comparison too, since an empty optional is not equal to
  // 8.
  if (cos::integer(document, dict, "BitsPerComponent") != 8) return std::nullopt;
  if (mask.dict.contains_key("Decode")) return std::nullopt;
  const auto width = dimension(document, mask, "Width");
  const auto height = dimension(document, mask, "Height");
  if (!width || !height || std::uint64_t{*width} * *height > kMaxImagePixels) return std::nullopt;
  if (mask.dict.contains_key("Matte") && (*width != image_width || *height != image_height)) return std::nullopt;
  const FilterKind kind = filter_kind(mask.dict);
  if (kind == FilterKind::Unsupported) return std::nullopt;
  const auto samples = decode_samples(mask, kind, *width, *height, 1);
  if (!samples) return std::nullopt;
  // The target is the image's new size, not the mask's own size scaled. A mask of 200 by 200 on an
  // image going from 1000 by 1000 to 500 by 500 therefore grows to 500 by 500.
  const auto resized = resample(*samples, 1, *width, *height, new_width, new_height);
  if (!resized) return std::nullopt;
  // Zip together with a false source_is_jpeg selects the lossless branch, so the quality of 0 is
  // never read. A mask that was stored as JPEG comes out lossless.
  return build_image_stream(mask.dict, *resized, 1, new_width, new_height, ImageCompression::Zip, 0, false);
}

}  // namespace

std::optional<unsigned> image_components(const cos::Document& document, const cos::Object* color_space) {
  if (color_space == nullptr) return std::nullopt;
  const cos::Resolved<cos::Object> space = cos::resolve(document, cos::Resolved<cos::Object>(*color_space));
  if (!space) return std::nullopt;
  if (space->is_name("DeviceGray") || space->is_name("G")) return 1;
  if (space->is_name("DeviceRGB") || space->is_name("RGB")) return 3;
  const cos::Object::Array* array = space->as_array();
  // Beyond the plain device names, a space is an array whose first element names its family.
  // Indexed, Separation and other families end up as none, because their samples aren't grey or
  // RGB values that can be averaged.
  if (array == nullptr || array->empty() || (*array)[0].as_name() == nullptr) return std::nullopt;
  const cos::Object& family = (*array)[0];
  if (family.is_name("CalGray")) return 1;
  if (family.is_name("CalRGB")) return 3;
  if (!family.is_name("ICCBased") || array->size() < 2) return std::nullopt;
  const cos::Resolved<cos::Stream> profile = cos::stream(document, cos::Resolved<cos::Object>(space, &(*array)[1]));
  if (!profile) return std::nullopt;
  // An ICC profile stream states its component count in /N. A count of 4, as for CMYK, gives none.
  const auto n = cos::integer(document, cos::Resolved<cos::Dictionary>(profile, &profile->dict), "N");
  if (n == 1) return 1;
  if (n == 3) return 3;
  return std::nullopt;
}

bool jpeg_holds_grey(const cos::Stream& image) {
  const base::ByteSpan data = image.data.bytes();
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  // Marker segments up to the first frame header, whose sixth byte is the
  // number of components.
  for (std::size_t at = 2; at + 4 <= data.size();) {
    if (data[at] != 0xFF) return false;
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {
      ++at;  // fill byte
      continue;
    }
    // The length is big-endian and counts its own two bytes but not the marker's two, hence the
    // step of 2 + length below. From offset 2, a segment of length 16 leads to the next marker at
    // 20.
    const std::size_t length = std::size_t{data[at + 2]} << 8 | data[at + 3];
    // Frame headers occupy C0 to CF except C4, C8 and CC, which are a Huffman table, a reserved
    // marker and an arithmetic coding table.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    // After the marker and length come one byte of precision and two each of height and width,
    // which puts the component count at offset 9 from the marker.
    if (frame) return length >= 8 && at + 9 < data.size() && data[at + 9] == 1;
    // Scan data begins after DA, so no frame header can follow in segment form. A length below 2
    // can't even cover its own field.
    if (marker == 0xDA || length < 2) return false;
    at += 2 + length;
  }
  return false;
}

// No /Filter means raw samples, which count as lossless, and so does an empty array. DCT is
// accepted only as the sole filter, because jpeg_samples hands the stored bytes straight to the
// JPEG decoder; [FlateDecode DCTDecode] is therefore Unsupported.
FilterKind filter_kind(const cos::Dictionary& dict) {
  const cos::Object* filter = dict.get("Filter");
  if (filter == nullptr) return FilterKind::Lossless;
  if (filter->as_name() != nullptr) {
    if (is_lossless(*filter)) return FilterKind::Lossless;
    return is_dct(*filter) ? FilterKind::Dct : FilterKind::Unsupported;
  }
  const cos::Object::Array* array = filter->as_array();
  if (array == nullptr) return FilterKind::Unsupported;
  if (std::any_of(array->begin(), array->end(), [](const cos::Object& f) { return f.as_name() == nullptr; })) {
    return FilterKind::Unsupported;
  }
  if (array->size() == 1 && is_dct((*array)[0])) return FilterKind::Dct;
  if (std::all_of(array->begin(), array->end(), is_lossless)) return FilterKind::Lossless;
  return FilterKind::Unsupported;
}

bool has_default_decode(const cos::Document& document, const cos::Object& decode, unsigned components) {
  const cos::Resolved<cos::Object::Array> array = cos::array(document, cos::Resolved<cos::Object>(decode));
  // The default is one 0 1 pair per component: [0 1] for grey and [0 1 0 1 0 1] for RGB. An
  // inverted [1 0] fails at its first value.
  if (!array || array->size() != 2 * components) return false;
  for (std::size_t i = 0; i < array->size(); ++i) {
    const auto value = cos::number(document, cos::Resolved<cos::Object>(array, &(*array)[i]));
    if (!value || *value != (i % 2 == 0 ? 0.0 : 1.0)) return false;
  }
  return true;
}

std::optional<ImageReplacement> recompress_image(const cos::Document& document, const cos::Stream& image,
                                                 double resolution, const ImageSettings& settings,
                                                 unsigned components) {
  const cos::Dictionary& dict = image.dict;
  const cos::Resolved<cos::Dictionary> held(dict);
  if (const cos::Object* decode = dict.get("Decode"); decode && !has_default_decode(document, *decode, components)) {
    return std::nullopt;
  }
  // /Mask can be a range of colours to leave unpainted, and resampling or lossy encoding would
  // shift sample values in or out of that range.
  if (dict.contains_key("Mask")) return std::nullopt;
  const cos::Resolved<cos::Object> image_mask = cos::resolve(document, held, "ImageMask");
  if (image_mask && (image_mask->as_name() != nullptr || image_mask->as_bool() == true)) return std::nullopt;
  if (cos::integer(document, held, "BitsPerComponent") != 8) return std::nullopt;
  const FilterKind kind = filter_kind(dict);
  if (kind == FilterKind::Unsupported) return std::nullopt;
  const auto width = dimension(document, image, "Width");
  const auto height = dimension(document, image, "Height");
  if (!width || !height) return std::nullopt;
  const std::uint64_t pixels = std::uint64_t{*width} * *height;
  if (pixels > kMaxImagePixels) return std::nullopt;

  // The resolution test comes first so that the division below has a finite divisor. An image
  // exactly at the threshold is not downsampled.
  const bool downsample = settings.downsample && std::isfinite(resolution) && resolution > settings.threshold_ppi &&
                          settings.target_ppi > 0;
  // Zip re-encodes only JPEG sources, and RetainExisting never asks for re-encoding by itself, so
  // with RetainExisting an image changes only through downsampling.
  const bool reencode = settings.compression == ImageCompression::Jpeg ||
                        (settings.compression == ImageCompression::Zip && kind == FilterKind::Dct);
  // The minimum pixel count applies only to re-encoding alone; an image due for downsampling is
  // processed however small it is.
  if (!downsample && (!reencode || pixels < kMinRecompressPixels)) return std::nullopt;
  std::uint32_t new_width = *width;
  std::uint32_t new_height = *height;
  if (downsample) {
    // One factor serves both sides and keeps the proportions: a target of 150 for an image drawn
    // at 300 gives 0.5, so 1000 by 800 becomes 500 by 400.
    const double scale = settings.target_ppi / resolution;
    new_width = scaled(*width, scale);
    new_height = scaled(*height, scale);
    // An enlargement (a target above the threshold) is bounded like a source.
    if (std::uint64_t{new_width} * new_height > kMaxImagePixels) return std::nullopt;
  }

  // The soft mask must be usable before any pixel work is done.
  const cos::Stream* mask = nullptr;
  // Declared outside the block below because mask points into this object and is read again after
  // the image has been encoded.
  cos::Document::ObjectPtr mask_object;
  std::optional<cos::ObjectId> mask_id;
  if (const auto ref = dict.get_reference("SMask")) {
    mask_object = document.object(ref->number);
    mask = mask_object->as_stream();
    if (mask == nullptr) return std::nullopt;
    mask_id = cos::ObjectId{ref->number, document.generation(ref->number)};
  }

  const auto samples = decode_samples(image, kind, *width, *height, components);
  if (!samples) return std::nullopt;
  const auto resized = resample(*samples, components, *width, *height, new_width, new_height);
  if (!resized) return std::nullopt;
  auto stream = build_image_stream(dict, *resized, components, new_width, new_height, settings.compression,
                                   settings.quality, kind == FilterKind::Dct);
  if (!stream) return std::nullopt;

  ImageReplacement replacement{std::move(*stream), std::nullopt};
  std::uint64_t old_total = image.data.size();
  std::uint64_t new_total = replacement.image.data.size();
  // At an unchanged size the existing mask still fits, so it is neither rebuilt nor counted in the
  // totals.
  if (mask != nullptr && (new_width != *width || new_height != *height)) {
    auto new_mask = resized_soft_mask(document, *mask, *width, *height, new_width, new_height);
    if (!new_mask) return std::nullopt;
    old_total += mask->data.size();
    new_total += new_mask->data.size();
    replacement.soft_mask = SoftMaskReplacement{*mask_id, std::move(*new_mask)};
  }
  // Image and mask are judged together, and a tie keeps the originals. An image shrinking from
  // 100000 to 60000 bytes is still dropped if its mask grows from 5000 to 50000, as 110000 is not
  // below 105000.
  if (new_total >= old_total) return std::nullopt;
  return replacement;
}

}  // namespace vl::optimize::images::detail
