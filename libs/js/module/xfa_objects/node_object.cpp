/*
 * Makes the Proxy objects through which scripts see nodes, the lists of nodes and the placeholder
 * objects, and turns a node object back into its index. wrap_node puts the index on a plain target
 * and joins it to the shared handler from node_handler, whose traps are node_get, node_set and
 * node_has. node_list keeps bare indexes, and list_item wraps one afresh on each call. The Proxy
 * constructor and the handler are held in XfaHost, so these objects can be made only where the
 * context has a host.
 */
#include "xfa_objects/node_object.hpp"

#include <js/Array.h>
#include <js/Conversions.h>
#include <jsfriendapi.h>

#include <cmath>
#include <limits>

#include "host/natives.hpp"
#include "spidermonkey/values.hpp"
#include "xfa_objects/node_members.hpp"
#include "xfa_objects/xfa_host.hpp"

namespace vl::js::xfa {

namespace {

using js::detail::type_error;

bool not_a_node(JSContext* cx) { return type_error(cx, "not an XFA node"); }

// A Proxy of the run's constructor over that target and handler.
JSObject* new_proxy(JSContext* cx, JS::HandleObject constructor, JS::HandleObject target, JS::HandleObject handler) {
  JS::RootedValueArray<2> args(cx);
  args[0].setObject(*target);
  args[1].setObject(*handler);
  JS::RootedValue callee(cx, JS::ObjectValue(*constructor));
  JS::RootedObject proxy(cx);
  if (!JS::Construct(cx, callee, args, &proxy)) return nullptr;
  return proxy;
}

bool list_item(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Read before the return value is set: it takes the callee's place.
  JS::RootedObject kept(cx, &::js::GetFunctionNativeReserved(&args.callee(), 0).toObject());
  double position = 0;
  if (!JS::ToNumber(cx, args.get(0), &position)) return false;
  // null stays the answer for a position that is missing, negative, not finite or past the end. In
  // a list of 3, item(1.7) gives the element at 1 and item(3) gives null.
  args.rval().setNull();
  if (!std::isfinite(position) || position < 0) return true;
  uint32_t length = 0;
  if (!JS::GetArrayLength(cx, kept, &length)) return false;
  // Compared as a double before the cast below, since converting a double too large for uint32_t
  // is undefined behaviour.
  if (position >= length) return true;
  JS::RootedValue element(cx);
  if (!JS_GetElement(cx, kept, static_cast<uint32_t>(position), &element)) return false;
  double index = 0;
  if (!JS::ToNumber(cx, element, &index)) return false;
  JSObject* node = wrap_node(cx, js::detail::index_from_number(index));
  if (!node) return false;
  args.rval().setObject(*node);
  return true;
}

bool sink_get(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.get(1).isSymbol()) {
    args.rval().setUndefined();
    return true;
  }
  std::string key;
  if (!js::detail::value_to_text(cx, args.get(1), key)) return false;
  if (key == "value" || key == "toString" || key == "valueOf") {
    args.rval().setString(JS_GetEmptyString(cx));
    return true;
  }
  // Another placeholder comes back, so a chain of reads such as a.b.c can go on to any depth.
  JSObject* sink = sink_object(cx);
  if (!sink) return false;
  args.rval().setObject(*sink);
  return true;
}

// Reports success and drops the value; false would raise a TypeError in strict code.
bool accept_set(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
  return true;
}

}  // namespace

JSObject* node_handler(JSContext* cx) {
  XfaHost* host = xfa_host(cx);
  if (!host) return nullptr;
  if (!host->node_handler) {
    JS::RootedObject handler(cx, JS_NewPlainObject(cx));
    if (!handler || !JS_DefineFunction(cx, handler, "get", node_get, 3, 0) ||
        !JS_DefineFunction(cx, handler, "set", node_set, 4, 0) ||
        !JS_DefineFunction(cx, handler, "has", node_has, 2, 0)) {
      return nullptr;
    }
    // Stored only after the three traps are defined, so a failed attempt leaves the field empty
    // and the next call starts afresh.
    host->node_handler = handler;
  }
  return host->node_handler;
}

JSObject* wrap_node(JSContext* cx, std::size_t index) {
  JS::RootedObject handler(cx, node_handler(cx));
  if (!handler) return nullptr;
  // node_handler has already given null if there is no host, so the pointer is not tested again.
  JS::RootedObject constructor(cx, xfa_host(cx)->proxy_constructor);
  JS::RootedObject target(cx, JS_NewPlainObject(cx));
  if (!target ||
      !JS_DefineProperty(cx, target, "__xfaNode", static_cast<double>(index), JSPROP_READONLY | JSPROP_PERMANENT)) {
    return nullptr;
  }
  return new_proxy(cx, constructor, target, handler);
}

bool node_handle(JSContext* cx, JS::HandleValue value, std::size_t& index) {
  if (!value.isObject()) return not_a_node(cx);
  JS::RootedObject object(cx, &value.toObject());
  JS::RootedValue held(cx);
  // On a node object this read runs node_get, which calls node_handle again on the plain target;
  // there the property is found directly, so the nesting ends after one step. A plain object
  // without the property gives undefined, then NaN, and ends in the TypeError.
  if (!JS_GetProperty(cx, object, "__xfaNode", &held)) return false;
  double number = 0;
  if (!JS::ToNumber(cx, held, &number)) return false;
  if (!std::isfinite(number) || number < 0) return not_a_node(cx);
  index = js::detail::index_from_number(number);
  return true;
}

JSObject* node_list(JSContext* cx, const std::vector<std::size_t>& indexes) {
  XfaContext* context = xfa_context(cx);
  if (!context) return nullptr;
  JS::RootedObject kept(cx, JS::NewArrayObject(cx, indexes.size()));
  if (!kept) return nullptr;
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (!context->visit_row()) return nullptr;
    if (!JS_SetElement(cx, kept, static_cast<uint32_t>(i), static_cast<double>(indexes[i]))) return nullptr;
  }
  JS::RootedObject list(cx, JS_NewPlainObject(cx));
  if (!list ||
      !JS_DefineProperty(cx, list, "length", static_cast<double>(indexes.size()), JSPROP_READONLY | JSPROP_PERMANENT)) {
    return nullptr;
  }
  JSFunction* item = ::js::NewFunctionWithReserved(cx, list_item, 1, 0, "item");
  if (!item) return nullptr;
  // The index array is held by the item function's reserved slot and is no property of the list,
  // so scripts see just length and item, and the array lives as long as that function.
  JS::RootedObject item_object(cx, JS_GetFunctionObject(item));
  ::js::SetFunctionNativeReserved(item_object, 0, JS::ObjectValue(*kept));
  if (!JS_DefineProperty(cx, list, "item", item_object, JSPROP_ENUMERATE)) return nullptr;
  return list;
}

JSObject* sink_object(JSContext* cx) {
  XfaHost* host = xfa_host(cx);
  if (!host) return nullptr;
  JS::RootedObject constructor(cx, host->proxy_constructor);
  JS::RootedObject handler(cx, JS_NewPlainObject(cx));
  JS::RootedObject target(cx, JS_NewPlainObject(cx));
  if (!handler || !target || !JS_DefineFunction(cx, handler, "get", sink_get, 3, 0) ||
      !JS_DefineFunction(cx, handler, "set", accept_set, 4, 0)) {
    return nullptr;
  }
  return new_proxy(cx, constructor, target, handler);
}

bool returns_zero(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setInt32(0);
  return true;
}

}  // namespace vl::js::xfa
