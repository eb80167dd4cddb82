/*
 * Answers property reads and writes on node objects from the run's node table. node_get turns the
 * target into an index with node_handle, checks that the table has that row, and leaves the choice
 * of member to read_member, which tries fixed names first, then placeholder names, then "_"
 * managers, then children. node_set accepts a few writable keys and hands the new text to the
 * context. The resolvers carry their start node in reserved slots, while the text functions find
 * their node through this.
 */
#include "xfa_objects/node_members.hpp"

#include <jsfriendapi.h>

#include <string>
#include <string_view>

#include "host/natives.hpp"
#include "js/xfa/som.hpp"
#include "js/xfa/unmodelled_members.hpp"
#include "spidermonkey/values.hpp"
#include "xfa_objects/instance_manager.hpp"
#include "xfa_objects/node_object.hpp"
#include "xfa_objects/xfa_host.hpp"

namespace vl::js::xfa {

namespace {

using js::detail::set_text;
using js::detail::value_to_text;

// Reading one of these names gives a function that runs no_op, so a script that calls it does not
// fail on a missing member. The test comes before the child search, so a child of the same name is
// not reached as a member.
constexpr std::string_view kInertMethods[] = {"getAttribute",        "setAttribute", "execEvent",  "execInitialize",
                                              "execCalculate",       "execValidate", "getElement", "setElement",
                                              "isPropertySpecified", "loadXML",      "saveXML",    "clone"};
// Values node_set accepts for presence. The comparison is exact, so "Hidden" is ignored.
constexpr std::string_view kPresences[] = {"hidden", "invisible", "inactive", "visible"};
constexpr std::string_view kAccesses[] = {"open", "readOnly", "protected", "nonInteractive"};

template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view key) {
  for (std::string_view entry : list) {
    if (entry == key) return true;
  }
  return false;
}

bool set_script_value(JSContext* cx, const XfaNode& row, JS::MutableHandleValue out) {
  const ScriptValue value = row.script_value();
  if (std::holds_alternative<std::monostate>(value)) {
    out.setNull();
    return true;
  }
  if (const double* number = std::get_if<double>(&value)) {
    out.setNumber(*number);
    return true;
  }
  // Text is what remains at this point. std::get throws on another alternative, so one added to
  // ScriptValue needs its own branch above.
  return set_text(cx, std::get<std::string>(value), out);
}

bool set_node(JSContext* cx, std::size_t index, JS::MutableHandleValue out) {
  JSObject* node = wrap_node(cx, index);
  if (!node) return false;
  out.setObject(*node);
  return true;
}

bool set_list(JSContext* cx, const std::vector<std::size_t>& indexes, JS::MutableHandleValue out) {
  JSObject* list = node_list(cx, indexes);
  if (!list) return false;
  out.setObject(*list);
  return true;
}

bool set_function(JSContext* cx, JSNative native, unsigned length, const char* name, JS::MutableHandleValue out) {
  JSFunction* function = JS_NewFunction(cx, native, length, 0, name);
  if (!function) return false;
  out.setObject(*JS_GetFunctionObject(function));
  return true;
}

// Serves toString, valueOf and toJSON, so a node converts to its value text: with the value "12",
// node + 1 gives "121", not 13.
bool value_text_function(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::size_t index = 0;
  if (!node_handle(cx, args.thisv(), index)) return false;
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  const XfaNode* row = context->node(index);
  return set_text(cx, row ? row->value : std::string(), args.rval());
}

bool resolve(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string expression;
  if (!value_to_text(cx, args.get(0), expression)) return false;
  const std::size_t start =
      js::detail::index_from_number(::js::GetFunctionNativeReserved(&args.callee(), 0).toNumber());
  const bool list = ::js::GetFunctionNativeReserved(&args.callee(), 1).toBoolean();
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  std::vector<std::size_t> found = resolve_som(*context, start, expression);
  // Checked before the result is used, since a search that ran out of time must not pass for one
  // that found nothing.
  if (context->out_of_time) return false;
  if (list) return set_list(cx, found, args.rval());
  if (found.empty()) {
    args.rval().setNull();
    return true;
  }
  return set_node(cx, found.front(), args.rval());
}

// The live children of the node's parent that share its name.
std::vector<std::size_t> same_named(XfaContext& context, std::size_t index) {
  // The index is not checked here, nor in live_children and read_member; node_get has tested
  // context->node(index) by then.
  const XfaNode& row = context.nodes[index];
  if (!row.parent) return {index};
  return instances(context, *row.parent, row.name);
}

std::vector<std::size_t> live_children(XfaContext& context, std::size_t index) {
  std::vector<std::size_t> found;
  for (std::size_t child : context.nodes[index].children) {
    // A removed row can still stand in the children list, so it is filtered out: children 4, 5, 6
    // with 5 removed give 4 and 6.
    const XfaNode* c = context.node(child);
    if (c && !c->removed) found.push_back(child);
  }
  return found;
}

// The member of that key, or false with an exception pending.
bool read_member(JSContext* cx, XfaContext& context, std::size_t index, const std::string& key,
                 JS::MutableHandleValue out) {
  const XfaNode& row = context.nodes[index];
  // "__xfaNode" must give the index itself: node_handle reads it through this trap, and a Proxy
  // may not report a value that differs from a fixed property of its target.
  if (key == "__xfaNode" || key == "index" || key == "instanceIndex") {
    out.setNumber(static_cast<double>(key == "__xfaNode" ? index : row.instance_index));
    return true;
  }
  if (key == "rawValue" || key == "value") return set_script_value(cx, row, out);
  if (key == "formattedValue") return set_text(cx, row.value, out);
  if (key == "name") return set_text(cx, row.name, out);
  if (key == "somExpression") return set_text(cx, row.som, out);
  if (key == "className") return set_text(cx, kind_name(row.kind), out);
  if (key == "presence") return set_text(cx, row.presence, out);
  if (key == "access") return set_text(cx, row.access, out);
  if (key == "isNull") {
    out.setBoolean(row.value.empty());
    return true;
  }
  if (key == "mandatory") return set_text(cx, "disabled", out);
  if (key == "parent") {
    if (!row.parent) {
      out.setNull();
      return true;
    }
    return set_node(cx, *row.parent, out);
  }
  if (key == "nodes") return set_list(cx, live_children(context, index), out);
  if (key == "all") return set_list(cx, same_named(context, index), out);
  // This manager covers the node and its same-named siblings, so it is bound to the parent; the
  // "_" form below is bound to this node and covers its children.
  if (key == "instanceManager") {
    if (!row.parent) {
      out.setUndefined();
      return true;
    }
    JSObject* manager = instance_manager(cx, *row.parent, row.name);
    if (!manager) return false;
    out.setObject(*manager);
    return true;
  }
  if (key == "resolveNode" || key == "resolveNodes") {
    JSObject* function = resolver(cx, index, key == "resolveNodes");
    if (!function) return false;
    out.setObject(*function);
    return true;
  }
  if (key == "recalculate") return set_function(cx, recalculate, 0, "recalculate", out);
  if (key == "remerge") return set_function(cx, remerge, 0, "remerge", out);
  if (listed(kInertMethods, key)) return set_function(cx, js::detail::no_op, 0, key.c_str(), out);
  if (key == "toString" || key == "valueOf" || key == "toJSON") {
    return set_function(cx, value_text_function, 0, key.c_str(), out);
  }
  if (key == "length") {
    out.setUndefined();
    return true;
  }
  if (is_unmodelled_member(key)) {
    JSObject* sink = sink_object(cx);
    if (!sink) return false;
    out.setObject(*sink);
    return true;
  }
  // "_Row" becomes "Row" and gives a manager if this node has such a child, else undefined. Both
  // ways return, so a key that starts with "_" does not reach the child search below.
  if (key.starts_with('_')) {
    const std::string name = key.substr(1);
    if (!find_child(context, index, name)) {
      out.setUndefined();
      return true;
    }
    JSObject* manager = instance_manager(cx, index, name);
    if (!manager) return false;
    out.setObject(*manager);
    return true;
  }
  if (auto child = find_child(context, index, key)) return set_node(cx, *child, out);
  out.setUndefined();
  return true;
}

}  // namespace

bool node_get(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::size_t index = 0;
  if (!node_handle(cx, args.get(0), index)) return false;
  // Converting an object to a primitive first asks for Symbol.toPrimitive; undefined makes the
  // engine go on to valueOf and toString, which read_member supplies.
  if (args.get(1).isSymbol()) {
    args.rval().setUndefined();
    return true;
  }
  std::string key;
  if (!value_to_text(cx, args.get(1), key)) return false;
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  if (!context->node(index)) {
    args.rval().setUndefined();
    return true;
  }
  return read_member(cx, *context, index, key, args.rval());
}

bool node_set(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::size_t index = 0;
  if (!node_handle(cx, args.get(0), index)) return false;
  // A false result from a set trap raises a TypeError in strict code, so ignored writes report
  // success as well. Setting it this early leaves the arguments intact, as it overwrites the
  // callee's slot and not theirs.
  args.rval().setBoolean(true);
  if (args.get(1).isSymbol()) return true;
  std::string key;
  std::string value;
  if (!value_to_text(cx, args.get(1), key) || !value_to_text(cx, args.get(2), value)) return false;
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  // The three keys write the same text, so formattedValue is no separate store. Another key, or a
  // presence or access value outside its list, changes nothing.
  if (key == "rawValue" || key == "value" || key == "formattedValue") {
    context->set_value(index, std::move(value));
  } else if (key == "presence" && listed(kPresences, value)) {
    context->set_presence(index, std::move(value));
  } else if (key == "access" && listed(kAccesses, value)) {
    context->set_access(index, std::move(value));
  }
  return true;
}

// With true for each key, the in operator finds a name on a node even where reading that name
// gives undefined.
bool node_has(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
  return true;
}

// One native serves both names: slot 0 keeps the start node and slot 1 chooses between the whole
// list and the first match. Each call makes a new function, so two reads of node.resolveNode do
// not compare equal.
JSObject* resolver(JSContext* cx, std::size_t node, bool list) {
  const char* name = list ? "resolveNodes" : "resolveNode";
  JSFunction* function = ::js::NewFunctionWithReserved(cx, resolve, 1, 0, name);
  if (!function) return nullptr;
  JSObject* object = JS_GetFunctionObject(function);
  ::js::SetFunctionNativeReserved(object, 0, JS::NumberValue(static_cast<double>(node)));
  ::js::SetFunctionNativeReserved(object, 1, JS::BooleanValue(list));
  return object;
}

bool recalculate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return record_host_change(cx, {ChangeKind::Recalculate, {}, {}, {}});
}

bool remerge(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return record_host_change(cx, {ChangeKind::Relayout, {}, {}, {}});
}

}  // namespace vl::js::xfa
