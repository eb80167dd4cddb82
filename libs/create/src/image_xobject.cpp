/*
 * Converts a SourceImage into an image stream in the document. image_from_rgba prepares decoded
 * pixels by reducing them to gray or RGB and splitting off the alpha as a soft mask.
 * write_image_xobject then adds the ICC profile and the mask before the image itself, because the
 * image's dictionary refers to them by object id. The caller owns the IccCache and decides how
 * long profiles are shared.
 */
#include <algorithm>
#include <cstring>

#include "cos/names.hpp"
#include "cos_error.hpp"
#include "create/images.hpp"
#include "readers.hpp"

namespace vl::create {

namespace n = cos::names;

namespace {

// Returns 0 when the colour space is missing or is not one of the three device names;
// check_icc_profile refuses 0, so such images get no profile.
std::uint32_t components_of(const cos::Dictionary& dict) {
  const base::ByteVec* space = dict.get_name(n::kColorSpace);
  if (!space) return 0;
  std::string_view name = base::as_chars(*space);
  if (name == n::kDeviceGray) return 1;
  if (name == n::kDeviceRGB) return 3;
  if (name == n::kDeviceCMYK) return 4;
  return 0;
}

base::Result<cos::ObjectId, Error> profile_object(cos::Document& doc, base::ByteVec profile, std::uint32_t components,
                                                  const base::ByteVec& alternate, IccCache& cache) {
  // Comparing the bytes alone is enough: check_icc_profile accepts a given profile for just one
  // component count, so a hit always fits.
  for (const auto& [bytes, id] : cache)
    if (bytes == profile) return id;
  cos::Dictionary dict;
  dict.set(n::kN, cos::Object::integer(components));
  dict.set(n::kAlternate, cos::Object::name(alternate));
  VL_TRY(auto id, detail::from_cos(doc.add_object(cos::Object(cos::Stream::new_compressed(std::move(dict), profile)))));
  // The profile is moved into the cache only after its stream has been made from it.
  cache.emplace_back(std::move(profile), id);
  return id;
}

}  // namespace

// Checks the 128-byte ICC header: the "acsp" signature at offset 36 and the colour space at offset
// 16, which is padded with a space for RGB. The size test comes first and keeps both comparisons
// in bounds.
bool check_icc_profile(base::ByteSpan profile, std::uint32_t components) {
  std::string_view expected;
  switch (components) {
    case 1: expected = "GRAY"; break;
    case 3: expected = "RGB "; break;
    case 4: expected = "CMYK"; break;
    default: return false;
  }
  return profile.size() >= 128 && std::memcmp(profile.data() + 36, "acsp", 4) == 0 &&
         std::memcmp(profile.data() + 16, expected.data(), 4) == 0;
}

base::Result<cos::ObjectId, Error> write_image_xobject(cos::Document& doc, SourceImage image, IccCache& cache) {
  cos::Dictionary dict = std::move(image.dict);
  dict.set(n::kType, cos::Object::name(n::kXObject));
  dict.set(n::kSubtype, cos::Object::name(n::kImage));
  dict.set(n::kWidth, cos::Object::integer(image.width));
  dict.set(n::kHeight, cos::Object::integer(image.height));

  std::uint32_t components = components_of(dict);
  if (image.icc_profile && check_icc_profile(*image.icc_profile, components)) {
    // Copied because the colour space entry is replaced below. The dereference holds because a
    // count other than 0 means the name was found. If the profile doesn't fit, the device colour
    // space stays.
    base::ByteVec alternate = *dict.get_name(n::kColorSpace);
    VL_TRY(auto profile, profile_object(doc, std::move(*image.icc_profile), components, alternate, cache));
    dict.set(n::kColorSpace, cos::Object(cos::Object::Array{cos::Object::name(n::kICCBased), cos::Object(profile)}));
  }
  if (image.soft_mask) {
    auto mask = cos::Stream::new_compressed(std::move(image.soft_mask->dict), image.soft_mask->data);
    VL_TRY(auto mask_id, detail::from_cos(doc.add_object(cos::Object(std::move(mask)))));
    dict.set(n::kSMask, cos::Object(mask_id));
  }
  // Passthrough data is already encoded and its filter is in the dictionary, so it is stored as it
  // is; other data is compressed here.
  cos::Stream stream = image.passthrough ? cos::Stream(std::move(dict), std::move(image.data))
                                         : cos::Stream::new_compressed(std::move(dict), image.data);
  return detail::from_cos(doc.add_object(cos::Object(std::move(stream))));
}

SourceImage image_from_rgba(base::ByteSpan rgba, std::uint32_t width, std::uint32_t height, double dpi_x,
                            double dpi_y) {
  // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits. The buffer must hold
  // four bytes for each pixel.
  const std::size_t pixels = std::size_t{width} * height;
  bool gray = true;
  bool opaque = true;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = rgba.data() + i * 4;
    gray = gray && p[0] == p[1] && p[1] == p[2];
    opaque = opaque && p[3] == 255;
  }
  SourceImage image;
  image.width = width;
  image.height = height;
  image.dpi_x = dpi_x;
  image.dpi_y = dpi_y;
  const std::size_t channels = gray ? 1 : 3;
  image.data.resize(pixels * channels);
  // Copies the first one or three bytes of each pixel. For gray all three are equal, so red alone
  // is enough: 7, 7, 7, 255 becomes 7.
  for (std::size_t i = 0; i < pixels; ++i) std::memcpy(image.data.data() + i * channels, rgba.data() + i * 4, channels);
  image.dict.set(n::kColorSpace, cos::Object::name(gray ? n::kDeviceGray : n::kDeviceRGB));
  image.dict.set(n::kBitsPerComponent, cos::Object::integer(8));
  // An image whose alpha is 255 throughout gets no mask.
  if (!opaque) {
    SoftMask mask;
    mask.data.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i) mask.data[i] = rgba[i * 4 + 3];
    mask.dict = detail::soft_mask_dict(width, height);
    image.soft_mask = std::move(mask);
  }
  return image;
}

cos::Dictionary detail::soft_mask_dict(std::uint32_t width, std::uint32_t height) {
  cos::Dictionary dict;
  dict.set(n::kType, cos::Object::name(n::kXObject));
  dict.set(n::kSubtype, cos::Object::name(n::kImage));
  dict.set(n::kWidth, cos::Object::integer(width));
  dict.set(n::kHeight, cos::Object::integer(height));
  dict.set(n::kColorSpace, cos::Object::name(n::kDeviceGray));
  dict.set(n::kBitsPerComponent, cos::Object::integer(8));
  return dict;
}

}  // namespace vl::create
