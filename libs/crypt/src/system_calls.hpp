// The functions of OpenSSL's libcrypto and ICU's common library that this
// library calls. Built with shared libraries (the default), each library is
// opened the first time a document needs it: most files are not encrypted,
// and a program that only reads them should not load and relocate either
// at start. Built with VL_STATIC_DEPS, they are linked and their addresses
// taken.
//
// Thread-safety: the tables are filled once, on first use, and only read
// after.
#pragma once

#include <openssl/evp.h>
#include <unicode/usprep.h>
#include <unicode/ustring.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::crypt::detail {

// clang-format off
#define VL_LIBCRYPTO_CALLS(X)   \
  X(EVP_MD_CTX_new)             \
  X(EVP_MD_CTX_free)            \
  X(EVP_DigestInit_ex)          \
  X(EVP_DigestUpdate)           \
  X(EVP_DigestFinal_ex)         \
  X(EVP_sha384)                 \
  X(EVP_sha512)                 \
  X(EVP_CIPHER_CTX_new)         \
  X(EVP_CIPHER_CTX_free)        \
  X(EVP_CipherInit_ex)          \
  X(EVP_CIPHER_CTX_set_padding) \
  X(EVP_CipherUpdate)           \
  X(EVP_aes_128_ecb)            \
  X(EVP_aes_256_ecb)
// clang-format on

// ICU renames its functions by version (usprep_close_72); the names here
// are the renamed ones.
// clang-format off
#define VL_LIBICUUC_CALLS(X) \
  X(usprep_openByType)       \
  X(usprep_prepare)          \
  X(usprep_close)            \
  X(u_strFromUTF8)           \
  X(u_strToUTF8)             \
  X(u_errorName)
// clang-format on

struct Libcrypto {
  VL_LIBCRYPTO_CALLS(VL_DECLARE_SYSTEM_CALL)
};

struct Libicuuc {
  VL_LIBICUUC_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// libcrypto's functions. Without them no digest or cipher can be computed
// and no key would be right: when the system's library cannot be opened,
// the process ends with the dynamic linker's message, as it would have at
// start had the program been linked with it.
const Libcrypto& libcrypto();

// ICU's functions, or why the system's library could not be opened.
const base::Result<Libicuuc, std::string>& libicuuc();

}  // namespace vl::crypt::detail
