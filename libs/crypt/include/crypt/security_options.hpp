// What new security settings are made from.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vl::crypt {

// The four methods a new handler can use.
enum class EncryptionMethod {
  Rc4Key40,   // /V 1 /R 2, RC4 with a 40-bit key
  Rc4Key128,  // /V 2 /R 3, RC4 with a 128-bit key
  Aes128,     // /V 4 /R 4, crypt filter StdCF with AESV2
  Aes256,     // /V 5 /R 6, crypt filter StdCF with AESV3
};

struct SecurityOptions {
  // Unpredictable bytes from the caller: every salt, file key and filler
  // byte of the new handler is derived from them.
  std::array<std::uint8_t, 32> seed{};
  std::string user_password;      // UTF-8; opens the file with the permissions
  std::string owner_password;     // UTF-8; opens it with full access; empty = the user password
  std::uint32_t permissions = 0;  // bits numbered as in /P
  EncryptionMethod method = EncryptionMethod::Aes256;
  bool encrypt_metadata = true;  // honoured by the AES methods only
};

}  // namespace vl::crypt
