#include "base/libxml2_calls.hpp"

namespace vl::base {

const Result<Libxml2, std::string>& libxml2() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const Result<Libxml2, std::string>& table = *[] {
    auto* loaded = new Result<Libxml2, std::string>(load_system_calls<Libxml2>(
        "libxml2.so.2",
        [](Libxml2& table, [[maybe_unused]] SymbolBinder& bind) { VL_LIBXML2_CALLS(VL_BIND_SYSTEM_CALL) }));
    if (loaded->ok()) (*loaded)->xmlInitParser();
    return loaded;
  }();
  return table;
}

}  // namespace vl::base
