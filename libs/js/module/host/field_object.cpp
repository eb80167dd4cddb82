/*
 * Builds the script's field objects, whose accessors and methods carry only the field's name. On
 * each call the name is read back from the function and looked up in the host state, so two
 * objects for one field show the same current record. Getters work on a copy of the record.
 * Setters convert the assigned value first, then look the record up, change it and add its index
 * to the changed set. Converting first matters because a conversion can run script code, which may
 * itself change fields.
 */
#include "host/field_object.hpp"

#include <js/Array.h>
#include <js/Conversions.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "host/host_state.hpp"
#include "host/natives.hpp"
#include "js/field_snapshot.hpp"
#include "number_rule.hpp"
#include "spidermonkey/values.hpp"

namespace vl::js::detail {

namespace {

// A copy of the named field's record (getters and methods read copies).
bool field_copy(JSContext* cx, const JS::CallArgs& args, std::string& name, FieldSnapshot& copy) {
  // The name must be read before the result is set, since the result takes the callee's slot. The
  // name is also handed back, for error texts and a later update_field.
  if (!captured_text(cx, args, name)) return false;
  HostState* host = host_state(cx);
  std::size_t index = 0;
  if (!host || !field_index(cx, *host, name, index)) return false;
  copy = host->fields[index];
  return true;
}

// Changes the named field's record and marks it changed.
template <typename Change>
bool update_field(JSContext* cx, const std::string& name, Change change) {
  HostState* host = host_state(cx);
  std::size_t index = 0;
  if (!host || !field_index(cx, *host, name, index)) return false;
  // The reference is used only within this call and `change` gets no script value, so no script
  // runs while the record is being altered. The index is inserted even if the new content equals
  // the old.
  change(host->fields[index]);
  host->changed.insert(index);
  return true;
}

// Gives a number only where number_from_field_text finds one; other text reaches the script
// unchanged.
bool set_number_or_text(JSContext* cx, const std::string& text, JS::MutableHandleValue out) {
  if (auto number = number_from_field_text(text)) {
    out.setNumber(*number);
    return true;
  }
  return set_text(cx, text, out);
}

// Takes the result of an array creation directly: null means the creation failed and is passed on
// as false. Storing it in `out` at once keeps the new array reachable.
bool set_array(JSContext*, JSObject* array, JS::MutableHandleValue out) {
  if (!array) return false;
  out.setObject(*array);
  return true;
}

// Returns a copy, so the result does not depend on the list or the fallback.
std::string first_or(const std::vector<std::string>& values, const char* fallback) {
  return values.empty() ? std::string(fallback) : values.front();
}

// A missing colour reads as the array ["T"]. Otherwise the first text stays text and the rest
// become numbers: "RGB", "1", "0", "0" gives ["RGB", 1, 0, 0].
bool colour_value(JSContext* cx, const std::optional<std::vector<std::string>>& colour, JS::MutableHandleValue out) {
  if (!colour) return set_array(cx, new_text_array(cx, {"T"}), out);
  JS::RootedObject array(cx, JS::NewArrayObject(cx, colour->size()));
  if (!array) return false;
  JS::RootedValue element(cx);
  for (std::size_t i = 0; i < colour->size(); ++i) {
    if (i == 0) {
      if (!set_text(cx, (*colour)[0], &element)) return false;
    } else {
      // A component that does not read as a decimal becomes 0, so the array keeps its length.
      element.setNumber(decimal_reading((*colour)[i]).value_or(0));
    }
    if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), element)) return false;
  }
  out.setObject(*array);
  return true;
}

// A getter: read(field, out) on a copy of the record.
template <typename Read>
bool read_field(JSContext* cx, unsigned argc, JS::Value* vp, Read read) {
  // The result is written only after the name has been read from the callee, whose slot it
  // overwrites; `read` does not run if the field was not found.
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string name;
  FieldSnapshot field;
  return field_copy(cx, args, name, field) && read(field, args.rval());
}

// A setter, once the assigned value is converted: change(record).
template <typename Change>
bool write_field(JSContext* cx, const JS::CallArgs& args, Change change) {
  // Callers must have converted the script's value already, so that nothing here runs script code
  // between the lookup and the change.
  std::string name;
  if (!captured_text(cx, args, name) || !update_field(cx, name, change)) return false;
  args.rval().setUndefined();
  return true;
}

// Check boxes and radio buttons give their first value as text, or "Off" without one. A list box
// with several values gives an array. Anything else, a list box with a single value included,
// gives a number or text.
bool get_value(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_field(cx, argc, vp, [cx](const FieldSnapshot& field, JS::MutableHandleValue out) {
    if (field.kind == kCheckBox || field.kind == kRadioButton) return set_text(cx, first_or(field.values, "Off"), out);
    if (field.kind == kListBox && field.values.size() > 1) return set_array(cx, new_text_array(cx, field.values), out);
    return set_number_or_text(cx, first_or(field.values, ""), out);
  });
}

// Never turns the text into a number, unlike get_value. Several values are joined by commas
// without a space: "a" and "b" give "a,b".
bool get_value_as_string(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_field(cx, argc, vp, [cx](const FieldSnapshot& field, JS::MutableHandleValue out) {
    if (field.kind == kCheckBox || field.kind == kRadioButton) return set_text(cx, first_or(field.values, "Off"), out);
    std::string joined;
    for (std::size_t i = 0; i < field.values.size(); ++i) joined += (i ? "," : "") + field.values[i];
    return set_text(cx, joined, out);
  });
}

// Gives only the first default, always as text, and empty text where there is none.
bool get_default_value(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_field(cx, argc, vp, [cx](const FieldSnapshot& field, JS::MutableHandleValue out) {
    return set_text(cx, first_or(field.default_values, ""), out);
  });
}

bool get_type(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_field(cx, argc, vp, [cx](const FieldSnapshot& field, JS::MutableHandleValue out) {
    return set_text(cx, field_type_name(field.kind), out);
  });
}

bool get_name(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_field(cx, argc, vp, [cx](const FieldSnapshot& field, JS::MutableHandleValue out) {
    return set_text(cx, field.name, out);
  });
}

// A getter of a number or boolean member.
template <typename Member>
bool read_member(JSContext* cx, unsigned argc, JS::Value* vp, Member member) {
  return read_field(cx, argc, vp, [member](const FieldSnapshot& field, JS::MutableHandleValue out) {
    const auto value = member(field);
    // `value` is declared const, so the type to compare with is const bool; a test for plain bool
    // would never match, and flags would reach the script as 1 and 0.
    if constexpr (std::is_same_v<decltype(value), const bool>) {
      out.setBoolean(value);
    } else {
      out.setNumber(static_cast<double>(value));
    }
    return true;
  });
}

bool get_readonly(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_member(cx, argc, vp, [](const FieldSnapshot& f) { return f.readonly; });
}
bool get_required(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_member(cx, argc, vp, [](const FieldSnapshot& f) { return f.required; });
}
bool get_display(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_member(cx, argc, vp, [](const FieldSnapshot& f) { return f.display; });
}
// Hidden is not stored by itself: it is true for display 1 only, so display 2 reads as not hidden.
bool get_hidden(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_member(cx, argc, vp, [](const FieldSnapshot& f) { return f.display == 1; });
}
bool get_num_items(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_member(cx, argc, vp, [](const FieldSnapshot& f) { return f.items.size(); });
}
// A field without a limit reads as 0.
bool get_char_limit(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_member(cx, argc, vp, [](const FieldSnapshot& f) { return f.char_limit.value_or(0); });
}

// The first text of each item is its export value; the second is the one getItemAt gives when the
// export is not wanted.
bool get_export_values(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_field(cx, argc, vp, [cx](const FieldSnapshot& field, JS::MutableHandleValue out) {
    std::vector<std::string> exports;
    for (const auto& item : field.items) exports.push_back(item.first);
    return set_array(cx, new_text_array(cx, exports), out);
  });
}

// Compares the export texts of the items with the field's values. With items "a", "b", "c", the
// values "a" and "c" give [0, 2], while "b" alone gives the bare number 1. No match gives an empty
// array.
bool get_current_value_indices(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_field(cx, argc, vp, [cx](const FieldSnapshot& field, JS::MutableHandleValue out) {
    JS::RootedValueVector indices(cx);
    for (std::size_t i = 0; i < field.items.size(); ++i) {
      if (std::find(field.values.begin(), field.values.end(), field.items[i].first) != field.values.end() &&
          !indices.append(JS::NumberValue(static_cast<double>(i)))) {
        return false;
      }
    }
    if (indices.length() == 1) {
      out.set(indices[0]);
      return true;
    }
    return set_array(cx, JS::NewArrayObject(cx, indices), out);
  });
}

bool get_text_color(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_field(cx, argc, vp, [cx](const FieldSnapshot& field, JS::MutableHandleValue out) {
    return colour_value(cx, field.text_color, out);
  });
}

bool get_fill_color(JSContext* cx, unsigned argc, JS::Value* vp) {
  return read_field(cx, argc, vp, [cx](const FieldSnapshot& field, JS::MutableHandleValue out) {
    return colour_value(cx, field.fill_color, out);
  });
}

// What is kept depends on the kind: a list box keeps all the texts, other fields the first only,
// and an empty list clears either.
bool set_value(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::vector<std::string> texts;
  if (!text_list_from_value(cx, args.get(0), texts)) return false;
  return write_field(cx, args, [&](FieldSnapshot& field) {
    if (field.kind == kCheckBox || field.kind == kRadioButton) {
      // For boxes and buttons the first text that is neither empty nor "Off" wins. Without one the
      // values are cleared, which get_value then reads as "Off".
      auto on = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return !t.empty() && t != "Off"; });
      field.values = on == texts.end() ? std::vector<std::string>{} : std::vector<std::string>{*on};
    } else if (field.kind == kListBox) {
      field.values = texts;
    } else {
      field.values = texts.empty() ? std::vector<std::string>{} : std::vector<std::string>{texts.front()};
    }
  });
}

bool set_readonly(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Truth conversion runs no script code and cannot fail, so there is no error path here.
  const bool flag = JS::ToBoolean(args.get(0));
  return write_field(cx, args, [flag](FieldSnapshot& field) { field.readonly = flag; });
}

bool set_required(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const bool flag = JS::ToBoolean(args.get(0));
  return write_field(cx, args, [flag](FieldSnapshot& field) { field.required = flag; });
}

bool set_display(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  double number = 0;
  if (!JS::ToNumber(cx, args.get(0), &number)) return false;
  // NaN is handled first, as it has no place in the range. The clamp comes before the cast, so
  // huge or infinite numbers fit the integer: 7 gives 3, -1 gives 0 and 2.9 gives 2.
  const auto display = std::isnan(number) ? 0 : static_cast<std::int32_t>(std::clamp(number, 0.0, 3.0));
  return write_field(cx, args, [display](FieldSnapshot& field) { field.display = display; });
}

bool set_hidden(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const bool hidden = JS::ToBoolean(args.get(0));
  // Writes the same member as set_display, so setting hidden to false puts any earlier display,
  // such as 2, back to 0.
  return write_field(cx, args, [hidden](FieldSnapshot& field) { field.display = hidden ? 1 : 0; });
}

// The member to write is a template argument, so each colour property gets a native of its own
// without captured state. Components are stored as texts and become numbers again in colour_value.
template <auto Member>
bool set_colour(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::vector<std::string> texts;
  if (!text_list_from_value(cx, args.get(0), texts)) return false;
  return write_field(cx, args, [&](FieldSnapshot& field) { field.*Member = texts; });
}

// Methods: the record is copied first, the arguments converted after.

bool item_index(JSContext* cx, JS::HandleValue value, std::size_t& index, bool& negative) {
  double number = 0;
  if (!JS::ToNumber(cx, value, &number)) return false;
  // The sign is noted apart because the unsigned index cannot carry it. NaN compares as not below
  // zero.
  negative = number < 0;
  index = index_from_number(number);
  return true;
}

// An argument left out counts as true, but an undefined that is passed counts as false.
bool flag_argument(const JS::CallArgs& args, unsigned at) { return args.length() <= at || JS::ToBoolean(args[at]); }

bool get_item_at(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string name;
  FieldSnapshot field;
  if (!field_copy(cx, args, name, field)) return false;
  std::size_t index = 0;
  bool negative = false;
  if (!item_index(cx, args.get(0), index, negative)) return false;
  // Any negative index means the last item: with three items, -1 and -5 both give 2. An empty list
  // gives 0, which the range check below then turns into the error.
  if (negative) index = field.items.empty() ? 0 : field.items.size() - 1;
  const bool want_export = flag_argument(args, 1);
  if (index >= field.items.size()) return type_error(cx, name + " has no item " + std::to_string(index));
  return set_text(cx, want_export ? field.items[index].first : field.items[index].second, args.rval());
}

// An index past the last item answers false where getItemAt would raise an error. Only the field's
// first value is compared with the item's export text.
bool is_box_checked(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string name;
  FieldSnapshot field;
  if (!field_copy(cx, args, name, field)) return false;
  std::size_t index = 0;
  bool negative = false;
  if (!item_index(cx, args.get(0), index, negative)) return false;
  args.rval().setBoolean(index < field.items.size() && !field.values.empty() &&
                         field.values.front() == field.items[index].first);
  return true;
}

bool check_this_box(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string name;
  FieldSnapshot field;
  if (!field_copy(cx, args, name, field)) return false;
  std::size_t index = 0;
  bool negative = false;
  if (!item_index(cx, args.get(0), index, negative)) return false;
  const bool on = flag_argument(args, 1);
  if (index >= field.items.size()) return type_error(cx, name + " has no widget " + std::to_string(index));
  // Taken from the copy made at the start, since converting the index may have run script code;
  // update_field then looks up the record anew.
  const std::string export_text = field.items[index].first;
  if (!update_field(cx, name, [&](FieldSnapshot& record) {
        // Checking replaces all values with this item's export text. Unchecking clears them only
        // if this item is the one that is on: with value "A", unchecking the box of "B" leaves "A"
        // in place.
        if (on) {
          record.values = {export_text};
        } else if (!record.values.empty() && record.values.front() == export_text) {
          record.values.clear();
        }
      })) {
    return false;
  }
  args.rval().setUndefined();
  return true;
}

// Records the wish under the captured name without looking the field up, so the record and the
// changed set stay as they are.
bool set_focus(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string name;
  if (!captured_text(cx, args, name)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  host->add_action(SetFocus{name});
  args.rval().setUndefined();
  return true;
}

// One script property; a null setter marks it as one without assignment.
struct Accessor {
  const char* name;
  JSNative getter;
  JSNative setter;
};

const Accessor kAccessors[] = {
    {"value", get_value, set_value},
    {"valueAsString", get_value_as_string, nullptr},
    {"defaultValue", get_default_value, nullptr},
    {"type", get_type, nullptr},
    {"name", get_name, nullptr},
    {"readonly", get_readonly, set_readonly},
    {"required", get_required, set_required},
    {"display", get_display, set_display},
    {"hidden", get_hidden, set_hidden},
    {"numItems", get_num_items, nullptr},
    {"charLimit", get_char_limit, nullptr},
    {"exportValues", get_export_values, nullptr},
    {"currentValueIndices", get_current_value_indices, nullptr},
    {"textColor", get_text_color, set_colour<&FieldSnapshot::text_color>},
    {"fillColor", get_fill_color, set_colour<&FieldSnapshot::fill_color>},
};

const Method kMethods[] = {
    {"getItemAt", get_item_at, 2},
    {"isBoxChecked", is_box_checked, 1},
    {"checkThisBox", check_this_box, 2},
    {"setFocus", set_focus, 0},
};

}  // namespace

// The name is not checked here: an unknown one shows only when a getter, setter or method looks it
// up. A null return means an engine call failed, and the half-built object is dropped.
JSObject* field_object(JSContext* cx, std::string_view name) {
  JS::RootedObject field(cx, JS_NewPlainObject(cx));
  if (!field) return nullptr;
  JS::RootedObject getter(cx);
  JS::RootedObject setter(cx);
  for (const Accessor& accessor : kAccessors) {
    getter = function_with_text(cx, accessor.getter, 0, accessor.name, name);
    setter = accessor.setter ? function_with_text(cx, accessor.setter, 1, accessor.name, name) : nullptr;
    // A null setter is an error only where the table asked for one; otherwise it is passed on and
    // the property simply has none.
    if (!getter || (accessor.setter && !setter) ||
        !JS_DefineProperty(cx, field, accessor.name, getter, setter, kAccessorAttributes)) {
      return nullptr;
    }
  }
  JS::RootedObject method(cx);
  for (const Method& entry : kMethods) {
    // The field's name is captured here too, so the methods find their field the same way as the
    // accessors, whatever object they are called on.
    method = function_with_text(cx, entry.native, entry.length, entry.name, name);
    if (!method || !JS_DefineProperty(cx, field, entry.name, method, kMethodAttributes)) return nullptr;
  }
  return field;
}

}  // namespace vl::js::detail
