// The service objects of an XFA run: the host object ("xfa.host"), the
// layout object ("xfa.layout"), and the "app" and "console" globals. What
// a script asks of the viewer is recorded for the engine; what it asks
// about the viewer is answered from fixed values and the run's document
// information.
#pragma once

#include <jsapi.h>

#include "js/xfa/records.hpp"

namespace vl::js::xfa {

JSObject* host_object(JSContext* cx, const DocumentInfo& document);
JSObject* layout_object(JSContext* cx);
JSObject* app_object(JSContext* cx);
JSObject* console_object(JSContext* cx);

}  // namespace vl::js::xfa
