/*
 * Decodes ASCII85, hexadecimal and run-length data, each in a single pass that appends to a fresh
 * buffer. The two text decoders skip white space and carry an unfinished group or digit from byte
 * to byte, flushing it after the loop. Malformed text is an error that drops the output, whereas
 * input that merely stops early yields what it held.
 */
#include "decoders/ascii.hpp"

#include <cstdint>

#include "base/log.hpp"
#include "filters/byte_classes.hpp"

namespace vl::murrelet::detail {

namespace {

bool is_skipped_space(std::uint8_t b) { return b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == ' '; }

Error ascii85_error(std::string text) {
  return Error::decompress({DecompressError::Kind::Ascii85, std::move(text), 0});
}

// value * 85 + digit in 32 bits, or false on overflow.
bool push_digit(std::uint32_t& value, std::uint32_t digit) {
  // The 64-bit product cannot wrap, so a group above 0xFFFFFFFF is seen before it is cut to 32
  // bits.
  std::uint64_t v = std::uint64_t{value} * 85 + digit;
  if (v > 0xFFFFFFFFu) return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

// Writes the top `count` bytes of value, highest first; count must not exceed 4, or the shift
// would go below zero.
void append_be(base::ByteVec& out, std::uint32_t value, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(value >> (24 - 8 * i)));
}

}  // namespace

Result<base::ByteVec> ascii85_decode(base::ByteSpan input, DecodeLimit limit) {
  if (input.size() > 1 && input[input.size() - 2] == '~' && input[input.size() - 1] == '>') {
    input = input.first(input.size() - 2);
  } else {
    VL_LOG(Warn, "murrelet::object", "ASCII85 stream is missing its EOD marker");
  }
  base::ByteVec out;
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (std::uint8_t b : input) {
    VL_CHECK(check_limit(limit, out.size()));
    // Has to precede the range check below, since 'z' lies above 'u' and would otherwise end the
    // data. It stands for four zero bytes.
    if (b == 'z') {
      if (digits != 0) return base::err(ascii85_error("z character is not allowed in the middle of a group"));
      append_be(out, 0, 4);
      continue;
    }
    if (is_skipped_space(b)) continue;
    // A byte outside the alphabet, such as a '~' inside the data, ends decoding without an error;
    // a group begun before it is still flushed.
    if (b < '!' || b > 'u') break;
    if (!push_digit(value, b - 33u)) return base::err(ascii85_error("group value out of range"));
    if (++digits == 5) {
      append_be(out, value, 4);
      value = 0;
      digits = 0;
    }
  }
  if (digits > 0) {
    // A short group is filled up with the highest digit, 84, and gives one byte fewer than it has
    // digits. For "/c" the digits 14 and 66 fill up to 771955124, whose top byte is 0x2E. A lone
    // digit gives no output.
    for (std::size_t i = digits; i < 5; ++i) {
      if (!push_digit(value, 84)) return base::err(ascii85_error("group value out of range"));
    }
    append_be(out, value, digits - 1);
  }
  return out;
}

Result<base::ByteVec> ascii_hex_decode(base::ByteSpan input, DecodeLimit limit) {
  base::ByteVec out;
  int high = -1;
  for (std::uint8_t b : input) {
    VL_CHECK(check_limit(limit, out.size()));
    if (b == '>') break;
    if (is_skipped_space(b)) continue;
    const auto v = filters::hex_value(b);
    if (!v) {
      return base::err(Error::decompress({DecompressError::Kind::AsciiHex, "invalid hexadecimal character", 0}));
    }
    if (high < 0) {
      high = *v;
    } else {
      out.push_back(static_cast<std::uint8_t>(high << 4 | *v));
      high = -1;
    }
  }
  // An odd final digit counts as the high half of a byte with a zero low half: "7" gives 0x70.
  if (high >= 0) out.push_back(static_cast<std::uint8_t>(high << 4));
  return out;
}

Result<base::ByteVec> run_length_decode(base::ByteSpan input, DecodeLimit limit) {
  base::ByteVec out;
  std::size_t pos = 0;
  while (pos < input.size()) {
    VL_CHECK(check_limit(limit, out.size()));
    std::uint8_t length = input[pos++];
    if (length == 128) break;
    if (length > 128) {
      if (pos >= input.size()) break;
      // A length of 255 repeats the next byte twice, 129 repeats it 128 times.
      out.insert(out.end(), 257u - length, input[pos++]);
    } else {
      // A length of 0 copies one byte and 127 copies 128; a run that goes past the input is cut to
      // what is left.
      std::size_t n = std::min<std::size_t>(length + 1u, input.size() - pos);
      out.insert(out.end(), input.begin() + static_cast<std::ptrdiff_t>(pos),
                 input.begin() + static_cast<std::ptrdiff_t>(pos + n));
      pos += n;
    }
  }
  return out;
}

}  // namespace vl::murrelet::detail
