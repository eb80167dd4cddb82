#include "encode/turbojpeg_calls.hpp"

namespace vl::imaging::detail {

base::Result<Turbojpeg, std::string> load_turbojpeg(const char* file_name) {
  return base::load_system_calls<Turbojpeg>(file_name, [](Turbojpeg& table, [[maybe_unused]] base::SymbolBinder& bind) {
    VL_TURBOJPEG_CALLS(VL_BIND_SYSTEM_CALL)
  });
}

const base::Result<Turbojpeg, std::string>& turbojpeg() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Turbojpeg, std::string>& table =
      *new base::Result<Turbojpeg, std::string>(load_turbojpeg(kTurbojpegFile));
  return table;
}

}  // namespace vl::imaging::detail
