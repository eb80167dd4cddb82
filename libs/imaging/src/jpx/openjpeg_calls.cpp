#include "jpx/openjpeg_calls.hpp"

namespace vl::imaging::detail {

const base::Result<Openjpeg, std::string>& openjpeg() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Openjpeg, std::string>& table =
      *new base::Result<Openjpeg, std::string>(base::load_system_calls<Openjpeg>(
          "libopenjp2.so.7",
          [](Openjpeg& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_OPENJPEG_CALLS(VL_BIND_SYSTEM_CALL) }));
  return table;
}

}  // namespace vl::imaging::detail
