// The values of an /Encrypt dictionary as the security handler uses them.
// The document layer reads its dictionary into this record (filling the
// defaults of absent entries); new security settings start from the empty
// default and fill it in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace vl::crypt {

// The crypt filter name that means "not encrypted"; also the value of an
// absent /StmF or /StrF.
inline constexpr std::string_view kIdentityFilter = "Identity";

// How a crypt filter transforms data (its /CFM).
enum class CryptMethod : std::uint8_t {
  None = 0,   // no encryption
  V2 = 1,     // RC4
  AesV2 = 2,  // AES-128-CBC
  AesV3 = 3,  // AES-256-CBC
};

// One entry of /CF: its key (without the slash) and its method.
struct CryptFilter {
  std::string name;
  CryptMethod method = CryptMethod::None;

  bool operator==(const CryptFilter&) const = default;
};

// Plain value; the empty default has every string empty, every number 0 and
// encrypt_metadata false.
struct EncryptionDictionary {
  std::string filter;                      // /Filter name
  std::int64_t v = 0;                      // /V
  std::int64_t r = 0;                      // /R, the revision
  std::int64_t length = 0;                 // key length in bits
  base::ByteVec o;                         // /O
  base::ByteVec u;                         // /U
  base::ByteVec oe;                        // /OE
  base::ByteVec ue;                        // /UE
  base::ByteVec perms;                     // /Perms
  std::vector<CryptFilter> crypt_filters;  // /CF, in stored order
  std::string stream_filter;               // /StmF
  std::string string_filter;               // /StrF
  std::string embedded_file_filter;        // /EFF
  std::int32_t p = 0;                      // /P, low 32 bits as a signed value
  bool encrypt_metadata = false;           // /EncryptMetadata

  bool operator==(const EncryptionDictionary&) const = default;
};

// Bytes of the revision 2 to 4 file key: 5 at revision 2, else length
// clamped to 40..128 bits, in whole bytes.
std::size_t file_key_length(const EncryptionDictionary& dict);

}  // namespace vl::crypt
