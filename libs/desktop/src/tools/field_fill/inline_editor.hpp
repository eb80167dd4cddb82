// Filling a form field in place: the editor open over one widget, what a
// click on a widget does, and the "Fill in" edit an editor's value makes.
// Pure logic on the form's field records.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calendar.hpp"
#include "engine/edit.hpp"
#include "forms/field.hpp"

namespace vl::desktop::forms_ui {

// The editor of one widget of a text field, drop-down list or list box.
struct InlineEditor {
  std::string name;  // the field's full name
  // The text being edited, from the field's first current value.
  std::string text;
  // A list box's ticked values, from the field's current values.
  std::vector<std::string> selection;
  std::size_t widget = 0;
  // The editor asks for the keyboard on its next frame.
  bool focus = true;
  // The month a date field's calendar shows, once it has shown one.
  std::optional<YearMonth> month;
  // What a long choice list is narrowed to.
  std::string search;

  static InlineEditor open(const forms::Field& field, std::size_t widget);
  bool operator==(const InlineEditor&) const = default;
};

// The field of that full name; null when the form has none.
const forms::Field* field_named(std::span<const forms::Field> fields, std::string_view name);

// A list box that allows several choices.
bool multiple_choice(const forms::Field& field);
// Text fields, drop-down lists and list boxes open the editor.
bool opens_editor(const forms::Field& field);
// Filled by the user: not read-only, and neither a push button nor a
// signature field.
bool fillable(const forms::Field& field);
// Taking part in keyboard filling: fillable and opening the editor.
bool fillable_kind(const forms::Field& field);
// A date field's pattern (its format script's AFDate pattern).
std::optional<std::string> date_pattern(const forms::Field& field);

// The "Fill in" edit of the editor's value: a text that differs from the
// field's first value, a list box's changed selection; none otherwise and
// when the field is gone.
std::optional<engine::Edit> commit_value(const InlineEditor& editor, std::span<const forms::Field> fields);

// What a click on a widget does.
namespace clicks {
// The notice instead: "The document's security settings don't allow
// filling in form fields", "{name} is read-only", "{name} has no action".
struct Refused {
  std::string_view notice;
  std::string name;
};
// A check box toggled or a radio button chosen: the editor closes first;
// no edit when the value stays.
struct Toggle {
  std::optional<engine::Edit> edit;
};
// The open editor's value committed, then an editor opened on the widget.
struct Edit {};
// The widget already being edited.
struct Keep {};
// A push button's action.
struct Press {
  forms::ButtonAction action;
};
// A signature field.
struct Sign {};
}  // namespace clicks
using ClickOutcome =
    std::variant<clicks::Refused, clicks::Toggle, clicks::Edit, clicks::Keep, clicks::Press, clicks::Sign>;

ClickOutcome click_outcome(const forms::Field& field, std::size_t widget, bool filling_allowed,
                           const std::optional<InlineEditor>& editor);

// The editor's text size in points: the size of the default appearance
// ("/Helv 9 Tf 0 g" gives 9) when above 0, else 0.6 of the widget's height
// held to 6..12.
float text_points(const forms::Field& field, double widget_height);

// The editor's text size on the screen: text_points at the zoom, held to
// 6..64. An automatic size is also held to the room the widget's box has
// on the screen for one line (box_height less the padding above and
// below), so that it fits; a size the form sets is kept even where it
// does not fit, the line then centred and cut evenly at the top and bottom.
float screen_text_size(const forms::Field& field, double widget_height, float zoom, float box_height, float padding);

}  // namespace vl::desktop::forms_ui
