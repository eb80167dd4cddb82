/*
 * Builds the script object that manages the same-named children of one parent, and holds the
 * natives behind its members. Each function made by bound_function carries the parent index and
 * the name in two reserved slots, and instance_set reads them back at the start of a call. The
 * natives then go to the run's XfaContext, so adding, removing and counting work on the current
 * table, while min and max are copied once, when the object is made.
 */
#include "xfa_objects/instance_manager.hpp"

#include <js/Conversions.h>
#include <jsfriendapi.h>

#include <cmath>
#include <string>

#include "host/natives.hpp"
#include "js/xfa/instances.hpp"
#include "js/xfa/som.hpp"
#include "spidermonkey/values.hpp"
#include "xfa_objects/node_object.hpp"
#include "xfa_objects/xfa_host.hpp"

namespace vl::js::xfa {

namespace {

// The parent index and the name a manager's function was made for.
struct InstanceSet {
  std::size_t parent = 0;
  std::string name;
};

// Has to run before args.rval() is written, because the return value shares its slot with the
// callee, whose reserved slots are read here. Slot 0 must hold a number and slot 1 a string, as
// bound_function stores them.
bool instance_set(JSContext* cx, const JS::CallArgs& args, InstanceSet& set) {
  set.parent = js::detail::index_from_number(::js::GetFunctionNativeReserved(&args.callee(), 0).toNumber());
  return js::detail::string_to_utf8(cx, ::js::GetFunctionNativeReserved(&args.callee(), 1).toString(), set.name);
}

// The first argument as a count or position; none when not finite or
// negative.
bool count_argument(JSContext* cx, const JS::CallArgs& args, std::optional<std::uint64_t>& out) {
  // A missing argument reads as undefined, becomes NaN and gives none; -1 gives none too, while
  // "2" gives 2. ToNumber may run a script's valueOf, so it can fail with an exception, which is a
  // different outcome from none.
  double number = 0;
  if (!JS::ToNumber(cx, args.get(0), &number)) return false;
  out.reset();
  if (std::isfinite(number) && number >= 0) out = js::detail::index_from_number(number);
  return true;
}

bool add(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  InstanceSet set;
  if (!instance_set(cx, args, set)) return false;
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  auto added = add_instance(*context, set.parent, set.name);
  // An instance that could not be added is an ordinary outcome: the script gets null and no
  // exception.
  if (!added) {
    args.rval().setNull();
    return true;
  }
  JSObject* node = wrap_node(cx, *added);
  if (!node) return false;
  args.rval().setObject(*node);
  return true;
}

bool remove(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  InstanceSet set;
  std::optional<std::uint64_t> position;
  if (!instance_set(cx, args, set) || !count_argument(cx, args, position)) return false;
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  // Without a usable position nothing is removed, and the call still returns undefined.
  if (position) remove_instance(*context, set.parent, set.name, *position);
  args.rval().setUndefined();
  return true;
}

bool set_count(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  InstanceSet set;
  std::optional<std::uint64_t> count;
  if (!instance_set(cx, args, set) || !count_argument(cx, args, count)) return false;
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  if (count) set_instances(*context, set.parent, set.name, *count);
  args.rval().setUndefined();
  // A run that is out of time ends here: false tells the engine to stop the script instead of
  // going on with the result.
  return !context->out_of_time;
}

bool get_count(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  InstanceSet set;
  if (!instance_set(cx, args, set)) return false;
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  args.rval().setNumber(static_cast<double>(instances(*context, set.parent, set.name).size()));
  return true;
}

// The returned object is not rooted, so callers root it before the next allocation. The index is
// kept as a double, which is exact up to 2^53.
JSObject* bound_function(JSContext* cx, JSNative native, unsigned length, const char* name, std::size_t parent,
                         JS::HandleString set_name) {
  JSFunction* function = ::js::NewFunctionWithReserved(cx, native, length, 0, name);
  if (!function) return nullptr;
  JSObject* object = JS_GetFunctionObject(function);
  ::js::SetFunctionNativeReserved(object, 0, JS::NumberValue(static_cast<double>(parent)));
  ::js::SetFunctionNativeReserved(object, 1, JS::StringValue(set_name));
  return object;
}

}  // namespace

JSObject* instance_manager(JSContext* cx, std::size_t parent, std::string_view name) {
  XfaContext* context = xfa_context(cx);
  if (!context) return nullptr;
  const std::vector<std::size_t> set = instances(*context, parent, name);
  // The limits come from the first instance. An empty set gives min 0 and max -1; -1 also stands
  // for a first instance without max_occurs, so one with min_occurs 1 and no maximum gives 1 and
  // -1.
  const XfaNode* first = set.empty() ? nullptr : context->node(set.front());
  const double min = first ? static_cast<double>(first->min_occurs) : 0;
  const double max = first && first->max_occurs ? static_cast<double>(*first->max_occurs) : -1;

  JS::RootedString set_name(cx, js::detail::new_string(cx, name));
  JS::RootedObject manager(cx, JS_NewPlainObject(cx));
  if (!set_name || !manager) return nullptr;
  const unsigned fixed = JSPROP_READONLY | JSPROP_PERMANENT;
  if (!JS_DefineProperty(cx, manager, "min", min, fixed) || !JS_DefineProperty(cx, manager, "max", max, fixed)) {
    return nullptr;
  }
  const struct {
    const char* name;
    JSNative native;
    unsigned length;
  } functions[] = {{"addInstance", add, 0},
                   {"insertInstance", add, 0},
                   {"removeInstance", remove, 1},
                   {"setInstances", set_count, 1},
                   {"moveInstance", js::detail::no_op, 2}};
  JS::RootedObject function(cx);
  for (const auto& entry : functions) {
    function = bound_function(cx, entry.native, entry.length, entry.name, parent, set_name);
    if (!function || !JS_DefineProperty(cx, manager, entry.name, function, JSPROP_ENUMERATE)) return nullptr;
  }
  JS::RootedValue class_name(cx);
  if (!js::detail::set_text(cx, "instanceManager", &class_name) ||
      !JS_DefineProperty(cx, manager, "className", class_name, fixed)) {
    return nullptr;
  }
  // Getter and setter carry the same parent and name, so reading count recounts the instances and
  // assigning to it runs the native that setInstances uses.
  JS::RootedObject getter(cx, bound_function(cx, get_count, 0, "count", parent, set_name));
  JS::RootedObject setter(cx, bound_function(cx, set_count, 1, "count", parent, set_name));
  if (!getter || !setter || !JS_DefineProperty(cx, manager, "count", getter, setter, 0)) return nullptr;
  return manager;
}

}  // namespace vl::js::xfa
