#include "spidermonkey/metered_natives.hpp"

#include <js/Conversions.h>
#include <js/String.h>
#include <js/Symbol.h>
#include <jsfriendapi.h>

#include <cmath>
#include <cstdint>

#include "js/limits.hpp"
#include "spidermonkey/context.hpp"

namespace vl::js::detail {

namespace {

// The engine's longest text, in characters.
constexpr double kMaxTextLength = (1u << 30) - 2;

const JS::Value& wrapped_function(const JS::CallArgs& args) {
  return ::js::GetFunctionNativeReserved(&args.callee(), 0);
}

// A function of the original's name and length whose native finds the
// original in its reserved slot.
JSObject* wrapper(JSContext* cx, JSNative native, JS::HandleObject original, JS::HandleId id) {
  uint16_t length = 0;
  if (JSFunction* function = JS_GetObjectFunction(original)) length = JS_GetFunctionArity(function);
  JSFunction* made = id.isVoid() ? ::js::NewFunctionWithReserved(cx, native, length, 0, nullptr)
                                 : ::js::NewFunctionByIdWithReserved(cx, native, length, 0, id);
  if (!made) return nullptr;
  JSObject* object = JS_GetFunctionObject(made);
  ::js::SetFunctionNativeReserved(object, 0, JS::ObjectValue(*original));
  return object;
}

// A script function called from inside a section counts as script again.
bool counted_call(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedValue function(cx, wrapped_function(args));
  Context& context = Context::of(cx);
  const int sections = context.suspend_uncounted();
  const bool ok = JS::Call(cx, args.thisv(), function, JS::HandleValueArray(args), args.rval());
  context.resume_uncounted(sections);
  return ok;
}

bool uncounted_call(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedValue function(cx, wrapped_function(args));
  JS::RootedValueVector arguments(cx);
  if (!arguments.append(args.array(), args.length())) return false;
  // A replacer function: the second argument of the replace methods.
  if (arguments.length() > 1 && arguments[1].isObject() && JS::IsCallable(&arguments[1].toObject())) {
    JS::RootedObject replacer(cx, &arguments[1].toObject());
    JS::RootedId anonymous(cx, JS::PropertyKey::Void());
    JSObject* counted = wrapper(cx, counted_call, replacer, anonymous);
    if (!counted) return false;
    arguments[1].setObject(*counted);
  }
  Context& context = Context::of(cx);
  context.begin_uncounted();
  const bool ok = JS::Call(cx, args.thisv(), function, arguments, args.rval());
  context.end_uncounted();
  return ok;
}

// Whether a text of that many characters, and as many again for the text
// read whole, built beside what the run holds, stays under the cap;
// otherwise the run stops for its memory.
bool fits(JSContext* cx, double length, double read_whole, bool latin1) {
  if (!std::isfinite(length) || length > kMaxTextLength) return true;  // the built-in refuses it
  Context& context = Context::of(cx);
  const double bytes = (length + read_whole) * (latin1 ? 1 : 2);
  if (static_cast<double>(context.heap_bytes()) + bytes <= kHeapCapBytes) return true;
  context.stop(StopReason::Heap);
  return false;
}

enum class Built { Repeat, Padded, Cased };

// repeat(count), padStart(length), padEnd(length), and the case and
// normal-form conversions, which read their text whole (a text built by
// concatenation is joined first) and write one as long. `this`, and the
// length argument, are converted once, here, in the order the built-ins
// convert them, and handed on converted.
template <Built Kind>
bool sized_text(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedValue function(cx, wrapped_function(args));
  if (args.thisv().isNullOrUndefined()) {
    return JS::Call(cx, args.thisv(), function, JS::HandleValueArray(args), args.rval());
  }
  JS::RootedString text(cx, JS::ToString(cx, args.thisv()));
  if (!text) return false;
  JS::RootedValueVector arguments(cx);
  if (!arguments.append(args.array(), args.length())) return false;
  const double length = static_cast<double>(JS_GetStringLength(text));
  double built = length;
  if (Kind != Built::Cased) {
    double number = 0;
    if (!JS::ToNumber(cx, args.get(0), &number)) return false;
    if (arguments.empty() && !arguments.append(JS::UndefinedValue())) return false;
    arguments[0].setNumber(number);
    built = Kind == Built::Repeat ? length * std::trunc(number) : number;
  }
  if (!fits(cx, built, Kind == Built::Cased ? length : 0, JS::StringHasLatin1Chars(text))) return false;
  JS::RootedValue self(cx, JS::StringValue(text));
  return JS::Call(cx, self, function, arguments, args.rval());
}

bool replace_method(JSContext* cx, JS::HandleObject object, JS::HandleId id, JSNative native) {
  JS::RootedValue original(cx);
  if (!JS_GetPropertyById(cx, object, id, &original)) return false;
  if (!original.isObject() || !JS::IsCallable(&original.toObject())) return true;
  JS::RootedObject function(cx, &original.toObject());
  JS::RootedObject made(cx, wrapper(cx, native, function, id));
  return made && JS_DefinePropertyById(cx, object, id, made, 0);
}

bool replace_named(JSContext* cx, JS::HandleObject object, const char* name, JSNative native) {
  JS::RootedString text(cx, JS_AtomizeAndPinString(cx, name));
  JS::RootedId id(cx);
  return text && JS_StringToId(cx, text, &id) && replace_method(cx, object, id, native);
}

bool replace_symbol(JSContext* cx, JS::HandleObject object, JS::SymbolCode code, JSNative native) {
  JS::RootedId id(cx, JS::PropertyKey::Symbol(JS::GetWellKnownSymbol(cx, code)));
  return replace_method(cx, object, id, native);
}

bool prototype_of(JSContext* cx, JSProtoKey key, JS::MutableHandleObject prototype) {
  JS::RootedObject constructor(cx);
  if (!JS_GetClassObject(cx, key, &constructor)) return false;
  JS::RootedValue value(cx);
  if (!JS_GetProperty(cx, constructor, "prototype", &value) || !value.isObject()) return false;
  prototype.set(&value.toObject());
  return true;
}

}  // namespace

bool install_metered_natives(JSContext* cx, JS::HandleObject) {
  JS::RootedObject regexp(cx);
  if (!prototype_of(cx, JSProto_RegExp, &regexp)) return false;
  for (const char* name : {"exec", "test"}) {
    if (!replace_named(cx, regexp, name, uncounted_call)) return false;
  }
  for (JS::SymbolCode code : {JS::SymbolCode::match, JS::SymbolCode::matchAll, JS::SymbolCode::replace,
                              JS::SymbolCode::search, JS::SymbolCode::split}) {
    if (!replace_symbol(cx, regexp, code, uncounted_call)) return false;
  }
  JS::RootedObject string(cx);
  if (!prototype_of(cx, JSProto_String, &string)) return false;
  for (const char* name : {"toUpperCase", "toLowerCase", "toLocaleUpperCase", "toLocaleLowerCase", "normalize"}) {
    if (!replace_named(cx, string, name, sized_text<Built::Cased>)) return false;
  }
  return replace_named(cx, string, "repeat", sized_text<Built::Repeat>) &&
         replace_named(cx, string, "padStart", sized_text<Built::Padded>) &&
         replace_named(cx, string, "padEnd", sized_text<Built::Padded>);
}

}  // namespace vl::js::detail
