// The fast inflater must answer exactly what zlib's incremental inflate
// answers, for every input: output, error and partial output alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deflate_writer.hpp"
#include "filters/limits.hpp"
#include "flate_engine.hpp"
#include "inflate_fast.hpp"
#include "inflate_raw.hpp"
#include "sample_data.hpp"
#include "test_support.hpp"
#include "zlib_streams.hpp"

namespace vl::filters {
namespace {

using testing::DeflateWriter;

::testing::AssertionResult engines_agree(const base::ByteVec& input, std::uint64_t limit) {
  return testing::same_result(flate::decode(input, limit, flate::Engine::Fast),
                              flate::decode(input, limit, flate::Engine::Zlib));
}

// A dynamic block: 256 literal/length codes of 8 bits over the given
// symbols (end of block always among them), distance code lengths as given.
struct DynamicBlock {
  std::vector<int> litlen;
  std::vector<int> dist;
  std::vector<std::uint32_t> lit_codes;
  std::vector<std::uint32_t> dist_codes;

  DynamicBlock(unsigned nlen, std::vector<int> dist_lengths, std::vector<unsigned> extra_symbols)
      : litlen(nlen, 0), dist(std::move(dist_lengths)) {
    unsigned used = 0;
    for (unsigned s : extra_symbols) {
      litlen[s] = 8;
      ++used;
    }
    litlen[256] = 8;
    ++used;
    for (unsigned s = 0; used < 256; ++s) {
      if (litlen[s] == 0) {
        litlen[s] = 8;
        ++used;
      }
    }
    lit_codes = testing::canonical_codes(litlen);
    dist_codes = testing::canonical_codes(dist);
  }
  void header(DeflateWriter& w, bool final) const {
    std::vector<int> all = litlen;
    all.insert(all.end(), dist.begin(), dist.end());
    testing::dynamic_header(w, final, static_cast<unsigned>(litlen.size()), static_cast<unsigned>(dist.size()),
                            testing::flat_precode(), testing::plain_items(all));
  }
  void lit(DeflateWriter& w, unsigned s) const { w.code(lit_codes[s], 8); }
};

// A final dynamic block with these code lengths (flat code-length code),
// closed by its end-of-block code when it has one.
base::ByteVec dynamic_with(const std::vector<int>& litlen, const std::vector<int>& dist) {
  DeflateWriter w;
  std::vector<int> all = litlen;
  all.insert(all.end(), dist.begin(), dist.end());
  testing::dynamic_header(w, true, static_cast<unsigned>(litlen.size()), static_cast<unsigned>(dist.size()),
                          testing::flat_precode(), testing::plain_items(all));
  if (litlen.size() > 256 && litlen[256] != 0) {
    w.code(testing::canonical_codes(litlen)[256], static_cast<unsigned>(litlen[256]));
  }
  return w.finish();
}

// A final dynamic block whose code lengths are sent with the given
// code-length code and items, for a complete code of 256 eight-bit symbols.
base::ByteVec dynamic_items(const std::vector<int>& precode, std::vector<std::pair<int, std::uint32_t>> items) {
  DeflateWriter w;
  testing::dynamic_header(w, true, 257, 2, precode, items);
  w.bits(0, 16);
  return w.finish();
}

// Eight-bit codes for 256 literal/length symbols: `count` of them, end of
// block among them unless `without_end`.
std::vector<int> eight_bit_codes(unsigned nlen, unsigned count, bool without_end) {
  std::vector<int> lengths(nlen, 0);
  unsigned used = 0;
  if (!without_end) {
    lengths[256] = 8;
    ++used;
  }
  for (unsigned s = 0; used < count; ++s) {
    if (lengths[s] == 0 && s != 256) {
      lengths[s] = 8;
      ++used;
    }
  }
  return lengths;
}

// Hand-made deflate data, one row per rule zlib's inflate holds to, with
// valid neighbours: our inflater must answer exactly where zlib decodes the
// stream whole.
struct Crafted {
  const char* what;
  base::ByteVec raw;
  bool zlib_accepts;
};

std::vector<Crafted> crafted_streams() {
  std::vector<Crafted> out;
  auto fixed = [](auto body) {
    DeflateWriter w;
    w.fixed_header(true);
    for (int i = 0; i < 5; ++i) w.fixed_litlen('a');
    body(w);
    w.fixed_litlen(256);
    return w.finish();
  };
  auto far_match = [](unsigned dist_code) {
    return [dist_code](auto& w) {
      for (int i = 0; i < 40000; ++i) w.fixed_litlen('a' + i % 7);
      w.fixed_litlen(257);
      w.code(dist_code, 5);
      w.bits(0, 13);
    };
  };
  // Fixed codes: symbols that have codewords but no meaning.
  out.push_back({"fixed block, length symbol 286", fixed([](auto& w) { w.fixed_litlen(286); }), false});
  out.push_back({"fixed block, length symbol 287", fixed([](auto& w) { w.fixed_litlen(287); }), false});
  out.push_back({"fixed block, distance symbol 30", fixed(far_match(30)), false});
  out.push_back({"fixed block, distance symbol 31", fixed(far_match(31)), false});
  out.push_back({"fixed block, distance symbol 29 (valid)", fixed(far_match(29)), true});
  // Matches reaching before the start of the output.
  out.push_back({"distance one past the output", fixed([](auto& w) {
                   w.fixed_litlen(257);
                   w.code(4, 5);  // distances 5 and 6, after five literals
                   w.bits(1, 1);
                 }),
                 false});
  out.push_back({"distance back to the first byte (valid)", fixed([](auto& w) {
                   w.fixed_litlen(257);
                   w.code(4, 5);  // distances 5 and 6
                   w.bits(0, 1);
                 }),
                 true});
  auto dynamic = [](const DynamicBlock& b, auto body) {
    DeflateWriter w;
    b.header(w, true);
    for (int i = 0; i < 5; ++i) b.lit(w, 'a');
    body(w);
    b.lit(w, 256);
    return w.finish();
  };
  {
    // More literal/length or distance symbols than deflate has.
    const DynamicBlock b(288, {1, 1}, {287});
    out.push_back({"288 length symbols, 287 unused", dynamic(b, [](auto&) {}), false});
    const DynamicBlock b32(257, std::vector<int>(32, 5), {});
    out.push_back({"32 distance symbols", dynamic(b32, [](auto&) {}), false});
    std::vector<int> thirty(30, 5);
    thirty[0] = thirty[1] = 4;
    const DynamicBlock b286(286, thirty, {});
    out.push_back({"286 length and 30 distance symbols (valid)", dynamic(b286, [](auto&) {}), true});
  }
  {
    // A single one-bit distance code is taken; its other codeword is not.
    const DynamicBlock b(258, {1}, {257});
    const auto match_then_bit = [&](std::uint32_t bit) {
      return dynamic(b, [&b, bit](auto& w) {
        b.lit(w, 257);
        w.bits(bit, 1);
      });
    };
    out.push_back({"single distance code, its unused codeword", match_then_bit(1), false});
    out.push_back({"single distance code, its codeword (valid)", match_then_bit(0), true});
  }
  {
    // An empty distance code is taken until a length needs it.
    const DynamicBlock b(258, {0}, {257});
    out.push_back({"empty distance code used", dynamic(b, [&](auto& w) { b.lit(w, 257); }), false});
    out.push_back({"empty distance code unused (valid)", dynamic(b, [](auto&) {}), true});
  }
  {
    std::vector<int> only_end(257, 0);
    only_end[256] = 1;
    // The same single one-bit code allowance for literals/lengths.
    out.push_back({"single one-bit end-of-block code (valid)", dynamic_with(only_end, {1, 1}), true});
    DeflateWriter w;
    testing::dynamic_header(w, true, 257, 2, testing::flat_precode(), [&] {
      std::vector<int> all = only_end;
      all.insert(all.end(), {1, 1});
      return testing::plain_items(all);
    }());
    w.bits(1, 1);
    out.push_back({"single one-bit code, its unused codeword", w.finish(), false});
  }
  // Code lengths zlib's table builder refuses.
  out.push_back({"over-subscribed literal/length code", dynamic_with(eight_bit_codes(258, 257, false), {1, 1}), false});
  out.push_back({"incomplete literal/length code", dynamic_with(eight_bit_codes(257, 255, false), {1, 1}), false});
  out.push_back({"over-subscribed distance code", dynamic_with(eight_bit_codes(257, 256, false), {1, 1, 1}), false});
  out.push_back({"incomplete distance code", dynamic_with(eight_bit_codes(257, 256, false), {1, 2}), false});
  out.push_back({"no end-of-block code", dynamic_with(eight_bit_codes(257, 256, true), {1, 1}), false});
  out.push_back({"complete codes (valid)", dynamic_with(eight_bit_codes(257, 256, false), {1, 1}), true});
  {
    std::vector<int> precode = testing::flat_precode();
    precode[15] = 0;
    out.push_back({"incomplete code-length code", dynamic_items(precode, {{8, 0}}), false});
    precode[15] = 4;
    precode[16] = 4;
    out.push_back({"over-subscribed code-length code", dynamic_items(precode, {{8, 0}}), false});
  }
  {
    // Code-length repeats: of nothing, and past the end of the list.
    std::vector<int> with_repeat(19, 0);
    for (int s = 0; s < 14; ++s) with_repeat[static_cast<std::size_t>(s)] = 4;
    for (int s : {14, 15, 16, 17}) with_repeat[static_cast<std::size_t>(s)] = 5;
    out.push_back({"repeat of no previous length", dynamic_items(with_repeat, {{16, 0}, {8, 0}}), false});
    std::vector<int> precode(19, 0);
    for (int s = 0; s < 14; ++s) precode[static_cast<std::size_t>(s)] = 4;
    for (int s : {14, 15, 17, 18}) precode[static_cast<std::size_t>(s)] = 5;
    const DynamicBlock b(257, {1, 1}, {});
    std::vector<std::pair<int, std::uint32_t>> items;
    for (int l : b.litlen) items.emplace_back(l, 0);
    items.emplace_back(1, 0);
    items.emplace_back(18, 10);  // 21 zeros where one length remains
    DeflateWriter w;
    testing::dynamic_header(w, true, 257, 2, precode, items);
    for (int i = 0; i < 5; ++i) b.lit(w, 'a');
    b.lit(w, 256);
    out.push_back({"code length run past the end", w.finish(), false});
  }
  {
    // Stored blocks: NLEN must be LEN's complement, and LEN bytes follow.
    DeflateWriter w;
    w.stored(true, testing::bytes("stored bytes"));
    const base::ByteVec good = w.finish();
    out.push_back({"stored block (valid)", good, true});
    base::ByteVec bad = good;
    bad[3] ^= 0x01;
    out.push_back({"stored block, NLEN not LEN's complement", bad, false});
    bad = good;
    bad.pop_back();
    out.push_back({"stored block cut short", bad, false});
  }
  {
    // Block type 3 does not exist; a stream must end with a final block.
    out.push_back({"block type 3", {0x07, 0x00}, false});
    DeflateWriter w;
    w.fixed_header(false);
    w.fixed_litlen('a');
    w.fixed_litlen(256);
    out.push_back({"no final block", w.finish(), false});
  }
  {
    const DynamicBlock b(258, {1, 1}, {257});
    base::ByteVec cut = dynamic(b, [](auto&) {});
    cut.resize(cut.size() - 1);
    out.push_back({"final dynamic block cut short", cut, false});
  }
  return out;
}

TEST(FlateEngines, OurInflaterAnswersExactlyWhereZlibDecodesWhole) {
  for (const auto& c : crafted_streams()) {
    const auto zlib = flate::detail::inflate_raw_zlib(c.raw, kMaxDecodeLimit);
    EXPECT_EQ(zlib.ok(), c.zlib_accepts) << c.what << ": " << testing::describe(zlib);
    const auto ours = flate::detail::inflate_fast(c.raw, kMaxDecodeLimit);
    EXPECT_EQ(ours.has_value(), c.zlib_accepts) << c.what;
    if (ours && zlib) {
      EXPECT_TRUE(*ours == zlib.value()) << c.what;
    }
    EXPECT_TRUE(engines_agree(c.raw, kMaxDecodeLimit)) << c.what;
    // Also behind a zlib header, which the decoder strips.
    base::ByteVec wrapped = {0x78, 0x9C};
    wrapped.insert(wrapped.end(), c.raw.begin(), c.raw.end());
    EXPECT_TRUE(engines_agree(wrapped, kMaxDecodeLimit)) << c.what << " (zlib header)";
  }
}

struct Source {
  const char* what;
  base::ByteVec data;
};

std::vector<Source> sources() {
  base::ByteVec mixed = testing::sample_text(20000, 3);
  const auto noise = testing::noise(20000, 9);
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  mixed.insert(mixed.end(), 30000, 0);
  return {{"text", testing::sample_text(60000)},
          {"content stream", testing::content_stream(60000)},
          {"noise", testing::noise(30000, 1)},
          {"zeros", base::ByteVec(200000, 0)},
          {"mixed", mixed},
          {"tiny", testing::bytes("q 1 0 0 1 0 0 cm Q")},
          {"empty", {}}};
}

// Every zlib strategy and a few levels, with and without the zlib wrapper.
std::vector<base::ByteVec> streams_of(const base::ByteVec& data) {
  std::vector<base::ByteVec> out;
  for (int window : {15, -15}) {
    for (int level : {0, 1, 6, 9}) out.push_back(testing::zlib_compress(data, level, window));
    for (int strategy : {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
      out.push_back(testing::zlib_compress(data, 6, window, strategy));
    }
  }
  return out;
}

TEST(FlateEngines, ZlibMadeStreamsTakeTheFastPath) {
  for (const auto& s : sources()) {
    for (const auto& stream : streams_of(s.data)) {
      const base::ByteSpan raw = (stream[0] == 0x78) ? base::ByteSpan(stream).subspan(2) : base::ByteSpan(stream);
      const auto whole = flate::detail::inflate_fast(raw, kMaxDecodeLimit);
      ASSERT_TRUE(whole.has_value()) << s.what;
      EXPECT_TRUE(*whole == s.data) << s.what;
      // The limit holds to the byte, through every growth of the buffer.
      EXPECT_TRUE(flate::detail::inflate_fast(raw, s.data.size()).has_value()) << s.what;
      if (!s.data.empty()) {
        EXPECT_FALSE(flate::detail::inflate_fast(raw, s.data.size() - 1).has_value()) << s.what;
      }
    }
  }
}

TEST(FlateEngines, AgreeOnValidDamagedAndLimitedStreams) {
  std::size_t checked = 0;
  for (const auto& s : sources()) {
    for (const auto& stream : streams_of(s.data)) {
      const std::uint64_t size = s.data.size();
      // Limits around the output size.
      for (const std::uint64_t limit : {kMaxDecodeLimit, size, size == 0 ? 0 : size - 1, size / 2, std::uint64_t{0}}) {
        EXPECT_TRUE(engines_agree(stream, limit)) << s.what << " limit " << limit;
      }
      // Wrong and missing Adler-32, junk after the end.
      base::ByteVec variant = stream;
      variant.back() ^= 0xA5;
      EXPECT_TRUE(engines_agree(variant, kMaxDecodeLimit)) << s.what << " wrong trailer";
      variant.assign(stream.begin(),
                     stream.end() - std::min<std::ptrdiff_t>(4, static_cast<std::ptrdiff_t>(stream.size())));
      EXPECT_TRUE(engines_agree(variant, kMaxDecodeLimit)) << s.what << " no trailer";
      variant = stream;
      variant.insert(variant.end(), {'\r', '\n', 'e', 'n', 'd'});
      EXPECT_TRUE(engines_agree(variant, kMaxDecodeLimit)) << s.what << " junk";
      // Truncations.
      for (int k = 1; k < 12; ++k) {
        const std::size_t cut = stream.size() * static_cast<std::size_t>(k) / 12;
        variant.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_TRUE(engines_agree(variant, kMaxDecodeLimit)) << s.what << " cut at " << cut;
      }
      // Corruptions: flipped bits and overwritten bytes throughout.
      for (int k = 0; k < 24; ++k) {
        variant = stream;
        const std::size_t at = (stream.size() * static_cast<std::size_t>(k)) / 24;
        if (at >= variant.size()) continue;
        if (k % 2 == 0) {
          variant[at] ^= static_cast<std::uint8_t>(1u << (k % 8));
        } else {
          variant[at] = static_cast<std::uint8_t>(variant[at] + 0x3B);
        }
        EXPECT_TRUE(engines_agree(variant, kMaxDecodeLimit)) << s.what << " corrupted at " << at;
        EXPECT_TRUE(engines_agree(variant, size / 3)) << s.what << " corrupted at " << at << ", small limit";
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000u);
}

}  // namespace
}  // namespace vl::filters
