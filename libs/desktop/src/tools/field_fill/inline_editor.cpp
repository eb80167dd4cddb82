/*
 * Holds the rules of filling in a field, worked out from field records without drawing or touching
 * the engine. InlineEditor::open copies a field's values into an editor, and commit_value later
 * compares that copy with the fields as they then stand to decide whether an edit is due.
 * click_outcome sorts a click into one of the clicks types and leaves carrying it out to the
 * caller. The text size functions share set_size, which tells a size set by the form from an
 * automatic one.
 */
#include "inline_editor.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/form_edits.hpp"

namespace vl::desktop::forms_ui {
namespace {

namespace fv = forms::field_values;
using forms::FieldKind;

// The views in clicks::Refused point at these literals. The {name} part stays in the text and the
// field's name travels beside it.
constexpr std::string_view kNotAllowed = "The document's security settings don't allow filling in form fields";
constexpr std::string_view kReadOnly = "{name} is read-only";
constexpr std::string_view kNoAction = "{name} has no action";

// Without a size of its own the text takes this share of the widget's
// height, within these sizes.
constexpr double kAutoShare = 0.6;
// The share meets these bounds at widget heights of 10 and 20: 0.6 * 10 = 6 and 0.6 * 20 = 12.
constexpr float kAutoMin = 6;
constexpr float kAutoMax = 12;
// The text on the screen stays within these sizes.
constexpr float kMinScreenText = 6;
constexpr float kMaxScreenText = 64;

// No value and an empty text read the same, so an untouched empty field makes no edit.
std::string first_value(const forms::Field& field) { return field.value.empty() ? std::string() : field.value[0]; }

engine::Edit fill(const forms::Field& field, forms::FieldValue value) {
  return engine::Edit(engine::FillField{field.name, std::move(value)});
}

// The size the default appearance sets ("/Helv 9 Tf 0 g" gives 9); none for
// an automatic size (0) or none given.
std::optional<float> set_size(const forms::Field& field) {
  // The operand stands before its operator, so the token before "Tf" is the size. The first "Tf"
  // decides, even when its operand is unusable.
  std::istringstream tokens(field.default_appearance);
  std::string previous, token;
  while (tokens >> token) {
    if (token == "Tf") {
      float size = 0;
      const auto [end, error] = std::from_chars(previous.data(), previous.data() + previous.size(), size);
      // The whole token must be a number: "9x" stops the parse early and counts as no size.
      if (error == std::errc() && end == previous.data() + previous.size() && size > 0) return size;
      break;
    }
    previous = token;
  }
  return std::nullopt;
}

}  // namespace

// The widget index isn't checked here; whoever draws the editor has to do that.
InlineEditor InlineEditor::open(const forms::Field& field, std::size_t widget) {
  InlineEditor editor;
  editor.name = field.name;
  editor.text = first_value(field);
  editor.selection = field.value;
  editor.widget = widget;
  return editor;
}

// The first match wins. The pointer goes into the caller's fields and lasts as long as they do.
const forms::Field* field_named(std::span<const forms::Field> fields, std::string_view name) {
  const auto at = std::find_if(fields.begin(), fields.end(), [name](const forms::Field& f) { return f.name == name; });
  return at == fields.end() ? nullptr : &*at;
}

bool multiple_choice(const forms::Field& field) {
  return field.kind == FieldKind::List && field.has_flag(forms::kFlagMultiSelect);
}

bool opens_editor(const forms::Field& field) {
  return field.kind == FieldKind::Text || field.kind == FieldKind::Combo || field.kind == FieldKind::List;
}

// Looks at the field alone; whether the document permits filling is a separate question for the
// caller.
bool fillable(const forms::Field& field) {
  return !field.is_read_only() && field.kind != FieldKind::PushButton && field.kind != FieldKind::Signature;
}

bool fillable_kind(const forms::Field& field) { return fillable(field) && opens_editor(field); }

std::optional<std::string> date_pattern(const forms::Field& field) {
  if (field.kind != FieldKind::Text) return std::nullopt;
  const auto* date = std::get_if<forms::af::formats::Date>(&field.scripts.format);
  return date ? std::optional(date->pattern) : std::nullopt;
}

std::optional<engine::Edit> commit_value(const InlineEditor& editor, std::span<const forms::Field> fields) {
  const forms::Field* field = field_named(fields, editor.name);
  if (!field) return std::nullopt;
  if (field->kind == FieldKind::Text) {
    if (editor.text == first_value(*field)) return std::nullopt;
    return fill(*field, fv::Text{editor.text});
  }
  // The order counts in this comparison: the same values ticked in another order make an edit.
  // Drop-down and single-choice lists get none here.
  if (multiple_choice(*field) && editor.selection != field->value) return fill(*field, fv::Choice{editor.selection});
  return std::nullopt;
}

ClickOutcome click_outcome(const forms::Field& field, std::size_t widget, bool filling_allowed,
                           const std::optional<InlineEditor>& editor) {
  // The document's permission is tested before the field, so a protected document refuses push
  // buttons and read-only fields with the same notice.
  if (!filling_allowed) return clicks::Refused{kNotAllowed, {}};
  if (field.is_read_only()) return clicks::Refused{kReadOnly, field.name};
  switch (field.kind) {
    case FieldKind::PushButton:
      if (!field.button_action) return clicks::Refused{kNoAction, field.name};
      return clicks::Press{*field.button_action};
    case FieldKind::Signature: return clicks::Sign{};
    // An empty value counts as off, so the click turns the box on; otherwise it turns it off.
    case FieldKind::CheckBox: return clicks::Toggle{fill(field, fv::Check{field.value.empty()})};
    case FieldKind::Radio: {
      const std::optional<std::string> clicked = field.widget_export_value(widget);
      const std::optional<std::string> current =
          field.value.empty() ? std::nullopt : std::optional<std::string>(field.value[0]);
      // A second click on the chosen button turns the group off, unless
      // the group must keep one chosen.
      const std::optional<std::string> chosen =
          clicked == current && !field.has_flag(forms::kFlagNoToggleToOff) ? std::nullopt : clicked;
      // With A chosen, a click on B fills in B and a click on A fills in none. If the group must
      // keep a choice, the click on A leaves chosen equal to current and makes no edit, nor does a
      // button without an export value.
      if (!clicked || chosen == current) return clicks::Toggle{};
      return clicks::Toggle{fill(field, fv::Radio{chosen})};
    }
    case FieldKind::Text:
    case FieldKind::Combo:
    case FieldKind::List:
      // Another widget of the same field doesn't match, so the editor moves there after a commit.
      if (editor && editor->name == field.name && editor->widget == widget) return clicks::Keep{};
      return clicks::Edit{};
  }
  return clicks::Keep{};
}

float text_points(const forms::Field& field, double widget_height) {
  if (const std::optional<float> size = set_size(field)) return *size;
  return std::clamp(static_cast<float>(kAutoShare * widget_height), kAutoMin, kAutoMax);
}

float screen_text_size(const forms::Field& field, double widget_height, float zoom, float box_height, float padding) {
  float size = text_points(field, widget_height) * zoom;
  // An automatic size of 6 at zoom 2 is 12, but a box 12 high with a padding of 1 has room for 10,
  // so it becomes 10. The clamp comes last: in a tiny box the lower limit of 6 wins over the room,
  // even when that is negative.
  if (!set_size(field)) size = std::min(size, box_height - 2 * padding);
  return std::clamp(size, kMinScreenText, kMaxScreenText);
}

}  // namespace vl::desktop::forms_ui
