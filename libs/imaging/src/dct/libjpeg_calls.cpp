#include "dct/libjpeg_calls.hpp"

namespace vl::imaging::detail {

base::Result<Libjpeg, std::string> load_libjpeg(const char* file_name) {
  return base::load_system_calls<Libjpeg>(file_name, [](Libjpeg& table, [[maybe_unused]] base::SymbolBinder& bind) {
    VL_LIBJPEG_CALLS(VL_BIND_SYSTEM_CALL)
  });
}

const base::Result<Libjpeg, std::string>& libjpeg() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Libjpeg, std::string>& table =
      *new base::Result<Libjpeg, std::string>(load_libjpeg(kLibjpegFile));
  return table;
}

}  // namespace vl::imaging::detail
