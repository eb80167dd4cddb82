// The Field object: a script's view of one form field. It holds only the
// field's name; every member goes by that name to the run's field copies.
#pragma once

#include <jsapi.h>

#include <string_view>

namespace vl::js::detail {

// A new Field object for that name; the name is not looked up until a
// member is used.
JSObject* field_object(JSContext* cx, std::string_view name);

}  // namespace vl::js::detail
