#include "colour/lcms2_calls.hpp"

#include "base/log.hpp"

namespace vl::interp::detail {

const base::Result<Lcms2, std::string>& lcms2() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Lcms2, std::string>& table = *new base::Result<Lcms2, std::string>([] {
    auto loaded = base::load_system_calls<Lcms2>(
        "liblcms2.so.2",
        [](Lcms2& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_LCMS2_CALLS(VL_BIND_SYSTEM_CALL) });
    // Pages still draw, in each profile's alternate space.
    if (!loaded) VL_LOG(Warn, "vellarin::interp", "cannot load lcms2, ICC profiles are not used: " << loaded.error());
    return loaded;
  }());
  return table;
}

}  // namespace vl::interp::detail
