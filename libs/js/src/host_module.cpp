#include "host_module.hpp"

#include "base/system_library.hpp"

namespace vl::js::detail {

namespace {

// The module as built beside this library, else by name from the system's
// library path.
base::Result<void*, std::string> host_module() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<void*, std::string>& module =
      *new base::Result<void*, std::string>([]() -> base::Result<void*, std::string> {
        auto library = base::open_system_library(VL_JS_HOST_PATH);
        if (library) return library;
        auto by_name = base::open_system_library(VL_JS_HOST_NAME);
        if (!by_name) return base::err(library.error());
        return by_name;
      }());
  return module;
}

}  // namespace

base::Result<void*, std::string> host_symbol(const char* name) {
  auto module = host_module();
  if (!module) return base::err(module.error());
  auto symbol = base::library_symbol(*module, name);
  if (!symbol) return base::err(symbol.error());
  return *symbol;
}

}  // namespace vl::js::detail
