/*
 * Finds the run's host behind a script context. The other two functions go through xfa_host, so
 * recording a change is also charged as a host call and fails the same way when the budget is
 * spent or no host is set.
 */
#include "xfa_objects/xfa_host.hpp"

#include "spidermonkey/context.hpp"
#include "spidermonkey/values.hpp"

namespace vl::js::xfa {

XfaHost* xfa_host(JSContext* cx) {
  js::detail::Context& engine = js::detail::Context::of(cx);
  // Host calls count as calls; a spent budget ends the run uncaught.
  if (!engine.count_host_call()) return nullptr;
  // The cast is unchecked: whatever the engine stores as its host must be an XfaHost or null.
  auto* host = static_cast<XfaHost*>(engine.host());
  if (!host || !host->context) js::detail::type_error(cx, "the XFA script host is not set up");
  return host && host->context ? host : nullptr;
}

XfaContext* xfa_context(JSContext* cx) {
  XfaHost* host = xfa_host(cx);
  return host ? host->context : nullptr;
}

bool record_host_change(JSContext* cx, XfaChange change) {
  XfaContext* context = xfa_context(cx);
  if (!context) return false;
  context->record_change(std::move(change));
  return true;
}

}  // namespace vl::js::xfa
