/*
 * Draws the program's buttons, fields, lists and labels with Dear ImGui and records them, as they
 * are drawn, in an accessibility tree. A frame starts with begin_frame, which empties the tree and
 * collects the widget actions sent by automation. After that a typical control hashes its label to
 * an id, submits a toolkit item, paints its own face over it and goes through add or clickable,
 * which read the rectangle of the last item submitted. Actions aimed at an id are merged with the
 * mouse's result, so callers see one answer. Labels also leave their text behind to name
 * unlabelled fields in the same row.
 */
#include "desktop/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/text_fit.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

// The string a text field edits and the most characters it may hold (0:
// any number).
struct EditedText {
  // Not owned: the string has to stay alive for the toolkit call that runs grow_text on it.
  std::string* text = nullptr;
  std::size_t max_chars = 0;
};

// Counts characters, not bytes: next_char moves the position past a whole UTF-8 sequence, so a
// two-byte letter adds one. An empty text gives 0.
std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) base::utf8::next_char(text, at);
  return count;
}

// A text over its limit loses the characters just typed or pasted, those
// before the cursor, and then any still past the limit at its end.
void hold_to_limit(ImGuiInputTextCallbackData* data, std::size_t max_chars) {
  // Example with a limit of 5: "abcXYde" has 7 characters and the cursor stands after "XY", at
  // byte 5. The excess is 2, start walks back from 5 to 3, and bytes 3 to 5 go, which leaves
  // "abcde".
  const std::string_view text(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  std::size_t excess = char_count(text);
  if (excess <= max_chars) return;
  excess -= max_chars;
  std::size_t start = static_cast<std::size_t>(data->CursorPos);
  const std::size_t end = start;
  for (; excess > 0 && start > 0; --excess) {
    // Steps back over whole characters: it goes on byte by byte until it stands on a boundary, so
    // a multi-byte letter is never cut in half.
    do --start;
    while (start > 0 && !base::utf8::is_char_boundary(text, start));
  }
  if (end > start) data->DeleteChars(static_cast<int>(start), static_cast<int>(end - start));
  // Some excess is left only when the cursor had fewer characters before it than had to go, as
  // with the cursor at the start of a long text.
  if (excess == 0) return;
  // Buffer and length are read again because DeleteChars has just changed them.
  const std::string_view left(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  std::size_t keep = 0;
  // Moves keep past max_chars characters to find the byte where the allowed text ends; what
  // follows is deleted.
  for (std::size_t kept = 0; kept < max_chars && keep < left.size(); ++kept) base::utf8::next_char(left, keep);
  data->DeleteChars(static_cast<int>(keep), data->BufTextLen - static_cast<int>(keep));
}

// The toolkit grows the string itself while text is typed into it.
int grow_text(ImGuiInputTextCallbackData* data) {
  auto* edited = static_cast<EditedText*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    // The resize may move the string's storage, so Buf has to be pointed at the new place at once;
    // the toolkit goes on writing through it.
    edited->text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = edited->text->data();
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit && edited->max_chars > 0) {
    hold_to_limit(data, edited->max_chars);
  }
  return 0;
}

// The edit callback is requested only where there is a limit to hold; the resize callback is
// needed by each field, since the strings grow while they are typed into.
ImGuiInputTextFlags edit_flags(std::size_t max_chars) {
  return ImGuiInputTextFlags_CallbackResize | (max_chars > 0 ? ImGuiInputTextFlags_CallbackEdit : 0);
}

// Lengths are in points and go through ui_scale::px where they are used, while text sizes go to
// the theme's font functions as they stand.
constexpr float kPillHeight = 28;
constexpr float kPillPadding = 13;  // each side of the label
constexpr float kPillText = 12.5f;
constexpr float kButtonPadding = 12;  // each side of a field-high button's label
constexpr float kTabText = 13.5f;
constexpr float kTabPadding = 10;
constexpr float kTabHeight = 28;
// A selected tab is set in a heavier face and so can be wider; measuring and drawing both go
// through here to agree on the width.
theme::Font tab_font(bool selected) { return selected ? theme::semibold(kTabText) : theme::medium(kTabText); }
constexpr float kHeadingText = 10.5f;
constexpr float kHeadingSpacing = 0.6f;  // between letters
constexpr float kToolText = 13;
constexpr float kRowWidth = 180;
constexpr float kRowHeight = 28;
constexpr float kRowLabel = 34;  // from the row's left edge
constexpr float kListText = 13.5f;
constexpr float kListSecondary = 12;
constexpr float kListLabel = 36;  // from the row's left edge
constexpr float kListEnd = 10;    // inside the row's right edge
constexpr float kSwatch = 18;
// The flat buttons of the bars: 30 high, the icon in an 18-point box 6
// inside the left edge, the label 30 from it (12 without an icon).
constexpr float kFlatText = 13;
constexpr float kFlatHeight = 30;
constexpr float kFlatPadding = 8;
constexpr float kFlatLabel = 30;
constexpr float kFlatIconAt = 6;
constexpr float kFlatIconBox = 18;
constexpr float kFlatIcon = 17;
constexpr float kFlatCorner = 6;
// A result row's icon: 17 points in an 18-point box 8 inside its left edge.
constexpr float kListIconAt = 8;
constexpr float kListIconBox = 18;
constexpr float kListIcon = 17;

// Left, top, right and bottom of the last item submitted, in screen coordinates. Call it before
// another item is submitted, or it describes that one.
std::array<float, 4> last_item_rect() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  return {min.x, min.y, max.x, max.y};
}

// Measures on one line, with no wrapping, in the given font and not the toolkit's current one.
ImVec2 text_size(const theme::Font& font, std::string_view text) {
  return font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.data(), text.data() + text.size());
}

// Paints only: it submits no item and does not move the layout cursor, so the space has to be
// reserved separately.
void draw_text(ImVec2 at, const theme::Font& font, ImU32 colour, std::string_view text) {
  ImGui::GetWindowDrawList()->AddText(font.face, font.size, at, colour, text.data(), text.data() + text.size());
}

// Faded as the toolkit fades its own disabled widgets.
ImU32 shade(const theme::Colour& colour, bool enabled) {
  theme::Colour c = colour;
  // Scales the alpha alone and cuts off the fraction: with a DisabledAlpha of 0.5, 255 becomes
  // 127.
  if (!enabled) c[3] = static_cast<std::uint8_t>(c[3] * ImGui::GetStyle().DisabledAlpha);
  return theme::packed(c);
}

// The toolkit's convention: what follows "##" belongs to the id and is not shown, so "Delete##3"
// gives "Delete". Without a "##" find returns npos and the whole label is kept.
std::string_view shown_part(std::string_view label) { return label.substr(0, label.find("##")); }

// Stand-ins for the few marks the program's texts use that a font may lack.
std::string drawable(std::string_view text) {
  struct Mark {
    char32_t mark;
    std::string_view stand_in;
  };
  static constexpr Mark kMarks[] = {{0x2026, "..."}, {0x2039, "<"}, {0x203A, ">"}};
  // The test is made against the toolkit's current font, even where the text is then drawn in a
  // face of the theme.
  const ImFont* font = ImGui::GetFont();
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(text, at);
    const Mark* mark = std::find_if(std::begin(kMarks), std::end(kMarks), [c](const Mark& m) { return m.mark == c; });
    // A mark is replaced only if the font really lacks it, so "Open…" stays as it is where the
    // glyph exists and becomes "Open..." where it does not.
    if (mark != std::end(kMarks) && !font->FindGlyphNoFallback(static_cast<ImWchar>(c))) {
      shown += mark->stand_in;
    } else {
      // Copies the bytes of the character just read, from start up to where next_char stopped.
      shown += text.substr(start, at - start);
    }
  }
  return shown;
}

// The toolkit's label for a widget of that text: what the font can draw of
// it shown, the text itself kept as the id.
std::string toolkit_label(const std::string& text) {
  const std::string shown = drawable(text);
  // With the ellipsis lacking, "Open…" becomes "Open...###Open…": the toolkit shows what stands
  // before the "###" and hashes from there on.
  return shown == text ? text : shown.substr(0, shown.find("##")) + "###" + text;
}

// Itself run through drawable, so that shortened texts do not end in a missing glyph.
std::string ellipsis() { return drawable("\u2026"); }

// An icon button's icon takes half its side, as the tool strip's 32-point
// buttons show 16-point icons.
constexpr float kIconShare = 0.5f;
// In a button of the toolkit's height, beside its text buttons, an icon a
// little larger than the text.
constexpr float kTextIcon = 1.25f;

// What an icon button shows: the icon when the set holds the name and the
// fonts draw it; the label in its place when they cannot; a name outside
// the set is a short text of its own ("100%").
struct IconFace {
  bool painted = false;
  std::string text;  // shown when not painted
};
IconFace icon_face(std::string_view icon, std::string_view label) {
  // The order matters: a name outside the set is shown as text even when the icon fonts are there,
  // and the label steps in only for a known icon that cannot be drawn.
  if (!icons::code(icon)) return {false, drawable(icon)};
  if (icons::available()) return {true, {}};
  return {false, drawable(label)};
}

// The check shared by icon_text_width and icon_text_button, so the room kept for an icon matches
// whether one is painted.
bool paints_icon(std::string_view icon) { return !icon.empty() && icons::code(icon) && icons::available(); }

}  // namespace

// Measures the whole text first, so a text that fits comes back unchanged and without an ellipsis.
// Otherwise shorten_to_fit tries candidates against the same width.
std::string fit_to_width(std::string_view text, float width, std::string_view ellipsis,
                         const std::function<float(std::string_view)>& measure) {
  if (measure(text) <= width) return std::string(text);
  return shorten_to_fit(text, ellipsis, [&](std::string_view candidate) { return measure(candidate) <= width; });
}

// The counterpart of fit_to_width for texts whose end matters more: the start is shortened
// instead.
std::string fit_end_to_width(std::string_view text, float width, std::string_view ellipsis,
                             const std::function<float(std::string_view)>& measure) {
  if (measure(text) <= width) return std::string(text);
  return shorten_start_to_fit(text, ellipsis, [&](std::string_view candidate) { return measure(candidate) <= width; });
}

// Has to run before the frame's widgets: add lists nodes under the root made here, and action_for
// looks only at the actions gathered here.
void Widgets::begin_frame(const shell::FrameInput& input, shell::Size window) {
  tree_ = a11y::Tree{};
  // A label from the last frame must not name a field in this one.
  row_label_.reset();
  actions_.clear();
  for (const shell::Event& event : input.events) {
    if (const auto* action = std::get_if<shell::WidgetAction>(&event)) actions_.push_back(*action);
  }
  // GetID hashes within the current toolkit window, so one has to exist when this is called.
  const a11y::NodeId root = ImGui::GetID("##window");
  a11y::Node& node = tree_.nodes[root];
  node.id = root;
  node.role = "Window";
  node.label = "Vellarin";
  node.rect = std::array<float, 4>{0, 0, window.width, window.height};
  tree_.root = root;
}

// Reads its rectangle from the last item, so it belongs directly after the item it describes;
// callers without an item of their own overwrite rect afterwards. Nodes all become direct children
// of the root, whatever window they are drawn in. Ids have to differ within a frame, since a
// repeated one writes over the earlier node.
a11y::Node& Widgets::add(a11y::NodeId id, std::string role) {
  a11y::Node& node = tree_.nodes[id];
  node.id = id;
  node.role = std::move(role);
  node.rect = last_item_rect();
  if (tree_.root) tree_.nodes[*tree_.root].children.push_back(id);
  return node;
}

void Widgets::keep_row_label(const a11y::Node& node) {
  // An empty label leaves the previous one in place, so a box without text does not take away the
  // name of its row.
  if (!node.label->empty())
    row_label_ = RowLabel{*node.label, ImGui::GetCurrentWindow()->ID, (*node.rect)[1], (*node.rect)[3]};
}

// Call it once the node's label is set: it fills in only an empty one, first from the row and then
// from the hint. The kept label is not used up, so two fields beside one label both get its name.
void Widgets::name_from_row(a11y::Node& node, std::string_view hint) const {
  if (!node.label->empty()) return;
  const std::array<float, 4> box = node.rect.value_or(last_item_rect());
  // Same row means same window and overlapping heights. A label from 100 to 120 names a field from
  // 96 to 124, as 100 < 124 and 120 > 96, but not one from 130 to 158, which gets the hint.
  if (row_label_ && row_label_->window == ImGui::GetCurrentWindow()->ID && row_label_->top < box[3] &&
      row_label_->bottom > box[1]) {
    std::string_view text = row_label_->text;
    // "Width:" names its field "Width".
    if (text.ends_with(':')) text.remove_suffix(1);
    node.label = std::string(text);
  } else {
    node.label = std::string(hint);
  }
}

// Looks without consuming: the answer for an id stays the same for the whole frame, however often
// it is asked.
bool Widgets::action_for(a11y::NodeId id, shell::WidgetActionKind kind) const {
  for (const shell::WidgetAction& action : actions_) {
    if (action.target == id && action.action == kind) return true;
  }
  return false;
}

// The common last step of the controls that can be pressed. It must directly follow the toolkit
// item, because hover, focus and rectangle are all read from the last item. The result is true for
// a mouse press or an automation click, but never while disabled.
bool Widgets::clickable(a11y::NodeId id, std::string role, std::string label, bool enabled, bool pressed,
                        std::string_view hover) {
  if (!hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", drawable(hover).c_str());
  a11y::Node& node = add(id, std::move(role));
  node.label = std::move(label);
  if (!hover.empty()) node.description = std::string(hover);
  node.disabled = !enabled;
  node.clickable = true;
  node.focusable = true;
  // The toolkit keeps a navigation id even when no keyboard focus shows.
  if (enabled && ImGui::IsItemFocused() && ImGui::GetIO().NavVisible) tree_.focus = id;
  // Automation cannot press a disabled control either.
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) pressed = true;
  return pressed && enabled;
}

// The toolkit draws this one itself, in whatever style is pushed at the time; button relies on
// that.
bool Widgets::text_button(std::string_view label, bool enabled, std::string_view hover) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  // SetKeyboardFocusHere applies to the next item submitted, so it has to come before the button.
  if (enabled && action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = ImGui::Button(toolkit_label(text).c_str());
  if (!enabled) ImGui::EndDisabled();
  return clickable(id, "Button", std::string(shown_part(text)), enabled, pressed, hover);
}

bool Widgets::button(std::string_view label, bool enabled, std::string_view hover) {
  // The dialogs' Cancel in a field's height, so that it lines up with the
  // fields and boxes beside it.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(ui_scale::px(kButtonPadding), ImGui::GetStyle().FramePadding.y));
  // Half the frame's height rounds the ends fully. Only the horizontal padding was changed above,
  // so the height is still that of the fields.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, ImGui::GetFrameHeight() / 2);
  // At least one pixel, so that the outline does not vanish at a small scale.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(1.0f, ui_scale::px(1)));
  ImGui::PushStyleColor(ImGuiCol_Button, theme::packed(palette_->raised_fill));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::packed(palette_->hover_fill));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::packed(palette_->accent_soft));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette_->border));
  const bool clicked = text_button(label, enabled, hover);
  // The counts have to match the pushes above, four colours and three variables; a mismatch would
  // leak this style into later widgets.
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar(3);
  return clicked;
}

// Has to follow the padding used in button, so that a caller can place one before drawing it: a
// label 50 wide gives 74 where px(12) is 12.
float Widgets::button_width(std::string_view label) {
  return label_width(shown_part(label)) + 2 * ui_scale::px(kButtonPadding);
}

// Used both to place a pill and to draw it, so the two agree. The label is measured in the pill's
// own font: one 60 wide gives 86 by 28 at a scale of 1.
std::array<float, 2> Widgets::pill_size(std::string_view label) {
  return {text_size(theme::medium(kPillText), drawable(shown_part(label))).x + 2 * ui_scale::px(kPillPadding),
          ui_scale::px(kPillHeight)};
}

// The right edge of what has been laid out so far, in the window's local coordinates. The scroll
// is added because the cursor's positions are on screen, already shifted by it, while
// SetCursorPosX expects them unshifted.
float Widgets::content_right() {
  const ImGuiWindow& window = *ImGui::GetCurrentWindow();
  return window.DC.CursorMaxPos.x - window.Pos.x + window.Scroll.x;
}

float Widgets::shown_right() {
  // From the window's size rather than its content region, which stays
  // where it was when the host moves a dialog that grew back inside.
  const ImGuiWindow& window = *ImGui::GetCurrentWindow();
  // A window 400 wide with a padding of 16, no scrollbar and no scrolling gives 384.
  return window.Size.x - window.WindowPadding.x - window.ScrollbarSizes.x + window.Scroll.x;
}

// Widens the wanted edge to the content but never past what is visible: wanted 300, content 340
// and visible 320 give 320.
float Widgets::closing_right(float right) { return std::min(std::max(right, content_right()), shown_right()); }

// Lays out from the right: with an edge at 400, a primary pill of 80, a spacing of 8 and a Cancel
// of 70, Cancel starts at 242 and the primary pill ends exactly at 400.
Widgets::ClosingButtons Widgets::closing_buttons(std::string_view primary, float right, const theme::Palette& palette,
                                                 bool primary_enabled) {
  const std::string_view cancel = i18n::tr("Cancel");
  right = closing_right(right);
  // Subtracts the same ItemSpacing that SameLine puts between the two pills, which is what makes
  // the right edge come out even.
  ImGui::SetCursorPosX(right - pill_size(primary)[0] - ImGui::GetStyle().ItemSpacing.x - pill_size(cancel)[0]);
  ClosingButtons pressed;
  pressed.cancel = pill_button(cancel, false, palette);
  ImGui::SameLine();
  pressed.primary = pill_button(primary, true, palette, primary_enabled);
  return pressed;
}

// An invisible button takes the layout space and the input, and the pill is painted over its
// rectangle afterwards, once it is known whether the pointer is on it.
bool Widgets::pill_button(std::string_view label, bool primary, const theme::Palette& palette, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  if (enabled && action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  const std::array<float, 2> size = pill_size(text);
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = ImGui::InvisibleButton(text.c_str(), ImVec2(size[0], size[1]));
  if (!enabled) ImGui::EndDisabled();
  const bool hovered = enabled && ImGui::IsItemHovered();
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // Half the height, which makes both ends semicircles.
  const float radius = ui_scale::px(kPillHeight) / 2;
  if (primary) {
    list.AddRectFilled(min, max, shade(hovered ? palette.accent_strong : palette.accent, enabled), radius);
  } else {
    list.AddRectFilled(min, max, shade(hovered ? palette.hover_fill : palette.raised_fill, enabled), radius);
    list.AddRect(min, max, shade(palette.border, enabled), radius, 0, ui_scale::px(1.2f));
  }
  const std::string shown = drawable(shown_part(text));
  const ImVec2 extent = text_size(theme::medium(kPillText), shown);
  // Rounded to whole pixels so that the text stays sharp; the vertical middle can fall between
  // two.
  draw_text(ImVec2(std::round(min.x + ui_scale::px(kPillPadding)), std::round((min.y + max.y - extent.y) / 2)),
            theme::medium(kPillText), shade(primary ? theme::Colour{255, 255, 255, 255} : palette.text, enabled),
            shown);
  return clickable(id, "Button", std::string(shown_part(text)), enabled, pressed);
}

float Widgets::flat_height() { return ui_scale::px(kFlatHeight); }

// The width icon_text_button will take: a label 50 wide gives 30 + 50 + 8 = 88 with an icon and 8
// + 50 + 8 = 66 without, at a scale of 1.
float Widgets::icon_text_width(std::string_view icon, std::string_view label) {
  const float left = ui_scale::px(paints_icon(icon) ? kFlatLabel : kFlatPadding);
  return left + text_size(theme::medium(kFlatText), drawable(shown_part(label))).x + ui_scale::px(kFlatPadding);
}

bool Widgets::icon_text_button(std::string_view icon, std::string_view label, const theme::Palette& palette,
                               bool enabled, bool open, std::string_view hover) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  if (enabled && action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  const theme::Font font = theme::medium(kFlatText);
  const std::string shown = drawable(shown_part(text));
  const ImVec2 extent = text_size(font, shown);
  const bool painted = paints_icon(icon);
  const float left = ui_scale::px(painted ? kFlatLabel : kFlatPadding);
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = ImGui::InvisibleButton(text.c_str(), ImVec2(icon_text_width(icon, label), flat_height()));
  if (!enabled) ImGui::EndDisabled();
  // Still counts as hovered while a popup blocks the window, so the button keeps responding to the
  // pointer while its own menu is open.
  const bool hovered = enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // The fill also stays while open is set, which ties the button to what it opened.
  if (hovered || open) list.AddRectFilled(min, max, theme::packed(palette.hover_fill), ui_scale::px(kFlatCorner));
  if (painted) {
    const float box = ui_scale::px(kFlatIconBox);
    // Centres the icon's box: in a height of 30, a box of 18 starts 6 below the top.
    const float top = (min.y + max.y - box) / 2;
    const float at = min.x + ui_scale::px(kFlatIconAt);
    icons::paint(list, {at, top, at + box, top + box}, icon, std::round(ui_scale::px(kFlatIcon)),
                 shade(palette.text, enabled));
  }
  draw_text(ImVec2(std::round(min.x + left), std::round((min.y + max.y - extent.y) / 2)), font,
            shade(palette.text, enabled), shown);
  return clickable(id, "Button", std::string(shown_part(text)), enabled, pressed, hover);
}

// Needs the same selected flag the tab will be drawn with, since the two faces measure
// differently.
float Widgets::underline_tab_width(std::string_view label, bool selected) {
  return text_size(tab_font(selected), drawable(shown_part(label))).x + 2 * ui_scale::px(kTabPadding);
}

bool Widgets::underline_tab(std::string_view label, bool selected, const theme::Palette& palette) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  const std::string shown = drawable(shown_part(text));
  const theme::Font font = tab_font(selected);
  const ImVec2 extent = text_size(font, shown);
  const bool pressed =
      ImGui::InvisibleButton(text.c_str(), ImVec2(extent.x + 2 * ui_scale::px(kTabPadding), ui_scale::px(kTabHeight)));
  const bool hovered = ImGui::IsItemHovered();
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  draw_text(ImVec2(std::round(min.x + ui_scale::px(kTabPadding)), std::round((min.y + max.y - extent.y) / 2)), font,
            theme::packed(selected || hovered ? palette.text : palette.text_muted), shown);
  // The underline lies inside the tab's own rectangle, in its lowest 2 points, so selecting a tab
  // does not change its height.
  if (selected)
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(min.x, max.y - ui_scale::px(2)), max,
                                              theme::packed(palette.accent));
  const bool clicked = clickable(id, "Tab", std::string(shown_part(text)), true, pressed);
  // The node exists only after clickable has run, so the selection is set here and not before.
  tree_.nodes[id].selected = selected;
  return clicked;
}

// Takes the untranslated title and translates it itself; the capitals made from it are shown,
// recorded and used for the id.
void Widgets::section_heading(std::string_view title, const theme::Palette& palette) {
  std::string upper(i18n::tr(title));
  // Letters past ASCII keep their case: the toolkit has no case tables.
  for (char& c : upper) {
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(10)));
  // The starting point has to be taken before the drawing, as draw_text leaves the cursor where it
  // is.
  ImVec2 at = ImGui::GetCursorScreenPos();
  const float start = at.x;
  const ImU32 colour = theme::packed(palette.text_secondary);
  const std::string shown = drawable(upper);
  const theme::Font font = theme::semibold(kHeadingText);
  // Drawn letter by letter because the toolkit's text call has no letter spacing. Each step takes
  // a whole UTF-8 character, so a letter of several bytes is not split.
  for (std::size_t c = 0; c < shown.size();) {
    const std::string_view letter = std::string_view(shown).substr(c, base::utf8::read(shown, c).length);
    draw_text(at, font, colour, letter);
    at.x += text_size(font, letter).x + ui_scale::px(kHeadingSpacing);
    c += letter.size();
  }
  // Reserves the space the letters were painted into, and has to come before add, which takes this
  // item's rectangle for the heading.
  ImGui::Dummy(ImVec2(at.x - start, ui_scale::px(kHeadingText)));
  add(ImGui::GetID(("##heading:" + upper).c_str()), "Label").label = upper;
  ImGui::Dummy(ImVec2(0, ui_scale::px(2)));
}

void Widgets::fitted_label(std::string_view text, std::array<float, 2> box, float size, const theme::Colour& colour) {
  fitted_label(text, box, theme::Font{ImGui::GetFont(), size}, colour);
}

// Draws the text on one line within a fixed box and returns whether it had to be shortened.
// keep_end chooses which side survives.
bool Widgets::fitted_label(std::string_view text, std::array<float, 2> box, const theme::Font& font,
                           const theme::Colour& colour, bool keep_end) {
  const std::string whole(text), drawn = drawable(whole);
  const auto measure = [&font](std::string_view t) { return text_size(font, t).x; };
  const std::string shown = keep_end ? fit_end_to_width(drawn, box[0], ellipsis(), measure)
                                     : fit_to_width(drawn, box[0], ellipsis(), measure);
  // Taken before the Dummy, which moves the cursor on.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(box[0], box[1]));
  const ImVec2 extent = text_size(font, shown);
  draw_text(ImVec2(at.x, std::round(at.y + (box[1] - extent.y) / 2)), font, theme::packed(colour), shown);
  // Compared with the text as given, while the result compares with the drawable form. A "Save…"
  // shown as "Save..." thus offers its tooltip and still returns false, since nothing was cut.
  if (shown != whole && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", whole.c_str());
  add(ImGui::GetID(("##label:" + whole).c_str()), "Label").label = whole;
  return shown != drawn;
}

// Runs one frame of a single-line field. text changes only in a frame in which the toolkit reports
// an edit, and the returned keys tell how an edit ended.
TextFieldKeys Widgets::text_input(std::string_view label, std::string& text, bool password, std::string_view hint,
                                  TextFieldStyle style) {
  const std::string name(label);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  if (style.take_focus || action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  // The field edits a copy that grows as it is typed into, so a long text
  // (a document title of any length) is never cut short by editing it.
  std::string buffer = text;
  // The toolkit needs a terminated string, which a view does not promise.
  const std::string hint_text(hint);
  if (style.frameless) {
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    // Without a frame the text starts at the field's very edge; the vertical padding stays, so the
    // height remains that of the other fields.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, ImGui::GetStyle().FramePadding.y));
  }
  if (style.width > 0) ImGui::SetNextItemWidth(style.width);
  EditedText edited{&buffer, style.max_chars};
  // The size passed counts the terminator, hence capacity plus one. Once typing needs more, the
  // toolkit asks grow_text for room.
  if (ImGui::InputTextWithHint(name.c_str(), hint_text.c_str(), buffer.data(), buffer.capacity() + 1,
                               edit_flags(style.max_chars) | (password ? ImGuiInputTextFlags_Password : 0) |
                                   (style.select_all ? ImGuiInputTextFlags_AutoSelectAll : 0),
                               grow_text, &edited)) {
    text = buffer;
  }
  if (style.frameless) {
    // Two variables and one colour, as pushed above under the same condition.
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
  }
  const bool editing = ImGui::IsItemActive();
  // True for the one frame in which the field stops being active, which is why ended, entered and
  // escaped are reported once per edit.
  const bool ended = ImGui::IsItemDeactivated();
  TextFieldKeys keys;
  keys.ended = ended;
  // Separates finishing with Enter from leaving the field by a click elsewhere or by Tab: those
  // set ended alone.
  keys.entered = ended && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
  // Escape itself deactivates the field, so the frame in which it ended has to count along with
  // those still being edited.
  keys.escaped = (editing || ended) && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
  a11y::Node& node = add(id, "TextInput");
  node.label = style.name.empty() ? name.substr(0, name.find("##")) : std::string(style.name);
  name_from_row(node, hint_text);
  node.focusable = true;
  // What is typed into a password field stays out of the accessibility tree.
  if (!password) node.value = text;
  if (ImGui::IsItemFocused() || editing) tree_.focus = id;
  return keys;
}

// Changes value in place, from the mouse through the toolkit or from an automation click below,
// and returns whether it did so.
bool Widgets::checkbox(std::string_view label, bool& value, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  if (!enabled) ImGui::BeginDisabled();
  bool changed = ImGui::Checkbox(text.c_str(), &value);
  if (!enabled) ImGui::EndDisabled();
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) {
    value = !value;
    changed = true;
  }
  a11y::Node& node = add(id, "CheckBox");
  node.label = text.substr(0, text.find("##"));
  // The box's own text can name an unlabelled field that follows in the same row.
  keep_row_label(node);
  node.value = value ? "true" : "false";
  node.disabled = !enabled;
  node.clickable = true;
  return changed && enabled;
}

// Does not change the selection: the caller reacts to the result and passes the new state in the
// next frame.
bool Widgets::radio(std::string_view label, bool selected, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  if (!enabled) ImGui::BeginDisabled();
  bool clicked = ImGui::RadioButton(text.c_str(), selected);
  if (!enabled) ImGui::EndDisabled();
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) clicked = true;
  a11y::Node& node = add(id, "RadioButton");
  node.label = text.substr(0, text.find("##"));
  keep_row_label(node);
  // The state passed in, so a click in this frame shows in the tree only from the next one.
  node.value = selected ? "true" : "false";
  node.disabled = !enabled;
  node.clickable = true;
  return clicked && enabled;
}

void Widgets::paint_closed_combo(ImDrawList& list, std::array<float, 4> frame, const std::string& shown) const {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float side = frame[3] - frame[1];
  // The chevron gets a square at the right end: a frame 200 by 28 puts it at 172. The max keeps it
  // inside a box narrower than it is high.
  const float chevron_at = std::max(frame[0], frame[2] - side);
  // Long text is cut off where the chevron begins instead of running beneath it.
  const ImVec4 clip(frame[0], frame[1], chevron_at, frame[3]);
  list.AddText(ImGui::GetFont(), ImGui::GetFontSize(),
               ImVec2(frame[0] + style.FramePadding.x, frame[1] + style.FramePadding.y),
               ImGui::GetColorU32(ImGuiCol_Text), shown.data(), shown.data() + shown.size(), 0, &clip);
  // GetColorU32 applies the style's current alpha to the packed colour, so the chevron fades along
  // with a disabled combo.
  icons::paint(list, {chevron_at, frame[1], frame[2], frame[3]}, "chevron-down",
               std::round(ImGui::GetFontSize() * kTextIcon), ImGui::GetColorU32(theme::packed(palette_->text_muted)));
}

// Returns true only when a different entry was chosen. note is a muted line at the top of the open
// list, name replaces the label in the tree, and closed replaces the text of the closed box.
bool Widgets::combo(std::string_view label, std::span<const std::string> items, std::size_t& index, float width,
                    std::string_view note, std::string_view name, std::string_view closed) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  // The text given for the closed box wins, then the current entry. An index past the end shows an
  // empty box, so a caller can use one to mean no choice.
  const std::string shown = !closed.empty() ? std::string(closed) : index < items.size() ? items[index] : std::string();
  bool picked = false;
  // A click action opens the list, whose entries automation then picks.
  if (action_for(id, shell::WidgetActionKind::Click)) ImGui::OpenPopupEx(ImHashStr("##ComboPopup", 0, id));
  ImGui::SetNextItemWidth(width);
  // The box's own face is drawn here, into the window it stands in (an
  // open list is a window of its own): its text, then the icon set's
  // chevron in place of the toolkit's filled triangle on a button block.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Worked out before BeginCombo, while the width set for the next item is still in force.
  const std::array<float, 4> frame{at.x, at.y, at.x + ImGui::CalcItemWidth(), at.y + ImGui::GetFrameHeight()};
  // Fetched before BeginCombo too: with the list open, the current window is the popup, and the
  // face would be painted there.
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const bool open = ImGui::BeginCombo(text.c_str(), "", ImGuiComboFlags_NoArrowButton);
  // Taken before the entries are submitted, as each of them becomes the last item in turn.
  const std::array<float, 4> box = last_item_rect();
  paint_closed_combo(list, frame, drawable(shown));
  if (open) {
    if (!note.empty()) ImGui::TextDisabled("%s", drawable(note).c_str());
    for (std::size_t item = 0; item < items.size(); ++item) {
      // The entry's position goes into its id, so that two entries with the same text stay apart.
      ImGui::PushID(static_cast<int>(item));
      const a11y::NodeId entry = ImGui::GetID("##option");
      // The Selectable is an argument and therefore submitted before clickable's body runs, which
      // then finds it as the last item.
      const bool chosen = clickable(entry, "Option", items[item], true,
                                    ImGui::Selectable(toolkit_label(items[item]).c_str(), item == index));
      tree_.nodes[entry].selected = item == index;
      if (chosen) {
        // Choosing the entry that is already current closes the list but does not count as a
        // change.
        if (item != index) picked = true;
        index = item;
        ImGui::CloseCurrentPopup();
      }
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  a11y::Node& node = add(id, "ComboBox");
  // add took the last item's rectangle, which can now be an entry of the list, so the one saved
  // earlier is put back.
  node.rect = box;
  node.label = name.empty() ? text.substr(0, text.find("##")) : std::string(name);
  name_from_row(node);
  // Right after a pick the new entry is reported, even if closed still holds the caller's text for
  // the old one.
  node.value = picked || closed.empty() ? (index < items.size() ? items[index] : std::string()) : shown;
  node.clickable = true;
  return picked;
}

// Edits a copy and takes it over only when it is finite and the field enabled, kept within min and
// max: with 0 to 100, typing 250 gives 100.
bool Widgets::number(std::string_view label, double& value, double min, double max, float width, bool enabled,
                     std::string_view name) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  ImGui::SetNextItemWidth(width);
  if (!enabled) ImGui::BeginDisabled();
  double edited = value;
  // Steps of 0 leave out the plus and minus buttons.
  const bool changed = ImGui::InputDouble(text.c_str(), &edited, 0, 0, "%g");
  if (!enabled) ImGui::EndDisabled();
  a11y::Node& node = add(id, "NumberInput");
  node.label = name.empty() ? text.substr(0, text.find("##")) : std::string(name);
  name_from_row(node);
  node.disabled = !enabled;
  node.focusable = true;
  if (!changed || !enabled || !std::isfinite(edited)) {
    // The node still gets the unchanged value, so the tree shows a number whether or not there was
    // an edit. to_string writes six decimals: 2.5 is recorded as "2.500000".
    node.value = std::to_string(value);
    return false;
  }
  value = std::clamp(edited, min, max);
  node.value = std::to_string(value);
  return true;
}

void Widgets::label(std::string_view text) {
  const std::string copy(text);
  // Unformatted, so a percent sign in the text is shown and not read as a format.
  ImGui::TextUnformatted(drawable(copy).c_str());
  const a11y::NodeId id = ImGui::GetID(("##label:" + copy).c_str());
  a11y::Node& node = add(id, "Label");
  node.label = copy;
  // Makes this label the name for unlabelled fields that follow in its row.
  keep_row_label(node);
}

void Widgets::field_label(std::string_view text) {
  // Lowers the text by the frame padding so that it lines up with the text inside a field on the
  // same line; it has to come before the text.
  ImGui::AlignTextToFramePadding();
  label(text);
}

float Widgets::label_width(std::string_view text) {
  const std::string shown = drawable(text);
  return ImGui::CalcTextSize(shown.data(), shown.data() + shown.size()).x;
}

// Records an image painted elsewhere. No item is submitted here, so the rectangle given replaces
// the one add took.
void Widgets::picture(std::string_view label, std::array<float, 4> rect) {
  const std::string text(label);
  a11y::Node& node = add(ImGui::GetID(("##image:" + text).c_str()), "Image");
  node.label = text;
  node.rect = rect;
}

// Puts something the caller paints and handles itself into the tree. The result covers automation
// clicks only; mouse clicks on rect remain the caller's to detect.
bool Widgets::owned_item(std::string_view key, std::string_view role, std::string_view label, std::array<float, 4> rect,
                         std::optional<bool> selected) {
  const a11y::NodeId id = ImGui::GetID(("##owned:" + std::string(key)).c_str());
  a11y::Node& node = add(id, std::string(role));
  node.label = std::string(label);
  node.rect = rect;
  node.clickable = true;
  node.selected = selected;
  return action_for(id, shell::WidgetActionKind::Click);
}

bool Widgets::owned_toggle(std::string_view key, std::string_view label, std::array<float, 4> rect, bool on) {
  const bool clicked = owned_item(key, "CheckBox", label, rect);
  // Hashes the same prefix and key as owned_item, so it reaches the node just added. This works
  // only within the same toolkit id scope.
  tree_.nodes[ImGui::GetID(("##owned:" + std::string(key)).c_str())].toggled = on ? "true" : "false";
  return clicked;
}

// Goes with an owned_item of the same key: alone it would make a node without a role or rectangle
// and with no place under the root.
bool Widgets::owned_focus(std::string_view key, bool focused) {
  const a11y::NodeId id = ImGui::GetID(("##owned:" + std::string(key)).c_str());
  tree_.nodes[id].focusable = true;
  if (focused) tree_.focus = id;
  return action_for(id, shell::WidgetActionKind::Focus);
}

// Lays an invisible button over rect and reports what the mouse does there, leaving the layout
// cursor where it was. Gestures such as dragging are for the caller to work out from the fields.
Widgets::Sense Widgets::sensing_area(std::string_view label, std::array<float, 4> rect, bool overlappable) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  const ImVec2 restore = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(rect[0], rect[1]));
  // The toolkit does not accept an invisible button of zero size, so an empty or inverted
  // rectangle still gets a side of 1.
  const ImVec2 size(std::max(rect[2] - rect[0], 1.0f), std::max(rect[3] - rect[1], 1.0f));
  Sense sense;
  ImGuiButtonFlags flags = ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight;
  if (overlappable) flags |= ImGuiButtonFlags_AllowItemOverlap;
  sense.released = ImGui::InvisibleButton(text.c_str(), size, flags);
  // With the flag above, lets items submitted later on the same spot take the pointer from this
  // area.
  if (overlappable) ImGui::SetItemAllowOverlap();
  const ImGuiIO& io = ImGui::GetIO();
  // A right click also "presses" the area; only the primary button counts.
  if (sense.released && !io.MouseReleased[0]) sense.released = false;
  sense.hovered = ImGui::IsItemHovered();
  // The area can also be active through the right button, so the left one is checked separately.
  sense.held = ImGui::IsItemActive() && io.MouseDown[0];
  sense.secondary_clicked = ImGui::IsItemClicked(ImGuiMouseButton_Right);
  const float threshold = io.MouseDragThreshold;
  // Both sides are squared, which saves a root: with a threshold of 6, a press counts as moved
  // once it has strayed 36 in squared distance. The maximum is used, so coming back to the start
  // does not undo it.
  sense.moved = io.MouseDragMaxDistanceSqr[0] >= threshold * threshold;
  // The length of the last run of clicks: 2 after a double click.
  sense.clicks = io.MouseClickedLastCount[0];
  sense.pointer = {io.MousePos.x, io.MousePos.y};
  sense.press_origin = {io.MouseClickedPos[0].x, io.MouseClickedPos[0].y};
  sense.shift = io.KeyShift;
  sense.alt = io.KeyAlt;
  add(id, "Canvas").label = text.substr(0, text.find("##"));
  // The area only overlays what is drawn there, so the layout goes on from the old position.
  ImGui::SetCursorScreenPos(restore);
  return sense;
}

Widgets::Sense Widgets::acting_area(std::string_view label, std::array<float, 4> rect, std::string_view role,
                                    bool overlappable) {
  Sense sense = sensing_area(label, rect, overlappable);
  const a11y::NodeId id = ImGui::GetID(std::string(label).c_str());
  a11y::Node& node = tree_.nodes[id];
  // sensing_area has recorded the node as a plain canvas; the role is replaced so that automation
  // sees something it can press.
  node.role = std::string(role);
  node.clickable = true;
  // An automation click is presented as a single click without a drag. pointer and press_origin
  // keep the real mouse's positions, so the caller should not take a place from them in that case.
  if (action_for(id, shell::WidgetActionKind::Click)) {
    sense.released = true;
    sense.moved = false;
    sense.clicks = 1;
  }
  return sense;
}

Widgets::Sense Widgets::check_area(std::string_view label, std::array<float, 4> rect, bool on) {
  // Overlappable, so that controls laid on top of the area can still be reached.
  Sense sense = acting_area(label, rect, "CheckBox", true);
  tree_.nodes[ImGui::GetID(std::string(label).c_str())].toggled = on ? "true" : "false";
  return sense;
}

bool Widgets::icon_button(std::string_view icon, std::string_view tooltip, bool enabled, float width, float height,
                          bool selected) {
  // Icon and tooltip together form the name, so two buttons with the same icon stay apart as long
  // as their tooltips differ.
  const std::string name = std::string(icon) + "##" + std::string(tooltip);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  const IconFace face = icon_face(icon, tooltip);
  if (!enabled) ImGui::BeginDisabled();
  // A height of 0 or less means the frame height of the text buttons beside it.
  const float side = height > 0 ? height : ImGui::GetFrameHeight();
  // A painted icon needs just a square; a text face needs its own width plus padding. The caller's
  // width is a minimum, never a limit.
  const float fit =
      face.painted ? side : ImGui::CalcTextSize(face.text.c_str()).x + ImGui::GetStyle().FramePadding.x * 2;
  // The id stays the icon's and the tooltip's whatever is shown.
  // An icon on a bar or panel reads as a button by its hover, as toolbar
  // buttons do, rather than as a filled box among the texts.
  const auto colour = [](const theme::Colour& c) {
    return ImVec4(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f);
  };
  // Only a selected button has a fill at rest.
  ImGui::PushStyleColor(ImGuiCol_Button, selected ? colour(palette_->border) : ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colour(palette_->hover_fill));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, colour(palette_->border));
  const bool pressed = ImGui::Button((face.text + "###" + name).c_str(), ImVec2(std::max(width, fit), side));
  ImGui::PopStyleColor(3);
  // Still inside the disabled section, so that the text colour fetched here carries the toolkit's
  // fading into the icon.
  if (face.painted) {
    const std::array<float, 4> box = last_item_rect();
    icons::paint(*ImGui::GetWindowDrawList(), box, icon, std::round(ImGui::GetFontSize() * kTextIcon),
                 ImGui::GetColorU32(ImGuiCol_Text));
  }
  if (!enabled) ImGui::EndDisabled();
  const std::string hover(tooltip);
  // Shown on a disabled button too, where the name matters just as much. The tooltip is set here
  // and not through clickable, which is therefore given no hover text.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", hover.c_str());
  const bool clicked = clickable(id, "Button", hover, enabled, pressed);
  if (selected) tree_.nodes[id].selected = true;
  return clicked;
}

// An empty colour has an alpha of 0, which tool_button takes as nothing to draw: idle buttons have
// no fill, and a border width of 0 leaves out the outline.
IconButtonStyle tool_button_style(const theme::Palette& palette) {
  IconButtonStyle style;
  style.idle = {0, {}, {}, palette.text};
  style.hovered = {0, {}, palette.hover_fill, palette.text};
  style.pressed = style.hovered;
  style.selected = {0, {}, palette.accent, {255, 255, 255, 255}};
  style.focus = palette.accent;
  style.menu_mark = palette.text_muted;
  return style;
}

// The first match wins, so a selected button keeps its look while hovered or pressed. The result
// refers into style, which has to outlive its use.
const StateColors& state_colors(const IconButtonStyle& style, bool selected, bool pressed, bool hovered) {
  if (selected) return style.selected;
  if (pressed) return style.pressed;
  if (hovered) return style.hovered;
  return style.idle;
}

// False for NaN and infinity as well as for zero, negative and very large sides, so that a broken
// layout does not reach the toolkit as a button size.
bool usable_side(float side) { return std::isfinite(side) && side > 0 && side <= 4096; }

// Limits a stroke to half the shorter side, where opposite edges meet: a width of 8 in a box 20 by
// 10 becomes 5. Zero, negative and non-finite widths give 0, which callers take as no stroke.
float stroke_width(float width, std::array<float, 4> box) {
  if (!std::isfinite(width) || width <= 0) return 0;
  return std::min(width, std::min(box[2] - box[0], box[3] - box[1]) / 2);
}

GapShape gap_shape(std::array<float, 2> centre, float span) {
  // A square of its own, whatever the gap's height, so the pointer finds
  // it only at the button and not all along the gap.
  const float half = ui_scale::px(11), line = ui_scale::px(1.5f);
  const auto [x, y] = centre;
  // A centre of 100, 50 and a span of 40 at a scale of 1 give a hit square from 89, 39 to 111, 61
  // and a line from 98.5, 30 to 101.5, 70.
  return {{x - half, y - half, x + half, y + half},
          {x - line, y - span / 2, x + line, y + span / 2},
          ui_scale::px(9),
          ui_scale::px(4)};
}

Widgets::ToolPress Widgets::tool_button(std::string_view icon, std::string_view tooltip, bool selected, bool has_menu,
                                        float size, const theme::Palette& palette) {
  // The style built here is a temporary that lives until the call returns, long enough for the
  // reference the other overload keeps to it.
  return tool_button(icon, tooltip, selected, has_menu, size, tool_button_style(palette));
}

Widgets::ToolPress Widgets::tool_button(std::string_view icon, std::string_view tooltip, bool selected, bool has_menu,
                                        float size, const IconButtonStyle& style) {
  const std::string name = std::string(icon) + "##" + std::string(tooltip);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  const std::string hover(tooltip);
  ToolPress press;
  if (!usable_side(size)) {
    // Recorded, so that automation finds it greyed rather than missing,
    // as a point where it would have been.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // No toolkit item is submitted on this path, so the rectangle add takes belongs to an earlier
    // one and is replaced on the next line.
    clickable(id, "Button", hover, false, false);
    tree_.nodes[id].rect = std::array<float, 4>{at.x, at.y, at.x, at.y};
    return press;
  }
  // The button answers to both mouse buttons; the one released decides whether the press counts as
  // primary or secondary.
  if (ImGui::InvisibleButton(name.c_str(), ImVec2(size, size),
                             ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight)) {
    (ImGui::IsMouseReleased(ImGuiMouseButton_Right) ? press.secondary : press.primary) = true;
  }
  const bool hovered = ImGui::IsItemHovered();
  // Only the left button gives the pressed look, although the right one also makes the item
  // active.
  const bool held = ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left);
  // Focus is shown only while the toolkit window, or a window of the same tree, has it; otherwise
  // a ring would remain on an item of an inactive window.
  const bool focused = ImGui::IsItemFocused() && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  const std::array<float, 4> box{min.x, min.y, max.x, max.y};
  const StateColors& look = state_colors(style, selected, held, hovered);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const float radius = ui_scale::px(style.corner_radius);
  if (look.fill[3] != 0) list.AddRectFilled(min, max, theme::packed(look.fill), radius);
  if (const float border = stroke_width(ui_scale::px(look.border_width), box); border > 0 && look.border[3] != 0) {
    // A stroke is centred on its path, so the path moves in by half the width and the border stays
    // within the button.
    const float in = border / 2;
    list.AddRect(ImVec2(min.x + in, min.y + in), ImVec2(max.x - in, max.y - in), theme::packed(look.border), radius, 0,
                 border);
  }
  const ImU32 ink = theme::packed(look.icon);
  const IconFace face = icon_face(icon, tooltip);
  if (face.painted) {
    icons::paint(list, box, icon, std::round(size * kIconShare), ink);
  } else {
    // A label in a square: as much of it as fits.
    const theme::Font font = theme::proportional(kToolText);
    // 4 points less than the button's width, which leaves a small margin on each side.
    const std::string shown = fit_to_width(drawable(face.text), max.x - min.x - ui_scale::px(4), ellipsis(),
                                           [&](std::string_view text) { return text_size(font, text).x; });
    const ImVec2 extent = text_size(font, shown);
    draw_text(ImVec2(std::round((min.x + max.x - extent.x) / 2), std::round((min.y + max.y - extent.y) / 2)), font, ink,
              shown);
  }
  // A small triangle in the lower right corner marks a button with a menu. On a selected button it
  // takes the icon's colour, to stand out from that fill.
  if (has_menu) {
    const float p4 = ui_scale::px(4), p9 = ui_scale::px(9);
    list.AddTriangleFilled(ImVec2(max.x - p4, max.y - p4), ImVec2(max.x - p9, max.y - p4),
                           ImVec2(max.x - p4, max.y - p9), selected ? ink : theme::packed(style.menu_mark));
  }
  // The ring sits inside, 2 points in from the edge.
  const float inset = ui_scale::px(2);
  const std::array<float, 4> ring{min.x + inset, min.y + inset, max.x - inset, max.y - inset};
  // The ring is left out when the button is no wider or higher than the two insets together, since
  // the inner box would then be empty or inverted.
  if (const float width = stroke_width(ui_scale::px(style.focus_width), ring);
      focused && max.x - min.x > ui_scale::px(4) && max.y - min.y > ui_scale::px(4) && width > 0) {
    const float in = width / 2;
    list.AddRect(ImVec2(ring[0] + in, ring[1] + in), ImVec2(ring[2] - in, ring[3] - in), theme::packed(style.focus),
                 radius, 0, width);
  }
  if (hovered) ImGui::SetTooltip("%s", hover.c_str());
  // An automation click joins the primary press here; the secondary one comes from the mouse
  // alone.
  press.primary = clickable(id, "Button", hover, true, press.primary);
  tree_.nodes[id].selected = selected;
  return press;
}

// Centres the wrapped text vertically on at[1] and reserves no space, so the layout does not move;
// paragraph adds that part.
void Widgets::wrapped_label(std::string_view text, std::array<float, 2> at, float wrap_width,
                            const theme::Colour& colour) {
  const std::string copy(text);
  const std::string shown = drawable(copy);
  // The toolkit does not wrap at a width of 0, so a negative width ends up as one long line.
  const float wrap = std::max(wrap_width, 0.0f);
  const ImVec2 extent = ImGui::CalcTextSize(shown.c_str(), nullptr, false, wrap);
  const ImVec2 top_left(at[0], std::round(at[1] - extent.y / 2));
  ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), top_left, theme::packed(colour),
                                      shown.c_str(), nullptr, wrap);
  a11y::Node& node = add(ImGui::GetID(("##label:" + copy).c_str()), "Label");
  node.label = copy;
  // No item was submitted for the text, so its place is worked out here from the measured size.
  node.rect = std::array<float, 4>{top_left.x, top_left.y, top_left.x + extent.x, top_left.y + extent.y};
}

void Widgets::paragraph(std::string_view text, float wrap_width, const theme::Colour& colour) {
  const float wrap = std::max(wrap_width, 0.0f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 extent = ImGui::CalcTextSize(drawable(text).c_str(), nullptr, false, wrap);
  // wrapped_label expects the vertical middle: with the cursor at 100 and a text 40 high it gets
  // 120 and subtracts 20 again, so the text starts at the cursor.
  wrapped_label(text, {at.x, at.y + extent.y / 2}, wrap, colour);
  // Reserves the painted height, so that what follows starts below the paragraph.
  ImGui::Dummy(ImVec2(wrap, extent.y));
}

// shown is what is drawn and value what the tree reports, so a fill that moves smoothly does not
// blur the real progress for automation.
void Widgets::progress_bar(std::string_view label, float shown, float value, std::array<float, 2> size,
                           const theme::Colour& track, const theme::Colour& fill) {
  // Anything outside 0 to 1 is held at the nearer end, and NaN or infinity counts as no progress.
  const auto held = [](float fraction) { return std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f; };
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(("##progress:" + text).c_str());
  ImGui::Dummy(ImVec2(size[0], size[1]));
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const float radius = size[1] / 2;
  list.AddRectFilled(min, max, theme::packed(track), radius);
  const float filled = size[0] * held(shown);
  // Narrower than half a point, the rounded fill would be a smudge.
  if (filled > 0.5f) list.AddRectFilled(min, ImVec2(min.x + filled, max.y), theme::packed(fill), radius);
  a11y::Node& node = add(id, "ProgressBar");
  node.label = text;
  // A whole percentage, rounded to the nearest: 0.426 is reported as "43".
  node.value = std::to_string(static_cast<int>(std::lround(held(value) * 100)));
  node.rect = last_item_rect();
}

bool Widgets::menu_row(std::string_view label, bool checked, const theme::Palette& palette) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  // A fixed size, so rows line up whatever their labels; the label is not shortened to fit.
  const bool pressed = ImGui::InvisibleButton(text.c_str(), ImVec2(ui_scale::px(kRowWidth), ui_scale::px(kRowHeight)));
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (ImGui::IsItemHovered()) list.AddRectFilled(min, max, theme::packed(palette.hover_fill), ui_scale::px(4));
  const std::string shown = drawable(shown_part(text));
  const ImVec2 extent = text_size(theme::proportional(kToolText), shown);
  draw_text(ImVec2(std::round(min.x + ui_scale::px(kRowLabel)), std::round((min.y + max.y - extent.y) / 2)),
            theme::proportional(kToolText), theme::packed(palette.text), shown);
  if (checked) {
    // A check mark drawn as two strokes: the font has no such glyph.
    const float left = max.x - ui_scale::px(24), top = min.y + ui_scale::px(7), side = ui_scale::px(14);
    // Three points given as shares of a square: down to the lowest point, then up to the right.
    const ImVec2 points[] = {ImVec2(left + side * 0.15f, top + side * 0.55f),
                             ImVec2(left + side * 0.4f, top + side * 0.8f),
                             ImVec2(left + side * 0.85f, top + side * 0.2f)};
    list.AddPolyline(points, 3, theme::packed(palette.accent), 0, ui_scale::px(2));
  }
  const bool clicked = clickable(id, "Button", std::string(shown_part(text)), true, pressed);
  tree_.nodes[id].selected = checked;
  return clicked;
}

// Left to the toolkit's own menu entry, whose columns line up icons, labels and shortcuts. The
// check mark is also recorded as the node's selected state.
bool Widgets::menu_item(std::string_view label, std::string_view shortcut, bool enabled, bool checked,
                        std::string_view icon) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  const std::string keys(shortcut);
  // The icon is a glyph of the interface face, drawn in the menu's icon
  // column so that every label of the menu starts at one edge.
  const std::optional<char32_t> glyph = icon.empty() || !icons::available() ? std::nullopt : icons::code(icon);
  // The toolkit takes the icon as text, so the code point is turned into UTF-8. An empty mark is
  // passed as null below.
  const std::string mark = glyph ? base::utf8::encode(*glyph) : std::string();
  const bool pressed = ImGui::MenuItemEx(toolkit_label(text).c_str(), mark.empty() ? nullptr : mark.c_str(),
                                         keys.empty() ? nullptr : keys.c_str(), checked, enabled);
  const bool chosen = clickable(id, "MenuItem", std::string(shown_part(text)), enabled, pressed);
  tree_.nodes[id].selected = checked;
  return chosen;
}

// The result tells whether the menu is open, and only then may the caller add entries and call
// end_submenu, as the toolkit requires of its begin and end pairs.
bool Widgets::submenu(std::string_view label, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  // An automation click opens the menu before BeginMenu checks for it, so its entries are already
  // there in the same frame. Because of this the result of clickable below is not needed.
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) ImGui::OpenPopup(text.c_str());
  const bool open = ImGui::BeginMenu(toolkit_label(text).c_str(), enabled);
  (void)clickable(id, "Menu", std::string(shown_part(text)), enabled, false);
  return open;
}

void Widgets::end_submenu() { ImGui::EndMenu(); }

// A row across the whole available width: icon and label on the left, secondary text at the right
// end. An unavailable row is only muted and still reports clicks, so the caller has to decide what
// one means.
bool Widgets::list_row(std::string_view label, std::string_view secondary, bool available, float height,
                       const theme::Palette& palette, std::string_view icon) {
  const std::string text(label);
  // The suffix keeps the row's id apart from that of another control with the same label.
  const std::string name = text + "##row";
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  const bool pressed = ImGui::InvisibleButton(name.c_str(), ImVec2(ImGui::GetContentRegionAvail().x, height));
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (ImGui::IsItemHovered()) list.AddRectFilled(min, max, theme::packed(palette.hover_fill), ui_scale::px(6));
  if (!icon.empty()) {
    const float box = ui_scale::px(kListIconBox);
    const float left = min.x + ui_scale::px(kListIconAt), top = (min.y + max.y - box) / 2;
    icons::paint(list, {left, top, left + box, top + box}, icon, std::round(ui_scale::px(kListIcon)),
                 theme::packed(available ? palette.text : palette.text_muted));
  }
  const theme::Font& font = theme::proportional(kListText);
  const std::string shown = drawable(text);
  const ImVec2 extent = text_size(font, shown);
  // The label starts at the same distance with or without an icon, so the rows of a mixed list
  // line up.
  draw_text(ImVec2(std::round(min.x + ui_scale::px(kListLabel)), std::round((min.y + max.y - extent.y) / 2)), font,
            theme::packed(available ? palette.text : palette.text_muted), shown);
  const std::string right = drawable(secondary);
  const theme::Font& small = theme::proportional(kListSecondary);
  const ImVec2 right_extent = text_size(small, right);
  // Aligned to the right: with the row ending at 400 and a text 50 wide, it starts at 340 at a
  // scale of 1.
  draw_text(ImVec2(std::round(max.x - ui_scale::px(kListEnd) - right_extent.x),
                   std::round((min.y + max.y - right_extent.y) / 2)),
            small, theme::packed(palette.text_muted), right);
  return clickable(id, "ListItem", text, true, pressed);
}

bool Widgets::swatch(std::string_view name, std::array<std::uint8_t, 3> colour, bool selected, bool enabled,
                     const theme::Palette& palette) {
  const std::string text = "##swatch-" + std::string(name);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  const float side = ui_scale::px(kSwatch);
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = ImGui::InvisibleButton(text.c_str(), ImVec2(side, side));
  if (!enabled) ImGui::EndDisabled();
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // Set by hand, as the colour is painted directly and the toolkit's own fading does not reach it.
  const ImU32 alpha = enabled ? 255 : 90;
  list.AddRectFilled(min, max, IM_COL32(colour[0], colour[1], colour[2], alpha), ui_scale::px(3));
  list.AddRect(min, max, theme::packed(palette.border), ui_scale::px(3));
  if (selected) {
    // The ring lies outside the swatch and reaches about 3 points past its edge, so neighbours
    // need at least that much space.
    const float ring = ui_scale::px(2);
    list.AddRect(ImVec2(min.x - ring, min.y - ring), ImVec2(max.x + ring, max.y + ring), theme::packed(palette.accent),
                 ui_scale::px(4), 0, ring);
  }
  const bool clicked = clickable(id, "Button", std::string(name), enabled, pressed);
  tree_.nodes[id].selected = selected;
  return clicked;
}

// Draws a round plus button between two items without taking part in the layout: the cursor is
// moved to the button and put back afterwards.
bool Widgets::gap_button(std::string_view key, std::string_view hover, std::array<float, 2> centre, float span,
                         const theme::Palette& palette) {
  const GapShape shape = gap_shape(centre, span);
  const std::string name = "##org-gap" + std::string(key);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  const ImVec2 restore = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(shape.hit[0], shape.hit[1]));
  const bool pressed =
      ImGui::InvisibleButton(name.c_str(), ImVec2(shape.hit[2] - shape.hit[0], shape.hit[3] - shape.hit[1]));
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 middle(centre[0], centre[1]);
  // Drawn before the circle, so that the line runs beneath the button.
  if (hovered) {
    // The line shows where the pages go.
    list.AddRectFilled(ImVec2(shape.line[0], shape.line[1]), ImVec2(shape.line[2], shape.line[3]),
                       theme::packed(palette.accent));
    ImGui::SetTooltip("%s", std::string(hover).c_str());
  }
  list.AddCircleFilled(middle, shape.radius, theme::packed(hovered ? palette.accent : palette.raised_fill));
  list.AddCircle(middle, shape.radius, theme::packed(hovered ? palette.accent : palette.border), 0, 1);
  const ImU32 plus = hovered ? IM_COL32_WHITE : theme::packed(palette.text_muted);
  list.AddLine(ImVec2(middle.x - shape.arm, middle.y), ImVec2(middle.x + shape.arm, middle.y), plus, 1.5f);
  list.AddLine(ImVec2(middle.x, middle.y - shape.arm), ImVec2(middle.x, middle.y + shape.arm), plus, 1.5f);
  ImGui::SetCursorScreenPos(restore);
  return clickable(id, "Button", std::string(hover), true, pressed);
}

// Shows a number that can be dragged or typed over. value changes only if the toolkit reports an
// edit, the field is enabled and the result is finite.
bool Widgets::drag_number(std::string_view label, double& value, const DragNumber& style, bool enabled) {
  const std::string id = "##" + std::string(label);
  const a11y::NodeId node_id = ImGui::GetID(id.c_str());
  // The value without trailing zeros, from which the number of decimals to display is counted:
  // 12.5 has one digit after the point and gives "%.1f", while 12 gives "%.0f".
  const std::string bare = number_text(value, style.decimals, {});
  const std::size_t point = bare.find('.');
  const std::size_t digits = point == std::string::npos ? 0 : bare.size() - point - 1;
  std::string suffix;
  // The suffix becomes part of a printf format, where a percent sign has to be doubled to be
  // shown.
  for (const char c : style.suffix) suffix += c == '%' ? std::string("%%") : std::string(1, c);
  // As many decimals as the value has, so that the value is not rounded to
  // what shows and 0.5 steps survive a whole number.
  const std::string format = "%." + std::to_string(digits) + "f" + suffix;
  ImGui::SetNextItemWidth(style.width);
  // A focus action opens it for typing, as Tab does.
  if (enabled && action_for(node_id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  double edited = value;
  if (!enabled) ImGui::BeginDisabled();
  // A click without a drag opens it for typing, as a number box does; the
  // toolkit's own way (a double click) is not one a user guesses.
  ImGuiIO& io = ImGui::GetIO();
  // The setting belongs to the whole toolkit, so it is switched on for this one widget and the
  // previous value is put back straight after.
  const bool click_types = std::exchange(io.ConfigDragClickToInputText, true);
  const bool changed =
      ImGui::DragScalar(id.c_str(), ImGuiDataType_Double, &edited, static_cast<float>(style.speed), &style.min,
                        &style.max, format.c_str(), ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoRoundToFormat);
  io.ConfigDragClickToInputText = click_types;
  if (!enabled) ImGui::EndDisabled();
  a11y::Node& node = add(node_id, "NumberInput");
  node.label = std::string(shown_part(label));
  name_from_row(node);
  node.disabled = !enabled;
  node.focusable = enabled;
  node.value = bare + std::string(style.suffix);
  if (!changed || !enabled || !std::isfinite(edited)) return false;
  value = std::clamp(edited, style.min, style.max);
  // Written again from the new value, so that the tree does not lag a frame behind.
  node.value = number_text(value, style.decimals, style.suffix);
  return true;
}

// The slider shows no number of its own: its format is empty, and shown goes only into the tree. A
// caller that wants the value visible has to draw it.
bool Widgets::slider(std::string_view label, float& value, float min, float max, float width, std::string_view shown) {
  const std::string id = "##slider-" + std::string(label);
  const a11y::NodeId node_id = ImGui::GetID(id.c_str());
  ImGui::SetNextItemWidth(width);
  // Moved as a copy, so that a result that is not finite never reaches the caller's value.
  float moved = value;
  const bool changed = ImGui::SliderFloat(id.c_str(), &moved, min, max, "", ImGuiSliderFlags_AlwaysClamp);
  a11y::Node& node = add(node_id, "Slider");
  node.label = std::string(label);
  node.value = std::string(shown);
  node.focusable = true;
  if (!changed || !std::isfinite(moved)) return false;
  value = std::clamp(moved, min, max);
  return true;
}

std::string number_text(double value, int decimals, std::string_view suffix) {
  // Large enough for the longest result: a double has up to 309 digits before the point, and sign,
  // point, 17 decimals and terminator bring that to 329.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 17), value);
  std::string out(text);
  // Only digits after a point are trimmed, so 100 with no decimals keeps its zeros. With two
  // decimals 2.5 goes from "2.50" to "2.5", and 3 goes from "3.00" to "3." and then loses the
  // point.
  if (out.find('.') != std::string::npos) {
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
  }
  // A small negative number can round to nothing: -0.001 with two decimals becomes "-0.00", is
  // trimmed to "-0" and shown as "0".
  if (out == "-0") out = "0";
  return out + std::string(suffix);
}

// Unlike text_input, it edits the caller's string directly, and grow_text resizes that very string
// while typing goes on.
bool Widgets::text_area(std::string_view label, std::string& text, std::array<float, 2> size, bool take_focus,
                        std::string_view hint, std::size_t max_chars, bool keeps_tab, std::string_view name_shown) {
  const std::string name(label);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  if (take_focus || action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  EditedText edited{&text, max_chars};
  const bool changed = ImGui::InputTextMultiline(
      name.c_str(), text.data(), text.capacity() + 1, ImVec2(size[0], size[1]),
      edit_flags(max_chars) | (keeps_tab ? ImGuiInputTextFlags_AllowTabInput : ImGuiInputTextFlags_None), grow_text,
      &edited);
  // The multi-line field takes no hint of its own, so the hint is painted over it at the place
  // where the text would start, and only while the field is empty and not being edited.
  if (text.empty() && !ImGui::IsItemActive() && !hint.empty()) {
    const ImVec2 at = ImGui::GetItemRectMin();
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const std::string shown = drawable(std::string(hint));
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + padding.x, at.y + padding.y),
                                        ImGui::GetColorU32(ImGuiCol_TextDisabled), shown.c_str());
  }
  a11y::Node& node = add(id, "TextInput");
  node.label = name_shown.empty() ? name.substr(0, name.find("##")) : std::string(name_shown);
  // An unlabelled area is named after its row and failing that after the hint.
  name_from_row(node, hint);
  node.focusable = true;
  node.value = text;
  if (ImGui::IsItemFocused() || ImGui::IsItemActive()) tree_.focus = id;
  return changed;
}

// Handles input, tooltip and tree entry only; the caller paints the face and uses the returned
// hover state for it.
Widgets::PaintedPress Widgets::painted_button(std::string_view key, std::string_view tooltip,
                                              std::array<float, 2> size) {
  const std::string name = "##painted-" + std::string(key);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  const bool pressed = ImGui::InvisibleButton(name.c_str(), ImVec2(size[0], size[1]));
  const bool hovered = ImGui::IsItemHovered();
  if (hovered) ImGui::SetTooltip("%s", std::string(tooltip).c_str());
  return {clickable(id, "Button", std::string(tooltip), true, pressed), hovered};
}

Widgets::PaintedPress Widgets::painted_row(std::string_view key, std::string_view label, std::string_view hover,
                                           std::array<float, 2> size, bool selected) {
  const std::string name = "##row-" + std::string(key);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  // A row squeezed to nothing still gets a side of 1, as the toolkit does not accept a size of
  // zero.
  const bool pressed = ImGui::InvisibleButton(name.c_str(), ImVec2(std::max(size[0], 1.0f), std::max(size[1], 1.0f)));
  const bool hovered = ImGui::IsItemHovered();
  const std::string hover_text(hover);
  // A row may come without a hover text, and then no empty tooltip appears.
  if (hovered && !hover_text.empty()) ImGui::SetTooltip("%s", hover_text.c_str());
  const bool clicked = clickable(id, "ListItem", std::string(label), true, pressed);
  a11y::Node& node = tree_.nodes[id];
  node.selected = selected;
  node.description = hover_text;
  return {clicked, hovered};
}

Widgets::PaintedPress Widgets::painted_tab(std::string_view key, std::string_view label, std::array<float, 2> size,
                                           bool selected) {
  const std::string name = "##tab-" + std::string(key);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  const bool pressed =
      ImGui::InvisibleButton(name.c_str(), ImVec2(size[0], size[1]), ImGuiButtonFlags_AllowItemOverlap);
  // Together with the flag above, lets something submitted later on the tab, such as a small
  // button of its own, receive the pointer there.
  ImGui::SetItemAllowOverlap();
  const bool hovered = ImGui::IsItemHovered();
  const bool clicked = clickable(id, "Tab", std::string(label), true, pressed);
  tree_.nodes[id].selected = selected;
  return {clicked, hovered};
}

// Lets one button both open and close its popup. It has to be called in the same window and id
// scope as the matching BeginPopup, since the name is hashed there.
void toggle_popup(const char* popup, bool clicked) {
  if (!clicked) return;
  const ImGuiID id = ImGui::GetID(popup);
  const ImVector<ImGuiPopupData>& open = ImGui::GetCurrentContext()->OpenPopupStack;
  for (int level = 0; level < open.Size; ++level) {
    // Closes the popup at the level where it was found along with those opened from it; true gives
    // the focus back to the window beneath.
    if (open[level].PopupId == id) return ImGui::ClosePopupToLevel(level, true);
  }
  ImGui::OpenPopup(id);
}

}  // namespace vl::desktop
