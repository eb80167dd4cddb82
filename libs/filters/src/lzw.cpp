/*
 * Expands LZW data by rebuilding the encoder's string table while reading. Each code after the
 * first since a clear adds one entry, made of the previous string and the first byte of the
 * current one, and only then is the current string written out. The width of the next read follows
 * from the number of entries, so adding an entry, writing and updating the width must keep this
 * order.
 */
#include "lzw.hpp"

#include <array>
#include <string>

namespace vl::filters::lzw {
namespace {

constexpr std::string_view kName = "LZWDecode";
constexpr std::uint32_t kClear = 256;
constexpr std::uint32_t kEnd = 257;
constexpr std::uint32_t kFirstFree = 258;
constexpr std::uint32_t kTableSize = 4096;

// Every string is an earlier string plus one byte, so an entry stores its
// prefix code, its last and first bytes and its length.
struct Table {
  std::array<std::uint16_t, kTableSize> prefix{};
  std::array<std::uint8_t, kTableSize> last{};
  std::array<std::uint8_t, kTableSize> first{};
  std::array<std::uint16_t, kTableSize> length{};

  Table() {
    for (std::uint32_t c = 0; c < 256; ++c) {
      last[c] = first[c] = static_cast<std::uint8_t>(c);
      length[c] = 1;
    }
  }
};

}  // namespace

std::optional<std::uint32_t> BitReader::read(unsigned width) {
  while (count_ < width) {
    if (pos_ == input_.size()) return std::nullopt;
    // Fewer than 12 bits are waiting here, so another byte fits easily; used bits drift upwards
    // and are masked off below. A first 9-bit read takes two bytes and leaves 7 bits.
    bits_ = bits_ << 8 | input_[pos_++];
    count_ += 8;
  }
  count_ -= width;
  return (bits_ >> count_) & ((1u << width) - 1);
}

unsigned code_width(std::uint32_t v) {
  if (v < 512) return 9;
  if (v < 1024) return 10;
  if (v < 2048) return 11;
  return 12;
}

StepResult decode(base::ByteSpan input, std::uint64_t limit, bool early_change) {
  base::ByteVec out;
  out.reserve(detail::presize(detail::saturating_mul(input.size(), 2), limit));
  Table table;
  BitReader reader(input);
  std::uint32_t next = kFirstFree;
  unsigned width = 9;
  bool has_previous = false;  // none at the start and after a clear
  std::uint32_t previous = 0;
  while (const auto code = reader.read(width)) {
    const std::uint32_t c = *code;
    if (c == kClear) {
      // Old entries stay in the arrays but cannot be reached, as codes above next are refused.
      next = kFirstFree;
      width = 9;
      has_previous = false;
      continue;
    }
    if (c == kEnd) break;
    if (has_previous) {
      const std::uint32_t p = previous;
      std::uint8_t last;
      if (c < next) {
        last = table.first[c];
      } else if (c == next) {
        // The code names the entry about to be made, so its string begins like the previous one.
        // After 97, code 258 means "aa".
        last = table.first[p];
      } else {
        return detail::corrupt(kName, "code " + std::to_string(c) + " not in table (next " + std::to_string(next) + ")",
                               std::move(out));
      }
      // A full table takes no more entries, yet its 12-bit codes go on decoding until a clear.
      if (next < kTableSize) {
        table.prefix[next] = static_cast<std::uint16_t>(p);
        table.last[next] = last;
        table.first[next] = table.first[p];
        table.length[next] = static_cast<std::uint16_t>(table.length[p] + 1);
        ++next;
      }
    } else if (c > 255) {
      return detail::corrupt(kName, "code " + std::to_string(c) + " before any table entry", std::move(out));
    }
    const std::size_t length = table.length[c];
    if (detail::passes_limit(out.size(), length, limit)) return detail::limit_exceeded(limit);
    out.resize(out.size() + length);
    std::uint32_t entry = c;
    // The prefix chain yields the string from its last byte to its first, so it is filled in
    // backwards.
    for (std::size_t k = out.size(); k-- > out.size() - length;) {
      out[k] = table.last[entry];
      entry = table.prefix[entry];
    }
    previous = c;
    has_previous = true;
    // With early change the width becomes 10 once next is 511, otherwise at 512.
    width = code_width(next + (early_change ? 1 : 0));
  }
  return out;
}

}  // namespace vl::filters::lzw
