#include "inflate_fast.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#include "inflate_tables.hpp"
#include "step_result.hpp"

namespace vl::filters::flate::detail {
namespace {

// The fast loop reads one 8-byte word per step, and writes at most three
// literals or a 258-byte match whose word copies run up to 7 bytes past
// its end (at least 24 bytes).
constexpr std::ptrdiff_t kInputSlack = 16;
constexpr std::ptrdiff_t kOutputSlack = 258 + 8;
// First guess at the output: most PDF streams inflate to less than eight
// times their size; untouched buffer pages cost nothing.
constexpr std::uint64_t kFirstRatio = 8;
constexpr std::uint64_t kMinFirstSize = 16384;
constexpr std::uint32_t kLitLenMask = (1u << kLitLenTableBits) - 1;
constexpr std::uint32_t kDistMask = (1u << kDistTableBits) - 1;
constexpr std::uint32_t kPrecodeMask = (1u << kPrecodeTableBits) - 1;
constexpr unsigned kEndOfBlockSymbol = 256;
constexpr std::array<std::uint8_t, kPrecodeSymbols> kPrecodeOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                     11, 4,  12, 3, 13, 2, 14, 1, 15};

inline std::uint64_t low_bits(std::uint64_t v, unsigned n) { return v & ((std::uint64_t{1} << n) - 1); }

inline std::uint64_t load_word(const std::uint8_t* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

inline void store_word(std::uint8_t* p, std::uint64_t word) { std::memcpy(p, &word, 8); }

// Deflate's bit order: least significant bit of each byte first. `count`
// always equals the bits loaded from the bytes before `p` and not yet
// dropped; bits above it are zero or the stream's next bits.
struct Bits {
  const std::uint8_t* p;
  const std::uint8_t* end;
  std::uint64_t buf = 0;
  unsigned count = 0;

  // Tops up to at least 56 bits without a branch; needs 8 readable bytes.
  [[gnu::always_inline]] void refill_word() {
    buf |= load_word(p) << count;
    p += (63 - count) >> 3;
    count |= 56;
  }
  void refill() {
    if (end - p >= 8) {
      refill_word();
      return;
    }
    for (; count <= 56 && p < end; count += 8) buf |= std::uint64_t{*p++} << count;
  }
  [[gnu::always_inline]] void drop(unsigned n) {
    buf >>= n;
    count -= n;
  }
  bool take(unsigned n, std::uint32_t& value) {
    if (n > count) return false;
    value = static_cast<std::uint32_t>(low_bits(buf, n));
    drop(n);
    return true;
  }
};

// A growing output buffer that never passes the caller's limit.
class Output {
 public:
  // size_hint, when the caller knows the size to expect, is the first
  // size, with the room the fast loop keeps at the end. Such a buffer is
  // the result itself, handed over without a copy; a guessed one is left
  // uninitialised, since the guess may be far too large.
  Output(std::uint64_t input_size, std::uint64_t limit, std::uint64_t size_hint)
      : most_(static_cast<std::size_t>(std::min<std::uint64_t>(limit, std::numeric_limits<std::size_t>::max()))) {
    const std::uint64_t hinted =
        size_hint > 0 ? filters::detail::saturating_add(size_hint, std::uint64_t{kOutputSlack}) : 0;
    const std::uint64_t guess = std::max(filters::detail::saturating_mul(input_size, kFirstRatio), kMinFirstSize);
    capacity_ = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(guess, hinted), most_));
    if (hinted > guess) {
      whole_.resize(capacity_);
      data_ = whole_.data();
    } else {
      buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
      data_ = buffer_.get();
    }
    pos = data_;
  }

  std::uint8_t* begin() const { return data_; }
  std::uint8_t* end() const { return data_ + capacity_; }

  // Room for `more` bytes at `pos`; false where that passes the limit.
  bool reserve(std::size_t more) {
    const auto used = static_cast<std::size_t>(pos - begin());
    if (more <= capacity_ - used) return true;
    if (more > most_ - used) return false;
    const std::size_t grown = std::min(std::max(capacity_ * 2, used + more + kOutputSlack), most_);
    auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
    std::memcpy(bigger.get(), begin(), used);
    buffer_ = std::move(bigger);
    base::ByteVec().swap(whole_);
    data_ = buffer_.get();
    capacity_ = grown;
    pos = begin() + used;
    return true;
  }

  base::ByteVec take() {
    const auto used = static_cast<std::size_t>(pos - begin());
    if (data_ != whole_.data()) return base::ByteVec(begin(), pos);
    whole_.resize(used);
    return std::move(whole_);
  }

  std::uint8_t* pos = nullptr;

 private:
  std::size_t most_;
  std::size_t capacity_ = 0;
  base::ByteVec whole_;  // the buffer when the size was hinted
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint8_t* data_ = nullptr;
};

// The entry of the code at the front of `bits`, following a subtable link:
// `link_bits` gets the primary bits to drop before the entry's own.
[[gnu::always_inline]] inline std::uint32_t lookup(const std::uint32_t* table, std::uint32_t mask, std::uint64_t buf,
                                                   unsigned& link_bits) {
  std::uint32_t e = table[buf & mask];
  link_bits = 0;
  if (e & entry::kSubtable) {
    link_bits = entry::drop_bits(e);
    e = table[entry::value(e) + low_bits(buf >> link_bits, entry::code_bits(e))];
  }
  return e;
}

// A length or distance: the entry's base plus the extra bits behind its code.
[[gnu::always_inline]] inline unsigned decode_value(Bits& b, std::uint32_t e) {
  const unsigned v =
      entry::value(e) + static_cast<unsigned>(low_bits(b.buf, entry::drop_bits(e)) >> entry::code_bits(e));
  b.drop(entry::drop_bits(e));
  return v;
}

// Copies a match word by word; writes up to 7 bytes past its end, and at
// least 24 bytes.
[[gnu::always_inline]] inline void copy_match(std::uint8_t* out, unsigned distance, unsigned length) {
  const std::uint8_t* src = out - distance;
  std::uint8_t* const stop = out + length;
  if (distance >= 8) {
    // Most matches are short: three words without a test first.
    store_word(out, load_word(src));
    store_word(out + 8, load_word(src + 8));
    store_word(out + 16, load_word(src + 16));
    for (out += 24, src += 24; out < stop; out += 8, src += 8) store_word(out, load_word(src));
  } else if (distance == 1) {
    const std::uint64_t run = std::uint64_t{*src} * 0x0101010101010101u;
    store_word(out, run);
    store_word(out + 8, run);
    store_word(out + 16, run);
    for (out += 24; out < stop; out += 8) store_word(out, run);
  } else {
    // Each word is right in its first `distance` bytes only.
    do {
      store_word(out, load_word(src));
      out += distance;
      src += distance;
    } while (out < stop);
  }
}

enum class BlockEnd { EndOfBlock, Refused };

// Where the loader picks a function's build per CPU, the hot loop also gets
// one for CPUs with BMI2 and friends: variable shifts and masks, which every
// symbol needs, become single instructions. Not under ThreadSanitizer: it
// instruments the resolver, which the loader runs before the sanitizer has
// started (a crash at load).
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VL_INFLATE_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VL_INFLATE_THREAD_SANITIZER 1
#endif
#if defined(__x86_64__) && defined(__ELF__) && !defined(VL_INFLATE_THREAD_SANITIZER) && \
    (defined(__clang__) ? __clang_major__ >= 14 : defined(__GNUC__))
#define VL_INFLATE_CLONES [[gnu::target_clones("arch=x86-64-v3", "default")]]
#else
#define VL_INFLATE_CLONES
#endif

// The symbols of one Huffman block up to its end-of-block code. The fast
// loop runs while the slack for a whole symbol remains; one careful step
// at a time near either end.
VL_INFLATE_CLONES BlockEnd decode_block(Bits& stream, Output& output, const std::uint32_t* litlen,
                                        const std::uint32_t* dist) {
  Bits b = stream;
  std::uint8_t* out = output.pos;
  std::uint8_t* begin = output.begin();
  std::uint8_t* end = output.end();
  for (;;) {
    if (b.end - b.p >= kInputSlack && end - out >= kOutputSlack) {
      // After a refill all 64 bits of the buffer are the stream's, so the
      // next symbol's entry can be looked up ahead, before the refill that
      // follows a match: one symbol takes at most 48 bits.
      b.refill_word();
      std::uint32_t e = litlen[b.buf & kLitLenMask];
      do {
        if (e & entry::kLiteral) {
          b.drop(entry::drop_bits(e));
          *out++ = static_cast<std::uint8_t>(entry::value(e));
          e = litlen[b.buf & kLitLenMask];
          if (e & entry::kLiteral) {
            b.drop(entry::drop_bits(e));
            *out++ = static_cast<std::uint8_t>(entry::value(e));
            e = litlen[b.buf & kLitLenMask];
            if (e & entry::kLiteral) {
              b.drop(entry::drop_bits(e));
              *out++ = static_cast<std::uint8_t>(entry::value(e));
              e = litlen[b.buf & kLitLenMask];
            }
          }
          b.refill_word();
          continue;
        }
        if (e & entry::kSpecial) [[unlikely]] {
          if (e & entry::kSubtable) {
            const std::uint32_t link = e;
            b.drop(entry::drop_bits(link));
            e = litlen[entry::value(link) + low_bits(b.buf, entry::code_bits(link))];
            if (e & entry::kLiteral) {
              b.drop(entry::drop_bits(e));
              *out++ = static_cast<std::uint8_t>(entry::value(e));
              e = litlen[b.buf & kLitLenMask];
              b.refill_word();
              continue;
            }
          }
          if (e & entry::kEndOfBlock) {
            b.drop(entry::drop_bits(e));
            stream = b;
            output.pos = out;
            return BlockEnd::EndOfBlock;
          }
          if (e & entry::kInvalid) return BlockEnd::Refused;
        }
        const unsigned length = decode_value(b, e);
        std::uint32_t d = dist[b.buf & kDistMask];
        if (d & entry::kSpecial) [[unlikely]] {
          if (d & entry::kSubtable) {
            const std::uint32_t link = d;
            b.drop(entry::drop_bits(link));
            d = dist[entry::value(link) + low_bits(b.buf, entry::code_bits(link))];
          }
          if (d & entry::kInvalid) return BlockEnd::Refused;
        }
        const unsigned distance = decode_value(b, d);
        if (distance > static_cast<std::size_t>(out - begin)) return BlockEnd::Refused;
        e = litlen[b.buf & kLitLenMask];
        b.refill_word();
        copy_match(out, distance, length);
        out += length;
      } while (b.end - b.p >= kInputSlack && end - out >= kOutputSlack);
    }

    // One symbol, checking every bit taken and every byte written.
    b.refill();
    unsigned link_bits = 0;
    const std::uint32_t e = lookup(litlen, kLitLenMask, b.buf, link_bits);
    if ((e & entry::kInvalid) || link_bits + entry::drop_bits(e) > b.count) return BlockEnd::Refused;
    b.drop(link_bits);
    if (e & entry::kEndOfBlock) {
      b.drop(entry::drop_bits(e));
      stream = b;
      output.pos = out;
      return BlockEnd::EndOfBlock;
    }
    unsigned length = 1;
    unsigned distance = 0;
    if (!(e & entry::kLiteral)) {
      length = decode_value(b, e);
      const std::uint32_t d = lookup(dist, kDistMask, b.buf, link_bits);
      if ((d & entry::kInvalid) || link_bits + entry::drop_bits(d) > b.count) return BlockEnd::Refused;
      b.drop(link_bits);
      distance = decode_value(b, d);
      if (distance > static_cast<std::size_t>(out - begin)) return BlockEnd::Refused;
    }
    if (end - out < static_cast<std::ptrdiff_t>(length)) {
      output.pos = out;
      if (!output.reserve(length)) return BlockEnd::Refused;
      out = output.pos;
      begin = output.begin();
      end = output.end();
    }
    if (distance == 0) {
      b.drop(entry::drop_bits(e));
      *out++ = static_cast<std::uint8_t>(entry::value(e));
      continue;
    }
    for (const std::uint8_t* src = out - distance; length > 0; --length) *out++ = *src++;
  }
}

struct DynamicCodes {
  LitLenTable litlen;
  DistTable dist;
};

// A dynamic block's header: the code-length code, then the literal/length
// and distance code lengths it sends, refused as zlib refuses them.
bool read_dynamic(Bits& b, DynamicCodes& codes) {
  b.refill();
  std::uint32_t nlen = 0, ndist = 0, ncode = 0;
  if (!b.take(5, nlen) || !b.take(5, ndist) || !b.take(4, ncode)) return false;
  nlen += 257;
  ndist += 1;
  ncode += 4;
  if (nlen > kMaxLitLenSymbols || ndist > kMaxDistSymbols) return false;

  std::array<std::uint8_t, kPrecodeSymbols> precode_lengths{};
  for (std::uint32_t i = 0; i < ncode; ++i) {
    if (b.count < 3) b.refill();
    std::uint32_t length = 0;
    if (!b.take(3, length)) return false;
    precode_lengths[kPrecodeOrder[i]] = static_cast<std::uint8_t>(length);
  }
  PrecodeTable precode;
  if (!build_precode(precode, precode_lengths)) return false;

  std::array<std::uint8_t, kMaxLitLenSymbols + kMaxDistSymbols> lengths;
  const std::uint32_t total = nlen + ndist;
  for (std::uint32_t i = 0; i < total;) {
    b.refill();
    const std::uint32_t e = precode.entries[b.buf & kPrecodeMask];
    if (entry::drop_bits(e) > b.count) return false;
    b.drop(entry::drop_bits(e));
    const unsigned symbol = entry::value(e);
    if (symbol < 16) {
      lengths[i++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint32_t repeat = 0;
    std::uint8_t value = 0;
    if (symbol == 16) {
      if (i == 0 || !b.take(2, repeat)) return false;
      repeat += 3;
      value = lengths[i - 1];
    } else if (symbol == 17) {
      if (!b.take(3, repeat)) return false;
      repeat += 3;
    } else {
      if (!b.take(7, repeat)) return false;
      repeat += 11;
    }
    if (repeat > total - i) return false;
    std::fill_n(lengths.begin() + i, repeat, value);
    i += repeat;
  }
  if (lengths[kEndOfBlockSymbol] == 0) return false;
  const std::span<const std::uint8_t> all(lengths.data(), total);
  return build_litlen(codes.litlen, all.first(nlen)) && build_dist(codes.dist, all.subspan(nlen));
}

// A stored block: byte-aligned LEN and NLEN, then LEN bytes.
bool copy_stored(Bits& b, Output& output) {
  b.drop(b.count & 7);
  b.p -= b.count >> 3;
  b.buf = 0;
  b.count = 0;
  if (b.end - b.p < 4) return false;
  const unsigned length = b.p[0] | b.p[1] << 8;
  const unsigned complement = b.p[2] | b.p[3] << 8;
  b.p += 4;
  if (length != (~complement & 0xFFFF) || b.end - b.p < static_cast<std::ptrdiff_t>(length)) return false;
  if (!output.reserve(length)) return false;
  std::memcpy(output.pos, b.p, length);
  output.pos += length;
  b.p += length;
  return true;
}

}  // namespace

std::optional<base::ByteVec> inflate_fast(base::ByteSpan input, std::uint64_t limit, std::uint64_t size_hint) {
  Bits bits{input.data(), input.data() + input.size()};
  Output output(input.size(), limit, size_hint);
  DynamicCodes dynamic;
  for (bool final = false; !final;) {
    bits.refill();
    std::uint32_t header = 0;
    if (!bits.take(3, header)) return std::nullopt;
    final = (header & 1) != 0;
    switch (header >> 1) {
      case 0:
        if (!copy_stored(bits, output)) return std::nullopt;
        break;
      case 1:
        if (decode_block(bits, output, fixed_litlen().entries.data(), fixed_dist().entries.data()) !=
            BlockEnd::EndOfBlock) {
          return std::nullopt;
        }
        break;
      case 2:
        if (!read_dynamic(bits, dynamic) || decode_block(bits, output, dynamic.litlen.entries.data(),
                                                         dynamic.dist.entries.data()) != BlockEnd::EndOfBlock) {
          return std::nullopt;
        }
        break;
      default: return std::nullopt;
    }
  }
  return output.take();
}

}  // namespace vl::filters::flate::detail
