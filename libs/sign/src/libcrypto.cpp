#include "libcrypto.hpp"

#include <openssl/opensslv.h>

namespace vl::sign {

const Libcrypto& libcrypto() {
  static const Libcrypto table = base::require_system_calls<Libcrypto>(
      "libcrypto.so." VL_SYSTEM_CALL_NAME(OPENSSL_SHLIB_VERSION), "OpenSSL's libcrypto",
      [](Libcrypto& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_SIGN_LIBCRYPTO_CALLS(VL_BIND_SYSTEM_CALL) });
  return table;
}

}  // namespace vl::sign
