// The methods' parameter readers and the methods themselves, each run on
// the UI thread by dispatch (control/pump.hpp).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "desktop/control/pump.hpp"

namespace vl::desktop::control {

// "{method}: missing string parameter {name}" unless params[name] is a
// string.
base::Result<std::string, std::string> string_param(const Json& params, std::string_view method, std::string_view name);
// Params must be null (only when no names are allowed) or an object whose
// members are all allowed: "{method}: params must be an object",
// "{method}: unknown parameter {name}" (name quoted with JSON escapes).
base::Status<std::string> check_params(const Json& params, std::string_view method,
                                       std::initializer_list<std::string_view> allowed);

base::Result<shell::PointerButton, std::string> parse_button(const Json& params, std::string_view method);
base::Result<shell::Modifiers, std::string> parse_modifiers(const Json& value);

// The state snapshot (without "window").
Json state_json(const App& app);

Outcome inspect(const Json& params, MethodContext& context);
Outcome click(const Json& params, MethodContext& context);
Outcome focus(const Json& params, MethodContext& context);
Outcome drag(const Json& params, MethodContext& context);
Outcome move(const Json& params, MethodContext& context);
Outcome type(const Json& params, MethodContext& context);
Outcome key(const Json& params, MethodContext& context);
// ui.dock and ui.dock.reset: the whole params are the dock request.
Outcome dock(const Json& params, MethodContext& context, bool reset);

}  // namespace vl::desktop::control
