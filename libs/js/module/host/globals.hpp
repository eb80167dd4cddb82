// The run's global object: the document's members, then app, util,
// console, display and color, in that order; and the event object.
#pragma once

#include <jsapi.h>

#include "js/document_snapshot.hpp"

namespace vl::js::detail {

bool install_globals(JSContext* cx, JS::HandleObject global);
// The event object of that description.
JSObject* event_object(JSContext* cx, const EventSpec& event);
JSObject* color_object(JSContext* cx);
JSObject* util_object(JSContext* cx);

}  // namespace vl::js::detail
