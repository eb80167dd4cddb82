// Script values to host data and back, and the errors host functions raise.
// Every function that can run script code (a string conversion may call
// toString) follows the engine's rule: false means an exception is pending
// or the run was stopped.
#pragma once

#include <jsapi.h>

#include <string>
#include <string_view>
#include <vector>

namespace vl::js::detail {

// A script string as UTF-8; lone surrogates become U+FFFD.
bool string_to_utf8(JSContext* cx, JSString* string, std::string& out);
// Undefined and null give the empty text; anything else the language's
// string conversion.
bool value_to_text(JSContext* cx, JS::HandleValue value, std::string& out);
// Undefined and null: no texts; an array: one text per element (refusing
// more than 1048576); anything else its one text.
bool text_list_from_value(JSContext* cx, JS::HandleValue value, std::vector<std::string>& out);
// An object that is neither an array nor callable gives the text of its
// property `name`; any other value its own text.
bool named_argument_text(JSContext* cx, JS::HandleValue value, const char* name, std::string& out);

// A script string made from UTF-8 text; null on failure.
JSString* new_string(JSContext* cx, std::string_view text);
bool set_text(JSContext* cx, std::string_view text, JS::MutableHandleValue out);
// An array of texts.
JSObject* new_text_array(JSContext* cx, const std::vector<std::string>& texts);

// Raises a TypeError with that message; returns false for the caller to
// hand on.
bool type_error(JSContext* cx, const std::string& message);

// The display text of the pending exception ("TypeError: no field named
// Foo"), which it clears; without one, what stopped the run.
std::string take_error_text(JSContext* cx);

}  // namespace vl::js::detail
