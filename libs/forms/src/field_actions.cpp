// What a field's additional actions and a push button's action say.
#include <algorithm>
#include <cctype>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "forms/af/button_script.hpp"
#include "forms/limits.hpp"
#include "forms/read_fields.hpp"
#include "forms/texts.hpp"
#include "reader_detail.hpp"

namespace vl::forms::detail {

namespace names = cos::names;
namespace actions = button_actions;

namespace {

// Empty text counts as blank too, since all_of holds over no characters. The cast matters: isspace
// is undefined for a negative char, which bytes from 0x80 up can be.
bool is_blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// The field's /AA, else the /AA of its only widget.
cos::Resolved<cos::Dictionary> additional_actions(const cos::Document& document,
                                                  const cos::Resolved<cos::Dictionary>& field,
                                                  const std::vector<cos::ObjectId>& widget_ids) {
  // The field's /AA is taken whole and not merged with a widget's, so a trigger that stands just
  // in the widget's /AA is not seen when the field has its own.
  if (cos::Resolved<cos::Dictionary> aa = cos::dictionary(document, field, names::kAA)) return aa;
  // With several widgets none of them can speak for the field, so their /AA entries are left
  // alone.
  if (widget_ids.size() != 1) return {};
  const cos::Resolved<cos::Dictionary> widget = dict_at(document, widget_ids[0]);
  return widget ? cos::dictionary(document, widget, names::kAA) : cos::Resolved<cos::Dictionary>();
}

// The fields an action names: a reference gives the referenced field's
// full name (Hide) or its own /T (ResetForm), a string or name its text.
std::vector<std::string> field_names(const cos::Document& document, const cos::Object* list, bool full_names) {
  // Entries that yield no text are dropped, so the result can be shorter than the list and its
  // positions do not match the array's.
  std::vector<std::string> out;
  const auto add = [&](const cos::Object& entry) {
    std::optional<std::string> text;
    if (auto id = entry.as_reference()) {
      if (full_names) {
        // The climb gives no name when the object is not a dictionary or nothing on its chain has
        // a /T. The object may then be a string itself, so its own text is tried.
        text = field_full_name(document, *id);
        if (!text) text = object_text(*document.object(id->number));
      } else if (const cos::Resolved<cos::Dictionary> target = dict_at(document, *id)) {
        text = object_text(*cos::resolve(document, target, names::kT));
      }
    } else {
      text = object_text(entry);
    }
    if (text) out.push_back(std::move(*text));
  };
  // A missing list and an empty one both give no names, and the caller cannot tell them apart.
  if (list == nullptr) return out;
  if (const cos::Object::Array* items = list->as_array()) {
    for (const cos::Object& item : *items) add(item);
  } else if (full_names) {
    // Just the full-name mode accepts one entry outside an array; in the other mode a list that is
    // not an array gives no names.
    add(*list);
  }
  return out;
}

// Turns one action dictionary into its description. The action must not be empty, as it is read
// without a test. The result is none for a type not handled here or when an entry the type cannot
// do without is missing. The order of pages decides the index a GoTo yields.
std::optional<ButtonAction> action_of(const cos::Document& document, const cos::Resolved<cos::Dictionary>& action,
                                      const std::vector<cos::ObjectId>& pages) {
  const base::ByteVec* type = action->get_name(names::kS);
  if (type == nullptr) return std::nullopt;
  const std::string_view s = base::as_chars(*type);
  if (s == names::kResetForm) {
    const cos::Resolved<cos::Object> fields = cos::resolve(document, action, names::kFields);
    const std::int64_t flags = cos::integer(document, action, names::kFlags).value_or(0);
    // The lowest bit of /Flags alone sets the second member: 3 gives true, 2 gives false, and a
    // missing /Flags counts as 0.
    return actions::ResetForm{field_names(document, fields.get(), false), (flags & 1) != 0};
  }
  if (s == names::kNamed) {
    const cos::Resolved<base::ByteVec> n = cos::name(document, action, names::kN);
    if (!n) return std::nullopt;
    return actions::Named{base::utf8::lossy(*n)};
  }
  if (s == names::kURI) {
    auto uri = object_text(*cos::resolve(document, action, names::kURI));
    if (!uri) return std::nullopt;
    return actions::Uri{std::move(*uri)};
  }
  if (s == names::kGoTo) {
    const cos::Resolved<cos::Object::Array> dest = cos::array(document, action, names::kD);
    // front() needs a non-empty array, so this test has to come before the first element is read.
    if (!dest || dest->empty()) return std::nullopt;
    const auto page = dest->front().as_reference();
    if (!page) return std::nullopt;
    // The page number is the position of the reference in pages, from 0: the third id gives 2. A
    // page outside the list gives no action rather than a wrong number.
    const auto at = std::find(pages.begin(), pages.end(), *page);
    if (at == pages.end()) return std::nullopt;
    return actions::GoToPage{static_cast<std::uint64_t>(at - pages.begin())};
  }
  if (s == names::kHide) {
    const cos::Object* h = action->get(names::kH);
    // Hiding is the default: a missing /H, or one that does not read as a boolean, leaves hide
    // true, and an explicit false turns it off.
    const bool hide = !(h != nullptr && h->as_bool() == std::optional<bool>(false));
    // A reference under /T names one field unless it stands for an array.
    const cos::Object* stored = action->get(names::kT);
    const cos::Resolved<cos::Object> resolved = cos::resolve(document, action, names::kT);
    // The stored form is kept for a single target because its reference carries the object id that
    // field_full_name climbs from; the resolved dictionary no longer tells its id.
    const cos::Object* targets = resolved->as_array() != nullptr ? resolved.get() : stored;
    return actions::Hide{field_names(document, targets, true), hide};
  }
  if (s == names::kSetOCGState) {
    actions::SetOcgState out;
    // The array is a run of names and references in which a name sets the operation for the groups
    // after it. For ON, A, B, OFF, C the states are A with 0, B with 0 and C with 1. Groups before
    // the first name are skipped.
    int operation = -1;  // none set
    if (const cos::Resolved<cos::Object::Array> state = cos::array(document, action, names::kState)) {
      // The limit counts array entries, names included, so fewer states than the limit may come
      // out of a long array.
      const std::size_t count = std::min(state->size(), limits::kMaxOcgStates);
      for (std::size_t i = 0; i < count; ++i) {
        const cos::Object& item = (*state)[i];
        if (item.is_name("ON")) {
          operation = 0;
        } else if (item.is_name("OFF")) {
          operation = 1;
        } else if (item.is_name("Toggle")) {
          operation = 2;
        } else if (item.as_name() != nullptr) {
          // An unknown name ends the run before it; otherwise its groups would get the operation
          // of the previous name.
          operation = -1;
        } else if (auto group = item.as_reference(); group && operation >= 0) {
          out.states.push_back({static_cast<std::uint8_t>(operation), *group});
        }
      }
    }
    const cos::Object* preserve = action->get(names::kPreserveRB);
    out.preserve_rb = !(preserve != nullptr && preserve->as_bool() == std::optional<bool>(false));
    return out;
  }
  if (s == names::kSubmitForm) {
    const cos::Resolved<cos::Object> target = cos::resolve(document, action, names::kF);
    const cos::Resolved<cos::Dictionary> spec = cos::dictionary(document, target);
    // The target is either a dictionary whose /F holds the text or the text itself. When neither
    // can be read the action is still returned, with an empty target.
    auto text = spec ? object_text(*cos::resolve(document, spec, names::kF)) : object_text(*target);
    return actions::SubmitForm{text.value_or("")};
  }
  if (s == names::kJavaScript) {
    auto script = read_action_script(document, cos::Object(*action));
    if (!script) return std::nullopt;
    return af::parse_button_script(*script);
  }
  return std::nullopt;
}

// /A, else /AA /U, of a dictionary.
cos::Resolved<cos::Dictionary> click_action(const cos::Document& document, const cos::Resolved<cos::Dictionary>& dict) {
  // A dictionary that has /A never has its /AA looked at, even if action_of later makes nothing of
  // that /A.
  if (cos::Resolved<cos::Dictionary> a = cos::dictionary(document, dict, names::kA)) return a;
  const cos::Resolved<cos::Dictionary> aa = cos::dictionary(document, dict, names::kAA);
  return aa ? cos::dictionary(document, aa, names::kU) : cos::Resolved<cos::Dictionary>();
}

}  // namespace

// Reads four triggers through one helper, which sorts each script into recognised, blank, or
// unsupported with its text kept. The format trigger must be read first, because its result
// decides whether the keystroke trigger is read.
FieldScripts read_field_scripts(const cos::Document& document, const cos::Resolved<cos::Dictionary>& field,
                                const std::vector<cos::ObjectId>& widget_ids) {
  FieldScripts scripts;
  const cos::Resolved<cos::Dictionary> aa = additional_actions(document, field, widget_ids);
  if (!aa) return scripts;
  // recognise turns a script into its description and says whether it
  // did; an unrecognised, non-blank script is kept as text.
  const auto read = [&](std::string_view key, const char* trigger, std::optional<std::string>& slot,
                        const auto& recognise) {
    const cos::Resolved<cos::Object> action = cos::resolve(document, aa, key);
    auto script = read_action_script(document, *action);
    if (!script) {
      // A script stream too long (or too broken) to read is still a script
      // the field runs: callers must not take the trigger for empty.
      const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, action);
      // Here the trigger is listed as unsupported while its slot stays empty, as there is no text
      // to keep.
      if (dict && cos::stream(document, dict, names::kJS)) scripts.unsupported.emplace_back(trigger);
      return;
    }
    // recognise goes first because it also stores what it parsed; a blank script counts as no
    // script and is not reported.
    if (recognise(*script) || is_blank(*script)) return;
    scripts.unsupported.emplace_back(trigger);
    slot = std::move(script);
  };
  read(names::kF, "format", scripts.format_script, [&](std::string_view script) {
    auto format = af::parse_format_script(script);
    if (format) scripts.format = std::move(*format);
    return format.has_value();
  });
  // Once a format other than None is stored, the keystroke script is not read, so even one that
  // would not be recognised goes unreported.
  if (std::holds_alternative<af::formats::None>(scripts.format)) {
    // A mask field carries only its keystroke script; other keystroke
    // calls follow their format call and say nothing more.
    read(names::kK, "keystroke", scripts.keystroke_script, [&](std::string_view script) {
      auto format = af::parse_format_script(script);
      if (format && std::holds_alternative<af::formats::Mask>(*format)) scripts.format = std::move(*format);
      // A parsed format that is not a mask still counts as recognised, though it is not stored, so
      // that the keystroke trigger is not listed as unsupported.
      return format.has_value();
    });
  }
  read(names::kV, "validate", scripts.validate_script, [&](std::string_view script) {
    scripts.validate = af::parse_range_script(script);
    return scripts.validate.has_value();
  });
  read(names::kC, "calculate", scripts.calculate_script, [&](std::string_view script) {
    auto calculation = af::parse_calculation_script(script);
    if (calculation) scripts.calculation = std::move(*calculation);
    return calculation.has_value();
  });
  return scripts;
}

std::optional<ButtonAction> read_button_action(const cos::Document& document,
                                               const cos::Resolved<cos::Dictionary>& field,
                                               const std::vector<cos::ObjectId>& widget_ids,
                                               const std::vector<cos::ObjectId>& pages) {
  cos::Resolved<cos::Dictionary> action = click_action(document, field);
  // The field's own action wins, then the first widget that has one, in list order. The search
  // stops at the first action found, whether or not action_of can describe it.
  for (std::size_t i = 0; !action && i < widget_ids.size(); ++i) {
    if (const cos::Resolved<cos::Dictionary> widget = dict_at(document, widget_ids[i])) {
      action = click_action(document, widget);
    }
  }
  if (!action) return std::nullopt;
  return action_of(document, action, pages);
}

}  // namespace vl::forms::detail
