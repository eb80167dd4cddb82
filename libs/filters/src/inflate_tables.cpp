/*
 * Turns lists of code lengths into look-up tables for deflate's Huffman codes. One template does
 * the work for the three kinds of code: it checks that the lengths form an acceptable code, sorts
 * the symbols into canonical order and writes each codeword, bit-reversed, into every slot whose
 * low bits match it. A small functor per kind supplies what a symbol stands for, already shifted
 * into entry layout. The fixed codes go through the same path once and are then kept.
 */
#include "inflate_tables.hpp"

namespace vl::filters::flate::detail {
namespace {

constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kFixedLitLenSymbols = 288;
constexpr unsigned kFixedDistSymbols = 32;
constexpr unsigned kEndOfBlockSymbol = 256;
constexpr unsigned kFirstLengthSymbol = 257;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                     33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// What a symbol means, as entry flags and value, and how many extra bits
// follow its code.
struct Meaning {
  std::uint32_t flags_value;
  unsigned extra;
};

// Symbols past the last length symbol, 286 and 287, take part in the code but decode to an invalid
// entry.
struct LitLenMeaning {
  Meaning operator()(unsigned symbol) const {
    if (symbol < kEndOfBlockSymbol) return {entry::kLiteral | symbol << 16, 0};
    if (symbol == kEndOfBlockSymbol) return {entry::kEndOfBlock, 0};
    const unsigned k = symbol - kFirstLengthSymbol;
    if (k < kLengthBase.size()) return {std::uint32_t{kLengthBase[k]} << 16, kLengthExtra[k]};
    return {entry::kInvalid, 0};
  }
};

struct DistMeaning {
  Meaning operator()(unsigned symbol) const {
    if (symbol < kDistBase.size()) return {std::uint32_t{kDistBase[symbol]} << 16, kDistExtra[symbol]};
    return {entry::kInvalid, 0};
  }
};

// The value is the symbol itself. The extra bits of repeat symbols 16 to 18 are not in the drop
// count, so whoever decodes must read them separately.
struct PrecodeMeaning {
  Meaning operator()(unsigned symbol) const { return {symbol << 16, 0}; }
};

// Length symbol 265 (base 11, one extra bit) with a 7-bit code gives value 11, 8 bits to drop and
// 7 code bits.
std::uint32_t make_entry(Meaning m, unsigned code_length) {
  return m.flags_value | (code_length + m.extra) | code_length << 8;
}

constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
  std::array<std::uint8_t, 256> out{};
  for (unsigned i = 0; i < 256; ++i) {
    for (unsigned b = 0; b < 8; ++b) out[i] = static_cast<std::uint8_t>(out[i] | ((i >> b) & 1) << (7 - b));
  }
  return out;
}();

// Codes are sent most significant bit first into a stream read from the
// least significant end.
std::uint32_t reversed(std::uint32_t code, unsigned length) {
  // Reverses all 16 bits, then shifts out the unused low ones: code 110 of length 3 becomes
  // 0x6000, and shifted right by 13 it is 011.
  const std::uint32_t both = std::uint32_t{kReversedBytes[code & 0xFF]} << 8 | kReversedBytes[(code >> 8) & 0xFF];
  return both >> (16 - length);
}

// Decides just one thing in build: whether an empty code or a lone one-bit code may pass.
enum class Kind { Symbols, Precode };

// Canonical codes in code order; codes longer than the primary table get a
// subtable per primary prefix, as deep as the longest code under it.
template <typename MeaningOf>
bool build(std::span<std::uint32_t> table, unsigned primary_bits, std::span<const std::uint8_t> lengths,
           MeaningOf meaning_of, Kind kind) {
  // Lengths must not exceed 15, since they index this array directly.
  std::array<unsigned, kMaxCodeBits + 1> count{};
  for (const std::uint8_t length : lengths) ++count[length];
  count[0] = 0;
  unsigned max = kMaxCodeBits;
  while (max > 0 && count[max] == 0) --max;
  const std::size_t primary_size = std::size_t{1} << primary_bits;
  if (max == 0) {
    // zlib takes an empty code and refuses its codewords when used. An empty
    // code-length code leaves every length 0, which zlib refuses later.
    if (kind == Kind::Precode) return false;
    // Without links no subtable slot can be reached, so filling the primary table is enough.
    for (std::size_t i = 0; i < primary_size; ++i) table[i] = entry::kInvalid;
    return true;
  }
  int left = 1;
  for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
    // Codewords still free at this length. Lengths 1, 2, 2 give 1 and then 0, a complete code;
    // three codes of length 1 give -1, more than can exist.
    left = left * 2 - static_cast<int>(count[length]);
    if (left < 0) return false;
  }
  if (left > 0) {
    // Codewords are left over and the longest is one bit, so exactly one code is in use. Its slots
    // overwrite half of the invalid entries below; the other half keeps refusing the unused
    // codeword.
    if (kind == Kind::Precode || max != 1) return false;
    for (std::size_t i = 0; i < primary_size; ++i) table[i] = entry::kInvalid;
  }

  // Where each length's symbols start in the sorted list; the extra element takes the write for
  // length + 1 at the last step.
  std::array<std::uint16_t, kMaxCodeBits + 2> offset{};
  for (unsigned length = 1; length <= kMaxCodeBits; ++length) offset[length + 1] = offset[length] + count[length];
  std::array<std::uint16_t, kFixedLitLenSymbols> sorted;
  // Going through the symbols in rising order keeps them sorted within each length, as canonical
  // codes require.
  for (unsigned symbol = 0; symbol < lengths.size(); ++symbol) {
    if (lengths[symbol] != 0) sorted[offset[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
  }

  std::array<unsigned, kMaxCodeBits + 1> remaining = count;
  std::size_t next_subtable = primary_size;
  // No masked prefix can equal this start value, so the first long code opens a subtable.
  std::uint32_t prefix = ~0u;
  std::size_t sub_start = 0;
  unsigned sub_bits = 0;
  std::uint32_t code = 0;
  std::size_t index = 0;
  // Lengths 2, 1, 3, 3 for symbols 0 to 3 yield 10, 0, 110 and 111: count up within a length,
  // append a zero bit on moving to the next.
  for (unsigned length = 1; length <= max; ++length, code <<= 1) {
    for (unsigned k = 0; k < count[length]; ++k, ++code, --remaining[length]) {
      const Meaning meaning = meaning_of(sorted[index++]);
      const std::uint32_t rev = reversed(code, length);
      if (length <= primary_bits) {
        const std::uint32_t e = make_entry(meaning, length);
        // The bits above a short code belong to whatever follows it, so each of their values needs
        // the entry. A 9-bit code in an 11-bit table fills four slots, 512 apart.
        for (std::size_t i = rev; i < primary_size; i += std::size_t{1} << length) table[i] = e;
        continue;
      }
      // Codes sharing their first bits are neighbours in canonical order, so comparing with the
      // last prefix is enough and no subtable is opened twice.
      if ((rev & (primary_size - 1)) != prefix) {
        // The fewest bits under this prefix that hold the codes still to place.
        prefix = rev & static_cast<std::uint32_t>(primary_size - 1);
        sub_bits = length - primary_bits;
        int room = 1 << sub_bits;
        // With 11 primary bits, one 12-bit and two 13-bit codes left, room goes from 2 to 1, then
        // doubles to 2 at two bits: four slots, two for the short code and one for each long one.
        // The count still includes the code now being placed.
        while (sub_bits + primary_bits < max) {
          room -= static_cast<int>(remaining[sub_bits + primary_bits]);
          if (room <= 0) break;
          ++sub_bits;
          room <<= 1;
        }
        sub_start = next_subtable;
        next_subtable += std::size_t{1} << sub_bits;
        // Must come before the link and the subtable slots are written, or they could land past
        // the array.
        if (next_subtable > table.size()) return false;
        table[prefix] = entry::kSubtable | primary_bits | sub_bits << 8 | static_cast<std::uint32_t>(sub_start) << 16;
      }
      // Counts from the end of the primary bits, because following the link already drops those.
      const unsigned rest = length - primary_bits;
      const std::uint32_t e = make_entry(meaning, rest);
      for (std::size_t i = rev >> primary_bits; i < (std::size_t{1} << sub_bits); i += std::size_t{1} << rest) {
        table[sub_start + i] = e;
      }
    }
  }
  return true;
}

}  // namespace

bool build_litlen(LitLenTable& table, std::span<const std::uint8_t> lengths) {
  return build(table.entries, kLitLenTableBits, lengths, LitLenMeaning{}, Kind::Symbols);
}

bool build_dist(DistTable& table, std::span<const std::uint8_t> lengths) {
  return build(table.entries, kDistTableBits, lengths, DistMeaning{}, Kind::Symbols);
}

bool build_precode(PrecodeTable& table, std::span<const std::uint8_t, kPrecodeSymbols> lengths) {
  return build(table.entries, kPrecodeTableBits, lengths, PrecodeMeaning{}, Kind::Precode);
}

const LitLenTable& fixed_litlen() {
  static const LitLenTable table = [] {
    std::array<std::uint8_t, kFixedLitLenSymbols> lengths{};
    // All 288 lengths are needed to make the code complete; with only the 286 usable symbols build
    // would refuse it.
    for (unsigned s = 0; s < kFixedLitLenSymbols; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    LitLenTable t;
    build(t.entries, kLitLenTableBits, lengths, LitLenMeaning{}, Kind::Symbols);
    return t;
  }();
  return table;
}

const DistTable& fixed_dist() {
  static const DistTable table = [] {
    std::array<std::uint8_t, kFixedDistSymbols> lengths{};
    // Likewise 32 codes of five bits, not 30, make a complete code; each fills eight of the 256
    // slots.
    lengths.fill(5);
    DistTable t;
    build(t.entries, kDistTableBits, lengths, DistMeaning{}, Kind::Symbols);
    return t;
  }();
  return table;
}

}  // namespace vl::filters::flate::detail
