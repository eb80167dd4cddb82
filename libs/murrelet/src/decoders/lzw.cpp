/*
 * Expands LZW codes into bytes with a table that grows by one entry per code while it has room.
 * Each entry links to its prefix, so a string is written backwards by following those links. The
 * table's fill level sets the width of the next code, so an entry must be added before another
 * code is read. A clear code starts the table afresh, and a fault stops the loop with the output
 * so far and a message.
 */
#include "decoders/lzw.hpp"

#include <array>
#include <new>
#include <vector>

namespace vl::murrelet::detail {

namespace {

constexpr unsigned kClear = 256;
constexpr unsigned kEnd = 257;
constexpr unsigned kFirstFree = 258;
constexpr unsigned kMaxCodes = 4096;
constexpr unsigned kMinWidth = 9;
constexpr unsigned kMaxWidth = 12;

class BitReader {
 public:
  explicit BitReader(base::ByteSpan data) : data_(data) {}
  // The next `width` bits, most significant first; false at the end.
  bool read(unsigned width, unsigned& code) {
    while (count_ < width) {
      if (pos_ >= data_.size()) return false;
      buffer_ = (buffer_ << 8) | data_[pos_++];
      count_ += 8;
    }
    count_ -= width;
    // Bits already consumed stay in the buffer above count_, and the mask removes them. Fewer than
    // 20 bits are ever pending, so the 32-bit buffer loses only used ones.
    code = static_cast<unsigned>(buffer_ >> count_) & ((1u << width) - 1);
    return true;
  }

 private:
  base::ByteSpan data_;
  std::size_t pos_ = 0;
  std::uint32_t buffer_ = 0;
  unsigned count_ = 0;
};

// The length lets emit() size the output before walking the chain, and the first byte is stored so
// that defining a new entry needs no walk.
struct Entry {
  std::uint16_t prefix = 0;  // code of the string without its last byte
  std::uint8_t last = 0;
  std::uint8_t first = 0;
  std::uint16_t length = 0;
};

}  // namespace

LzwOutput lzw_decode(base::ByteSpan input, bool early_change, DecodeLimit limit) {
  const std::size_t cap = output_cap(limit);
  LzwOutput result;
  base::ByteVec& out = result.data;
  std::array<Entry, kMaxCodes> table{};
  for (unsigned i = 0; i < 256; ++i) {
    table[i] = Entry{0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 1};
  }
  unsigned next = kFirstFree;
  unsigned width = kMinWidth;
  int previous = -1;
  BitReader bits(input);

  // Appends the string of `code`, written back to front from the table.
  auto emit = [&](unsigned code) -> bool {
    std::size_t len = table[code].length;
    // A string that does not fit whole is not written at all. The subtraction cannot wrap, as this
    // check keeps the output within cap.
    if (len > cap - out.size()) {
      result.error = "decompression output exceeded limit";
      return false;
    }
    std::size_t end = out.size() + len;
    out.resize(end);
    for (std::size_t i = end; i > end - len; --i) {
      out[i - 1] = table[code].last;
      code = table[code].prefix;
    }
    return true;
  };

  try {
    for (;;) {
      unsigned code = 0;
      if (!bits.read(width, code)) {
        result.error = "LZW data ended without an end code";
        break;
      }
      if (code == kClear) {
        // Old entries stay in the table but are out of reach, since codes above `next` are
        // rejected.
        next = kFirstFree;
        width = kMinWidth;
        previous = -1;
        continue;
      }
      if (code == kEnd) break;
      // The first code after the start or a clear must be a plain byte; it defines no entry
      // because there is no previous string to extend.
      if (previous < 0) {
        if (code > 255) {
          result.error = "invalid LZW code " + std::to_string(code);
          break;
        }
        if (!emit(code)) break;
        previous = static_cast<int>(code);
        continue;
      }
      // A code equal to `next` names the entry about to be defined. After code 97 ('a'), code 258
      // defines entry 258 as "aa" and emits it, which is why the entry is stored before emit()
      // runs.
      if (code > next || (code == next && next >= kMaxCodes)) {
        result.error = "invalid LZW code " + std::to_string(code);
        break;
      }
      const auto prev = static_cast<unsigned>(previous);
      if (next < kMaxCodes) {
        // The new entry is the previous string plus the first byte of the
        // current one (which is the previous string's first byte when the
        // code is the entry being defined).
        std::uint8_t first = code == next ? table[prev].first : table[code].first;
        table[next] = Entry{static_cast<std::uint16_t>(prev), first, table[prev].first,
                            static_cast<std::uint16_t>(table[prev].length + 1)};
        ++next;
        // With early change, adding entry 510 makes next 511 and 511 + 1 reaches 512, so codes
        // become 10 bits wide; without it that happens one entry later. The width stays at 12 once
        // reached, and a full table stays in use until a clear.
        if (next + (early_change ? 1 : 0) >= (1u << width) && width < kMaxWidth) ++width;
      }
      if (!emit(code)) break;
      previous = static_cast<int>(code);
    }
  } catch (const std::bad_alloc&) {
    result.error = "out of memory";
  }
  return result;
}

}  // namespace vl::murrelet::detail
