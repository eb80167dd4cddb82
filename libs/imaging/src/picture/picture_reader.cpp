// PNG through libpng's simplified reader (every bit depth, palette and
// transparency chunk comes out as 8-bit grey or RGB, with alpha when the
// file has any); JPEG only looked at: its header gives the size and colour
// and the file itself becomes the image data.
#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "imaging/dct.hpp"
#include "imaging/picture.hpp"

namespace vl::imaging {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool starts_with(base::ByteSpan bytes, std::span<const unsigned char> prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

std::string over_limit(const Limits& limits) {
  return "the picture has more than " + std::to_string(limits.max_pixels) + " pixels";
}

// The decode serves to test the file and learn its properties; the decoded samples are dropped.
base::Result<Picture, std::string> read_jpeg(base::ByteSpan bytes, const Limits& limits) {
  // Decoded at the smallest scale: only the header and the markers count.
  auto decoded = decode_dct(bytes, DctParams{std::nullopt, DecodeHint{1, 1}}, limits);
  if (!decoded.ok()) return base::err(decoded.error().text());
  Picture picture;
  picture.width = decoded->full_width;
  picture.height = decoded->full_height;
  // The decode ran at a reduced scale, so the full size is held to the pixel limit separately
  // here.
  if (!buffer_size(picture.width, picture.height, 1, limits)) return base::err(over_limit(limits));
  // Any colour kind other than grey and RGB counts as four components.
  picture.components = decoded->colour == DctColour::Gray ? 1 : decoded->colour == DctColour::Rgb ? 3 : 4;
  picture.adobe_inverted = decoded->adobe_inverted;
  picture.jpeg = true;
  // Holds the encoded file unchanged, unlike read_png, which stores decoded samples.
  picture.data.assign(bytes.begin(), bytes.end());
  return picture;
}

base::Result<Picture, std::string> read_png(base::ByteSpan bytes, const Limits& limits) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return base::err("PNG picture is damaged: " + std::string(image.message));
  }
  // Both flags describe the file and must be read before `format` is overwritten with the layout
  // wanted from libpng.
  const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = colour ? (alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB) : (alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY);
  const std::uint32_t channels = (colour ? 3 : 1) + (alpha ? 1 : 0);
  const std::optional<std::size_t> size = buffer_size(image.width, image.height, channels, limits);
  if (!size) {
    // Between a successful begin and the finish call the image owns libpng's state, so each early
    // return here has to free it.
    png_image_free(&image);
    return base::err(over_limit(limits));
  }
  base::ByteVec pixels;
  try {
    // Caught on the spot because the exception would otherwise skip freeing the image.
    pixels.resize(*size);
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return base::err(std::string("no memory for the picture"));
  }
  // libpng releases its own state here whether or not it succeeds, so no free follows. A row
  // stride of 0 means tightly packed rows, which matches the computed size.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    return base::err("PNG picture is damaged: " + std::string(image.message));
  }
  Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.components = colour ? 3 : 1;
  if (!alpha) {
    picture.data = std::move(pixels);
    return picture;
  }
  const std::size_t count = std::size_t{image.width} * image.height;
  picture.data.resize(count * picture.components);
  picture.alpha.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Splits colour from alpha: in RGBA, pixel 2 starts at byte 8, its three colour bytes go to
    // data[6] onwards and its fourth byte to alpha[2].
    const unsigned char* px = pixels.data() + i * channels;
    std::copy(px, px + picture.components, picture.data.data() + i * picture.components);
    picture.alpha[i] = px[picture.components];
  }
  // A fully opaque alpha channel needs no mask.
  if (std::all_of(picture.alpha.begin(), picture.alpha.end(), [](unsigned char a) { return a == 0xFF; })) {
    // An empty alpha therefore stands for an opaque picture, the same result as for a file without
    // transparency.
    picture.alpha.clear();
  }
  return picture;
}

}  // namespace

base::Result<Picture, std::string> read_picture(base::ByteSpan bytes, const Limits& limits) {
  // The content decides the format, and input shorter than a signature simply does not match it.
  if (starts_with(bytes, kPngSignature)) return read_png(bytes, limits);
  constexpr std::array<unsigned char, 3> kJpegStart{0xFF, 0xD8, 0xFF};
  if (starts_with(bytes, kJpegStart)) return read_jpeg(bytes, limits);
  return base::err(std::string("not a PNG or JPEG picture"));
}

}  // namespace vl::imaging
