#include "host_module.hpp"

#include <filesystem>
#include <system_error>

#include "base/program_folder.hpp"
#include "base/system_library.hpp"

namespace vl::js::detail {

namespace {

// Installed, the module lies in the programs' module folder beside their
// own (bin/../lib/vellarin). In the build tree every program's run path
// names the folder the module is built in, so there the bare name finds it,
// as it finds one on the system's library path anywhere else; installing
// drops that run path, so no build folder is named in what is installed.
base::Result<void*, std::string> open_host_module() {
  if (const auto folder = base::program_folder()) {
    const std::filesystem::path installed = *folder / ".." / VL_MODULE_DIR / VL_JS_HOST_NAME;
    std::error_code ec;
    if (std::filesystem::is_regular_file(installed, ec)) return base::open_system_library(installed.c_str());
  }
  return base::open_system_library(VL_JS_HOST_NAME);
}

base::Result<void*, std::string> host_module() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<void*, std::string>& module = *new base::Result<void*, std::string>(open_host_module());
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
