// Small helpers shared by the encryption tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "murrelet/document.hpp"
#include "murrelet/object.hpp"
#include "testkit/hex.hpp"

namespace vl::murrelet::test {

using testkit::from_hex;
using testkit::to_hex;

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

}  // namespace vl::murrelet::test
