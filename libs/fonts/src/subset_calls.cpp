#include "subset_calls.hpp"

#include "base/log.hpp"

namespace vl::fonts::detail {

const base::Result<Subsetter, std::string>& subsetter() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Subsetter, std::string>& table = *new base::Result<Subsetter, std::string>([] {
    auto loaded = base::load_system_calls<Subsetter>(
        kSubsetterFile,
        [](Subsetter& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_SUBSET_CALLS(VL_BIND_SYSTEM_CALL) });
    if (!loaded)
      VL_LOG(Warn, "vellarin::fonts", "cannot load HarfBuzz's subsetter, no font is embedded: " << loaded.error());
    return loaded;
  }());
  return table;
}

}  // namespace vl::fonts::detail
