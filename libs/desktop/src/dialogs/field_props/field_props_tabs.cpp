// The General, Appearance and Position tabs: one row per property of the
// working copy.
#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/color_swatches.hpp"
#include "field_props_ui.hpp"
#include "props_rows.hpp"

namespace vl::desktop::prepare {
namespace {

using forms::FieldKind;

constexpr float kNameWidth = 340;
constexpr float kNumberWidth = 110;
constexpr float kSmallText = 12;
// Points a field may sit from the page's origin, and its widest side.
constexpr double kMaxCoordinate = 14400;
constexpr double kMinSide = 4;
constexpr double kAutoFontSize = 0;
constexpr double kFontSizeUnticked = 12;

// A check box or radio button draws its mark by its style: its /DA keeps
// the symbol font, which a text font put in its place would spoil for
// other readers.
bool draws_text(FieldKind kind) { return kind != FieldKind::CheckBox && kind != FieldKind::Radio; }

// "Auto", ticked while the size is 0, and the size dragged while it is not.
void font_size_row(Widgets& widgets, double& size, bool enabled) {
  bool automatic = size == kAutoFontSize;
  if (widgets.checkbox(std::string(i18n::tr("Auto")) + "##auto-size", automatic, enabled)) {
    size = automatic ? kAutoFontSize : kFontSizeUnticked;
  }
  ImGui::SameLine();
  rows::drag(widgets, std::string(i18n::tr("Font Size:")) + "##font-size", size,
             {.min = 2, .max = 100, .speed = 0.25, .decimals = 2, .suffix = " pt", .width = ui_scale::px(kNumberWidth)},
             enabled && !automatic);
}

// The thickness a border width reads as, and the width each one sets.
constexpr std::string_view kThicknesses[] = {"Thin", "Medium", "Thick"};
std::size_t thickness_index(double width) { return width <= 1 ? 0 : width <= 2 ? 1 : 2; }

}  // namespace

bool general_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  bool entered = false;
  if (rows::begin("field-general", 10)) {
    rows::row(widgets, "Name:", [&] {
      entered = rows::text(widgets, "name", s.name, enabled, {}, kNameWidth, i18n::tr("Name:")).entered;
    });
    rows::row(widgets, "Tooltip:", [&] {
      rows::text(widgets, "tooltip", s.tooltip, enabled, {}, kNameWidth, i18n::tr("Tooltip:"));
    });
    rows::end();
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  widgets.section_heading("Common Properties", palette);
  widgets.checkbox(std::string(i18n::tr("Read Only")) + "##read-only", s.read_only, enabled);
  widgets.checkbox(std::string(i18n::tr("Required")) + "##required", s.required, enabled);
  return entered && enabled;
}

void appearance_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  if (draws_text(s.kind) && rows::begin("field-appearance", 10)) {
    rows::row(widgets, "Font Size:", [&] { font_size_row(widgets, s.font_size, enabled); });
    rows::row(widgets, "Font:", [&] {
      // Font names stand as they are.
      static const std::vector<std::string> kFonts = {"Helvetica", "Times Roman", "Courier"};
      std::size_t index = static_cast<std::size_t>(s.font);
      if (rows::verbatim(widgets, "field-font", kFonts, index, enabled, rows::kEditorWidth, {}, i18n::tr("Font:"))) {
        s.font = static_cast<forms::FieldFont>(index);
      }
    });
    rows::row(widgets, "Text Color:", [&] {
      if (const std::optional<Rgb> picked = field_color_swatches(widgets, "text", s.text_colour, enabled, palette)) {
        s.text_colour = *picked;
      }
    });
    rows::end();
  }
  widgets.section_heading("Borders and Colors", palette);
  if (!rows::begin("field-borders", 8)) return;
  rows::row(widgets,
            "Border Color:", [&] { optional_field_color(widgets, "border", s.border_colour, enabled, palette); });
  rows::row(widgets, "Fill Color:", [&] { optional_field_color(widgets, "fill", s.fill_colour, enabled, palette); });
  rows::row(widgets, "Line Thickness:", [&] {
    std::size_t index = thickness_index(s.thickness);
    if (rows::choice(widgets, "field-width", index, kThicknesses, enabled, rows::kEditorWidth,
                     i18n::tr("Line Thickness:"))) {
      s.thickness = static_cast<double>(index + 1);
    }
  });
  rows::row(widgets, "Line Style:", [&] {
    static constexpr std::string_view kStyles[] = {"Solid", "Dashed", "Beveled", "Inset", "Underline"};
    std::size_t index = static_cast<std::size_t>(s.line_style);
    if (rows::choice(widgets, "field-style", index, kStyles, enabled, rows::kEditorWidth, i18n::tr("Line Style:"))) {
      s.line_style = static_cast<forms::BorderStyle>(index);
    }
  });
  rows::end();
}

void position_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  if (rows::begin("field-position", 10, 4)) {
    const auto side = [&](std::string_view label, std::string_view id, double& value, double min) {
      rows::cell(widgets, label, [&] {
        rows::drag(widgets, std::string(i18n::tr(label)) + "##" + std::string(id), value,
                   {.min = min,
                    .max = kMaxCoordinate,
                    .speed = 0.5,
                    .decimals = 2,
                    .suffix = " pt",
                    .width = ui_scale::px(kNumberWidth)},
                   enabled);
      });
    };
    ImGui::TableNextRow();
    side("Left:", "left", s.left, -kMaxCoordinate);
    side("Bottom:", "bottom", s.bottom, -kMaxCoordinate);
    ImGui::TableNextRow();
    side("Width:", "width", s.width, kMinSide);
    side("Height:", "height", s.height, kMinSide);
    rows::end();
  }
  widgets.fitted_label(i18n::tr("Points from the page's bottom-left corner."),
                       {ui_scale::px(rows::kTextWidth), ui_scale::px(18)}, ui_scale::px(kSmallText),
                       palette.text_muted);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  widgets.field_label(i18n::tr("Rotation:"));
  ImGui::SameLine();
  static const std::vector<std::string> kTurns = {"0\u00b0", "90\u00b0", "180\u00b0", "270\u00b0"};
  std::size_t index = static_cast<std::size_t>(std::clamp<std::int64_t>(s.rotation / 90, 0, 3));
  if (rows::verbatim(widgets, "field-rotation", kTurns, index, enabled, kNumberWidth, {}, i18n::tr("Rotation:"))) {
    const std::int64_t turned = static_cast<std::int64_t>(index) * 90;
    // A quarter turn keeps the widget's centre and swaps its sides.
    if ((turned % 180 == 0) != (s.rotation % 180 == 0)) {
      s.left += s.width / 2 - s.height / 2;
      s.bottom += s.height / 2 - s.width / 2;
      std::swap(s.width, s.height);
    }
    s.rotation = turned;
  }
}

}  // namespace vl::desktop::prepare
