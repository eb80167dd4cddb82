#include "gif_calls.hpp"

namespace vl::create::detail {

const base::Result<Giflib, std::string>& giflib() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Giflib, std::string>& table = *new base::Result<Giflib, std::string>(
      base::load_system_calls<Giflib>("libgif.so.7", [](Giflib& table, [[maybe_unused]] base::SymbolBinder& bind) {
        VL_GIFLIB_CALLS(VL_BIND_SYSTEM_CALL)
      }));
  return table;
}

}  // namespace vl::create::detail
