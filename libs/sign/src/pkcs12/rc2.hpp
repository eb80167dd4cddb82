// RC2 decryption (RFC 2268) for old PKCS #12 files, written here so that
// OpenSSL's legacy provider is never loaded.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.hpp"

namespace vl::sign::pkcs12::detail {

class Rc2 {
 public:
  // key of 1 to 128 bytes, effective key bits 1 to 1024.
  Rc2(base::ByteSpan key, unsigned effective_bits);
  void decrypt_block(const std::uint8_t in[8], std::uint8_t out[8]) const;

 private:
  std::array<std::uint16_t, 64> k_{};
};

}  // namespace vl::sign::pkcs12::detail
