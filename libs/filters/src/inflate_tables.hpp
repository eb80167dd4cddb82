// Decode tables of deflate's canonical Huffman codes, built only where
// zlib's inflate would build the same code.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vl::filters::flate::detail {

// One table entry. A symbol decodes in one look-up of the next `bits` bits
// (and a second one in a subtable for long codes):
//   bits 0-7   bits to drop: code length plus extra bits (for a subtable
//              link, the primary table's bits)
//   bits 8-11  code length alone, to find the extra bits behind it (for a
//              subtable link, the subtable's bits)
//   bits 12-15 flags below
//   bits 16-31 literal byte, length or distance base, or subtable start
namespace entry {
inline constexpr std::uint32_t kLiteral = 1u << 12;
inline constexpr std::uint32_t kSubtable = 1u << 13;
inline constexpr std::uint32_t kEndOfBlock = 1u << 14;
inline constexpr std::uint32_t kInvalid = 1u << 15;  // a codeword zlib refuses
inline constexpr std::uint32_t kSpecial = kSubtable | kEndOfBlock | kInvalid;

inline constexpr unsigned drop_bits(std::uint32_t e) { return e & 0xFF; }
inline constexpr unsigned code_bits(std::uint32_t e) { return (e >> 8) & 0x0F; }
inline constexpr unsigned value(std::uint32_t e) { return e >> 16; }
}  // namespace entry

inline constexpr unsigned kLitLenTableBits = 11;
inline constexpr unsigned kDistTableBits = 8;
inline constexpr unsigned kPrecodeTableBits = 7;  // the longest code-length code
// Primary tables plus the most subtable room a complete code of at most 288
// (or 32) symbols and 15-bit codes needs with these primary sizes.
inline constexpr std::size_t kLitLenTableSize = 2342;
inline constexpr std::size_t kDistTableSize = 402;
inline constexpr std::size_t kPrecodeTableSize = 1u << kPrecodeTableBits;

inline constexpr unsigned kMaxLitLenSymbols = 286;
inline constexpr unsigned kMaxDistSymbols = 30;
inline constexpr unsigned kPrecodeSymbols = 19;

struct LitLenTable {
  std::array<std::uint32_t, kLitLenTableSize> entries;
};
struct DistTable {
  std::array<std::uint32_t, kDistTableSize> entries;
};
struct PrecodeTable {
  std::array<std::uint32_t, kPrecodeTableSize> entries;
};

// Each builder answers false where zlib refuses the code lengths: an
// over-subscribed code, or an incomplete one other than a single one-bit
// code of literals/lengths or distances (an empty distance code is taken,
// its codewords refused when used). The code-length code must be complete.
bool build_litlen(LitLenTable& table, std::span<const std::uint8_t> lengths);
bool build_dist(DistTable& table, std::span<const std::uint8_t> lengths);
bool build_precode(PrecodeTable& table, std::span<const std::uint8_t, kPrecodeSymbols> lengths);

// The fixed codes, with the codewords of literal/length symbols 286 and 287
// and of distances 30 and 31 marked invalid.
const LitLenTable& fixed_litlen();
const DistTable& fixed_dist();

}  // namespace vl::filters::flate::detail
