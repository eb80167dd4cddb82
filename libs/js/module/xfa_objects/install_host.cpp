/*
 * Fills a new global with what an XFA script expects to find there. install_host wraps the root
 * and the script's node, builds the event object around the latter and the xfa object around both,
 * and defines these with app, console and util. Then define_names_in_scope adds the form's own
 * nodes by name. The run's XfaContext must already be reachable from the engine context and the
 * realm entered, and all this must happen before the script is evaluated.
 */
#include "xfa_objects/install_host.hpp"

#include <string>
#include <string_view>
#include <unordered_set>

#include "host/globals.hpp"
#include "host/natives.hpp"
#include "js/xfa/identifier.hpp"
#include "js/xfa/limits.hpp"
#include "spidermonkey/values.hpp"
#include "xfa_objects/host_objects.hpp"
#include "xfa_objects/instance_manager.hpp"
#include "xfa_objects/node_members.hpp"
#include "xfa_objects/node_object.hpp"
#include "xfa_objects/xfa_host.hpp"

namespace vl::js::xfa {

namespace {

// Not writable, not enumerable, configurable; open: writable, enumerable,
// configurable.
constexpr unsigned kReadOnly = JSPROP_READONLY;
constexpr unsigned kOpen = JSPROP_ENUMERATE;

// Names the form's nodes never take from the language and the host.
constexpr std::string_view kReservedNames[] = {"xfa",
                                               "event",
                                               "app",
                                               "console",
                                               "util",
                                               "this",
                                               "__xfa_this",
                                               "__xfa_src",
                                               "eval",
                                               "arguments",
                                               "globalThis",
                                               "window",
                                               "undefined",
                                               "NaN",
                                               "Infinity",
                                               "Object",
                                               "Function",
                                               "Array",
                                               "Number",
                                               "String",
                                               "Boolean",
                                               "Symbol",
                                               "Date",
                                               "RegExp",
                                               "Error",
                                               "TypeError",
                                               "RangeError",
                                               "SyntaxError",
                                               "Math",
                                               "JSON",
                                               "Map",
                                               "Set",
                                               "WeakMap",
                                               "WeakSet",
                                               "Promise",
                                               "Proxy",
                                               "Reflect",
                                               "parseInt",
                                               "parseFloat",
                                               "isNaN",
                                               "isFinite",
                                               "encodeURIComponent",
                                               "decodeURIComponent",
                                               "encodeURI",
                                               "decodeURI",
                                               "escape",
                                               "unescape",
                                               "BigInt",
                                               "ArrayBuffer",
                                               "DataView",
                                               "Intl"};
// Adding or removing a name means changing this number as well, or the build stops.
static_assert(std::size(kReservedNames) == 51);

// Takes the result of a builder directly: null means the builder failed, and false is handed on.
// The object is rooted before the definition, which can collect garbage.
bool define_object(JSContext* cx, JS::HandleObject on, const char* name, JSObject* value, unsigned attrs) {
  if (!value) return false;
  JS::RootedObject object(cx, value);
  return JS_DefineProperty(cx, on, name, object, attrs);
}

// Event texts are open, so a script may assign to them, event.change = "x" for example; that
// changes this object only and not the ScriptEvent it was made from.
bool define_text(JSContext* cx, JS::HandleObject on, const char* name, std::string_view text) {
  JS::RootedValue value(cx);
  return js::detail::set_text(cx, text, &value) && JS_DefineProperty(cx, on, name, value, kOpen);
}

// The target is the wrapped script node. newText and fullText both start from event.new_text, and
// change starts empty, whatever kind of event it is.
JSObject* event_object(JSContext* cx, const ScriptEvent& event, JS::HandleObject target) {
  JS::RootedObject object(cx, JS_NewPlainObject(cx));
  if (!object || !define_text(cx, object, "name", event.name) || !define_text(cx, object, "newText", event.new_text) ||
      !define_text(cx, object, "prevText", event.prev_text) || !define_text(cx, object, "fullText", event.new_text) ||
      !define_text(cx, object, "change", "") || !JS_DefineProperty(cx, object, "target", target, kOpen)) {
    return nullptr;
  }
  for (const char* name : {"selStart", "selEnd"}) {
    if (!JS_DefineProperty(cx, object, name, 0, kOpen)) return nullptr;
  }
  for (const char* name : {"cancelAction", "reenter", "shift", "modifier", "keyDown"}) {
    if (!JS_DefineProperty(cx, object, name, JS::FalseHandleValue, kOpen)) return nullptr;
  }
  if (!JS_DefineProperty(cx, object, "commitKey", 0, kOpen) ||
      !JS_DefineFunction(cx, object, "emit", js::detail::no_op, 0, JSPROP_ENUMERATE) ||
      !JS_DefineFunction(cx, object, "reset", js::detail::no_op, 0, JSPROP_ENUMERATE)) {
    return nullptr;
  }
  return object;
}

// form, record and datasets.data are all the same root object, so a path may start from any of
// them and reach the same nodes. resolveNode and resolveNodes are tied to the script's node; the
// flag chooses between a single node and a list. The event object comes in ready made because the
// global `event` must be the same object as xfa.event.
JSObject* xfa_object(JSContext* cx, const DocumentInfo& document, JS::HandleObject root, JS::HandleObject event,
                     std::size_t script_node) {
  JS::RootedObject xfa(cx, JS_NewPlainObject(cx));
  JS::RootedObject datasets(cx, JS_NewPlainObject(cx));
  if (!xfa || !datasets || !JS_DefineProperty(cx, datasets, "data", root, kReadOnly) ||
      !JS_DefineProperty(cx, xfa, "form", root, kReadOnly) ||
      !define_object(cx, xfa, "host", host_object(cx, document), kReadOnly) ||
      !define_object(cx, xfa, "layout", layout_object(cx), kReadOnly) ||
      !JS_DefineProperty(cx, xfa, "event", event, kReadOnly) ||
      !JS_DefineProperty(cx, xfa, "datasets", datasets, kReadOnly) ||
      !JS_DefineProperty(cx, xfa, "record", root, kReadOnly) ||
      !define_object(cx, xfa, "template", sink_object(cx), kReadOnly) ||
      !define_object(cx, xfa, "resolveNode", resolver(cx, script_node, false), kReadOnly) ||
      !define_object(cx, xfa, "resolveNodes", resolver(cx, script_node, true), kReadOnly)) {
    return nullptr;
  }
  JSFunction* recalculate_function = JS_NewFunction(cx, recalculate, 1, 0, "recalculate");
  JSFunction* remerge_function = recalculate_function ? JS_NewFunction(cx, remerge, 0, 0, "remerge") : nullptr;
  if (!remerge_function ||
      !define_object(cx, xfa, "recalculate", JS_GetFunctionObject(recalculate_function), kReadOnly) ||
      !define_object(cx, xfa, "remerge", JS_GetFunctionObject(remerge_function), kReadOnly)) {
    return nullptr;
  }
  return xfa;
}

// The children of the script node and of its ancestors as globals, the
// nearest first; false when a definition failed or the run ran out of time.
bool define_names_in_scope(JSContext* cx, JS::HandleObject global, XfaContext& context, std::size_t script_node) {
  // Starts with the reserved names, so one lookup covers both a name the host or language needs
  // and a name a nearer node has already taken. The wrapper itself relies on this: it reads eval,
  // __xfa_src and __xfa_this as globals.
  std::unordered_set<std::string> taken;
  for (std::string_view name : kReservedNames) taken.emplace(name);
  std::optional<std::size_t> chain = script_node;
  JS::RootedObject value(cx);
  // Level 0 is the script node itself, so at most kMaxScopeAncestors ancestors follow it. If both
  // the parent and the root have a child "Total", the parent's is the one defined, because its
  // level comes first.
  for (std::uint64_t level = 0; chain && level <= kMaxScopeAncestors; ++level) {
    const XfaNode* link = context.node(*chain);
    if (!link) break;
    for (std::size_t child : link->children) {
      // Called ahead of the skips below, so a form whose children are mostly passed over still
      // reaches this check for each of them.
      if (!context.visit_row()) return false;
      const XfaNode* row = context.node(child);
      // Of several siblings with one name, say three rows "Row", the first gets the global and the
      // others are skipped. They can still be reached by resolving an expression.
      if (!row || !is_script_identifier(row->name) || taken.contains(row->name)) continue;
      value = wrap_node(cx, child);
      // Read-only means that a plain assignment such as Row = 1 in a non-strict script is ignored
      // and the node stays reachable. A var Row in the script is local to the wrapper's function
      // and hides the global there.
      if (!value || !JS_DefineProperty(cx, global, row->name.c_str(), value, kReadOnly)) return false;
      // A repeatable "Row" also gives "_Row", the manager of that name's instances under this
      // parent. It is made along with the first "Row" found, and not when that one is marked
      // removed.
      if (row->repeatable && !row->removed) {
        value = instance_manager(cx, *chain, row->name);
        if (!value || !JS_DefineProperty(cx, global, ("_" + row->name).c_str(), value, kReadOnly)) return false;
      }
      // Marked only once the definitions have succeeded; names skipped for their spelling never
      // enter the set.
      taken.insert(row->name);
    }
    // The null test on `link` has already shown that this index is in range. The root has no
    // parent, which empties `chain` and ends the loop.
    chain = context.nodes[*chain].parent;
  }
  return true;
}

}  // namespace

// False means an exception is pending or the run was stopped, and some globals may already be
// defined by then. The global is not fit for a script after that, and evaluate_script gives up
// without running one.
bool install_host(JSContext* cx, const ScriptEvent& event, const DocumentInfo& document, std::size_t script_node) {
  XfaContext* context = xfa_context(cx);
  if (!context || !context->in_time()) return false;
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  // The tree's root is row 0; the script's node is wrapped only if this succeeded, so one test of
  // `self` covers both.
  JS::RootedObject root(cx, wrap_node(cx, 0));
  JS::RootedObject self(cx, root ? wrap_node(cx, script_node) : nullptr);
  if (!self) return false;
  JS::RootedObject script_event(cx, event_object(cx, event, self));
  JS::RootedObject xfa(cx, script_event ? xfa_object(cx, document, root, script_event, script_node) : nullptr);
  // The definitions run in order and stop at the first failure, so a builder further down is not
  // called with an error already pending.
  if (!xfa || !JS_DefineProperty(cx, global, "xfa", xfa, kReadOnly) ||
      !JS_DefineProperty(cx, global, "event", script_event, kReadOnly) ||
      !JS_DefineProperty(cx, global, "__xfa_this", self, kReadOnly) ||
      !define_object(cx, global, "app", app_object(cx), kReadOnly) ||
      !define_object(cx, global, "console", console_object(cx), kReadOnly) ||
      !define_object(cx, global, "util", js::detail::util_object(cx), kReadOnly)) {
    return false;
  }
  // Every global defined above is among the reserved names, so a form node called "app" or "event"
  // cannot replace it here.
  return define_names_in_scope(cx, global, *context, script_node);
}

}  // namespace vl::js::xfa
