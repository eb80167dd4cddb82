// Building blocks of the host objects: methods and accessors with the
// attributes the object model gives, native functions that carry a text
// (a Field object's functions carry the field's name), small conversions.
#pragma once

#include <jsapi.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vl::js::detail {

// Attributes: a method is writable and configurable, not enumerable; a
// viewer value is read-only, not enumerable, not configurable; a global
// object is read-only and not enumerable but configurable.
inline constexpr unsigned kMethodAttributes = 0;
inline constexpr unsigned kFixedValueAttributes = JSPROP_READONLY | JSPROP_PERMANENT;
inline constexpr unsigned kGlobalObjectAttributes = JSPROP_READONLY;
inline constexpr unsigned kAccessorAttributes = JSPROP_ENUMERATE;

struct Method {
  const char* name;
  JSNative native;
  unsigned length;
};

bool define_methods(JSContext* cx, JS::HandleObject object, std::initializer_list<Method> methods);

// A function object of that name and length whose native reads `captured`
// back with captured_text.
JSObject* function_with_text(JSContext* cx, JSNative native, unsigned length, const char* name,
                             std::string_view captured);
bool captured_text(JSContext* cx, const JS::CallArgs& args, std::string& out);

// Returns undefined and does nothing.
bool no_op(JSContext* cx, unsigned argc, JS::Value* vp);

// A number made an index below count: fraction cut toward zero, NaN and
// negatives 0, beyond the end saturating at SIZE_MAX.
std::size_t index_from_number(double number);

}  // namespace vl::js::detail
