// The Format, Validate and Calculate tabs of text fields and drop-down
// lists.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "desktop/dialogs/field_props/field_format.hpp"
#include "field_props_ui.hpp"
#include "props_rows.hpp"

namespace vl::desktop::prepare {
namespace {

namespace f = forms::af::formats;
namespace c = forms::af::calculations;

// Sizes before scaling. Those given to ImGui or to widgets directly go through ui_scale::px at the
// call; the widths given to the rows helpers are passed as they are.
constexpr float kCalcListHeight = 110;
constexpr float kNotationWidth = 420;
constexpr float kCurrencyWidth = 70;
constexpr float kPatternWidth = 170;
constexpr float kCustomWidth = 120;
constexpr float kMaskWidth = 160;
constexpr float kOperationIndent = 24;
constexpr double kMaxDecimals = 10;
// Far past any value a field is meant to hold, within what a double keeps exactly.
constexpr double kMaxBound = 1e15;

// Translates the text itself, so callers pass the untranslated string.
void muted(Widgets& widgets, std::string_view text, const theme::Colour& colour) {
  widgets.fitted_label(i18n::tr(text), {ui_scale::px(560), ui_scale::px(18)}, ui_scale::px(13), colour);
}

// A combo box over names shown as they stand (number styles, patterns,
// symbols); closed shows what is stored.
bool verbatim_choice(Widgets& widgets, std::string_view id, std::span<const std::string_view> names, std::size_t& index,
                     std::string_view closed, float width, bool enabled) {
  // Built anew on each call, because the combo box takes owned strings while the lists hold views.
  const std::vector<std::string> items(names.begin(), names.end());
  return rows::verbatim(widgets, id, items, index, enabled, width, closed);
}

void style_choice(Widgets& widgets, std::string_view id, std::uint8_t& value, std::span<const std::string_view> names,
                  bool enabled) {
  // A stored value past the list shows as the last name and is not rewritten until something is
  // picked. The list must not be empty, or size() - 1 would wrap round.
  std::size_t index = std::min<std::size_t>(value, names.size() - 1);
  if (verbatim_choice(widgets, id, names, index, names[index], rows::kEditorWidth, enabled)) {
    value = static_cast<std::uint8_t>(index);
  }
}

void decimals_row(Widgets& widgets, std::uint8_t& decimals, bool enabled) {
  rows::row(widgets, "Decimal places:", [&] {
    // Edited as a double copy, capped for display: a stored 12 shows as 10.
    double value = std::min<double>(decimals, kMaxDecimals);
    if (!enabled) ImGui::BeginDisabled();
    if (widgets.drag_number(std::string(i18n::tr("Decimal places:")) + "##decimals", value,
                            {.min = 0,
                             .max = kMaxDecimals,
                             .speed = 0.1,
                             .decimals = 0,
                             .suffix = {},
                             .width = ui_scale::px(rows::kEditorWidth)}) &&
        enabled) {
      // Clamped before the cast, since converting a double outside the target's range is
      // undefined.
      decimals = static_cast<std::uint8_t>(std::clamp(value, 0.0, kMaxDecimals));
    }
    if (!enabled) ImGui::EndDisabled();
    // Shown in range, so kept in range.
    if (enabled) decimals = std::min<std::uint8_t>(decimals, static_cast<std::uint8_t>(kMaxDecimals));
  });
}

void separator_row(Widgets& widgets, std::string_view id, std::uint8_t& separator, bool enabled) {
  rows::row(widgets, "Separator style:", [&] { style_choice(widgets, id, separator, separator_styles(), enabled); });
}

void currency_row(Widgets& widgets, f::Number& number, bool enabled) {
  rows::row(widgets, "Currency symbol:", [&] {
    const std::span<const std::string_view> symbols = currency_symbols();
    std::vector<std::string_view> shown;
    // Same length and order as symbols, so one index serves both; the empty symbol gets a readable
    // name here, while the stored text stays empty.
    for (std::string_view symbol : symbols) shown.push_back(symbol.empty() ? i18n::tr("None") : symbol);
    // A symbol that is not in the list gives symbols.size(), one past the end. That index is never
    // used to read the list: the closed box shows the stored text instead, and symbols[index] is
    // read after a pick has replaced it.
    std::size_t index =
        static_cast<std::size_t>(std::find(symbols.begin(), symbols.end(), number.currency) - symbols.begin());
    const std::string closed = number.currency.empty() ? std::string(i18n::tr("None")) : number.currency;
    if (verbatim_choice(widgets, "fmt-cur", shown, index, closed, kCurrencyWidth, enabled)) {
      number.currency = std::string(symbols[index]);
    }
    ImGui::SameLine();
    widgets.checkbox(std::string(i18n::tr("Before the number")) + "##currency-before", number.currency_before, enabled);
  });
}

void number_grid(Widgets& widgets, f::Number& number, bool enabled) {
  // rows::end is reached only when rows::begin returned true; the other grids here keep the same
  // pairing.
  if (!rows::begin("fmt-number")) return;
  decimals_row(widgets, number.decimals, enabled);
  separator_row(widgets, "fmt-sep", number.separator, enabled);
  currency_row(widgets, number, enabled);
  rows::row(widgets, "Negative number style:", [&] {
    style_choice(widgets, "fmt-neg", number.negative, negative_styles(), enabled);
  });
  rows::end();
}

void percent_grid(Widgets& widgets, f::Percent& percent, bool enabled) {
  if (!rows::begin("fmt-pct")) return;
  decimals_row(widgets, percent.decimals, enabled);
  separator_row(widgets, "fmt-psep", percent.separator, enabled);
  rows::end();
}

// Both rows edit the same string: a pick from the list fills the custom box, and a typed pattern
// that equals a list entry selects it. Dates and times share the widget ids, which works because
// the format holds one of them at a time.
void pattern_chooser(Widgets& widgets, std::string& pattern, std::span<const std::string_view> patterns, bool enabled) {
  if (!rows::begin("fmt-pattern")) return;
  rows::row(widgets, "Format:", [&] {
    // A custom pattern is not found and gives patterns.size(), so the closed box falls back to the
    // pattern's own text.
    std::size_t index =
        static_cast<std::size_t>(std::find(patterns.begin(), patterns.end(), pattern) - patterns.begin());
    if (verbatim_choice(widgets, "fmt-date", patterns, index, pattern, kPatternWidth, enabled)) {
      pattern = std::string(patterns[index]);
    }
  });
  rows::row(widgets, "Custom:", [&] { rows::text(widgets, "custom-pattern", pattern, enabled, {}, kCustomWidth); });
  rows::end();
}

// Takes the whole format rather than its current value, because a pick may swap f::Special for
// f::Mask or back.
void special_chooser(Widgets& widgets, FieldFormat& format, bool enabled) {
  std::size_t index = special_choice(format);
  if (rows::choice(widgets, "fmt-special", index, special_choices(), enabled)) choose_special(format, index);
}

// A bound's row: ticked while the bound is there, its value dragged only
// then; the row leaves the shown value as the bound, or none.
void range_bound(Widgets& widgets, std::string_view label, std::optional<double>& bound, bool upper, bool enabled) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  // The overload with two pointers is used because a string_view need not end in a null character.
  ImGui::PushID(label.data(), label.data() + label.size());
  bool ticked = bound.has_value();
  widgets.checkbox(i18n::tr(label), ticked, enabled);
  ImGui::TableNextColumn();
  // Without a bound this is the value that ticking the box will store: an empty "To:" shows 100,
  // and a tick makes the bound 100 in the same frame.
  double value = shown_bound(bound, upper);
  // Tests the tick after the check box has run, so a fresh tick frees the number at once. The
  // condition must match the one before EndDisabled, or ImGui's disabled stack goes out of
  // balance.
  if (!enabled || !ticked) ImGui::BeginDisabled();
  widgets.drag_number(std::string(i18n::tr(label)) + "##bound", value,
                      {.min = -kMaxBound,
                       .max = kMaxBound,
                       .speed = 1,
                       .decimals = 2,
                       .suffix = {},
                       .width = ui_scale::px(rows::kEditorWidth)});
  if (!enabled || !ticked) ImGui::EndDisabled();
  ImGui::PopID();
  // Unticking drops the number; ticking again starts from the default, not from the old value.
  bound = ticked ? std::optional(value) : std::nullopt;
}

}  // namespace

void format_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  static constexpr std::string_view kCategories[] = {"None", "Number", "Percentage", "Date", "Time", "Special"};
  widgets.label(i18n::tr("Select format category:"));
  ImGui::SameLine();
  std::size_t category = s.format.category();
  // Picking the category already in force changes nothing, so the decimals or pattern set there
  // survive. A different category starts from its defaults, and the earlier settings are lost.
  if (rows::choice(widgets, "format-cat", category, kCategories, enabled) && category != s.format.category()) {
    s.format = default_format(static_cast<std::uint8_t>(category));
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  // The branches edit the held value in place through the reference, except for Special and Mask,
  // which go through s.format because their chooser can replace the value being visited.
  std::visit(
      [&](auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, f::None>) {
          muted(widgets, "The value is shown as typed.", palette.text_secondary);
        } else if constexpr (std::is_same_v<T, f::Number>) {
          number_grid(widgets, value, enabled);
        } else if constexpr (std::is_same_v<T, f::Percent>) {
          percent_grid(widgets, value, enabled);
        } else if constexpr (std::is_same_v<T, f::Date>) {
          pattern_chooser(widgets, value.pattern, date_patterns(), enabled);
        } else if constexpr (std::is_same_v<T, f::Time>) {
          pattern_chooser(widgets, value.pattern, time_patterns(), enabled);
        } else if constexpr (std::is_same_v<T, f::Special>) {
          special_chooser(widgets, s.format, enabled);
        } else if constexpr (std::is_same_v<T, f::Mask>) {
          special_chooser(widgets, s.format, enabled);
          // Looked up again because special_chooser may just have replaced the mask with a
          // Special, which leaves the visitor's reference stale.
          if (auto* still = std::get_if<f::Mask>(&s.format.value)) {
            widgets.label(i18n::tr("Mask:"));
            ImGui::SameLine();
            rows::text(widgets, "mask", still->mask, enabled, {}, kMaskWidth);
            muted(widgets, "9 digit, A letter, O letter or digit, X any character", palette.text_muted);
          }
        }
      },
      s.format.value);
  // Comes after the editors, so the example already reflects an edit made in this frame. None and
  // Mask give no example and no line.
  if (const std::optional<std::string> example = format_example(s.format)) {
    ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
    widgets.fitted_label(i18n::fill(i18n::tr("Example: {sample}"), {{"sample", *example}}),
                         {ui_scale::px(560), ui_scale::px(18)}, ui_scale::px(13), palette.text_secondary);
  }
}

void validate_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette&, bool enabled) {
  // Turning validation off discards both bounds; turning it on again starts at 0 to 100.
  if (widgets.radio(i18n::tr("Field value is not validated"), !s.range, enabled)) set_range_checked(s.range, false);
  if (widgets.radio(i18n::tr("Field value is in range:"), s.range.has_value(), enabled)) {
    set_range_checked(s.range, true);
  }
  // The range is tested again because the radios above may have just set or cleared it, and
  // rows::begin must not run without one.
  if (!s.range || !rows::begin("field-range")) return;
  range_bound(widgets, "From:", s.range->min, false, enabled);
  range_bound(widgets, "To:", s.range->max, true, enabled);
  rows::end();
}

// Each radio and section reads s.calculation afresh instead of a kind saved at the top, so the
// controls below a clicked radio follow the new choice in the same frame.
void calculate_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  if (widgets.radio(i18n::tr("Value is not calculated"), calc_kind(s.calculation) == 0, enabled)) {
    choose_calc(s.calculation, 0);
  }
  if (widgets.radio(i18n::tr("Value is the"), calc_kind(s.calculation) == 1, enabled)) choose_calc(s.calculation, 1);
  if (auto* simple = std::get_if<c::Simple>(&s.calculation)) {
    std::vector<std::string_view> ops;
    // Relies on CalcOp running from 0 to Maximum without gaps, with Maximum last: the list
    // position is cast straight back to the operation below.
    for (int op = 0; op <= static_cast<int>(forms::af::CalcOp::Maximum); ++op) {
      ops.push_back(forms::af::calc_op_label(static_cast<forms::af::CalcOp>(op)));
    }
    ImGui::Dummy(ImVec2(ui_scale::px(kOperationIndent), 0));
    ImGui::SameLine();
    std::size_t op = static_cast<std::size_t>(simple->op);
    if (rows::choice(widgets, "calc-op", op, ops, enabled)) simple->op = static_cast<forms::af::CalcOp>(op);
    ImGui::SameLine();
    widgets.label(i18n::tr("of the following fields:"));
    const float line = ImGui::GetFrameHeightWithSpacing();
    // One line per field and one spare, up to the cap: at scale 1 with lines of 27, two fields
    // give 81, while five would need 162 and get 110 with scrolling.
    const float height = std::min(ui_scale::px(kCalcListHeight), line * static_cast<float>(s.other_fields.size() + 1));
    ImGui::BeginChild("calc-fields", ImVec2(ui_scale::px(kNotationWidth), height), true);
    // The clicked name is kept and applied after the list is drawn, so simple->fields stays
    // unchanged while the ticks are worked out from it.
    std::optional<std::string> toggled;
    for (const std::string& name : s.other_fields) {
      // A local copy; the tick that lasts is the name's presence in simple->fields.
      bool ticked = std::find(simple->fields.begin(), simple->fields.end(), name) != simple->fields.end();
      if (widgets.checkbox(name + "##calc-field", ticked, enabled)) toggled = name;
    }
    // ImGui wants EndChild after BeginChild whatever BeginChild returned.
    ImGui::EndChild();
    if (toggled) toggle_calc_field(s.calculation, *toggled);
  }
  if (widgets.radio(i18n::tr("Simplified field notation:"), calc_kind(s.calculation) == 2, enabled)) {
    // An expression already typed is kept when this is chosen again, since choose_calc replaces
    // the calculation only if it is not a notation yet.
    choose_calc(s.calculation, 2);
  }
  if (auto* notation = std::get_if<c::Notation>(&s.calculation)) {
    // The text area is given no enabled flag, so it is greyed through ImGui's disabled state.
    if (!enabled) ImGui::BeginDisabled();
    widgets.text_area(
        "##notation", notation->expression,
        {ui_scale::px(kNotationWidth), ImGui::GetTextLineHeight() * 2 + ImGui::GetStyle().FramePadding.y * 2}, false,
        i18n::tr("Price * Quantity"));
    if (!enabled) ImGui::EndDisabled();
    muted(widgets, "Field names with + - * / and parentheses; put \\ before spaces in names.", palette.text_muted);
  }
}

}  // namespace vl::desktop::prepare
