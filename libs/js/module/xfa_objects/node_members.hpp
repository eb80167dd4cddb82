// The members of node objects: the get, set and has operations of their
// Proxy handler, and the functions members hand out. Every read goes to
// the run's node table; every write changes it and is recorded.
#pragma once

#include <jsapi.h>

#include <cstddef>

namespace vl::js::xfa {

// Proxy traps: (target, key, receiver), (target, key, value, receiver),
// (target, key).
bool node_get(JSContext* cx, unsigned argc, JS::Value* vp);
bool node_set(JSContext* cx, unsigned argc, JS::Value* vp);
bool node_has(JSContext* cx, unsigned argc, JS::Value* vp);

// "resolveNode" (one node or null) or "resolveNodes" (a node list) from
// that node.
JSObject* resolver(JSContext* cx, std::size_t node, bool list);
// Records Recalculate; records Relayout.
bool recalculate(JSContext* cx, unsigned argc, JS::Value* vp);
bool remerge(JSContext* cx, unsigned argc, JS::Value* vp);

}  // namespace vl::js::xfa
