#include "system_calls.hpp"

#include <openssl/opensslv.h>
#include <unicode/uvernum.h>

#include <cstdio>
#include <cstdlib>

#ifndef VL_LINKED_DEPS
#include "base/system_library.hpp"
#endif

namespace vl::crypt::detail {
namespace {

#define VL_TEXT(x) #x
#define VL_EXPANDED_TEXT(x) VL_TEXT(x)

#ifdef VL_LINKED_DEPS
#define VL_FILL_CALL(name) table.name = &::name;
#else
// Stops at the first missing name; the table is then unusable.
#define VL_FILL_CALL(name)                                                \
  if (missing.empty()) {                                                  \
    auto address = base::library_symbol(library, VL_EXPANDED_TEXT(name)); \
    if (address) {                                                        \
      table.name = reinterpret_cast<decltype(table.name)>(*address);      \
    } else {                                                              \
      missing = address.error();                                          \
    }                                                                     \
  }
#endif

template <typename Table, typename Fill>
base::Result<Table, std::string> load([[maybe_unused]] const char* file_name, const Fill& fill) {
  Table table;
  std::string missing;
#ifdef VL_LINKED_DEPS
  fill(table, nullptr, missing);
#else
  auto library = base::open_system_library(file_name);
  if (!library) return base::err(library.error());
  fill(table, *library, missing);
#endif
  if (!missing.empty()) return base::err(missing);
  return table;
}

}  // namespace

const Libcrypto& libcrypto() {
  static const Libcrypto table = [] {
    auto loaded = load<Libcrypto>("libcrypto.so." VL_EXPANDED_TEXT(OPENSSL_SHLIB_VERSION),
                                  [](Libcrypto& table, [[maybe_unused]] void* library, std::string& missing) {
                                    VL_LIBCRYPTO_CALLS(VL_FILL_CALL)
                                    (void)missing;
                                  });
    if (!loaded) {
      std::fprintf(stderr, "vellarin: cannot load OpenSSL's libcrypto: %s\n", loaded.error().c_str());
      std::abort();
    }
    return *loaded;
  }();
  return table;
}

const base::Result<Libicuuc, std::string>& libicuuc() {
  static const base::Result<Libicuuc, std::string> table =
      load<Libicuuc>("libicuuc.so." VL_EXPANDED_TEXT(U_ICU_VERSION_MAJOR_NUM),
                     [](Libicuuc& table, [[maybe_unused]] void* library, std::string& missing) {
                       VL_LIBICUUC_CALLS(VL_FILL_CALL)
                       (void)missing;
                     });
  return table;
}

}  // namespace vl::crypt::detail
