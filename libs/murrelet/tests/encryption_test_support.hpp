// Small helpers shared by the encryption tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "murrelet/document.hpp"
#include "murrelet/object.hpp"

namespace murrelet::test {

inline base::ByteVec from_hex(std::string_view hex) {
  base::ByteVec out;
  auto nibble = [](char c) -> std::uint8_t {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    return static_cast<std::uint8_t>(c - 'A' + 10);
  };
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return out;
}

inline std::string to_hex(base::ByteSpan bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

inline Object hex_string(std::string_view hex) { return Object::string(from_hex(hex), StringFormat::Hexadecimal); }

// Where the test documents keep their encryption dictionary.
inline constexpr ObjectId kEncryptId{15, 0};

// A document as the loader leaves it before decryption: a trailer with
// /Encrypt and /ID, and the encryption dictionary among the objects.
inline Document document_with(const Dictionary& encrypt, std::string_view id_hex) {
  Document doc;
  doc.trailer.set("Encrypt", Object::reference(kEncryptId));
  doc.trailer.set("ID", Object::array({hex_string(id_hex), hex_string(id_hex)}));
  doc.objects[kEncryptId] = Object::dictionary(encrypt);
  return doc;
}

}  // namespace murrelet::test
