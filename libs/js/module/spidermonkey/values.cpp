/*
 * Converts between script values and UTF-8 host text, and passes errors across the same border.
 * Reading goes through value_to_text, which applies the null rule and the language's conversion
 * and then calls string_to_utf8; the list and named-argument readers build on it. Writing starts
 * at new_string, which set_text wraps for new_text_array and other callers. type_error leaves an
 * exception pending in the context, and take_error_text later takes the pending one out and turns
 * it into display text.
 */
#include "spidermonkey/values.hpp"

#include <js/Array.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/String.h>

#include "js/limits.hpp"
#include "spidermonkey/context.hpp"

namespace vl::js::detail {

bool string_to_utf8(JSContext* cx, JSString* string, std::string& out) {
  // Encoding can collect garbage, which may move the string, so the raw pointer is rooted first.
  JS::RootedString rooted(cx, string);
  JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, rooted);
  if (!chars) return false;
  out.assign(chars.get());
  return true;
}

bool value_to_text(JSContext* cx, JS::HandleValue value, std::string& out) {
  if (value.isNullOrUndefined()) {
    out.clear();
    return true;
  }
  JSString* string = JS::ToString(cx, value);
  return string && string_to_utf8(cx, string, out);
}

// The array ["a", null, 3] gives three texts, "a", "" and "3", while the plain string "a,b" stays
// one text and is not split. On failure `out` may already hold the elements converted so far.
bool text_list_from_value(JSContext* cx, JS::HandleValue value, std::vector<std::string>& out) {
  out.clear();
  if (value.isNullOrUndefined()) return true;
  bool is_array = false;
  if (value.isObject() && !JS::IsArrayObject(cx, value, &is_array)) return false;
  std::string text;
  if (!is_array) {
    if (!value_to_text(cx, value, text)) return false;
    out.push_back(std::move(text));
    return true;
  }
  JS::RootedObject array(cx, &value.toObject());
  uint32_t length = 0;
  // Read once: converting an element can run script that changes the array, but the loop keeps to
  // this length.
  if (!JS::GetArrayLength(cx, array, &length)) return false;
  if (length > kMaxArrayLength) return type_error(cx, "array length exceeds " + std::to_string(kMaxArrayLength));
  Context& context = Context::of(cx);
  JS::RootedValue element(cx);
  for (uint32_t i = 0; i < length; ++i) {
    // False here leaves no exception of its own; the caller hands it on as a stopped run.
    if (i % kStepsBetweenChecks == 0 && !context.keep_running()) return false;
    if (!JS_GetElement(cx, array, i, &element) || !value_to_text(cx, element, text)) return false;
    out.push_back(text);
  }
  return true;
}

// With the name "cMsg", {cMsg: "hi"} gives "hi" and an object without that property gives the
// empty text, while ["a", "b"] gives "a,b".
bool named_argument_text(JSContext* cx, JS::HandleValue value, const char* name, std::string& out) {
  if (value.isObject()) {
    JS::RootedObject object(cx, &value.toObject());
    bool is_array = false;
    if (!JS::IsArrayObject(cx, object, &is_array)) return false;
    if (!is_array && !JS::IsCallable(object)) {
      JS::RootedValue property(cx);
      return JS_GetProperty(cx, object, name, &property) && value_to_text(cx, property, out);
    }
  }
  return value_to_text(cx, value, out);
}

JSString* new_string(JSContext* cx, std::string_view text) {
  return JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(text.data(), text.size()));
}

bool set_text(JSContext* cx, std::string_view text, JS::MutableHandleValue out) {
  JSString* string = new_string(cx, text);
  if (!string) return false;
  out.setString(string);
  return true;
}

JSObject* new_text_array(JSContext* cx, const std::vector<std::string>& texts) {
  JS::RootedObject array(cx, JS::NewArrayObject(cx, texts.size()));
  if (!array) return nullptr;
  JS::RootedValue element(cx);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!set_text(cx, texts[i], &element) || !JS_SetElement(cx, array, static_cast<uint32_t>(i), element)) {
      return nullptr;
    }
  }
  return array;
}

namespace {

// One message format, "{0}", raised as a TypeError.
const JSErrorFormatString kTypeErrorFormat = {"JSMSG_VELLARIN_TYPE_ERROR", "{0}", 1, JSEXN_TYPEERR};

const JSErrorFormatString* type_error_format(void*, const unsigned) { return &kTypeErrorFormat; }

}  // namespace

bool type_error(JSContext* cx, const std::string& message) {
  // The message is passed as the argument for {0}, not as the format, so braces inside it stay
  // plain text.
  JS_ReportErrorNumberUTF8(cx, type_error_format, nullptr, 0, message.c_str());
  return false;
}

std::string take_error_text(JSContext* cx) {
  Context& context = Context::of(cx);
  if (!JS_IsExceptionPending(cx)) return context.stop_text(context.stop_reason());
  JS::ExceptionStack exception(cx);
  if (!JS::StealPendingExceptionStack(cx, &exception)) return "the script failed";
  JS::ErrorReportBuilder report(cx);
  // NoSideEffects keeps the report from running script code, such as a thrown object's own
  // toString. Building it can still fail and raise a new error, which is cleared below.
  if (!report.init(cx, exception, JS::ErrorReportBuilder::NoSideEffects) || !report.toStringResult()) {
    JS_ClearPendingException(cx);
    return "the script failed";
  }
  return report.toStringResult().c_str();
}

}  // namespace vl::js::detail
