/*
 * Draws the "Edit image" section and the tool's hint, and holds the pure functions that work out a
 * changed image item. edit_image_section reports the user's wish as an ImageAction and changes
 * nothing itself. turned applies the rotate and flip actions to an item, while a crop action
 * already carries its finished item.
 */
#include "content_sections.hpp"

#include <imgui.h>

#include <cmath>
#include <string>

#include "desktop/i18n.hpp"
#include "desktop/image_action_row.hpp"
#include "desktop/models/format_text.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::content_ui {
namespace {

constexpr float kCropWidth = 52;
// With each side held to 45, opposite sides trim 90 % at most and a tenth of the image remains.
constexpr double kMostCrop = 45;
constexpr double kCropSpeed = 0.5;
constexpr float kHintGap = 4;

}  // namespace

// Stored crops are fractions and the fields show whole percentages: 0.123 becomes 12.
std::array<double, 4> crop_percentages(const std::array<double, 4>& crop) {
  std::array<double, 4> out{};
  for (std::size_t i = 0; i < crop.size(); ++i) out[i] = std::round(crop[i] * 100);
  return out;
}

std::optional<edit::added::ImageItem> cropped(const edit::added::ImageItem& image,
                                              const std::array<double, 4>& percentages) {
  edit::added::ImageItem copy = image;
  for (std::size_t i = 0; i < percentages.size(); ++i) copy.crop[i] = percentages[i] / 100;
  // An exact comparison, so a crop of 0.123 shown as 12 would count as changed. The section
  // therefore calls this only after a field reports a change.
  if (copy.crop == image.crop) return std::nullopt;
  return copy;
}

edit::added::ImageItem turned(edit::added::ImageItem image, const ImageAction& action) {
  if (const auto* rotate = std::get_if<RotateImage>(&action)) {
    // Turns count counterclockwise in steps of 90 degrees. Clockwise adds 3, which is one step
    // back modulo 4 without going below zero: 0 becomes 3, and 3 becomes 2.
    image.quarter_turns = static_cast<std::uint8_t>((image.quarter_turns + (rotate->clockwise ? 3 : 1)) % 4);
  }
  if (const auto* flip = std::get_if<FlipImage>(&action)) {
    if (flip->horizontal) {
      image.flip_h = !image.flip_h;
    } else {
      image.flip_v = !image.flip_v;
    }
  }
  // Crop and replace actions match neither branch, so the image comes back as it was.
  return image;
}

std::optional<ImageAction> edit_image_section(Widgets& widgets, const theme::Palette& palette,
                                              const edit::added::ImageItem& image) {
  widgets.section_heading("Edit image", palette);
  std::optional<ImageAction> action;
  if (const std::optional<ImageButton> pressed = image_action_row(widgets, palette)) {
    switch (*pressed) {
      case ImageButton::RotateCounterclockwise: action = RotateImage{false}; break;
      case ImageButton::RotateClockwise: action = RotateImage{true}; break;
      case ImageButton::FlipHorizontal: action = FlipImage{true}; break;
      case ImageButton::FlipVertical: action = FlipImage{false}; break;
      case ImageButton::Replace: action = ReplaceImage{}; break;
    }
  }
  small_note(widgets, i18n::tr("Crop (% trimmed from each side)"), palette.text_muted);
  std::array<double, 4> percent = crop_percentages(image.crop);
  bool changed = false;
  constexpr std::array<std::string_view, 4> kSides = {"L", "B", "R", "T"};
  for (std::size_t i = 0; i < kSides.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    // ImGui shows only what stands before ##; the rest just keeps the id distinct, so the first
    // field reads L.
    const std::string label = std::string(kSides[i]) + "##crop-" + std::to_string(i);
    // The |= still evaluates its right side once changed is true, so the remaining fields are
    // drawn in that frame too; a short-circuiting || would skip them.
    changed |= widgets.drag_number(
        label, percent[i],
        {.min = 0, .max = kMostCrop, .speed = kCropSpeed, .suffix = "%", .width = ui_scale::px(kCropWidth)});
  }
  if (changed) {
    // A real crop change takes the place of a button pressed in the same frame, as one action is
    // returned. If the values come out equal, the button's action stands.
    if (std::optional<edit::added::ImageItem> crop = cropped(image, percent)) action = CropImage{std::move(*crop)};
  }
  return action;
}

void add_text_hint(Widgets& widgets, const theme::Palette& palette) {
  small_note(widgets,
             i18n::tr("Click on the page to add text; each click starts a new box, and ✓ finishes. Drag items to "
                      "move them, drag a corner to resize, double-click text to edit it."),
             palette.text_muted);
  ImGui::Dummy(ImVec2(0, ui_scale::px(kHintGap)));
}

}  // namespace vl::desktop::content_ui
