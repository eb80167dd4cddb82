#include "crypt/encryption_dictionary.hpp"

#include <algorithm>

namespace vl::crypt {

std::size_t file_key_length(const EncryptionDictionary& dict) {
  // Revision 2 has 40-bit keys whatever /Length says.
  if (dict.r == 2) return 5;
  // Bits become bytes, 5 to 16.
  return static_cast<std::size_t>(std::clamp<std::int64_t>(dict.length, 40, 128) / 8);
}

}  // namespace vl::crypt
