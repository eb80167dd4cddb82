// Writing strict DER, bottom-up: each writer gives one complete element as
// owned bytes; composite writers take elements already encoded.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "sign/der_time.hpp"
#include "sign/error.hpp"

namespace vl::sign::der {

base::ByteVec encode_tagged(std::uint8_t tag, base::ByteSpan contents);
base::ByteVec encode_sequence(const std::vector<base::ByteVec>& elements);
// Members sorted as unsigned byte strings, as DER requires of SET OF.
base::ByteVec encode_set_of(std::vector<base::ByteVec> elements);
// [n] EXPLICIT around the given encoded element(s).
base::ByteVec encode_explicit(unsigned n, base::ByteSpan inner);
// INTEGER of an unsigned big-endian magnitude.
base::ByteVec encode_integer_bytes(base::ByteSpan magnitude);
base::ByteVec encode_u64(std::uint64_t value);
base::ByteVec encode_boolean(bool value);
base::ByteVec encode_null();
base::ByteVec encode_octet_string(base::ByteSpan bytes);
base::ByteVec encode_bit_string(base::ByteSpan bytes);
base::ByteVec encode_utf8_string(std::string_view text);
base::ByteVec encode_printable_string(std::string_view text);
base::ByteVec encode_ia5_string(std::string_view text);
// For the program's own constant identifiers: a malformed constant is a
// programming error and stops the program.
base::ByteVec encode_oid(std::string_view dotted);
// For identifiers from elsewhere: checked.
Result<base::ByteVec> encode_oid_text(std::string_view dotted);
// SEQUENCE { OID, parameters } or, without parameters, SEQUENCE { OID }.
base::ByteVec encode_algorithm_identifier(std::string_view oid, std::optional<base::ByteSpan> parameters = {});
// UTCTime for 1950-2049, GeneralizedTime otherwise.
base::ByteVec encode_time(const Time& time);
// Base-128 with continuation bits, most significant group first.
void encode_base128(std::uint64_t value, base::ByteVec& out);

}  // namespace vl::sign::der
