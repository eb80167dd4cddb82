/*
 * Builds the `event` object a script sees from an EventSpec: texts, flags and the target field
 * object. Scripts and the AF helpers answer by changing its properties, above all value and rc.
 */
#include <js/PropertyDescriptor.h>

#include "host/field_object.hpp"
#include "host/globals.hpp"
#include "spidermonkey/values.hpp"

namespace vl::js::detail {

JSObject* event_object(JSContext* cx, const EventSpec& event) {
  // The target is made first, as it may fail.
  JS::RootedValue target(cx, JS::NullValue());
  // An event without a target keeps null here and gets an empty targetName below.
  if (event.target) {
    JSObject* field = field_object(cx, *event.target);
    if (!field) return nullptr;
    target.setObject(*field);
  }
  JS::RootedObject object(cx, JS_NewPlainObject(cx));
  if (!object) return nullptr;
  // Enumerable and nothing more, so the properties stay writable; a read-only value or rc could
  // not carry the answer back.
  constexpr unsigned kOpen = JSPROP_ENUMERATE;
  JS::RootedValue value(cx);
  auto define_text = [&](const char* name, const std::string& text) {
    return set_text(cx, text, &value) && JS_DefineProperty(cx, object, name, value, kOpen);
  };
  auto define_value = [&](const char* name, JS::Value v) {
    value = v;
    return JS_DefineProperty(cx, object, name, value, kOpen);
  };
  // The chain stops at the first failure. rc starts true, so an event is accepted unless something
  // sets it to false.
  const bool ok = define_text("name", event.name) && define_text("type", event.type) &&
                  define_text("value", event.value) && define_text("change", event.change) &&
                  define_text("changeEx", event.change) &&
                  define_value("willCommit", JS::BooleanValue(event.will_commit)) &&
                  define_value("rc", JS::TrueValue()) && JS_DefineProperty(cx, object, "target", target, kOpen) &&
                  define_text("targetName", event.target.value_or("")) && define_value("selStart", JS::Int32Value(0)) &&
                  define_value("selEnd", JS::Int32Value(0)) && define_value("commitKey", JS::Int32Value(0)) &&
                  define_value("modifier", JS::FalseValue()) && define_value("shift", JS::FalseValue());
  return ok ? object.get() : nullptr;
}

}  // namespace vl::js::detail
