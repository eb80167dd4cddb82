#include "content_sections.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "desktop/color_swatches.hpp"
#include "desktop/i18n.hpp"
#include "desktop/image_action_row.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::content_ui {
namespace {

constexpr float kSmallText = 11;
constexpr float kFamilyWidth = 110;
constexpr float kSizeWidth = 70;
constexpr float kCropWidth = 52;
constexpr std::array<double, 14> kSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72};
constexpr double kMostCrop = 45;
constexpr double kCropSpeed = 0.5;
constexpr float kStyleButton = 28;
constexpr float kHintGap = 4;

// In the order of the font family enumeration.
constexpr std::array<std::string_view, 3> kFamilies = {"Helvetica", "Times", "Courier"};

void small_text(Widgets& widgets, std::string_view text, const theme::Colour& colour) {
  const theme::FontScope small(theme::proportional(kSmallText));
  widgets.paragraph(text, ImGui::GetContentRegionAvail().x, colour);
}

std::string size_label(double size) {
  char text[32];
  std::snprintf(text, sizeof text, "%g pt", size);
  return text;
}

bool style_button(Widgets& widgets, const theme::Palette& palette, std::string_view icon, std::string_view tooltip,
                  bool on) {
  const bool pressed =
      widgets.tool_button(icon, i18n::tr(tooltip), on, false, ui_scale::px(kStyleButton), palette).primary;
  ImGui::SameLine();
  return pressed;
}

}  // namespace

std::optional<TextStyle> format_text_section(Widgets& widgets, const theme::Palette& palette, const TextStyle& style) {
  widgets.section_heading("Format text", palette);
  TextStyle copy = style;
  // The font row: family and size.
  std::vector<std::string> families;
  for (const std::string_view family : kFamilies) families.emplace_back(family);
  std::size_t family = static_cast<std::size_t>(copy.family);
  if (widgets.combo("##text-font", families, family, ui_scale::px(kFamilyWidth), {}, i18n::tr("Font"))) {
    copy.family = static_cast<edit::added::FontFamily>(family);
  }
  ImGui::SameLine();
  std::vector<std::string> sizes;
  for (const double size : kSizes) sizes.push_back(size_label(size));
  // A size off the list still shows as itself.
  std::size_t size = static_cast<std::size_t>(std::find(kSizes.begin(), kSizes.end(), copy.size) - kSizes.begin());
  if (widgets.combo("##text-size", sizes, size, ui_scale::px(kSizeWidth), {}, i18n::tr("Font size"),
                    size_label(copy.size))) {
    copy.size = kSizes[size];
  }
  // The style row.
  if (style_button(widgets, palette, "bold", "Bold", copy.bold)) copy.bold = !copy.bold;
  if (style_button(widgets, palette, "italic", "Italic", copy.italic)) copy.italic = !copy.italic;
  using edit::added::Align;
  constexpr std::array<std::pair<Align, std::pair<std::string_view, std::string_view>>, 4> kAligns = {{
      {Align::Left, {"align-left", "Align left"}},
      {Align::Center, {"align-center", "Centre"}},
      {Align::Right, {"align-right", "Align right"}},
      {Align::Justify, {"align-justify", "Justify"}},
  }};
  for (const auto& [align, look] : kAligns) {
    if (style_button(widgets, palette, look.first, look.second, copy.align == align)) copy.align = align;
  }
  ImGui::NewLine();
  const content::Rgb current{copy.color[0], copy.color[1], copy.color[2]};
  ImGui::PushID("swatches");
  if (const std::optional<content::Rgb> picked = comments::color_swatches(widgets, current, true, palette)) {
    copy.color = {picked->red, picked->green, picked->blue};
  }
  ImGui::PopID();
  small_text(widgets, i18n::tr("Standard fonts; text outside Windows-1252 isn't supported yet."), palette.text_muted);
  if (copy == style) return std::nullopt;
  return copy;
}

std::array<double, 4> crop_percentages(const std::array<double, 4>& crop) {
  std::array<double, 4> out{};
  for (std::size_t i = 0; i < crop.size(); ++i) out[i] = std::round(crop[i] * 100);
  return out;
}

std::optional<edit::added::ImageItem> cropped(const edit::added::ImageItem& image,
                                              const std::array<double, 4>& percentages) {
  edit::added::ImageItem copy = image;
  for (std::size_t i = 0; i < percentages.size(); ++i) copy.crop[i] = percentages[i] / 100;
  if (copy.crop == image.crop) return std::nullopt;
  return copy;
}

edit::added::ImageItem turned(edit::added::ImageItem image, const ImageAction& action) {
  if (const auto* rotate = std::get_if<RotateImage>(&action)) {
    image.quarter_turns = static_cast<std::uint8_t>((image.quarter_turns + (rotate->clockwise ? 3 : 1)) % 4);
  }
  if (const auto* flip = std::get_if<FlipImage>(&action)) {
    if (flip->horizontal) {
      image.flip_h = !image.flip_h;
    } else {
      image.flip_v = !image.flip_v;
    }
  }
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
  small_text(widgets, i18n::tr("Crop (% trimmed from each side)"), palette.text_muted);
  std::array<double, 4> percent = crop_percentages(image.crop);
  bool changed = false;
  constexpr std::array<std::string_view, 4> kSides = {"L", "B", "R", "T"};
  for (std::size_t i = 0; i < kSides.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    const std::string label = std::string(kSides[i]) + "##crop-" + std::to_string(i);
    changed |= widgets.drag_number(
        label, percent[i],
        {.min = 0, .max = kMostCrop, .speed = kCropSpeed, .suffix = "%", .width = ui_scale::px(kCropWidth)});
  }
  if (changed) {
    if (std::optional<edit::added::ImageItem> crop = cropped(image, percent)) action = CropImage{std::move(*crop)};
  }
  return action;
}

void add_text_hint(Widgets& widgets, const theme::Palette& palette) {
  small_text(widgets,
             i18n::tr("Click on the page to add text; each click starts a new box, and ✓ finishes. Drag items to "
                      "move them, drag a corner to resize, double-click text to edit it."),
             palette.text_muted);
  ImGui::Dummy(ImVec2(0, ui_scale::px(kHintGap)));
}

}  // namespace vl::desktop::content_ui
