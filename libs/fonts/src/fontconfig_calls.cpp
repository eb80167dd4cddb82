#include "fontconfig_calls.hpp"

#include "base/log.hpp"

namespace vl::fonts::detail {

const base::Result<Fontconfig, std::string>& fontconfig() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Fontconfig, std::string>& table = *new base::Result<Fontconfig, std::string>([] {
    auto loaded = base::load_system_calls<Fontconfig>(
        kFontconfigFile,
        [](Fontconfig& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_FONTCONFIG_CALLS(VL_BIND_SYSTEM_CALL) });
    // Without it no installed face is found: such characters are reported
    // as having no font.
    if (!loaded)
      VL_LOG(Warn, "vellarin::fonts", "cannot load fontconfig, installed fonts are not found: " << loaded.error());
    return loaded;
  }());
  return table;
}

}  // namespace vl::fonts::detail
