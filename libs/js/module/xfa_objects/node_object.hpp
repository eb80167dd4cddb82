// Script objects for XFA nodes. A node object is a Proxy over a target
// whose one own property "__xfaNode" (fixed) holds the node index; its get,
// set and has operations are the node members. Every hand-out makes a new
// one. A node list keeps the indexes taken when it was made; a placeholder
// (sink) object stands for the XFA properties the table does not model.
//
// Every function follows the engine's rule: null or false means an
// exception is pending or the run was stopped.
#pragma once

#include <jsapi.h>

#include <cstddef>
#include <vector>

namespace vl::js::xfa {

JSObject* wrap_node(JSContext* cx, std::size_t index);
// The index a node object holds, else the TypeError "not an XFA node".
bool node_handle(JSContext* cx, JS::HandleValue value, std::size_t& index);
JSObject* node_list(JSContext* cx, const std::vector<std::size_t>& indexes);
JSObject* sink_object(JSContext* cx);
// Ignores its arguments and gives 0.
bool returns_zero(JSContext* cx, unsigned argc, JS::Value* vp);

// The node handler, made once per run.
JSObject* node_handler(JSContext* cx);

}  // namespace vl::js::xfa
