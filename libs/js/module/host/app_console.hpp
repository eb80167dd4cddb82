// The viewer objects app and console: what a script shows, prints and asks
// for is recorded in the host state; the viewer values are fixed.
#pragma once

#include <jsapi.h>

namespace vl::js::detail {

JSObject* app_object(JSContext* cx);
JSObject* console_object(JSContext* cx);

}  // namespace vl::js::detail
