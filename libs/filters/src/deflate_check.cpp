#include "deflate_check.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace vl::filters::flate::detail {
namespace {

constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kTableBits = 11;  // covers all but the rarest codes in one look-up
constexpr unsigned kMaxLitLenSymbols = 286;
constexpr unsigned kMaxDistSymbols = 30;
constexpr unsigned kFixedLitLenSymbols = 288;
constexpr unsigned kFixedDistSymbols = 32;
constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kFirstLength = 257;
constexpr unsigned kLastLength = 285;
// One length and distance pair: 15 + 5 + 15 + 13 bits.
constexpr unsigned kMaxPairBits = 48;

constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// Deflate's bit order: least significant bit of each byte first.
class BitStream {
 public:
  explicit BitStream(base::ByteSpan in) : pos_(in.data()), end_(in.data() + in.size()) {}

  // Tops the buffer up to at least 56 bits while input lasts. The whole-word
  // load may buffer bits of bytes not yet counted; they are the same bits the
  // next load puts there, so or-ing them again is harmless.
  void refill() {
    if (end_ - pos_ >= 8) {
      std::uint64_t word = 0;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, pos_, 8);
      } else {
        for (int k = 7; k >= 0; --k) word = word << 8 | pos_[k];
      }
      bits_ |= word << count_;
      pos_ += (63 - count_) >> 3;
      count_ |= 56;
    } else {
      while (count_ <= 56 && pos_ < end_) {
        bits_ |= std::uint64_t{*pos_++} << count_;
        count_ += 8;
      }
    }
  }

  unsigned available() const { return count_; }
  std::uint32_t peek(unsigned n) const { return static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << n) - 1)); }
  void drop(unsigned n) {
    bits_ >>= n;
    count_ -= n;
  }
  bool take(unsigned n, std::uint32_t& value) {
    if (n > count_) return false;
    value = peek(n);
    drop(n);
    return true;
  }

  // A stored block: byte-aligned LEN and NLEN, then LEN bytes.
  bool skip_stored() {
    drop(count_ % 8);
    pos_ -= count_ / 8;
    bits_ = 0;
    count_ = 0;
    if (end_ - pos_ < 4) return false;
    const unsigned length = pos_[0] | pos_[1] << 8;
    const unsigned complement = pos_[2] | pos_[3] << 8;
    pos_ += 4;
    if (length != (~complement & 0xFFFF) || end_ - pos_ < static_cast<std::ptrdiff_t>(length)) return false;
    pos_ += length;
    return true;
  }

 private:
  const std::uint8_t* pos_;
  const std::uint8_t* end_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
};

// What a decoded symbol means to the walk: the count of extra bits that
// follow it and what kind of symbol it is.
constexpr std::uint16_t kLiteral = 0;
constexpr std::uint16_t kExtraMask = 0x0F;
constexpr std::uint16_t kLength = 0x10;
constexpr std::uint16_t kEnd = 0x20;
constexpr std::uint16_t kRefused = 0x40;  // a symbol zlib refuses
constexpr std::uint16_t kNoSymbol = 0xFFFF;  // input ended inside a code

// Canonical Huffman decoding into the caller's per-symbol values: codes up
// to kTableBits long in one table look-up, longer ones walked bit by bit
// over the per-length counts.
class Huffman {
 public:
  // False unless the lengths form a complete code.
  bool build(std::span<const std::uint8_t> lengths, std::span<const std::uint16_t> values) {
    count_.fill(0);
    for (const std::uint8_t length : lengths) ++count_[length];
    count_[0] = 0;
    int left = 1;
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
      left = left * 2 - count_[length];
      if (left < 0) return false;
    }
    if (left != 0) return false;

    std::array<std::uint16_t, kMaxCodeBits + 2> offset{};
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) offset[length + 1] = offset[length] + count_[length];
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      if (lengths[symbol] != 0) values_[offset[lengths[symbol]]++] = values[symbol];
    }

    table_.fill(0);
    std::uint32_t code = 0;
    std::size_t index = 0;
    for (unsigned length = 1; length <= kTableBits; ++length) {
      for (unsigned k = 0; k < count_[length]; ++k, ++code) {
        const std::uint32_t entry = std::uint32_t{values_[index++]} << 8 | length;
        // Codes are sent most significant bit first into an LSB-first stream.
        std::uint32_t reversed = 0;
        for (unsigned b = 0; b < length; ++b) reversed |= ((code >> b) & 1) << (length - 1 - b);
        for (std::uint32_t i = reversed; i < table_.size(); i += 1u << length) table_[i] = entry;
      }
      code <<= 1;
    }
    return true;
  }

  // The value of the next symbol, or kNoSymbol. Unchecked, the caller
  // guarantees kMaxCodeBits buffered bits.
  template <bool kChecked>
  std::uint16_t decode(BitStream& bits) const {
    std::uint32_t entry = table_[bits.peek(kTableBits)];
    if (entry == 0) [[unlikely]] {
      entry = find_long(bits.peek(kMaxCodeBits), bits.available());
      if (entry == 0) return kNoSymbol;
    }
    const unsigned length = entry & 0x0F;
    if (kChecked && length > bits.available()) return kNoSymbol;
    bits.drop(length);
    return static_cast<std::uint16_t>(entry >> 8);
  }

 private:
  // A code longer than the table covers, as a table entry; 0 when the
  // `available` bits of `window` hold none. Takes values only, so that the
  // caller's bit buffer can stay in registers.
  std::uint32_t find_long(std::uint32_t window, unsigned available) const {
    int code = 0;
    int first = 0;
    int index = 0;
    for (unsigned length = 1; length <= kMaxCodeBits && length <= available; ++length) {
      code |= static_cast<int>((window >> (length - 1)) & 1);
      const int count = count_[length];
      if (code - first < count) return std::uint32_t{values_[static_cast<std::size_t>(index + code - first)]} << 8 | length;
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return 0;
  }

  // Left unset until build fills them: a check of a short stream would
  // otherwise spend most of its time clearing tables it never uses.
  std::array<std::uint32_t, 1u << kTableBits> table_;  // value << 8 | length; 0 for longer codes
  std::array<std::uint16_t, kMaxCodeBits + 1> count_;
  std::array<std::uint16_t, kFixedLitLenSymbols> values_;
};

struct Codes {
  Huffman litlen;
  Huffman dist;
};

// The walk's view of each literal/length and distance symbol.
struct SymbolValues {
  std::array<std::uint16_t, kFixedLitLenSymbols> litlen{};
  std::array<std::uint16_t, kFixedDistSymbols> dist{};
  std::array<std::uint16_t, 19> code_length{};

  SymbolValues() {
    litlen[kEndOfBlock] = kEnd;
    for (unsigned s = kFirstLength; s <= kLastLength; ++s) litlen[s] = kLength | kLengthExtra[s - kFirstLength];
    for (unsigned s = kLastLength + 1; s < kFixedLitLenSymbols; ++s) litlen[s] = kRefused;
    for (unsigned s = 0; s < kFixedDistSymbols; ++s) dist[s] = s < kMaxDistSymbols ? kDistExtra[s] : kRefused;
    for (std::uint16_t s = 0; s < 19; ++s) code_length[s] = s;
  }
};

void build_fixed(Codes& codes, const SymbolValues& values) {
  std::array<std::uint8_t, kFixedLitLenSymbols> litlen{};
  for (unsigned s = 0; s < kFixedLitLenSymbols; ++s) litlen[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  std::array<std::uint8_t, kFixedDistSymbols> dist{};
  dist.fill(5);
  codes.litlen.build(litlen, values.litlen);
  codes.dist.build(dist, values.dist);
}

bool read_dynamic(BitStream& bits, Codes& codes, const SymbolValues& values) {
  bits.refill();
  std::uint32_t nlen = 0, ndist = 0, ncode = 0;
  if (!bits.take(5, nlen) || !bits.take(5, ndist) || !bits.take(4, ncode)) return false;
  nlen += 257;
  ndist += 1;
  ncode += 4;
  if (nlen > kMaxLitLenSymbols || ndist > kMaxDistSymbols) return false;

  std::array<std::uint8_t, 19> code_lengths{};
  for (std::uint32_t i = 0; i < ncode; ++i) {
    if (bits.available() < 3) bits.refill();
    std::uint32_t length = 0;
    if (!bits.take(3, length)) return false;
    code_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(length);
  }
  Huffman precode;
  if (!precode.build(code_lengths, values.code_length)) return false;

  std::array<std::uint8_t, kMaxLitLenSymbols + kMaxDistSymbols> lengths{};
  const std::uint32_t total = nlen + ndist;
  std::uint32_t i = 0;
  while (i < total) {
    bits.refill();
    const std::uint16_t symbol = precode.decode<true>(bits);
    if (symbol == kNoSymbol) return false;
    if (symbol < 16) {
      lengths[i++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint32_t repeat = 0;
    std::uint8_t value = 0;
    if (symbol == 16) {
      if (i == 0 || !bits.take(2, repeat)) return false;
      repeat += 3;
      value = lengths[i - 1];
    } else if (symbol == 17) {
      if (!bits.take(3, repeat)) return false;
      repeat += 3;
    } else {
      if (!bits.take(7, repeat)) return false;
      repeat += 11;
    }
    if (repeat > total - i) return false;
    for (; repeat > 0; --repeat) lengths[i++] = value;
  }
  if (lengths[kEndOfBlock] == 0) return false;
  const std::span<const std::uint8_t> all(lengths.data(), total);
  return codes.litlen.build(all.first(nlen), values.litlen) && codes.dist.build(all.subspan(nlen), values.dist);
}

enum class Step { Next, EndOfBlock, Refused };

// One literal, or one length with its distance, or the end of the block.
// Unchecked, the caller guarantees kMaxPairBits buffered bits.
template <bool kChecked>
Step walk_symbol(BitStream& bits, const Codes& codes) {
  const std::uint16_t symbol = codes.litlen.decode<kChecked>(bits);
  if (symbol == kLiteral) return Step::Next;
  if (symbol == kEnd) return Step::EndOfBlock;
  if (symbol & (kRefused | ~(kLength | kExtraMask))) return Step::Refused;
  const unsigned length_extra = symbol & kExtraMask;
  if (kChecked && length_extra > bits.available()) return Step::Refused;
  bits.drop(length_extra);
  const std::uint16_t distance = codes.dist.decode<kChecked>(bits);
  if (distance & ~kExtraMask) return Step::Refused;
  if (kChecked && distance > bits.available()) return Step::Refused;
  bits.drop(distance);
  return Step::Next;
}

// Walks one block's symbols up to its end-of-block code. Works on a local
// copy of the stream so that the hot loop keeps it in registers.
bool walk_symbols(BitStream& stream, const Codes& codes) {
  BitStream bits = stream;
  for (;;) {
    if (bits.available() < kMaxPairBits) bits.refill();
    const Step step = bits.available() >= kMaxPairBits ? walk_symbol<false>(bits, codes)
                                                       : walk_symbol<true>(bits, codes);
    if (step != Step::Next) {
      stream = bits;
      return step == Step::EndOfBlock;
    }
  }
}

}  // namespace

bool within_zlib_rules(base::ByteSpan raw) {
  BitStream bits(raw);
  const SymbolValues values;
  std::optional<Codes> fixed;
  Codes dynamic;
  for (bool final = false; !final;) {
    bits.refill();
    std::uint32_t header = 0;
    if (!bits.take(3, header)) return false;
    final = (header & 1) != 0;
    switch (header >> 1) {
      case 0:
        if (!bits.skip_stored()) return false;
        break;
      case 1:
        if (!fixed) build_fixed(fixed.emplace(), values);
        if (!walk_symbols(bits, *fixed)) return false;
        break;
      case 2:
        if (!read_dynamic(bits, dynamic, values)) return false;
        // With complete codes of at most 286 and 30 symbols every code is
        // one both decoders take: a block is walked only to find the next
        // one, so the final block is not walked at all.
        if (!final && !walk_symbols(bits, dynamic)) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace vl::filters::flate::detail
