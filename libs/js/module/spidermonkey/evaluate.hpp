// Evaluation of a source text as a global script of the context's current
// realm.
#pragma once

#include <jsapi.h>

#include <string_view>

namespace vl::js::detail {

// The completion value, or false with the error pending (or the run
// stopped).
bool evaluate(JSContext* cx, std::string_view source, const char* file_name, JS::MutableHandleValue result);

}  // namespace vl::js::detail
