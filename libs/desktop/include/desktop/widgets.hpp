// The only way the program draws an interactive widget: each wrapper draws
// the toolkit's widget, records it in the frame's accessibility tree and
// obeys the accessibility actions (click, focus) aimed at its id. A lint
// (scripts/check_widgets) flags toolkit widgets called anywhere else.
// Widths, boxes and text sizes given to them are window points as drawn:
// a caller's fixed sizes have gone through ui_scale::px already.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "desktop/a11y.hpp"
#include "desktop/palette.hpp"
#include "desktop/theme_fonts.hpp"
#include "shell/context.hpp"

struct ImDrawList;

namespace vl::desktop {

// How a text field looks and whether it takes the keyboard this frame.
struct TextFieldStyle {
  float width = 0;         // 0: the toolkit's default
  bool frameless = false;  // no fill, border or inner margin
  bool take_focus = false;
  // What automation reads the field as when its label shows nothing.
  std::string_view name = {};
  // The most characters it takes (a form field's maximum length); 0: any.
  std::size_t max_chars = 0;
  // The whole text chosen when the field takes the keyboard, so that what
  // is typed replaces it.
  bool select_all = false;
};
// What the keyboard did to a text field this frame.
struct TextFieldKeys {
  bool entered = false;  // Enter ended the editing
  bool escaped = false;  // Escape while it had the keyboard
  bool ended = false;    // it lost the keyboard this frame, by any key or click
};

// The text cut at a character (never inside one), with the ellipsis after
// it, so that it measures at most width; the text itself when it fits,
// the ellipsis alone when nothing more does.
std::string fit_to_width(std::string_view text, float width, std::string_view ellipsis,
                         const std::function<float(std::string_view)>& measure);
// The same keeping the text's end: cut at its start, the ellipsis before.
std::string fit_end_to_width(std::string_view text, float width, std::string_view ellipsis,
                             const std::function<float(std::string_view)>& measure);

// The look of one state of an icon button: its outline (a width of 0 or
// less draws none), its fill (fully transparent: no background) and the
// tint of its icon.
struct StateColors {
  float border_width = 0;
  theme::Colour border{};
  theme::Colour fill{};
  theme::Colour icon{};
};
// How an icon-only button looks in each state, its corner radius and its
// keyboard-focus ring (points before scaling).
struct IconButtonStyle {
  StateColors idle;
  StateColors hovered;
  StateColors pressed;
  StateColors selected;
  float corner_radius = 4;
  float focus_width = 1;
  theme::Colour focus{};
  theme::Colour menu_mark{};  // the corner mark of a button with a menu, unless selected
};
// The tool bars' style in the look of the palette: selected in the accent
// with a white icon, hovered and pressed on the hover fill, focus ringed in
// the accent.
IconButtonStyle tool_button_style(const theme::Palette& palette);
// The state's colours, first match wins: selected, pressed, hovered, idle.
const StateColors& state_colors(const IconButtonStyle& style, bool selected, bool pressed, bool hovered);
// A button's side is usable when finite, above 0 and at most 4096 points.
bool usable_side(float side);
// A stroke's width cut to half the shorter side of the box it outlines;
// 0 (nothing drawn) when not finite or not above 0.
float stroke_width(float width, std::array<float, 4> box);
// The insert button between two thumbnails around its centre: the square
// that senses the pointer, the insertion line shown while it is hovered
// (span high), the circle and how far the plus sign's arms reach.
struct GapShape {
  std::array<float, 4> hit{};
  std::array<float, 4> line{};
  float radius = 0;
  float arm = 0;
};
GapShape gap_shape(std::array<float, 2> centre, float span);

class Widgets {
 public:
  // Starts the frame's tree under a root for the window.
  void begin_frame(const shell::FrameInput& input, shell::Size window);
  // The colours the frame's drawn buttons follow (the light look until set).
  void set_palette(const theme::Palette& palette) { palette_ = &palette; }
  const theme::Palette& palette() const { return *palette_; }
  // The tree the frame recorded; the next begin_frame starts a new one.
  const a11y::Tree& tree() const { return tree_; }

  // A button drawn rounded with a border, as high as a field; whether it
  // was pressed, by the pointer or by a click action. The hover text, when
  // given, shows over it and describes it to automation (one "Delete" of
  // many tells which).
  bool button(std::string_view label, bool enabled = true, std::string_view hover = {});
  // How wide button draws that label.
  static float button_width(std::string_view label);
  // The same in the toolkit's shape and the colours the caller pushed (the
  // Cancel of a progress toast).
  bool text_button(std::string_view label, bool enabled = true, std::string_view hover = {});
  // A one-line text field editing text of any length; password hides what
  // is typed.
  // The hint shows greyed while the field is empty.
  TextFieldKeys text_input(std::string_view label, std::string& text, bool password, std::string_view hint = {},
                           TextFieldStyle style = {});
  // Fields given a width (text, number, drop-down) are narrowed to the
  // room left on their line, and the labels of tick boxes and radio buttons
  // cut with an ellipsis to it (the whole label shows on hover), so that
  // nothing runs past a dialog whose width is set (room_left).
  // A tick box; true when it changed value.
  bool checkbox(std::string_view label, bool& value, bool enabled = true);
  // One choice of a group; true when clicked.
  bool radio(std::string_view label, bool selected, bool enabled = true);
  // A drop-down of items showing the one at index; true when another was
  // picked. An index past the items shows an empty box. A note heads the
  // open list as a line that cannot be picked. A click action opens the
  // list; its entries are recorded as options while it is open. The name,
  // when given, is what automation reads it as (its label shows nothing).
  // closed: the closed box's text instead of the item at index.
  bool combo(std::string_view label, std::span<const std::string> items, std::size_t& index, float width,
             std::string_view note = {}, std::string_view name = {}, std::string_view closed = {});
  // A number field held to min..max; true when it changed.
  bool number(std::string_view label, double& value, double min, double max, float width, bool enabled = true,
              std::string_view name = {});
  // Text that is read, not acted on.
  void label(std::string_view text);
  // A label level with the fields and buttons on its row.
  void field_label(std::string_view text);
  // How wide that label is, in the current font.
  static float label_width(std::string_view text);
  // The label of a form row, level with its fields and cut with an
  // ellipsis to end before the column (window x), the whole text showing on
  // hover and read by automation; the row's control follows at the column.
  void row_label(std::string_view text, float column);
  // Puts the next item of a row, width wide, after the last one when it
  // fits before the window's shown right edge, else at indent (window x) on
  // a new line, so that a row of choices wraps inside its dialog.
  void flow(float width, float indent);
  // How wide a check box or radio button of that label is drawn whole.
  static float choice_width(std::string_view label);
  // The room left on the line at the cursor before the shown right edge;
  // none in a window that takes its width from what it holds, where
  // nothing is cut to it.
  static std::optional<float> room_left();
  // Records a picture its owner paints at rect (points), with its label
  // and, when not empty, a value saying what it shows.
  void picture(std::string_view label, std::array<float, 4> rect, std::string_view value = {});

  // An element its owner paints and reads the pointer for itself (a dock
  // tab or separator), recorded under key with its role and label; whether
  // a click action aims at it.
  bool owned_item(std::string_view key, std::string_view role, std::string_view label, std::array<float, 4> rect,
                  std::optional<bool> selected = std::nullopt);
  // The same for an owned on/off switch (a stack entry's collapse button).
  bool owned_toggle(std::string_view key, std::string_view label, std::array<float, 4> rect, bool on);
  // Marks the owned element under key as taking the keyboard, holding it
  // when focused; whether a focus action aims at it.
  bool owned_focus(std::string_view key, bool focused);

  // The pointer over an area its owner paints (the page canvas).
  struct Sense {
    bool hovered = false;
    bool held = false;      // the primary button went down on it and is still down
    bool released = false;  // clicked and let go over it this frame
    bool secondary_clicked = false;
    bool moved = false;        // the held pointer went past the drag threshold
    std::uint32_t clicks = 0;  // successive clicks of the last press
    std::array<float, 2> pointer{};
    std::array<float, 2> press_origin{};
    bool shift = false;
    bool alt = false;
  };
  // overlappable: a later item drawn over part of it (an insert button)
  // takes the pointer there.
  Sense sensing_area(std::string_view label, std::array<float, 4> rect, bool overlappable = false);
  // An item its owner paints that a user acts on (a row of the tools
  // list): sensed like sensing_area, recorded in that role under the
  // label's shown part, and a click action aimed at it counts as a click
  // released over it.
  Sense acting_area(std::string_view label, std::array<float, 4> rect, std::string_view role,
                    bool overlappable = false);
  // A picked-or-not item its owner paints (a page of the organise grid):
  // an overlappable acting_area recorded as a check box in state on.
  Sense check_area(std::string_view label, std::array<float, 4> rect, bool on);
  // A rounded text button: in the accent colour when primary, else raised
  // with a border. The label's "##" part is its id only.
  bool pill_button(std::string_view label, bool primary, const theme::Palette& palette, bool enabled = true);
  // The room a pill button of that label takes.
  static std::array<float, 2> pill_size(std::string_view label);
  // A flat button of the bars (a menu's name, Open): the named icon, when
  // given, left of the label; no fill until hovered or while what it opens
  // is open. The label's "##" part is its id only. The hover text, when
  // given, shows over it and describes it to automation.
  bool icon_text_button(std::string_view icon, std::string_view label, const theme::Palette& palette,
                        bool enabled = true, bool open = false, std::string_view hover = {});
  // How wide icon_text_button draws that icon and label.
  static float icon_text_width(std::string_view icon, std::string_view label);
  // How high a flat button is.
  static float flat_height();
  // How far right (window x) what the window drew so far this frame
  // reaches: a closing row ends there when that is further than it was
  // laid out for. This frame's, as a dialog shares its window with the one
  // before and a row placed by the window's last width would keep it.
  static float content_right();
  // How far right (window x) the window shows its content, which a dialog
  // wider than the window at a large interface size is cut to.
  static float shown_right();
  // Where a closing row laid out to end at right (window x) ends: at
  // content_right when that is further, and never past shown_right.
  static float closing_right(float right);
  // A dialog's closing row laid right to left so that it ends at
  // closing_right(right): the primary pill button, then Cancel before it.
  struct ClosingButtons {
    bool primary = false;
    bool cancel = false;
  };
  ClosingButtons closing_buttons(std::string_view primary, float right, const theme::Palette& palette,
                                 bool primary_enabled = true);
  // One tab of a row of tabs, underlined while selected; true when clicked.
  bool underline_tab(std::string_view label, bool selected, const theme::Palette& palette);
  // How wide an underline tab of that label is.
  static float underline_tab_width(std::string_view label, bool selected);
  // The translated title upper-cased and spaced out over a group of
  // controls, with a little room above it.
  void section_heading(std::string_view title, const theme::Palette& palette);
  // One line of text at a size in a box of box[0] x box[1], cut short with
  // an ellipsis when it does not fit; the whole text shows on hover and is
  // the label automation reads.
  void fitted_label(std::string_view text, std::array<float, 2> box, float size, const theme::Colour& colour);
  // The same in a font of the theme (a dialog's semibold title); with
  // keep_end the text is cut at its start instead, so that names alike
  // at first stay apart. Whether it was cut.
  bool fitted_label(std::string_view text, std::array<float, 2> box, const theme::Font& font,
                    const theme::Colour& colour, bool keep_end = false);
  // A button showing the named icon of the set (desktop/icons.hpp), known
  // by its tooltip (hover text and accessible label), at least width wide
  // and a line of controls high (or height, when given); flat until the
  // pointer is over it, or filled as when pressed while selected. A name
  // the set does not hold is shown as a short text ("100%"), wide enough
  // for it; without the icon font the tooltip is shown in the icon's place.
  bool icon_button(std::string_view icon, std::string_view tooltip, bool enabled = true, float width = 0,
                   float height = 0, bool selected = false);
  // A text wrapped at wrap_width (a negative width counts as 0), its left
  // edge at at[0] and its vertical centre at at[1] (window points); read by
  // automation as a label.
  void wrapped_label(std::string_view text, std::array<float, 2> at, float wrap_width, const theme::Colour& colour);
  // The same at the cursor, taking the room of its lines below it.
  void paragraph(std::string_view text, float wrap_width, const theme::Colour& colour);
  // A bar of width x height points filled to shown (0..1) in the fill
  // colour over a track in the track colour, read by automation as a
  // progress indicator of that label whose value is the percentage of
  // value (0..1): a bar easing towards its value reports where it goes.
  void progress_bar(std::string_view label, float shown, float value, std::array<float, 2> size,
                    const theme::Colour& track, const theme::Colour& fill);
  // A square button of a tool bar showing the named icon at half its side
  // (or, as icon_button, a text), known by its tooltip, filled with the
  // accent while selected; a corner mark shows that it has a menu. A click
  // action counts as a primary click.
  struct ToolPress {
    bool primary = false;
    bool secondary = false;
  };
  ToolPress tool_button(std::string_view icon, std::string_view tooltip, bool selected, bool has_menu, float size,
                        const theme::Palette& palette);
  // The same in a style of its own. A side that is not usable takes no
  // room, paints nothing and never reports a press.
  ToolPress tool_button(std::string_view icon, std::string_view tooltip, bool selected, bool has_menu, float size,
                        const IconButtonStyle& style);
  // One row of a tool menu, 180 x 28: the label with a check mark while
  // checked, the hover text (when given) over it; true when clicked.
  bool menu_row(std::string_view label, bool checked, const theme::Palette& palette, std::string_view hover = {});
  // An entry of an open menu with its shortcut text at the right end and
  // the named icon, when given, left of the label; true when chosen (the
  // caller closes the menu).
  bool menu_item(std::string_view label, std::string_view shortcut, bool enabled = true, bool checked = false,
                 std::string_view icon = {});
  // A submenu's entry; true while its menu is open, then end_submenu()
  // after its entries. Automation opens it with a click.
  bool submenu(std::string_view label, bool enabled = true);
  void end_submenu();
  // Closes the innermost open menu or popup, one level, unless it is modal;
  // whether it did. Under a pointer resting on its entry the menu stays
  // shut until the pointer moves.
  bool close_innermost_menu();
  // Closes every open menu and popup above the topmost modal window.
  void close_menus();
  // -1 or 1 when Left or Right in the innermost menu asked this frame for
  // the menu beside it (not opening or closing a submenu); 0 otherwise.
  // The menu opened for it lights its first entry.
  int take_menu_step();

  // What the keys of an open menu know of one of its entries.
  struct MenuRowKeys {
    bool enabled = false;
    bool submenu = false;
    char32_t initial = 0;         // the label's first letter, without its case
    std::array<float, 4> rect{};  // where it was drawn; none while its submenu shows
  };
  // One row of a result list, the full width and `height` high: the named
  // icon (when given) and the label left (muted when not available), the
  // secondary text right, the hover fill under them; true when clicked,
  // available or not.
  bool list_row(std::string_view label, std::string_view secondary, bool available, float height,
                const theme::Palette& palette, std::string_view icon = {});
  // A square of one colour (red, green, blue 0..255) known by its name,
  // ringed while selected; true when clicked.
  bool swatch(std::string_view name, std::array<std::uint8_t, 3> colour, bool selected, bool enabled,
              const theme::Palette& palette);
  // The small round insert button in the gap between two thumbnails,
  // shaped as gap_shape gives, its line `span` points high; known by its
  // hover text. key keeps it apart from the other gaps.
  bool gap_button(std::string_view key, std::string_view hover, std::array<float, 2> centre, float span,
                  const theme::Palette& palette);
  // A number dragged (speed per point moved) or typed after a click (one
  // without a drag), held to min..max and shown as number_text gives; it
  // draws no label of its own: the label's shown part names it for
  // automation. Disabled, it neither drags nor types, and never changes the
  // value.
  struct DragNumber {
    double min = 0;
    double max = 0;
    double speed = 1;
    int decimals = 0;
    std::string_view suffix;
    float width = 0;
  };
  bool drag_number(std::string_view label, double& value, const DragNumber& style, bool enabled = true);
  // A slider of that width over min..max that shows no text of its own;
  // known by its label, `shown` is the value automation reads. Whether the
  // user moved it.
  bool slider(std::string_view label, float& value, float min, float max, float width, std::string_view shown);
  // A text field of several lines, size[0] x size[1], editing text of any
  // length, or of at most max_chars characters when that is above 0; takes the
  // keyboard this frame when asked or by a focus action; the hint shows
  // greyed while the text is empty and the field is not being edited.
  // keeps_tab: Tab types a tab rather than moving on (code). Automation
  // knows it by name, else by the label's shown part, else by the hint.
  // Whether it changed.
  bool text_area(std::string_view label, std::string& text, std::array<float, 2> size, bool take_focus,
                 std::string_view hint = {}, std::size_t max_chars = 0, bool keeps_tab = false,
                 std::string_view name = {});
  // A clickable area of that size its owner paints over (at the item's
  // rectangle), kept apart by key and known by its tooltip; whether it was
  // pressed and whether the pointer is over it.
  struct PaintedPress {
    bool pressed = false;
    bool hovered = false;
  };
  PaintedPress painted_button(std::string_view key, std::string_view tooltip, std::array<float, 2> size);
  // A row of a list its owner paints (a search result) at the cursor:
  // recorded as a list item under its label, selected or not, described
  // by its hover text (none shows when it is empty).
  PaintedPress painted_row(std::string_view key, std::string_view label, std::string_view hover,
                           std::array<float, 2> size, bool selected);
  // A tab its owner paints (a document tab) at the cursor, recorded as a
  // tab under its label, selected or not; a button drawn over part of it
  // afterwards (its close button) takes the pointer there.
  PaintedPress painted_tab(std::string_view key, std::string_view label, std::array<float, 2> size, bool selected);

 private:
  a11y::Node& add(a11y::NodeId id, std::string role);
  // A field that shows no label of its own is named by the label, check box
  // or radio button just drawn before it on its row ("Compression" before
  // its drop-down, "From" before its page number), its colon dropped, as a
  // screen reader names a labelled field; else by its hint; else it keeps
  // no name.
  void name_from_row(a11y::Node& node, std::string_view hint = {}) const;
  void keep_row_label(const a11y::Node& node);
  // The text a tick box or radio button shows for its label: what fits in
  // the room left, its whole text kept as the toolkit's id; cut tells
  // whether it was shortened.
  static std::string choice_label(const std::string& text, bool& cut);
  // What a tick box or radio button just drawn leaves behind: its whole
  // label as a tooltip when it was cut, and its node.
  void record_choice(a11y::NodeId id, std::string role, const std::string& text, bool cut, bool on, bool enabled);
  // A label drawn as shown, recorded under its whole text.
  void shown_label(const std::string& whole, const std::string& shown);
  // The node of the label just drawn with that whole text: one of its own
  // for each label this frame, so texts alike ("None found" under each
  // heading) each keep their own rectangle.
  a11y::Node& add_label(const std::string& whole);
  // Records a clickable item just drawn; whether it was pressed or a click
  // action aimed at it. The hover text, when given, shows over the item and
  // describes it to automation.
  bool clickable(a11y::NodeId id, std::string role, std::string label, bool enabled, bool pressed,
                 std::string_view hover = {});
  bool action_for(a11y::NodeId id, shell::WidgetActionKind kind) const;
  // A closed drop-down's text and chevron inside its frame (x0, y0, x1, y1).
  void paint_closed_combo(ImDrawList& list, std::array<float, 4> frame, const std::string& shown) const;

  a11y::Tree tree_;
  // The last label, check box or radio button drawn this frame: its text,
  // window and rows (y0, y1).
  struct RowLabel {
    std::string text;
    unsigned window = 0;
    float top = 0;
    float bottom = 0;
  };
  std::optional<RowLabel> row_label_;
  std::vector<shell::WidgetAction> actions_;
  // The menu a key closed last (the toolkit's popup id), 0 for none.
  unsigned held_shut_ = 0;
  // One open menu's entries (by depth in the popup stack): those drawn last
  // frame and this one, the entry the keys or the pointer lit, whether
  // Enter or Right chose it this frame.
  struct MenuLevel {
    unsigned popup = 0;
    bool light_first = false;
    int frame = -1;
    int lit = -1;
    bool chosen = false;
    bool moved = false;  // the keys lit another entry this frame
    std::vector<MenuRowKeys> rows, drawn;
  };
  struct MenuRowState {
    int depth = -1;  // in the popup stack; -1 outside an open menu
    bool lit = false;
    bool moved = false;
    bool chosen = false;
  };
  // Before an entry is drawn: takes the innermost menu's keys once a frame
  // and paints the entry lit; after it, where it was drawn.
  MenuRowState menu_row_begin(std::string_view label, bool enabled, bool submenu);
  void menu_row_end(const MenuRowState& state, a11y::NodeId id, bool drawn_here);
  void menu_keys(MenuLevel& level, int depth);
  std::vector<MenuLevel> menu_levels_;
  int menu_keys_frame_ = -1;
  int menu_step_ = 0;
  int menu_step_frame_ = -1;
  int light_first_frame_ = -100;  // the frame the keys opened a menu in
  const theme::Palette* palette_ = &theme::palette(false);
};

// What a click of the button that shows a popup does: opens the popup, or
// closes it when it is open. The pointer cannot click past an open popup
// (the press closes it), but the control channel can.
void toggle_popup(const char* popup, bool clicked);

// The value with at most that many decimals (trailing zeros dropped),
// then the suffix: 36 / 72 with 3 and " in" reads "0.5 in".
std::string number_text(double value, int decimals, std::string_view suffix);

}  // namespace vl::desktop
