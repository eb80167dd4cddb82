// Image XObjects and inline images as read for drawing: their size, bits,
// colour space, /Decode and masks, and their decoding into sRGB pixels
// with opacity (soft masks with /Matte, stencil masks, colour keys and
// the opacity channel of JPEG 2000 data).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "colour/colour_space.hpp"
#include "content/inline_image.hpp"
#include "cos/object.hpp"
#include "detail/resolve.hpp"
#include "image/image_colour.hpp"
#include "image/image_samples.hpp"
#include "interp/image.hpp"

namespace vl::interp::detail {

struct RunState;
class Resources;

class ImageObject final : public Image {
 public:
  // The image of an XObject stream (holder keeps it loaded) or of an inline
  // image (abbreviated keys and values); none (with a warning) when it
  // cannot be drawn.
  static std::optional<ImageObject> from_stream(RunState& state, const cos::Stream& stream, const Holder& holder,
                                                const Resources& resources);
  static std::optional<ImageObject> from_inline(RunState& state, const content::InlineImage& image,
                                                const Resources& resources);

  std::shared_ptr<const DecodedImage> decode(const ImageHint& hint) const override;
  std::shared_ptr<const ImagePixels> decode_stencil(const ImageHint& hint) const override;

  std::shared_ptr<const ColourSpace> space;  // none for stencil masks and JPX's own

 private:
  explicit ImageObject(RunState& state) : state_(&state) {}
  static std::optional<ImageObject> read(RunState& state, std::shared_ptr<const cos::Stream> stream, bool is_inline,
                                         const Resources& resources);

  // filtered: what filter_ahead gave for the mask's stream, if it ran.
  std::optional<ImagePixels> soft_mask(const ImageHint& hint, ImagePixels& colour,
                                       std::optional<FilteredData> filtered) const;
  std::optional<ImagePixels> stencil_mask(const ImageHint& hint) const;

  RunState* state_;
  std::shared_ptr<const cos::Stream> stream_;  // /Filter and /DecodeParms under their full names
  std::vector<double> decode_;                 // as given; empty when absent
  std::vector<double> colour_key_;             // /Mask as an array
  std::shared_ptr<const cos::Stream> smask_;   // /SMask
  std::shared_ptr<const cos::Stream> mask_;    // /Mask as a stencil
  bool smask_in_data_ = false;
};

}  // namespace vl::interp::detail
