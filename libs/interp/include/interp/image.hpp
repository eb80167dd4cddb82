// interp::Image: an image XObject or inline image as devices receive it,
// and the pixels it decodes to.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/bytes.hpp"
#include "cos/object_id.hpp"
#include "interp/paint.hpp"

namespace vl::interp {

// Decoded pixels, 8 bits a sample, rows top to bottom with no gap.
struct ImagePixels {
  enum class Format : std::uint8_t { Gray = 1, Rgb = 3 };

  Format format = Format::Gray;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool interpolate = false;
  // Declared pixels one decoded pixel covers: 1 unless the decoder gave
  // fewer pixels than the image declares (reduced resolution, or data of
  // another size than the dictionary says).
  float x_scale = 1;
  float y_scale = 1;
  base::ByteVec bytes;  // width × height × channels()

  std::size_t channels() const { return static_cast<std::size_t>(format); }
};

// A colour image in sRGB with its opacity, if it has one (a soft mask, a
// stencil mask, a colour key or the opacity channel of JPEG 2000 data).
struct DecodedImage {
  ImagePixels colour;
  std::optional<ImagePixels> alpha;  // Gray; its own size and flags
};

// The size an image is drawn at, in device pixels: decoders that can give
// fewer pixels (JPEG, JPEG 2000) stop at the smallest size still covering
// it. 0 on either axis asks for full resolution.
struct ImageHint {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The interpreter owns images; a device uses one only during the call that
// handed it over. The transform given with it maps the image's pixel grid
// (0..width, 0..height, y down) to device space.
class Image {
 public:
  virtual ~Image() = default;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bits_per_component = 8;
  int components = 1;    // of its colour space (1 for a stencil mask)
  bool is_mask = false;  // a stencil mask painted with the fill paint
  bool interpolate = false;
  bool has_alpha = false;  // a soft mask, a mask image or a colour-key mask
  bool is_inline = false;
  // The image XObject drawn, when the resource refers to one: what a
  // device that exports the images it meets saves.
  std::optional<cos::ObjectId> source;
  // Opacity of the image (the fill alpha).
  float alpha = 1;
  // Stencil masks: the fill paint they are painted with.
  const Paint* paint = nullptr;

  // Colour images: the pixels converted to sRGB with their opacity. None
  // when nothing can be decoded (the run is warned).
  virtual std::shared_ptr<const DecodedImage> decode(const ImageHint& hint) const = 0;
  // Stencil masks: the coverage of the paint, 255 painting fully (Gray).
  // A one-bit mask hinted smaller than itself comes at the hint's size,
  // each pixel the share of its area over the source that paints.
  virtual std::shared_ptr<const ImagePixels> decode_stencil(const ImageHint& hint) const = 0;
};

}  // namespace vl::interp
