// Image XObjects and inline images as read for drawing: their size, bits,
// colour space and masks.
#pragma once

#include <memory>
#include <optional>

#include "colour/colour_space.hpp"
#include "cos/object.hpp"
#include "detail/resolve.hpp"
#include "interp/image.hpp"

namespace vl::interp::detail {

struct RunState;
class Resources;

class ImageObject final : public Image {
 public:
  // Reads an image dictionary (inline images with their abbreviated keys
  // and values); none (with a warning) when the image cannot be drawn.
  static std::optional<ImageObject> read(RunState& state, const cos::Dictionary& dict, bool is_inline,
                                         const Resources& resources);

  std::shared_ptr<const ColourSpace> space;  // none for stencil masks and JPX's own
};

}  // namespace vl::interp::detail
