#include "jbig2/jbig2dec_calls.hpp"

namespace vl::imaging::detail {

const base::Result<Jbig2dec, std::string>& jbig2dec() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Jbig2dec, std::string>& table =
      *new base::Result<Jbig2dec, std::string>(base::load_system_calls<Jbig2dec>(
          "libjbig2dec.so.0",
          [](Jbig2dec& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_JBIG2DEC_CALLS(VL_BIND_SYSTEM_CALL) }));
  return table;
}

}  // namespace vl::imaging::detail
