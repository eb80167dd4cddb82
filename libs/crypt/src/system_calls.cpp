#include "system_calls.hpp"

#include <openssl/opensslv.h>
#include <unicode/uvernum.h>

#include <cstdio>
#include <cstdlib>

namespace vl::crypt::detail {

const Libcrypto& libcrypto() {
  static const Libcrypto table = [] {
    auto loaded = base::load_system_calls<Libcrypto>(
        "libcrypto.so." VL_SYSTEM_CALL_NAME(OPENSSL_SHLIB_VERSION),
        [](Libcrypto& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_LIBCRYPTO_CALLS(VL_BIND_SYSTEM_CALL) });
    if (!loaded) {
      std::fprintf(stderr, "vellarin: cannot load OpenSSL's libcrypto: %s\n", loaded.error().c_str());
      std::abort();
    }
    return *loaded;
  }();
  return table;
}

const base::Result<Libicuuc, std::string>& libicuuc() {
  static const base::Result<Libicuuc, std::string> table = base::load_system_calls<Libicuuc>(
      "libicuuc.so." VL_SYSTEM_CALL_NAME(U_ICU_VERSION_MAJOR_NUM),
      [](Libicuuc& table, [[maybe_unused]] base::SymbolBinder& bind) { VL_LIBICUUC_CALLS(VL_BIND_SYSTEM_CALL) });
  return table;
}

}  // namespace vl::crypt::detail
