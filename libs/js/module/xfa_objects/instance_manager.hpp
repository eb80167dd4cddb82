// The instance manager object scripts reach as "instanceManager" and as
// "_" followed by a name: it adds, removes and counts the instances of one
// name under one parent, on the node table as it is at each call.
#pragma once

#include <jsapi.h>

#include <cstddef>
#include <string_view>

namespace vl::js::xfa {

JSObject* instance_manager(JSContext* cx, std::size_t parent, std::string_view name);

}  // namespace vl::js::xfa
