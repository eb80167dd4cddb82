// The Options tab: what a text field takes, how a check box or radio
// button is checked, and the items of a drop-down or list box.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "field_props_ui.hpp"
#include "props_rows.hpp"

namespace vl::desktop::prepare {
namespace {

using forms::FieldKind;

// Field flag bits the option boxes edit, beside those forms names.
constexpr std::uint32_t kPassword = 0x2000;
constexpr std::uint32_t kSort = 0x80000;
constexpr std::uint32_t kFileSelect = 0x100000;
// This bit and kDoNotScroll switch something off, so their boxes carry the opposite label and are
// marked inverted.
constexpr std::uint32_t kDoNotSpellCheck = 0x400000;
constexpr std::uint32_t kDoNotScroll = 0x800000;
constexpr std::uint32_t kRichText = 0x2000000;
// The same bit as kRichText: its meaning depends on the field's kind. Text fields offer it as rich
// text and radio buttons as unison, so neither box may be shown for the other kind.
constexpr std::uint32_t kRadiosInUnison = 0x2000000;
constexpr std::uint32_t kCommitOnSelChange = 0x4000000;

constexpr float kDefaultValueWidth = 260;
constexpr float kItemWidth = 240;
constexpr float kCountWidth = 80;
constexpr float kItemListWidth = 420;
constexpr float kItemListHeight = 140;
constexpr float kSmallText = 12;
// The limit and comb rows edit the same number under different ranges: 0 to 10000 for a plain
// limit, 1 to 500 for comb cells.
constexpr double kMaxLimit = 10000;
constexpr double kMaxComb = 500;
constexpr std::uint64_t kFirstComb = 10;

struct FlagBox {
  std::uint32_t mask;
  // Set where the label says the opposite of the bit, as with "Scroll long text" over
  // kDoNotScroll.
  bool inverted;
  std::string_view label;
};

void flag_boxes(Widgets& widgets, FieldPropsState& s, std::span<const FlagBox> boxes, bool enabled) {
  for (const FlagBox& box : boxes) flag_checkbox(widgets, s.flags, box.mask, box.inverted, box.label, enabled);
}

// How wide the toolkit draws a check box with that label.
float checkbox_width(std::string_view label) {
  const std::string text(label);
  // The last argument leaves out what follows "##", so an id suffix adds no width, just as it is
  // not drawn.
  return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x +
         ImGui::CalcTextSize(text.c_str(), nullptr, true).x;
}

// After a count's check box, at the column both count rows share so that
// their boxes line up: the count dragged while enabled, then "characters".
void count_after(Widgets& widgets, float row_start, float column, std::string_view label, std::uint64_t& count,
                 double min, double max, bool enabled) {
  // row_start must be the cursor's x taken before the check box was drawn; SameLine counts its
  // offset from the same origin as GetCursorPosX.
  ImGui::SameLine(row_start + column);
  rows::drag_count(
      widgets, std::string(i18n::tr(label)) + "##count", count,
      {.min = min, .max = max, .speed = 1, .decimals = 0, .suffix = {}, .width = ui_scale::px(kCountWidth)}, enabled);
  ImGui::SameLine();
  widgets.field_label(i18n::tr("characters"));
}

// A comb's cells are its characters: it takes one line of plain text with
// a limit, ten unless one is set.
void keep_comb(FieldPropsState& s) {
  s.multiline = false;
  s.limit_on = true;
  // Password and file selection do not go with a comb, so their bits are dropped while the other
  // flags stay.
  s.flags &= ~(kPassword | kFileSelect);
  // Replaces only a zero: a limit of 25 becomes 25 cells.
  if (s.limit == 0) s.limit = kFirstComb;
}

void text_options(Widgets& widgets, FieldPropsState& s, bool enabled) {
  if (rows::begin("text-options", 8)) {
    rows::row(widgets, "Alignment:", [&] {
      static constexpr std::string_view kAlign[] = {"Left", "Center", "Right"};
      // Alignments outside 0 to 2 are shown as the nearest choice, 7 as "Right", and stay as
      // stored until one is picked.
      std::size_t index = static_cast<std::size_t>(std::clamp<std::int64_t>(s.alignment, 0, 2));
      if (rows::choice(widgets, "quadding", index, kAlign, enabled, rows::kEditorWidth, i18n::tr("Alignment:"))) {
        s.alignment = static_cast<std::int64_t>(index);
      }
    });
    rows::row(widgets, "Default Value:", [&] {
      rows::text(widgets, "default", s.default_value, enabled, {}, kDefaultValueWidth, i18n::tr("Default Value:"));
    });
    rows::end();
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  const std::string limit_label = std::string(i18n::tr("Limit of")) + "##limit";
  const std::string comb_label(i18n::tr("Comb of"));
  // Measured on the translated labels, so the counts clear the wider one in any language: with
  // boxes of 80 and 90 and a spacing of 8, both counts start at 98.
  const float column =
      std::max(checkbox_width(limit_label), checkbox_width(comb_label)) + ImGui::GetStyle().ItemSpacing.x;

  widgets.checkbox(std::string(i18n::tr("Multi-line")) + "##multiline", s.multiline, enabled);
  static constexpr FlagBox kBeforeLimit[] = {{kDoNotScroll, true, "Scroll long text"},
                                             {kRichText, false, "Allow Rich Text Formatting"}};
  flag_boxes(widgets, s, kBeforeLimit, enabled);

  ImGui::PushID("limit-row");
  const float limit_start = ImGui::GetCursorPosX();
  widgets.checkbox(limit_label, s.limit_on, enabled);
  // limit_on is read after its check box ran, so the count frees or greys in the same frame.
  count_after(widgets, limit_start, column, "Limit of", s.limit, 0, kMaxLimit, enabled && s.limit_on);
  ImGui::PopID();

  static constexpr FlagBox kAfterLimit[] = {{kPassword, false, "Password"},
                                            {kFileSelect, false, "Field is used for file selection"},
                                            {kDoNotSpellCheck, true, "Check spelling"}};
  flag_boxes(widgets, s, kAfterLimit, enabled);

  ImGui::PushID("comb-row");
  const float comb_start = ImGui::GetCursorPosX();
  flag_checkbox(widgets, s.flags, forms::kFlagComb, false, "Comb of", enabled);
  // Read back after the check box, so ticking takes effect at once. While the comb is on,
  // keep_comb runs each time the tab is drawn and undoes a tick on Multi-line, Password or file
  // selection, or an untick of the limit, made further up. This block must therefore stay below
  // those boxes.
  const bool comb = (s.flags & forms::kFlagComb) != 0;
  // Before the comb's count is shown, so that a comb without a limit gets
  // ten cells rather than the count's least.
  if (comb) keep_comb(s);
  // Edits s.limit, the number the limit row shows too, so 12 cells also read as a limit of 12
  // characters.
  count_after(widgets, comb_start, column, "Comb of", s.limit, 1, kMaxComb, enabled && comb);
  ImGui::PopID();
}

void button_options(Widgets& widgets, FieldPropsState& s, bool enabled) {
  const bool check_box = s.kind == FieldKind::CheckBox;
  widgets.label(i18n::fill(i18n::tr("Export Value: {on}"), {{"on", s.export_value}}));
  // Without the test for empty, a field with neither a default nor an export value would count as
  // checked.
  bool on_by_default = !s.default_value.empty() && s.default_value == s.export_value;
  const std::string_view by_default = check_box ? "Check box is checked by default" : "Button is checked by default";
  if (widgets.checkbox(std::string(i18n::tr(by_default)) + "##on-by-default", on_by_default, enabled)) {
    // Checked by default is stored as the export value itself: with "Yes" exported, ticking makes
    // the default "Yes" and unticking makes it empty.
    s.default_value = on_by_default ? s.export_value : std::string();
  }
  ImGui::AlignTextToFramePadding();
  const std::string_view style_label = check_box ? "Check Box Style:" : "Button Style:";
  widgets.label(i18n::tr(style_label));
  ImGui::SameLine();
  static constexpr std::string_view kStyles[] = {"Check", "Circle", "Cross", "Diamond", "Square", "Star"};
  std::size_t index = static_cast<std::size_t>(s.check_style);
  if (rows::choice(widgets, "check-style", index, kStyles, enabled, rows::kEditorWidth, i18n::tr(style_label))) {
    s.check_style = static_cast<forms::CheckStyle>(index);
  }
  if (!check_box) {
    flag_checkbox(widgets, s.flags, kRadiosInUnison, false,
                  "Buttons with the same name and value are selected in unison", enabled);
  }
}

// The "Item:" box's text, trimmed, joins the items; the box is emptied.
void add_item(FieldPropsState& s) {
  const std::string item(base::utf8::trim(s.new_item));
  // Blanks alone add nothing and stay in the box, while "  Red " joins as "Red". Equal items are
  // not refused.
  if (item.empty()) return;
  s.items.push_back(item);
  s.new_item.clear();
  // A box still being typed in keeps its own copy of the text and would
  // write it back.
  ImGui::ClearActiveID();
}

void item_list(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  if (s.items.empty()) {
    widgets.fitted_label(i18n::tr("Add the choices people pick from."),
                         {ui_scale::px(kItemListWidth), ui_scale::px(18)}, ui_scale::px(kSmallText),
                         palette.text_secondary);
    return;
  }
  const ImGuiStyle& style = ImGui::GetStyle();
  const float line = ImGui::GetFrameHeightWithSpacing();
  // Rows less the spacing after the last, plus the padding above and below: at scale 1 with lines
  // of 27, spacing 4 and padding 8, three items take 93, while six would need 174 and are held to
  // 140.
  const float height = std::min(ui_scale::px(kItemListHeight), line * static_cast<float>(s.items.size()) -
                                                                   style.ItemSpacing.y + style.WindowPadding.y * 2);
  ImGui::BeginChild("item-list", ImVec2(ui_scale::px(kItemListWidth), height), true);
  const std::string delete_label = std::string(i18n::tr("Delete")) + "##delete";
  const std::string up_label = std::string(i18n::tr("Up")) + "##up";
  // Leaves room for both buttons in all rows, though the first has no "Up", so the names share one
  // width.
  const float text_width = ImGui::GetContentRegionAvail().x - Widgets::button_width(delete_label) -
                           Widgets::button_width(up_label) - 3 * style.ItemSpacing.x;
  // A click is noted here and carried out after the loop, since erasing or swapping in the middle
  // would shift the items still to be drawn.
  std::optional<std::size_t> removed;
  std::optional<std::size_t> raised;
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    // The buttons carry the same labels in each row; the row number keeps their ids apart, even
    // for items with equal text.
    ImGui::PushID(static_cast<int>(i));
    widgets.fitted_label(s.items[i], {std::max(text_width, 1.0f), ImGui::GetFrameHeight()}, ImGui::GetFontSize(),
                         palette.text);
    ImGui::SameLine();
    if (widgets.button(delete_label, enabled, i18n::fill(i18n::tr("Delete {o}"), {{"o", s.items[i]}}))) removed = i;
    // The first item has no "Up", which is what keeps *raised - 1 below from wrapping.
    if (i > 0) {
      ImGui::SameLine();
      if (widgets.button(up_label, enabled)) raised = i;
    }
    ImGui::PopID();
  }
  ImGui::EndChild();
  if (removed) {
    s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(*removed));
  } else if (raised) {
    // Raising item 2 swaps it with item 1; the rest keep their places.
    std::swap(s.items[*raised], s.items[*raised - 1]);
  }
}

// "(none)" and then every item; a default that is none of them shows as
// it stands.
void default_choice(Widgets& widgets, FieldPropsState& s, bool enabled) {
  std::vector<std::string> choices = {std::string(i18n::tr("(none)"))};
  choices.insert(choices.end(), s.items.begin(), s.items.end());
  const auto found = std::find(s.items.begin(), s.items.end(), s.default_value);
  // Choices sit one place after their items because of "(none)". With items A and B, a default of
  // B gives 2, an empty one 0, and an unlisted C gives 3, which is choices.size() and marks it as
  // no item. Of equal items the first is taken.
  std::size_t index = s.default_value.empty()  ? 0
                      : found != s.items.end() ? static_cast<std::size_t>(found - s.items.begin()) + 1
                                               : choices.size();
  widgets.field_label(i18n::tr("Default:"));
  ImGui::SameLine();
  const std::string closed = index < choices.size() ? std::string() : s.default_value;
  if (rows::verbatim(widgets, "choice-default", choices, index, enabled, rows::kEditorWidth, closed,
                     i18n::tr("Default:"))) {
    // A pick leaves index inside choices, so taking one off gives a valid item whenever it is not
    // "(none)".
    s.default_value = index == 0 ? std::string() : s.items[index - 1];
  }
}

void list_options(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  const std::string add_label = std::string(i18n::tr("Add")) + "##add-item";
  // The label and the box stand level with the middle of the taller pill.
  const float top = ImGui::GetCursorPosY();
  // Half the difference in height: a pill of 32 beside a box of 22 moves the box down by 5.
  ImGui::SetCursorPosY(top + (Widgets::pill_size(add_label)[1] - ImGui::GetFrameHeight()) / 2);
  widgets.field_label(i18n::tr("Item:"));
  ImGui::SameLine();
  const bool entered = rows::text(widgets, "new-item", s.new_item, enabled, {}, kItemWidth, i18n::tr("Item:")).entered;
  ImGui::SameLine();
  // Back to the row's top, since the label and the box were moved down and the pill was not.
  ImGui::SetCursorPosY(top);
  const bool added = widgets.pill_button(add_label, false, palette, enabled);
  // Runs before the list is drawn, so a new item appears there and among the defaults in the same
  // frame.
  if (enabled && (entered || added)) add_item(s);

  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  widgets.section_heading("Item List", palette);
  item_list(widgets, s, palette, enabled);
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  // Follows the list so that it offers the items as just deleted or moved. Deleting the default
  // item leaves default_value alone, and it then shows as an unlisted text.
  default_choice(widgets, s, enabled);

  flag_checkbox(widgets, s.flags, kSort, false, "Sort items", enabled);
  // options_tab sends combos and list boxes here, so the other branch is the list box, which
  // offers multiple selection instead of typed text and spelling.
  if (s.kind == FieldKind::Combo) {
    flag_checkbox(widgets, s.flags, forms::kFlagEdit, false, "Allow user to enter custom text", enabled);
    flag_checkbox(widgets, s.flags, kDoNotSpellCheck, true, "Check spelling", enabled);
  } else {
    flag_checkbox(widgets, s.flags, forms::kFlagMultiSelect, false, "Multiple selection", enabled);
  }
  flag_checkbox(widgets, s.flags, kCommitOnSelChange, false, "Commit selected value immediately", enabled);
}

}  // namespace

void options_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  // Has no default branch, so a compiler that checks switches over enums can point out a kind
  // added later. Push buttons and signatures have no options and draw nothing.
  switch (s.kind) {
    case FieldKind::Text: text_options(widgets, s, enabled); break;
    case FieldKind::CheckBox:
    case FieldKind::Radio: button_options(widgets, s, enabled); break;
    case FieldKind::Combo:
    case FieldKind::List: list_options(widgets, s, palette, enabled); break;
    case FieldKind::PushButton:
    case FieldKind::Signature: break;
  }
}

}  // namespace vl::desktop::prepare
