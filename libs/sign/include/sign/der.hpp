// Reading ASN.1 encodings (X.690) in DER, or leniently in BER where other
// software writes BER (CMS signatures, PKCS #12 files). Elements are views
// into the caller's bytes: nothing is copied except joined OCTET STRING
// segments and decoded texts. Every failure is Error::Malformed with the
// texts pinned by der_test.cpp.
//
// Thread-safety: pure functions over the caller's bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "sign/der_time.hpp"
#include "sign/error.hpp"
#include "sign/limits.hpp"

namespace vl::sign::der {

namespace tag {
inline constexpr std::uint8_t kBoolean = 0x01;
inline constexpr std::uint8_t kInteger = 0x02;
inline constexpr std::uint8_t kBitString = 0x03;
inline constexpr std::uint8_t kOctetString = 0x04;
inline constexpr std::uint8_t kNull = 0x05;
inline constexpr std::uint8_t kOid = 0x06;
inline constexpr std::uint8_t kUtf8String = 0x0C;
inline constexpr std::uint8_t kPrintableString = 0x13;
inline constexpr std::uint8_t kTeletexString = 0x14;
inline constexpr std::uint8_t kIa5String = 0x16;
inline constexpr std::uint8_t kUtcTime = 0x17;
inline constexpr std::uint8_t kGeneralizedTime = 0x18;
inline constexpr std::uint8_t kBmpString = 0x1E;
inline constexpr std::uint8_t kSequence = 0x30;
inline constexpr std::uint8_t kSet = 0x31;
inline constexpr std::uint8_t kConstructedOctetString = 0x24;
inline constexpr std::uint8_t kConstructed = 0x20;
// [n] context-specific: constructed (0xA0 + n) and primitive (0x80 + n).
constexpr std::uint8_t context(unsigned n) { return static_cast<std::uint8_t>(0xA0 + n); }
constexpr std::uint8_t context_primitive(unsigned n) { return static_cast<std::uint8_t>(0x80 + n); }
}  // namespace tag

// OCTET STRING contents: a view of the input, or of the bytes joined from
// BER segments (kept alive by the value, so copies stay valid).
class Octets {
 public:
  Octets() = default;
  explicit Octets(base::ByteSpan view) : view_(view) {}
  explicit Octets(base::ByteVec joined);

  base::ByteSpan bytes() const { return view_; }
  base::ByteVec to_vec() const { return {view_.begin(), view_.end()}; }

 private:
  base::SharedBytes owned_;
  base::ByteSpan view_;
};

// One element as read. Both views point into the caller's bytes.
struct Element {
  base::ByteSpan contents;  // without identifier, length and end-of-contents
  base::ByteSpan raw;       // the whole encoding
  std::uint8_t tag = 0;     // the identifier octet
  bool lenient = false;     // read in BER mode; children are read the same way

  bool is_indefinite() const { return raw.size() >= 2 && raw[1] == 0x80; }

  Result<std::vector<Element>> children() const;
  // "1.2.840.113549.1.7.2"; "expected an OID" for another tag.
  Result<std::string> oid_text() const;
  // A non-negative INTEGER that fits 64 bits.
  Result<std::uint64_t> small_uint() const;
  // Tag 0x04, or in BER mode a segmented 0x24; what names the field.
  Result<Octets> octet_string(std::string_view what) const;
  // Tag 0x03 with no unused bits: the octets after the unused-bits octet.
  Result<base::ByteSpan> bit_string() const;
  // The five string types as UTF-8; nothing for any other tag.
  std::optional<std::string> text() const;
  // UTCTime or GeneralizedTime, which must end in Z.
  Result<Time> time() const;
};

struct Next {
  Element element;
  base::ByteSpan rest;
};

// The one element that fills the bytes exactly.
Result<Element> parse(base::ByteSpan bytes);
Result<Element> parse_lenient(base::ByteSpan bytes);
// The element at the start of the bytes and what follows it.
Result<Next> read_next(base::ByteSpan bytes, bool lenient = false);
// The one element that fills an element's contents (explicit tags).
Result<Element> inner(const Element& element);
// The element itself when its tag is the expected one, else the tag error
// "{what}: expected tag 0x30, found 0x31".
Result<Element> expect_tag(const Element& element, std::uint8_t expected, std::string_view what);

// INTEGER contents without one leading 0x00 when more octets follow it.
base::ByteSpan unsigned_bytes(base::ByteSpan integer_contents);

// Dotted text of OBJECT IDENTIFIER contents.
Result<std::string> decode_oid(base::ByteSpan contents);

// "0x30": tags as the messages write them.
std::string tag_text(std::uint8_t tag);

}  // namespace vl::sign::der
