/*
 * Helpers for defining native functions on script objects and for tying a text to one.
 * function_with_text stores the text in the function's first reserved slot, and captured_text
 * reads it back from the callee during a call.
 */
#include "host/natives.hpp"

#include <jsfriendapi.h>

#include <cmath>
#include <limits>

#include "spidermonkey/values.hpp"

namespace vl::js::detail {

bool define_methods(JSContext* cx, JS::HandleObject object, std::initializer_list<Method> methods) {
  for (const Method& method : methods) {
    if (!JS_DefineFunction(cx, object, method.name, method.native, method.length, kMethodAttributes)) return false;
  }
  return true;
}

JSObject* function_with_text(JSContext* cx, JSNative native, unsigned length, const char* name,
                             std::string_view captured) {
  // Rooted because creating the function can trigger a garbage collection.
  JS::RootedString text(cx, new_string(cx, captured));
  if (!text) return nullptr;
  JSFunction* function = ::js::NewFunctionWithReserved(cx, native, length, 0, name);
  if (!function) return nullptr;
  JSObject* object = JS_GetFunctionObject(function);
  ::js::SetFunctionNativeReserved(object, 0, JS::StringValue(text));
  return object;
}

// Valid only in natives made by function_with_text; in others the slot holds no such string.
bool captured_text(JSContext* cx, const JS::CallArgs& args, std::string& out) {
  const JS::Value& value = ::js::GetFunctionNativeReserved(&args.callee(), 0);
  return string_to_utf8(cx, value.toString(), out);
}

bool no_op(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

std::size_t index_from_number(double number) {
  if (std::isnan(number) || number <= 0) return 0;
  // The maximum rounds up to 2^64 as a double, so whatever passes this test fits the cast below.
  if (number >= static_cast<double>(std::numeric_limits<std::size_t>::max())) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(number);
}

}  // namespace vl::js::detail
