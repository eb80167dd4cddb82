// What an XFA run keeps in its script context while the script runs: the
// node context, and the Proxy constructor and node handler every node
// object is made with (taken at set-up, so a script that replaces the
// global Proxy changes nothing). Host functions take it for one call and
// never call script code while they hold it.
#pragma once

#include <jsapi.h>

#include <optional>

#include "js/xfa/context.hpp"

namespace vl::js::xfa {

struct XfaHost {
  XfaHost(JSContext* cx, XfaContext& context) : context(&context), proxy_constructor(cx), node_handler(cx) {}
  XfaContext* context;
  JS::PersistentRootedObject proxy_constructor;
  JS::PersistentRootedObject node_handler;
};

// The run's host, or null with the TypeError "the XFA script host is not
// set up" raised. Each look counts as a call of the run's iteration
// budget; once it is spent, null with no exception, which ends the run.
XfaHost* xfa_host(JSContext* cx);
XfaContext* xfa_context(JSContext* cx);

// Records the change in the run's change log, under its caps.
bool record_host_change(JSContext* cx, XfaChange change);

}  // namespace vl::js::xfa
