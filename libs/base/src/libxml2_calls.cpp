#include "base/libxml2_calls.hpp"

namespace vl::base {

const Result<Libxml2, std::string>& libxml2() {
  static const Result<Libxml2, std::string> table = load_system_calls<Libxml2>(
      "libxml2.so.2",
      [](Libxml2& table, [[maybe_unused]] SymbolBinder& bind) { VL_LIBXML2_CALLS(VL_BIND_SYSTEM_CALL) });
  return table;
}

}  // namespace vl::base
