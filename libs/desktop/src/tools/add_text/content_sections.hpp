// The side-panel sections of the Add text tool besides "Format text":
// "Edit image" over an added image, which returns what the user asked for
// this frame, and the tool's usage hint.
#pragma once

#include <array>
#include <optional>
#include <variant>

#include "content_edit_state.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::content_ui {

struct RotateImage {
  bool clockwise = true;
  bool operator==(const RotateImage&) const = default;
};
struct FlipImage {
  bool horizontal = true;
  bool operator==(const FlipImage&) const = default;
};
struct ReplaceImage {
  bool operator==(const ReplaceImage&) const = default;
};
// The image with its new crop.
struct CropImage {
  edit::added::ImageItem image;
  bool operator==(const CropImage&) const = default;
};
using ImageAction = std::variant<RotateImage, FlipImage, ReplaceImage, CropImage>;

// The crop's fractions as the fields show them, whole percent.
std::array<double, 4> crop_percentages(const std::array<double, 4>& crop);
// The image with the shown percentages as its crop, when that differs
// from its own crop.
std::optional<edit::added::ImageItem> cropped(const edit::added::ImageItem& image,
                                              const std::array<double, 4>& percentages);
// The image after a rotation or flip: counter-clockwise quarter turns
// counted modulo 4, flips toggled.
edit::added::ImageItem turned(edit::added::ImageItem image, const ImageAction& action);

std::optional<ImageAction> edit_image_section(Widgets& widgets, const theme::Palette& palette,
                                              const edit::added::ImageItem& image);

void add_text_hint(Widgets& widgets, const theme::Palette& palette);

}  // namespace vl::desktop::content_ui
