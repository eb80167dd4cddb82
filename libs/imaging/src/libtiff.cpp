#include "imaging/libtiff.hpp"

namespace vl::imaging {

const base::Result<Libtiff, std::string>& libtiff() {
  // VL_LIBTIFF_SONAME: the file name the build's libtiff is known by at run
  // time, read from the library itself.
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Libtiff, std::string>& table =
      *new base::Result<Libtiff, std::string>(base::load_system_calls<Libtiff>(
          VL_LIBTIFF_SONAME,
          [](Libtiff& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_LIBTIFF_CALLS(VL_BIND_SYSTEM_CALL) }));
  return table;
}

}  // namespace vl::imaging
