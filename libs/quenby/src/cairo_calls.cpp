/*
 * Binds the listed cairo functions into one static table, or prints the loader's error and ends
 * the process when that fails.
 */
#include "cairo_calls.hpp"

#include <cstdio>
#include <cstdlib>

namespace vl::quenby::detail {

const Cairo& load_cairo() {
  // Initialised once, even when several threads arrive together.
  static const Cairo table = [] {
    auto loaded = base::load_system_calls<Cairo>(
        "libcairo.so.2",
        [](Cairo& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_CAIRO_CALLS(VL_BIND_SYSTEM_CALL) });
    if (!loaded) {
      std::fprintf(stderr, "vellarin: cannot load cairo: %s\n", loaded.error().c_str());
      std::abort();
    }
    return *loaded;
  }();
  return table;
}

}  // namespace vl::quenby::detail
