/*
 * Fills the two function tables on first use. Each sits in a function-local static, so threads
 * that arrive together wait for one initialization.
 */
#include "system_calls.hpp"

#include <openssl/opensslv.h>
#include <unicode/uvernum.h>

namespace vl::crypt::detail {

const Libcrypto& libcrypto() {
  // The file name is built from the version in the OpenSSL headers compiled against, which also
  // supply the declarations.
  static const Libcrypto table = base::require_system_calls<Libcrypto>(
      "libcrypto.so." VL_SYSTEM_CALL_NAME(OPENSSL_SHLIB_VERSION), "OpenSSL's libcrypto",
      [](Libcrypto& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_LIBCRYPTO_CALLS(VL_BIND_SYSTEM_CALL) });
  return table;
}

// A failed load is kept too: later calls return the same error without trying again.
const base::Result<Libicuuc, std::string>& libicuuc() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Libicuuc, std::string>& table =
      *new base::Result<Libicuuc, std::string>(base::load_system_calls<Libicuuc>(
          "libicuuc.so." VL_SYSTEM_CALL_NAME(U_ICU_VERSION_MAJOR_NUM),
          [](Libicuuc& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_LIBICUUC_CALLS(VL_BIND_SYSTEM_CALL) }));
  return table;
}

}  // namespace vl::crypt::detail
