/*
 * Checks a value given for a field, stores it and brings the field's widgets up to date.
 * store_field_value picks the routine for the field's kind: text and choice fields write /V and
 * then go through refresh_value_appearances, while check boxes and radio groups hand a state name
 * to set_field_state. fill_in stands in front of it for callers that have a field name, and is
 * where read-only fields are refused; a direct call to store_field_value skips that check.
 * Calculations run only from set_field_value_with, after the value is stored.
 */
#include <algorithm>

#include "base/ascii.hpp"
#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "edit_helpers.hpp"
#include "form_keys.hpp"
#include "forms/af/evaluation.hpp"
#include "forms/read_fields.hpp"
#include "forms/values.hpp"
#include "forms/widget_state.hpp"
#include "widget_appearances.hpp"

namespace vl::forms {

namespace names = cos::names;
namespace fv = field_values;

namespace {

// The state a checked box gets when none of its widgets names one.
constexpr std::string_view kDefaultOnState = "Yes";
constexpr std::string_view kOff = "Off";

using Status = base::Status<Error>;

Error invalid(const Field& field, std::string_view rest) { return Error::invalid(field.name + std::string(rest)); }

bool is_one_of(const std::string& word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

cos::Object text_object(std::string_view text) { return cos::Object(cos::PdfString::from_text(text)); }

// The steps depend on their order: the length is checked on the text as given, the recognised
// format then turns it into the committed text, the range check judges that text, and the entry
// scripts get it last and decide what is stored. /V is written only after all of them have passed.
Status store_text(cos::Document& document, const Field& field, const FieldValue& value,
                  scripting::ScriptRunner& runner) {
  const fv::Text* text = std::get_if<fv::Text>(&value);
  if (text == nullptr) {
    return base::err(
        invalid(field, std::string(" is a ") + kind_name(field.kind) + " field and can't take " + describe(value)));
  }
  // Counts decoded characters, not bytes: "é" takes two bytes but uses up one of the allowed
  // length.
  if (field.max_length && base::utf8::decode(text->text).size() > *field.max_length) {
    return base::err(invalid(field, " takes at most " + std::to_string(*field.max_length) + " characters"));
  }
  auto committed = af::commit_value(field.scripts.format, field.name, text->text);
  if (!committed.ok()) return base::err(Error::invalid(std::move(committed).error()));
  if (auto message = af::validate_range(field.scripts.validate, *committed)) {
    return base::err(Error::invalid(std::move(*message)));
  }
  VL_TRY(const std::string final_text, scripting::run_entry_scripts(document, field, *committed, runner));
  VL_CHECK(detail::update(document, field.id, [&](cos::Dictionary& d) {
    // Empty text removes /V instead of storing an empty string.
    if (final_text.empty()) {
      d.remove(names::kV);
    } else {
      d.set(names::kV, text_object(final_text));
    }
    // The rich text version still holds the old text and would contradict the new /V.
    d.remove(detail::kRichValue);
  }));
  // field was read before the store and still holds the old value, so the new text is passed
  // separately.
  return refresh_value_appearances(document, field, {final_text}, runner);
}

// Accepts a check value, a radio option or text. Text is trimmed, then compared as it is with the
// state names and without regard to case with the known words: " TRUE " checks the box, "0", empty
// text or a radio value without an option clears it, and "maybe" is refused.
Status store_check(cos::Document& document, const Field& field, const FieldValue& value) {
  std::string on_state(kDefaultOnState);
  for (const Widget& widget : field.widgets) {
    if (widget.on_state) {
      on_state = *widget.on_state;
      break;
    }
  }
  const Error refused = invalid(field, " is a check box: use true or false");
  bool checked = false;
  if (const fv::Check* check = std::get_if<fv::Check>(&value)) {
    checked = check->checked;
  } else if (std::holds_alternative<fv::Choice>(value)) {
    return base::err(refused);
  } else {
    const fv::Radio* radio = std::get_if<fv::Radio>(&value);
    // std::get throws for any other alternative. Check and Choice were dealt with above and Radio
    // is tested first, so text is what remains; a new kind of value needs its own branch before
    // this.
    const std::optional<std::string> given =
        radio != nullptr ? radio->option : std::optional<std::string>(std::get<fv::Text>(value).text);
    if (given) {
      const std::string s(base::utf8::trim(*given));
      const std::string word = base::ascii_lower(s);
      // Off is the off state whatever the widgets export.
      if (s != kOff &&
          (s == on_state || field.widget_on_state(s) || is_one_of(word, {"yes", "true", "on", "1", "x", "checked"}))) {
        checked = true;
      } else if (!s.empty() && !is_one_of(word, {"no", "false", "off", "0", "unchecked"})) {
        return base::err(refused);
      }
    }
  }
  return set_field_state(document, field, checked ? std::optional<std::string>(on_state) : std::nullopt);
}

// An unchecked check value, empty text, a radio value without an option and "Off" all end up as no
// option, which turns the group off. Any other option must lead to the on state of one of the
// widgets.
Status store_radio(cos::Document& document, const Field& field, const FieldValue& value) {
  std::optional<std::string> option;
  if (const fv::Check* check = std::get_if<fv::Check>(&value)) {
    if (check->checked) return base::err(invalid(field, " is a radio group: choose one of its options"));
  } else if (std::holds_alternative<fv::Choice>(value)) {
    return base::err(invalid(field, " is a radio group: choose one of its options"));
  } else if (const fv::Radio* radio = std::get_if<fv::Radio>(&value)) {
    option = radio->option;
  } else if (const std::string& t = std::get<fv::Text>(value).text; !t.empty()) {
    option = t;
  }
  // Off names no button: it turns the group off.
  if (option == kOff) option.reset();
  if (!option) {
    // The flag matters only while something is selected: a group that is already off may be set to
    // off again. reset_fields clears the flag in its copy of the field to get past this.
    if (field.has_flag(kFlagNoToggleToOff) && !field.value.empty()) {
      return base::err(invalid(field, " must keep one option selected"));
    }
    return set_field_state(document, field, std::nullopt);
  }
  // The option may be given in a form that widget_on_state can map to a state name. Without a
  // match it is taken as the state name itself, and the test below decides whether a widget has
  // it.
  const std::string state = field.widget_on_state(*option).value_or(*option);
  const bool known =
      std::any_of(field.widgets.begin(), field.widgets.end(), [&](const Widget& w) { return w.on_state == state; });
  if (!known) {
    // The message lists export values, not state names.
    std::vector<std::string> exports;
    for (std::size_t i = 0; i < field.widgets.size(); ++i) {
      if (auto e = field.widget_export_value(i)) exports.push_back(std::move(*e));
    }
    return base::err(invalid(field, " has no option " + state + " (options: " + joined(exports) + ")"));
  }
  return set_field_state(document, field, state);
}

// Text is treated as a choice of one entry, and empty text as no entry, which clears the field.
// Nothing is written until every entry has been matched, so one unknown entry leaves the old
// selection in place.
Status store_choice(cos::Document& document, const Field& field, const FieldValue& value,
                    scripting::ScriptRunner& runner) {
  std::vector<std::string> entries;
  if (const fv::Text* text = std::get_if<fv::Text>(&value)) {
    if (!text->text.empty()) entries.push_back(text->text);
  } else if (const fv::Choice* choice = std::get_if<fv::Choice>(&value)) {
    entries = choice->entries;
  } else {
    return base::err(invalid(field, " can't take " + describe(value)));
  }
  // Two or more entries need a list field with the multi-select flag; a combo takes one at most,
  // whatever its flags.
  if (entries.size() >= 2 && !(field.kind == FieldKind::List && field.has_flag(kFlagMultiSelect))) {
    return base::err(invalid(field, " takes a single value"));
  }
  std::vector<std::string> stored;
  std::vector<std::int64_t> positions;
  for (const std::string& entry : entries) {
    // An entry may name an option by export value or by displayed text, and the export value is
    // what gets stored. With the options 1/Red and 2/Blue, the entry "Blue" stores "2" and
    // position 1.
    const auto option = std::find_if(field.options.begin(), field.options.end(), [&](const FieldOption& o) {
      return o.export_value == entry || o.display == entry;
    });
    if (option != field.options.end()) {
      // Text that matches no option is kept as typed in an editable combo, or in a field that
      // lists no options to match against.
      stored.push_back(option->export_value);
    } else if ((field.kind == FieldKind::Combo && field.has_flag(kFlagEdit)) || field.options.empty()) {
      stored.push_back(entry);
    } else {
      std::vector<std::string> shown;
      for (const FieldOption& o : field.options) shown.push_back(o.display);
      return base::err(invalid(field, " has no option " + entry + " (options: " + joined(shown) + ")"));
    }
    // The position is looked up by the stored export value, so options sharing one get the
    // position of the first. Typed text has no position, which means positions can be shorter than
    // stored.
    const auto exported = std::find_if(field.options.begin(), field.options.end(),
                                       [&](const FieldOption& o) { return o.export_value == stored.back(); });
    if (exported != field.options.end()) positions.push_back(exported - field.options.begin());
  }
  VL_CHECK(detail::update(document, field.id, [&](cos::Dictionary& d) {
    // /V takes three shapes: absent for no entry, a string for one and an array of strings for
    // several.
    if (stored.empty()) {
      d.remove(names::kV);
    } else if (stored.size() == 1) {
      d.set(names::kV, text_object(stored[0]));
    } else {
      cos::Object::Array texts;
      for (const std::string& s : stored) texts.push_back(text_object(s));
      d.set(names::kV, cos::Object(std::move(texts)));
    }
    // /I has to follow /V. Left alone, the old indexes would go on pointing at the options chosen
    // before.
    if (positions.empty()) {
      d.remove(names::kI);
    } else {
      cos::Object::Array indexes;
      for (const std::int64_t p : positions) indexes.push_back(cos::Object::integer(p));
      d.set(names::kI, cos::Object(std::move(indexes)));
    }
  }));
  return refresh_value_appearances(document, field, stored, runner);
}

}  // namespace

// Neither looks at the read-only flag nor runs calculations; reset_fields relies on this and does
// its own calculation pass after the last field.
Status store_field_value(cos::Document& document, const Field& field, const FieldValue& value,
                         scripting::ScriptRunner& runner) {
  switch (field.kind) {
    case FieldKind::Text: return store_text(document, field, value, runner);
    case FieldKind::CheckBox: return store_check(document, field, value);
    case FieldKind::Radio: return store_radio(document, field, value);
    case FieldKind::Combo:
    case FieldKind::List: return store_choice(document, field, value, runner);
    case FieldKind::PushButton: return base::err(invalid(field, " is a button; it has no value"));
    case FieldKind::Signature:
      return base::err(invalid(field, " is a signature field; sign it with Fill & Sign or a digital ID"));
  }
  return base::ok_status<Error>();
}

namespace {

// Stores the value; whether the form has calculated fields.
base::Result<bool, Error> fill_in(cos::Document& document, std::string_view name, const FieldValue& value,
                                  scripting::ScriptRunner& runner) {
  // Reads all the fields even for one name, since the result also says whether any of them is
  // calculated.
  const std::vector<Field> fields = read_fields(document);
  if (fields.empty()) return base::err(Error(Error::NoFields{}));
  const Field* field = detail::find_field(fields, name);
  if (field == nullptr) return base::err(Error(Error::NoSuchField{std::string(name)}));
  if (field->is_read_only()) return base::err(Error(Error::ReadOnly{std::string(name)}));
  VL_CHECK(store_field_value(document, *field, value, runner));
  return std::any_of(fields.begin(), fields.end(), detail::is_calculated);
}

}  // namespace

// Drops the answer about calculated fields and runs no calculation, so the calculated values stay
// as they were until run_calculations is called.
Status fill_field(cos::Document& document, std::string_view name, const FieldValue& value,
                  scripting::ScriptRunner& runner) {
  VL_CHECK(fill_in(document, name, value, runner));
  return base::ok_status<Error>();
}

// A form without calculated fields is not read again: storing a value adds
// no calculation, and a fill of many values costs one read per value.
Status set_field_value_with(cos::Document& document, std::string_view name, const FieldValue& value,
                            scripting::ScriptRunner& runner) {
  VL_TRY(const bool calculated, fill_in(document, name, value, runner));
  if (calculated) VL_CHECK(run_calculations(document, runner));
  return base::ok_status<Error>();
}

Status set_field_value(cos::Document& document, std::string_view name, const FieldValue& value) {
  scripting::NoScripts none;
  return set_field_value_with(document, name, value, none);
}

// Draws the values passed in, not those in field, which may be older than the store that led here.
// An error on one widget ends the loop, with the widgets before it already redrawn.
Status refresh_value_appearances(cos::Document& document, const Field& field, const std::vector<std::string>& values,
                                 scripting::ScriptRunner& runner) {
  // A format script's display text is drawn as it is: the copy carries no
  // recognised format to apply again.
  std::optional<Field> shown_as_displayed;
  // The format script sees single values of text and combo fields alone; lists and multiple values
  // are drawn as stored.
  if (values.size() == 1 && (field.kind == FieldKind::Text || field.kind == FieldKind::Combo)) {
    if (auto display = scripting::format_display_text(document, field, values[0], runner)) {
      shown_as_displayed = field;
      shown_as_displayed->scripts.format = af::formats::None{};
      shown_as_displayed->value = {std::move(*display)};
    }
  }
  // Both references may point into shown_as_displayed, which has to stay unchanged until the loop
  // is done.
  const Field& drawn = shown_as_displayed ? *shown_as_displayed : field;
  const std::vector<std::string>& drawn_values = shown_as_displayed ? shown_as_displayed->value : values;
  for (const Widget& widget : field.widgets) {
    VL_CHECK(detail::write_widget_appearance(document, widget.id,
                                             detail::value_appearance(document, drawn, widget, drawn_values)));
  }
  return base::ok_status<Error>();
}

// The reverse of storing: turns texts such as a field's default into the value store_field_value
// takes for that kind. {"Off"} and an empty list give an unchecked box or a radio group without an
// option, and {"2"} gives a checked box or option "2". A choice keeps all the texts, a text field
// the first. Buttons and signatures give none, which reset_fields takes as nothing to do.
std::optional<FieldValue> value_from_texts(FieldKind kind, const std::vector<std::string>& texts) {
  const bool on = !texts.empty() && texts.front() != kOff;
  switch (kind) {
    case FieldKind::Text: return fv::Text{texts.empty() ? std::string() : texts.front()};
    case FieldKind::CheckBox: return fv::Check{on};
    case FieldKind::Radio: return fv::Radio{on ? std::optional<std::string>(texts.front()) : std::nullopt};
    case FieldKind::Combo:
    case FieldKind::List: return fv::Choice{texts};
    case FieldKind::PushButton:
    case FieldKind::Signature: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace vl::forms
