// The General, Appearance, Position and Options tabs: one row per
// property of the working copy, the option flags of the field's kind.
#include <imgui.h>

#include <array>
#include <cmath>
#include <span>

#include "base/utf8.hpp"

#include "desktop/color_swatches.hpp"
#include "field_props_ui.hpp"
#include "props_rows.hpp"

namespace vl::desktop::prepare {
namespace {

using forms::FieldKind;

// Points a field may sit from the page's origin, and its widest side.
constexpr double kMaxCoordinate = 14400;

struct FlagBox {
  std::uint32_t mask;
  bool inverted;
  std::string_view label;
};

void flag_boxes(Widgets& widgets, FieldPropsState& s, std::span<const FlagBox> boxes, bool enabled) {
  for (const FlagBox& box : boxes) flag_checkbox(widgets, s.flags, box.mask, box.inverted, box.label, enabled);
}

bool textual(FieldKind kind) { return kind != FieldKind::CheckBox && kind != FieldKind::Radio; }

// "{label}" ticked with a count, then "characters".
void count_row(Widgets& widgets, std::string_view id, std::uint64_t& count, bool enabled) {
  ImGui::SameLine();
  double value = static_cast<double>(count);
  if (widgets.number("##" + std::string(id), value, 0, 1000000, ui_scale::px(80), enabled)) {
    count = static_cast<std::uint64_t>(std::llround(value));
  }
  ImGui::SameLine();
  widgets.label(i18n::tr("characters"));
}

void text_options(Widgets& widgets, FieldPropsState& s, bool enabled) {
  if (rows::begin("field-text-options")) {
    rows::row(widgets, "Alignment:", [&] {
      static constexpr std::string_view kAlign[] = {"Left", "Center", "Right"};
      std::size_t index = static_cast<std::size_t>(std::clamp<std::int64_t>(s.alignment, 0, 2));
      if (rows::choice(widgets, "align", index, kAlign, enabled)) s.alignment = static_cast<std::int64_t>(index);
    });
    rows::row(widgets, "Default Value:", [&] { rows::text(widgets, "default", s.default_value, enabled); });
    rows::end();
  }
  widgets.checkbox(std::string(i18n::tr("Multi-line")) + "##multiline", s.multiline, enabled);
  static constexpr FlagBox kTextFlags[] = {
      {0x800000, true, "Scroll long text"}, {0x2000000, false, "Allow Rich Text Formatting"},
      {0x2000, false, "Password"},          {0x100000, false, "Field is used for file selection"},
      {0x400000, true, "Check spelling"},
  };
  flag_boxes(widgets, s, kTextFlags, enabled);
  widgets.checkbox(std::string(i18n::tr("Limit of")) + "##limit", s.limit_on, enabled);
  count_row(widgets, "limit-count", s.limit, enabled);
  // The comb's cells are the limit of characters.
  if (flag_checkbox(widgets, s.flags, 0x1000000, false, "Comb of", enabled) && (s.flags & 0x1000000) != 0) {
    s.limit_on = true;
  }
  count_row(widgets, "comb-count", s.limit, enabled);
}

void button_options(Widgets& widgets, FieldPropsState& s, bool enabled) {
  if (rows::begin("field-button-options")) {
    rows::row(widgets, "Check Style:", [&] {
      static constexpr std::string_view kStyles[] = {"Check", "Circle", "Cross", "Diamond", "Square", "Star"};
      std::size_t index = static_cast<std::size_t>(s.check_style);
      if (rows::choice(widgets, "check-style", index, kStyles, enabled)) {
        s.check_style = static_cast<forms::CheckStyle>(index);
      }
    });
    rows::end();
  }
  widgets.label(i18n::fill(i18n::tr("Export Value: {on}"), {{"on", s.export_value}}));
  if (s.kind == FieldKind::Radio) {
    flag_checkbox(widgets, s.flags, 0x2000000, false, "Buttons with the same name and value are selected in unison",
                  enabled);
  }
}

void list_options(Widgets& widgets, FieldPropsState& s, bool enabled) {
  rows::text(widgets, "new-item", s.new_item, enabled, i18n::tr("Item"));
  ImGui::SameLine();
  const std::string item(base::utf8::trim(s.new_item));
  if (widgets.button(std::string(i18n::tr("Add")) + "##add-item", enabled && !item.empty())) {
    s.items.push_back(item);
    s.new_item.clear();
  }
  std::optional<std::size_t> removed;
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (widgets.button(std::string(i18n::tr("Remove")) + "##remove-item", enabled)) removed = i;
    ImGui::SameLine();
    widgets.label(s.items[i]);
    ImGui::PopID();
  }
  if (removed) s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(*removed));
  flag_checkbox(widgets, s.flags, 0x80000, false, "Sort items", enabled);
  if (s.kind == FieldKind::Combo) {
    flag_checkbox(widgets, s.flags, 0x40000, false, "Allow user to enter custom text", enabled);
    flag_checkbox(widgets, s.flags, 0x400000, true, "Check spelling", enabled);
  } else {
    flag_checkbox(widgets, s.flags, 0x200000, false, "Multiple selection", enabled);
  }
  flag_checkbox(widgets, s.flags, 0x4000000, false, "Commit selected value immediately", enabled);
}

}  // namespace

void general_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette&, bool enabled) {
  if (rows::begin("field-general")) {
    rows::row(widgets, "Name:", [&] { rows::text(widgets, "name", s.name, enabled); });
    rows::row(widgets, "Tooltip:", [&] { rows::text(widgets, "tooltip", s.tooltip, enabled); });
    rows::end();
  }
  widgets.checkbox(std::string(i18n::tr("Read Only")) + "##read-only", s.read_only, enabled);
  widgets.checkbox(std::string(i18n::tr("Required")) + "##required", s.required, enabled);
}

void appearance_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  if (!rows::begin("field-appearance")) return;
  rows::row(widgets, "Border Color:", [&] { optional_field_color(widgets, s.border_colour, enabled, palette); });
  rows::row(widgets, "Fill Color:", [&] { optional_field_color(widgets, s.fill_colour, enabled, palette); });
  rows::row(widgets, "Line Thickness:", [&] {
    widgets.number("##thickness", s.thickness, 0, 12, ui_scale::px(rows::kEditorWidth), enabled);
  });
  rows::row(widgets, "Line Style:", [&] {
    static constexpr std::string_view kStyles[] = {"Solid", "Dashed", "Beveled", "Inset", "Underline"};
    std::size_t index = static_cast<std::size_t>(s.line_style);
    if (rows::choice(widgets, "line-style", index, kStyles, enabled)) {
      s.line_style = static_cast<forms::BorderStyle>(index);
    }
  });
  if (textual(s.kind)) {
    rows::row(widgets, "Font:", [&] {
      static constexpr std::string_view kFonts[] = {"Helvetica", "Times Roman", "Courier"};
      std::size_t index = static_cast<std::size_t>(s.font);
      if (rows::choice(widgets, "font", index, kFonts, enabled)) s.font = static_cast<forms::FieldFont>(index);
    });
    rows::row(widgets, "Font Size:", [&] {
      widgets.number("##font-size", s.font_size, 0, 100, ui_scale::px(rows::kEditorWidth), enabled);
      ImGui::SameLine();
      widgets.label(i18n::tr("0 is automatic"));
    });
    rows::row(widgets, "Text Color:", [&] {
      if (const std::optional<Rgb> picked = field_color_swatches(widgets, s.text_colour, enabled, palette)) {
        s.text_colour = *picked;
      }
    });
  }
  rows::end();
}

void position_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette&, bool enabled) {
  if (!rows::begin("field-position")) return;
  const float width = ui_scale::px(rows::kEditorWidth);
  rows::row(widgets,
            "Left:", [&] { widgets.number("##left", s.left, -kMaxCoordinate, kMaxCoordinate, width, enabled); });
  rows::row(widgets,
            "Bottom:", [&] { widgets.number("##bottom", s.bottom, -kMaxCoordinate, kMaxCoordinate, width, enabled); });
  rows::row(widgets, "Width:", [&] { widgets.number("##width", s.width, 0, kMaxCoordinate, width, enabled); });
  rows::row(widgets, "Height:", [&] { widgets.number("##height", s.height, 0, kMaxCoordinate, width, enabled); });
  rows::row(widgets, "Rotation:", [&] {
    static constexpr std::string_view kTurns[] = {"0", "90", "180", "270"};
    std::size_t index = static_cast<std::size_t>(std::clamp<std::int64_t>(s.rotation / 90, 0, 3));
    if (rows::choice(widgets, "rotation", index, kTurns, enabled)) s.rotation = static_cast<std::int64_t>(index) * 90;
  });
  rows::end();
}

void options_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette&, bool enabled) {
  switch (s.kind) {
    case FieldKind::Text: text_options(widgets, s, enabled); break;
    case FieldKind::CheckBox:
    case FieldKind::Radio: button_options(widgets, s, enabled); break;
    case FieldKind::Combo:
    case FieldKind::List: list_options(widgets, s, enabled); break;
    case FieldKind::PushButton:
    case FieldKind::Signature: break;
  }
}

}  // namespace vl::desktop::prepare
