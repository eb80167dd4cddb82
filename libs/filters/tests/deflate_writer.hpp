// Hand-made deflate data for tests: a bit writer in deflate's bit order and
// block helpers, so that unusual code shapes can be written exactly.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace vl::filters::testing {

class DeflateWriter {
 public:
  // `n` bits of `value`, least significant first (header fields, extra bits).
  void bits(std::uint32_t value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
      acc_ |= ((value >> i) & 1) << count_;
      if (++count_ == 8) flush_byte();
    }
  }
  // A Huffman code, most significant bit first.
  void code(std::uint32_t code, unsigned length) {
    for (unsigned i = length; i-- > 0;) bits((code >> i) & 1, 1);
  }
  void fixed_litlen(unsigned symbol) {
    if (symbol < 144)
      code(0x30 + symbol, 8);
    else if (symbol < 256)
      code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
      code(symbol - 256, 7);
    else
      code(0xC0 + symbol - 280, 8);
  }
  void fixed_header(bool final) {
    bits(final ? 1 : 0, 1);
    bits(1, 2);
  }
  void stored(bool final, const std::vector<std::uint8_t>& data) {
    bits(final ? 1 : 0, 1);
    bits(0, 2);
    if (count_ > 0) flush_byte();
    const auto n = static_cast<std::uint32_t>(data.size());
    bits(n, 16);
    bits(~n & 0xFFFF, 16);
    out_.insert(out_.end(), data.begin(), data.end());
  }
  bool aligned() const { return count_ == 0; }
  std::vector<std::uint8_t> finish() {
    if (count_ > 0) flush_byte();
    return std::move(out_);
  }

 private:
  void flush_byte() {
    out_.push_back(static_cast<std::uint8_t>(acc_));
    acc_ = 0;
    count_ = 0;
  }
  std::vector<std::uint8_t> out_;
  std::uint32_t acc_ = 0;
  unsigned count_ = 0;
};

// Canonical codes of a list of code lengths (0 = unused).
inline std::vector<std::uint32_t> canonical_codes(const std::vector<int>& lengths) {
  std::array<std::uint32_t, 16> count{};
  for (int l : lengths) count[static_cast<std::size_t>(l)]++;
  count[0] = 0;
  std::array<std::uint32_t, 16> next{};
  std::uint32_t c = 0;
  for (std::size_t b = 1; b < 16; ++b) {
    c = (c + count[b - 1]) << 1;
    next[b] = c;
  }
  std::vector<std::uint32_t> codes(lengths.size());
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    if (lengths[i] != 0) codes[i] = next[static_cast<std::size_t>(lengths[i])]++;
  }
  return codes;
}

// A dynamic block header. `items` are code-length symbols with their extra
// bits (16: 2, 17: 3, 18: 7), coded with `precode` (lengths of 0..18).
inline void dynamic_header(DeflateWriter& w, bool final, unsigned nlen, unsigned ndist, const std::vector<int>& precode,
                           const std::vector<std::pair<int, std::uint32_t>>& items) {
  static constexpr std::array<int, 19> kOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  w.bits(final ? 1 : 0, 1);
  w.bits(2, 2);
  w.bits(nlen - 257, 5);
  w.bits(ndist - 1, 5);
  w.bits(19 - 4, 4);
  for (int s : kOrder) w.bits(static_cast<std::uint32_t>(precode[static_cast<std::size_t>(s)]), 3);
  const auto codes = canonical_codes(precode);
  for (const auto& [symbol, extra] : items) {
    const auto s = static_cast<std::size_t>(symbol);
    w.code(codes[s], static_cast<unsigned>(precode[s]));
    if (symbol == 16) w.bits(extra, 2);
    if (symbol == 17) w.bits(extra, 3);
    if (symbol == 18) w.bits(extra, 7);
  }
}

// The precode lengths 0..15 at 4 bits (complete), so every code length is
// sent as itself.
inline std::vector<int> flat_precode() {
  std::vector<int> p(19, 0);
  for (int s = 0; s < 16; ++s) p[static_cast<std::size_t>(s)] = 4;
  return p;
}

inline std::vector<std::pair<int, std::uint32_t>> plain_items(const std::vector<int>& lengths) {
  std::vector<std::pair<int, std::uint32_t>> items;
  for (int l : lengths) items.emplace_back(l, 0);
  return items;
}

}  // namespace vl::filters::testing
