/*
 * Gives scripts the document's members as native functions and values on the global object, backed
 * by the run's HostState. Natives that read arguments convert them first and call host_state
 * afterwards, since a conversion can run script code that enters these functions again. Requests
 * such as printing, resetting or submitting are only queued with add_action; nothing is carried
 * out here. install_globals needs the host state to be in the context already: it copies the page
 * count, file name and info entries once, while numFields and pageNum read the state at each
 * access.
 */
#include "host/globals.hpp"

#include <js/Array.h>
#include <js/Conversions.h>

#include <algorithm>
#include <cmath>

#include "host/af_helpers.hpp"
#include "host/app_console.hpp"
#include "host/field_object.hpp"
#include "host/host_state.hpp"
#include "host/natives.hpp"
#include "js/limits.hpp"
#include "spidermonkey/context.hpp"
#include "spidermonkey/values.hpp"

namespace vl::js::detail {

namespace {

// A name without an exact match falls back to a field below it: with fields "address.city" and
// "address.zip", getField("address") gives the object for "address.city". The object is made with
// the full name found, so its members later look up a field that exists.
bool get_field(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string name;
  if (!value_to_text(cx, args.get(0), name)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  // An exact name, else the first terminal field below it.
  Context& context = Context::of(cx);
  // The dot keeps "address" from matching a field named "addresses".
  const std::string prefix = name + ".";
  const std::string* found = nullptr;
  if (const std::size_t* exact = host->find_field(name)) found = &host->fields[*exact].name;
  for (std::size_t i = 0; i < host->fields.size() && !found; ++i) {
    // The scan is linear and a form may hold thousands of fields, so it asks the context at
    // intervals whether the run may go on.
    if (i % kStepsBetweenChecks == 0 && !context.keep_running()) return false;
    if (host->fields[i].name.starts_with(prefix)) found = &host->fields[i].name;
  }
  if (!found) {
    args.rval().setNull();
    return true;
  }
  JSObject* field = field_object(cx, *found);
  if (!field) return false;
  args.rval().setObject(*field);
  return true;
}

// A missing argument converts to NaN, which becomes index 0, so a call without arguments names the
// first field. An index at or past the count gives null, not an error.
bool get_nth_field_name(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  double number = 0;
  if (!JS::ToNumber(cx, args.get(0), &number)) return false;
  const std::size_t index = index_from_number(number);
  HostState* host = host_state(cx);
  if (!host) return false;
  if (index >= host->fields.size()) {
    args.rval().setNull();
    return true;
  }
  return set_text(cx, host->fields[index].name, args.rval());
}

bool reset_form(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::vector<std::string> names;
  if (!text_list_from_value(cx, args.get(0), names)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  // Only the request is recorded; the field copies keep their values, so a script that reads a
  // field afterwards does not see it reset.
  host->add_action(ResetForm{std::move(names)});
  args.rval().setUndefined();
  return true;
}

bool print(JSContext* cx, unsigned argc, JS::Value* vp) {
  HostState* host = host_state(cx);
  if (!host) return false;
  host->add_action(Print{});
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

bool submit_form(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string url;
  bool is_array = false;
  // An array is an object too, so it has to be told apart first: another object is read as named
  // parameters, while an array or a primitive is itself converted to the URL text.
  if (args.get(0).isObject() && !JS::IsArrayObject(cx, args.get(0), &is_array)) return false;
  if (args.get(0).isObject() && !is_array) {
    JS::RootedObject parameters(cx, &args.get(0).toObject());
    JS::RootedValue property(cx);
    // Reading the property may run a getter written in the script, one more reason to fetch the
    // host state only after this.
    if (!JS_GetProperty(cx, parameters, "cURL", &property) || !value_to_text(cx, property, url)) return false;
  } else if (!value_to_text(cx, args.get(0), url)) {
    return false;
  }
  HostState* host = host_state(cx);
  if (!host) return false;
  host->add_action(SubmitForm{std::move(url)});
  args.rval().setUndefined();
  return true;
}

bool num_fields(JSContext* cx, unsigned argc, JS::Value* vp) {
  HostState* host = host_state(cx);
  if (!host) return false;
  JS::CallArgsFromVp(argc, vp).rval().setNumber(static_cast<double>(host->fields.size()));
  return true;
}

bool get_page_num(JSContext* cx, unsigned argc, JS::Value* vp) {
  HostState* host = host_state(cx);
  if (!host) return false;
  JS::CallArgsFromVp(argc, vp).rval().setNumber(static_cast<double>(host->document.current_page));
  return true;
}

// Out-of-range pages are clamped, not refused. In a document of 5 pages, setting 9 goes to page 4,
// 2.7 to page 2, and -1 or NaN to page 0.
bool set_page_num(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  double number = 0;
  if (!JS::ToNumber(cx, args.get(0), &number)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  // Without the zero case, an empty document would make the unsigned subtraction wrap to the
  // largest value and let every page number through.
  const std::uint64_t last = host->document.page_count ? host->document.page_count - 1 : 0;
  const std::uint64_t page = std::min<std::uint64_t>(index_from_number(number), last);
  // Stored at once, so that a script reading pageNum back gets the clamped page within the same
  // run.
  host->document.current_page = page;
  host->add_action(GoToPage{page});
  args.rval().setUndefined();
  return true;
}

JSObject* display_object(JSContext* cx) {
  JS::RootedObject display(cx, JS_NewPlainObject(cx));
  if (!display) return nullptr;
  const std::pair<const char*, int> values[] = {{"visible", 0}, {"hidden", 1}, {"noPrint", 2}, {"noView", 3}};
  for (auto [name, value] : values) {
    if (!JS_DefineProperty(cx, display, name, value, kFixedValueAttributes)) return nullptr;
  }
  return display;
}

JSObject* info_object(JSContext* cx, const DocumentSnapshot& document) {
  JS::RootedObject info(cx, JS_NewPlainObject(cx));
  if (!info) return nullptr;
  JS::RootedValue text(cx);
  for (const auto& [key, value] : document.info) {
    if (!set_text(cx, value, &text)) return nullptr;
    // The entry names come from the document, so they are turned into property ids through a JS
    // string. The entries are enumerable, so a for-in loop over info lists them.
    JS::RootedString key_string(cx, new_string(cx, key));
    JS::RootedId id(cx);
    if (!key_string || !JS_StringToId(cx, key_string, &id) ||
        !JS_DefinePropertyById(cx, info, id, text, JSPROP_ENUMERATE)) {
      return nullptr;
    }
  }
  return info;
}

}  // namespace

bool install_globals(JSContext* cx, JS::HandleObject global) {
  HostState* host = host_state(cx);
  if (!host) return false;
  if (!define_methods(cx, global,
                      {{"getField", get_field, 1},
                       {"getNthFieldName", get_nth_field_name, 1},
                       {"resetForm", reset_form, 1},
                       {"print", print, 1},
                       {"submitForm", submit_form, 1},
                       {"mailDoc", no_op, 1},
                       {"calculateNow", no_op, 0},
                       {"syncAnnotScan", no_op, 0},
                       {"dirty", no_op, 0}})) {
    return false;
  }
  // With no setter, assigning to numFields is ignored in sloppy code and throws a TypeError in
  // strict code.
  JS::RootedObject getter(cx, JS_GetFunctionObject(JS_NewFunction(cx, num_fields, 0, 0, "numFields")));
  if (!getter || !JS_DefineProperty(cx, global, "numFields", getter, nullptr, 0)) return false;
  getter = JS_GetFunctionObject(JS_NewFunction(cx, get_page_num, 0, 0, "pageNum"));
  JS::RootedObject setter(cx, JS_GetFunctionObject(JS_NewFunction(cx, set_page_num, 1, 0, "pageNum")));
  if (!getter || !setter || !JS_DefineProperty(cx, global, "pageNum", getter, setter, 0)) return false;

  // One rooted value serves both properties, so numPages must be defined before set_text
  // overwrites it with the file name.
  JS::RootedValue value(cx, JS::NumberValue(static_cast<double>(host->document.page_count)));
  if (!JS_DefineProperty(cx, global, "numPages", value, kGlobalObjectAttributes) ||
      !set_text(cx, host->document.file_name, &value) ||
      !JS_DefineProperty(cx, global, "documentFileName", value, kGlobalObjectAttributes)) {
    return false;
  }
  using Make = JSObject* (*)(JSContext*);
  // info needs the document as well as the context, so it cannot join the table of factories
  // below. The root is reused for each object and keeps it alive while defining the property
  // allocates.
  JS::RootedObject object(cx, info_object(cx, host->document));
  if (!object || !JS_DefineProperty(cx, global, "info", object, kGlobalObjectAttributes)) return false;
  const std::pair<const char*, Make> objects[] = {{"app", app_object},
                                                  {"util", util_object},
                                                  {"console", console_object},
                                                  {"display", display_object},
                                                  {"color", color_object}};
  for (auto [name, make] : objects) {
    object = make(cx);
    if (!object || !JS_DefineProperty(cx, global, name, object, kGlobalObjectAttributes)) return false;
  }
  return install_af_helpers(cx, global);
}

}  // namespace vl::js::detail
