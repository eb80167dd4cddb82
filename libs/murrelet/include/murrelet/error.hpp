// The reader's one error type. Every fallible operation of murrelet returns
// it as a value; message() is the user-facing display text and debug() the
// diagnostic dump (variant and field names).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "murrelet/crypt_error.hpp"
#include "murrelet/object_id.hpp"

namespace vl::murrelet {

struct DecompressError {
  enum class Kind { Ascii85, AsciiHex, Predictor, MemoryLimitExceeded };

  Kind kind = Kind::Ascii85;
  std::string text;         // Ascii85, AsciiHex, Predictor
  std::uint64_t limit = 0;  // MemoryLimitExceeded

  bool operator==(const DecompressError&) const = default;
  std::string debug() const;
};

enum class ParseError { EndOfInput, InvalidContentStream, InvalidFileHeader, InvalidTrailer, InvalidXref };

enum class XrefError { Start, PrevStart, StreamStart };

std::string_view parse_error_name(ParseError e);
std::string_view xref_error_name(XrefError e);

class Error {
 public:
  // In the order of the display-text table; the numeric value is the
  // variant's position.
  enum class Kind {
    Unimplemented,
    ObjectType,
    DictType,
    AlreadyEncrypted,
    CharacterEncoding,
    Decompress,
    Parse,
    Decryption,
    DictKey,
    InvalidInlineImage,
    InvalidOutline,
    InvalidStream,
    InvalidObjectStream,
    InvalidOffset,
    IO,
    NoOutline,
    NotEncrypted,
    InvalidPassword,
    MissingXrefEntry,
    ObjectNotFound,
    ReferenceCycle,
    PageNumberNotFound,
    NumericCast,
    ReferenceLimit,
    RecursionLimit,
    TextStringDecode,
    Xref,
    IndirectObject,
    ObjectIdMismatch,
    Syntax,
    ToUnicodeCMap,
    TryFromInt,
    UnsupportedSecurityHandler,
    InvalidEncodingDifferenceCode,
    InvalidEncodingDifferenceGlyphname,
  };

  // Payload of ObjectType and DictType.
  struct TypeMismatch {
    std::string expected;
    std::string found;
    bool operator==(const TypeMismatch&) const = default;
  };

  using Payload = std::variant<std::monostate, std::string, TypeMismatch, DecompressError, ParseError, CryptError,
                               XrefError, ObjectId, std::uint64_t, std::int64_t, base::ByteVec>;

  // Variants without payload (AlreadyEncrypted, CharacterEncoding, NoOutline,
  // NotEncrypted, InvalidPassword, MissingXrefEntry, ReferenceLimit,
  // RecursionLimit, TextStringDecode, ObjectIdMismatch).
  static Error plain(Kind kind);
  // Variants carrying a text (Unimplemented, DictKey, InvalidInlineImage,
  // InvalidOutline, InvalidStream, InvalidObjectStream, IO, NumericCast,
  // Syntax, ToUnicodeCMap, TryFromInt, InvalidEncodingDifferenceGlyphname).
  static Error with_text(Kind kind, std::string text);
  static Error object_type(std::string expected, std::string found);
  static Error dict_type(std::string expected, std::string found);
  static Error decompress(DecompressError e);
  static Error parse(ParseError e);
  static Error decryption(CryptError e);
  static Error xref(XrefError e);
  static Error object_not_found(ObjectId id);
  static Error reference_cycle(ObjectId id);
  static Error invalid_offset(std::uint64_t offset);
  static Error indirect_object(std::uint64_t offset);
  static Error page_number_not_found(std::uint32_t page);
  static Error invalid_encoding_difference_code(std::int64_t code);
  static Error unsupported_security_handler(base::ByteVec name);
  // DictKey from key bytes; bytes that are not UTF-8 become U+FFFD.
  static Error dict_key(base::ByteSpan key);

  Kind kind() const { return kind_; }
  const Payload& payload() const { return payload_; }
  // Typed views of the payload; nullptr when the variant holds another kind.
  const std::string* text() const { return std::get_if<std::string>(&payload_); }
  const TypeMismatch* type_mismatch() const { return std::get_if<TypeMismatch>(&payload_); }
  const DecompressError* decompress_error() const { return std::get_if<DecompressError>(&payload_); }
  const ParseError* parse_error() const { return std::get_if<ParseError>(&payload_); }
  const CryptError* crypt_error() const { return std::get_if<CryptError>(&payload_); }
  const XrefError* xref_error() const { return std::get_if<XrefError>(&payload_); }
  const ObjectId* object_id() const { return std::get_if<ObjectId>(&payload_); }

  std::string_view kind_name() const;
  std::string message() const;
  std::string debug() const;

  bool operator==(const Error&) const = default;

 private:
  Error(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

  Kind kind_;
  Payload payload_;
};

std::ostream& operator<<(std::ostream& os, const Error& e);

template <typename T>
using Result = base::Result<T, Error>;
using Status = base::Status<Error>;

}  // namespace vl::murrelet
