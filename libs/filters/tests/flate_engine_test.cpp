// The fast inflater must answer exactly what zlib's incremental inflate
// answers, for every input: output, error and partial output alike.
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <memory>
#include <string>
#include <vector>

#include "deflate_check.hpp"
#include "deflate_writer.hpp"
#include "filters/limits.hpp"
#include "flate_engine.hpp"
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

bool libdeflate_accepts(const base::ByteVec& raw) {
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  std::vector<std::uint8_t> out(1 << 20);
  std::size_t in_used = 0, out_size = 0;
  return libdeflate_deflate_decompress_ex(d.get(), raw.data(), raw.size(), out.data(), out.size(), &in_used,
                                          &out_size) == LIBDEFLATE_SUCCESS;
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

// Unusual deflate data, mostly what libdeflate decodes but zlib refuses. The
// check may turn down valid but odd shapes too: zlib then decodes them.
struct Crafted {
  const char* what;
  base::ByteVec raw;
  bool libdeflate_accepts;
  bool zlib_accepts;
  bool check_accepts;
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
  out.push_back({"fixed block, length symbol 286", fixed([](auto& w) { w.fixed_litlen(286); }), true, false, false});
  out.push_back({"fixed block, length symbol 287", fixed([](auto& w) { w.fixed_litlen(287); }), true, false, false});
  out.push_back({"fixed block, distance symbol 30", fixed([](auto& w) {
                   for (int i = 0; i < 40000; ++i) w.fixed_litlen('a' + i % 7);
                   w.fixed_litlen(257);
                   w.code(30, 5);
                   w.bits(0, 13);
                 }), true, false, false});
  out.push_back({"fixed block, distance symbol 31", fixed([](auto& w) {
                   for (int i = 0; i < 40000; ++i) w.fixed_litlen('a' + i % 7);
                   w.fixed_litlen(257);
                   w.code(31, 5);
                   w.bits(0, 13);
                 }), true, false, false});
  out.push_back({"fixed block, distance symbol 29 (valid)", fixed([](auto& w) {
                   for (int i = 0; i < 40000; ++i) w.fixed_litlen('a' + i % 7);
                   w.fixed_litlen(257);
                   w.code(29, 5);
                   w.bits(0, 13);
                 }), true, true, true});
  auto dynamic = [](const DynamicBlock& b, auto body) {
    DeflateWriter w;
    b.header(w, true);
    for (int i = 0; i < 5; ++i) b.lit(w, 'a');
    body(w);
    b.lit(w, 256);
    return w.finish();
  };
  {
    const DynamicBlock b(288, {1, 1}, {287});
    out.push_back({"288 length symbols, 287 unused", dynamic(b, [](auto&) {}), true, false, false});
  }
  {
    const DynamicBlock b(257, std::vector<int>(32, 5), {});
    out.push_back({"32 distance symbols", dynamic(b, [](auto&) {}), true, false, false});
  }
  {
    const DynamicBlock b(258, {1}, {257});
    out.push_back({"single distance code, its unused codeword", dynamic(b, [&](auto& w) {
                     b.lit(w, 257);
                     w.bits(1, 1);
                   }), true, false, false});
    out.push_back({"single distance code, its codeword (valid)", dynamic(b, [&](auto& w) {
                     b.lit(w, 257);
                     w.bits(0, 1);
                   }), true, true, false});
  }
  {
    const DynamicBlock b(258, {0}, {257});
    out.push_back({"empty distance code used", dynamic(b, [&](auto& w) { b.lit(w, 257); }), false, false, false});
    out.push_back({"empty distance code unused (valid)", dynamic(b, [](auto&) {}), true, true, false});
  }
  {
    // The check reads a final dynamic block's header only: data cut short
    // there is libdeflate's to refuse, and zlib then reads what it can.
    const DynamicBlock b(258, {1, 1}, {257});
    base::ByteVec cut = dynamic(b, [](auto&) {});
    cut.resize(cut.size() - 1);
    out.push_back({"final dynamic block cut short", cut, false, false, true});
  }
  {
    // Code lengths sent with a zero run past the end of the list.
    const DynamicBlock b(257, {1, 1}, {});
    std::vector<int> precode(19, 0);
    for (int s = 0; s < 14; ++s) precode[static_cast<std::size_t>(s)] = 4;
    for (int s : {14, 15, 17, 18}) precode[static_cast<std::size_t>(s)] = 5;
    std::vector<std::pair<int, std::uint32_t>> items;
    for (int l : b.litlen) items.emplace_back(l, 0);
    items.emplace_back(1, 0);
    items.emplace_back(18, 10);  // 21 zeros where one length remains
    DeflateWriter w;
    testing::dynamic_header(w, true, 257, 2, precode, items);
    for (int i = 0; i < 5; ++i) b.lit(w, 'a');
    b.lit(w, 256);
    out.push_back({"code length run past the end", w.finish(), true, false, false});
  }
  return out;
}

TEST(FlateEngines, CraftedStreamsLibdeflateAloneWouldGetWrong) {
  for (const auto& c : crafted_streams()) {
    EXPECT_EQ(libdeflate_accepts(c.raw), c.libdeflate_accepts) << c.what;
    const auto zlib = flate::detail::inflate_raw_zlib(c.raw, kMaxDecodeLimit);
    EXPECT_EQ(zlib.ok(), c.zlib_accepts) << c.what << ": " << testing::describe(zlib);
    EXPECT_EQ(flate::detail::within_zlib_rules(c.raw), c.check_accepts) << c.what;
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
      EXPECT_TRUE(flate::detail::within_zlib_rules(raw)) << s.what;
      const auto whole = flate::detail::inflate_raw_whole(raw, kMaxDecodeLimit);
      ASSERT_TRUE(whole.has_value()) << s.what;
      EXPECT_TRUE(*whole == s.data) << s.what;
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
      variant.assign(stream.begin(), stream.end() - std::min<std::ptrdiff_t>(4, static_cast<std::ptrdiff_t>(stream.size())));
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
