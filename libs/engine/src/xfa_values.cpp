/*
 * Moves field values between a document's XFA data and its form fields, and words the messages
 * about it. In one direction, the data's values are turned into the kind each field expects,
 * compared with what the field holds, and stored only where they differ. In the other, the current
 * fields are read and written back into the data. Laying out a dynamic form is passed on to the
 * XFA library, with its errors turned into plain text. The message builders work on the results of
 * these calls and do not touch the document.
 */
#include "engine/xfa_values.hpp"

#include <unordered_map>

#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "forms/read_fields.hpp"
#include "forms/scripting.hpp"
#include "forms/values.hpp"
#include "xfa/fields.hpp"

namespace vl::engine {

namespace fv = forms::field_values;

namespace {

// Number of field names that taken_values_message() spells out before it only counts the rest.
constexpr std::size_t kNamesShown = 5;

// Splits at line feeds and keeps empty lines, so there is at least one entry. An empty text gives
// one empty line, and "a\nb\n" gives "a", "b" and "".
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    lines.emplace_back(text.substr(start, end - start));
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

// What the field gets for the data's value: a list's or combo box's text
// is its choices (one per line for a multiple-choice list).
std::optional<forms::FieldValue> field_value(const forms::Field& field, const ::vl::xfa::data::FieldDataValue& data) {
  // Only text depends on the kind of field; check and radio values pass through as they are.
  return std::visit(
      base::Overloaded{[&](const fv::Text& t) -> std::optional<forms::FieldValue> {
                         if (field.kind != forms::FieldKind::Combo && field.kind != forms::FieldKind::List) return t;
                         if (field.kind == forms::FieldKind::List && field.has_flag(forms::kFlagMultiSelect)) {
                           return fv::Choice{lines_of(t.text)};
                         }
                         // A single choice is trimmed, so that blanks around the text in the data
                         // do not keep it from matching an option. The lines of a multiple-choice
                         // list are not trimmed.
                         return fv::Choice{{std::string(base::utf8::trim(t.text))}};
                       },
                       [](const fv::Check& c) -> std::optional<forms::FieldValue> { return c; },
                       [](const fv::Radio& r) -> std::optional<forms::FieldValue> { return r; }},
      data.value);
}

// The field's value as stored, to compare with: a text field's several
// values joined by line feeds, a radio group's state name.
bool holds_already(const forms::Field& field, const forms::FieldValue& value) {
  if (const auto* text = std::get_if<fv::Text>(&value)) {
    std::string joined;
    for (const std::string& v : field.value) joined += (joined.empty() ? "" : "\n") + v;
    // A text value meant for a field of another kind is never taken as already held, so it goes on
    // to store_field_value(), which decides.
    return field.kind == forms::FieldKind::Text && joined == text->text;
  }
  const std::optional<forms::FieldValue> current = forms::value_from_texts(field.kind, field.value);
  // The data may name a radio option differently from the state name the field stores. The option
  // is mapped to its widget's state first; without a mapping the option's own text is compared.
  // Otherwise an unchanged group could look changed.
  if (const auto* radio = std::get_if<fv::Radio>(&value); radio != nullptr && radio->option) {
    const std::optional<std::string> state = field.widget_on_state(*radio->option);
    return current == forms::FieldValue(fv::Radio{state.value_or(*radio->option)});
  }
  return current == value;
}

}  // namespace

std::vector<std::string> apply_xfa_values(cos::Document& document) {
  const std::vector<forms::Field> fields = forms::read_fields(document);
  std::unordered_map<std::string_view, const forms::Field*> by_name;
  // The keys are views into the names in fields, so that vector must stay alive and unchanged
  // while the map is used. Where two fields share a name, the first one is kept.
  for (const forms::Field& field : fields) by_name.try_emplace(field.name, &field);
  forms::scripting::NoScripts no_scripts;
  std::vector<std::string> taken;
  for (const ::vl::xfa::data::FieldDataValue& data : ::vl::xfa::data::acroform_values(document, fields)) {
    const auto found = by_name.find(data.name);
    if (found == by_name.end()) continue;
    const forms::Field& field = *found->second;
    const std::optional<forms::FieldValue> value = field_value(field, data);
    // Values the field already holds are skipped, so the document is not edited for nothing and
    // the returned names are those of fields that were really given a new value.
    if (!value || holds_already(field, *value)) continue;
    // A value the field refuses (too long, not one of its choices) stays in
    // the data only.
    if (forms::store_field_value(document, field, *value, no_scripts).ok()) taken.push_back(field.name);
  }
  return taken;
}

// Reads the fields afresh and writes their values into the XFA data, returning the writer's
// warnings. The stream id is passed in and updated only when the writer reports one; otherwise the
// caller's id stays as it was.
base::Result<std::vector<std::string>, std::string> write_xfa_values(cos::Document& document,
                                                                     std::optional<cos::ObjectId>& stream) {
  auto written = ::vl::xfa::data::write_field_values(document, nullptr, forms::read_fields(document), stream);
  if (!written.ok()) return base::err(written.error().fmt());
  if (written->stream) stream = written->stream;
  return std::move(written->warnings);
}

base::Result<::vl::xfa::RenderOutcome, std::string> layout_xfa_form(cos::Document& document) {
  auto outcome = ::vl::xfa::render_dynamic_form(document);
  if (!outcome.ok()) return base::err(outcome.error().fmt());
  return std::move(outcome).value();
}

// One page and two fields give "... from its template: 1 page, 2 fields." Warnings follow after a
// space, joined by "; " and closed with a full stop.
std::string laid_out_message(const ::vl::xfa::RenderOutcome& outcome) {
  const auto counted = [](std::uint64_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  std::string message = "Dynamic XFA form laid out from its template: " + counted(outcome.pages, "page") + ", " +
                        counted(outcome.fields, "field") + ".";
  if (outcome.warnings.empty()) return message;
  message += ' ';
  for (std::size_t i = 0; i < outcome.warnings.size(); ++i) message += (i == 0 ? "" : "; ") + outcome.warnings[i];
  return message + ".";
}

// With seven names, the first five are listed and the text ends in " and 2 more". With five or
// fewer there is no such ending.
std::string taken_values_message(const std::vector<std::string>& names) {
  std::string message = std::to_string(names.size()) + " form field value" + (names.size() == 1 ? "" : "s") +
                        " were taken from this form's XFA data (filled in by another viewer): ";
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) message += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > kNamesShown) message += " and " + std::to_string(names.size() - kNamesShown) + " more";
  return message;
}

}  // namespace vl::engine
