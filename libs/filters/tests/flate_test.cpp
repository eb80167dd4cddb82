/*
 * Tests Flate decoding and encoding against streams made by zlib and by hand. Hand-made streams
 * are put together from a DeflateWriter, the stored-block helpers and cat, then decoded by both
 * engines, which must give the same output, error and partial output. The encoder is checked by
 * zlib's own uncompress, not by the decoder alone. The last test feeds a highly compressed stream
 * to each engine in a child process and then to the filter chain, to show that decoding stops at
 * the output limit.
 */
#include "filters/flate.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "deflate_writer.hpp"
#include "filters/decode.hpp"
#include "filters/limits.hpp"
#include "flate_engine.hpp"
#include "sample_data.hpp"
#include "test_support.hpp"
#include "testkit/child_process.hpp"
#include "zlib_streams.hpp"

namespace vl::filters {
namespace {

using testing::bytes;
using testing::matches;
using testing::Outcome;

// Still a limit, the largest one the library names; used where the limit is not what a case tests.
constexpr std::uint64_t kNoLimit = kMaxDecodeLimit;
constexpr flate::Engine kEngines[] = {flate::Engine::Fast, flate::Engine::Zlib};

base::ByteVec cat(base::ByteVec a, const base::ByteVec& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A zlib header (deflate, 32 KiB window, default level) before raw data.
base::ByteVec zlib_header(const base::ByteVec& raw) { return cat({0x78, 0x9C}, raw); }

// The first block is not final, so rest has to add the final block if the stream is to be
// complete. Error cases use this: the decoder gets through the first block and then fails, which
// shows that its output is kept as partial output.
base::ByteVec stored_then(const std::string& first, const std::function<void(testing::DeflateWriter&)>& rest) {
  testing::DeflateWriter w;
  w.stored(false, bytes(first));
  rest(w);
  return w.finish();
}

// Raw deflate data whose first two bytes pass the zlib header test: a
// stored block of 29 bytes (0x08 0x1D: 0x081D is a multiple of 31).
base::ByteVec raw_that_looks_like_zlib() {
  // Read as raw deflate, 0x08 has its low three bits clear: a stored block that is not final. LEN
  // is 0x001D = 29 and NLEN its complement 0xFFE2. Read as zlib, the first two bytes are dropped
  // and the data starts at 0x00: LEN is then 0xFFE2 and NLEN comes from the letters "tw", which is
  // no complement, so this reading fails and the raw one has to be tried.
  base::ByteVec data = {0x08, 0x1D, 0x00, 0xE2, 0xFF};
  const std::string text = "twenty-nine bytes of payload.";
  data.insert(data.end(), text.begin(), text.end());
  testing::DeflateWriter w;
  w.stored(true, bytes("!"));
  return cat(data, w.finish());
}

// The limit counts decoded bytes. For corrupt data, want also holds the partial output expected
// beside the error.
struct Case {
  const char* what;
  base::ByteVec input;
  std::uint64_t limit;
  Outcome want;
};

TEST(Flate, Decodes) {
  const auto text = testing::sample_text(100000);
  const auto zlib_text = testing::zlib_compress(text);
  base::ByteVec wrong_adler = zlib_text;
  // The Adler-32 is the last four bytes of a zlib stream, so this damages the checksum and leaves
  // the deflate data whole.
  wrong_adler.back() ^= 0x55;
  const base::ByteVec no_adler(zlib_text.begin(), zlib_text.end() - 4);
  // No Adler-32 is added here, so cutting two bytes from the end takes them from "world" and
  // leaves "hellowor".
  const auto stored_hello_world = zlib_header(stored_then("hello", [](auto& w) { w.stored(true, bytes("world")); }));

  const Case cases[] = {
      {"zlib stream", zlib_text, kNoLimit, Outcome::ok(text)},
      {"own encoder's output", flate::encode(text), kNoLimit, Outcome::ok(text)},
      {"empty data encoded", flate::encode({}), kNoLimit, Outcome::ok("")},
      {"wrong Adler-32 is never checked", wrong_adler, kNoLimit, Outcome::ok(text)},
      {"missing Adler-32", no_adler, kNoLimit, Outcome::ok(text)},
      {"junk after the stream ignored", cat(zlib_text, bytes("\nendstream junk")), kNoLimit, Outcome::ok(text)},
      {"raw deflate without header", testing::zlib_compress(text, 6, -15), kNoLimit, Outcome::ok(text)},
      {"header-looking raw data falls back to raw reading", raw_that_looks_like_zlib(), kNoLimit,
       Outcome::ok("twenty-nine bytes of payload.!")},
      {"preset dictionary refused", cat({0x78, 0xBB}, testing::zlib_compress(text, 6, -15)), kNoLimit,
       Outcome::corrupt("zlib preset dictionary is not allowed in PDF")},
      {"truncated stored block keeps what arrived",
       base::ByteVec(stored_hello_world.begin(), stored_hello_world.end() - 2), kNoLimit,
       Outcome::corrupt("unexpected end of deflate data", "hellowor")},
      {"invalid block type after a good block", zlib_header(stored_then("hello", [](auto& w) { w.bits(0b111, 3); })),
       kNoLimit, Outcome::corrupt("deflate decompression error", "hello")},
      {"bad stored length after a good block",
       zlib_header(cat(stored_then("hello", [](auto&) {}), {0x01, 0x05, 0x00, 0x00, 0x00})), kNoLimit,
       Outcome::corrupt("deflate decompression error", "hello")},
      {"fallback fails too: the zlib reading's error stays",
       {0x78, 0x9C, 0xFF, 0xFF},
       kNoLimit,
       Outcome::corrupt("deflate decompression error")},
      {"header only", {0x78, 0x9C}, kNoLimit, Outcome::corrupt("unexpected end of deflate data")},
      {"empty input", {}, kNoLimit, Outcome::corrupt("unexpected end of deflate data")},
      {"output exactly at limit", zlib_text, text.size(), Outcome::ok(text)},
      {"one byte over limit", zlib_text, text.size() - 1, Outcome::limit_exceeded(text.size() - 1)},
      {"far over a small limit", zlib_text, 10, Outcome::limit_exceeded(10)},
      {"empty output under limit 0", flate::encode({}), 0, Outcome::ok("")},
      {"one byte under limit 0", flate::encode(bytes("x")), 0, Outcome::limit_exceeded(0)},
  };
  for (const auto& c : cases) {
    for (const auto engine : kEngines) {
      EXPECT_TRUE(matches(flate::decode(c.input, c.limit, engine), c.want, "FlateDecode"))
          << c.what << (engine == flate::Engine::Fast ? " (fast)" : " (zlib)");
    }
  }
}

TEST(Flate, TruncatedStreamDisplayTextAndPartialPrefix) {
  const auto text = testing::content_stream(50000);
  const auto stream = testing::zlib_compress(text);
  const base::ByteVec cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2));
  const auto result = flate::decode(cut, kNoLimit);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().error.fmt(), "FlateDecode: corrupt data: unexpected end of deflate data");
  const auto& partial = result.error().partial;
  // Without this lower bound an empty partial output would pass the prefix check below. The upper
  // bound keeps std::equal from reading past the end of text.
  EXPECT_GT(partial.size(), text.size() / 4);
  EXPECT_LT(partial.size(), text.size());
  EXPECT_TRUE(std::equal(partial.begin(), partial.end(), text.begin()));
}

TEST(Flate, EncodeWritesZlibThatZlibVerifiesAndNoLargerThanZlibsDefault) {
  const auto text = testing::content_stream(200000);
  const auto encoded = flate::encode(text);
  // Two header bytes and four of Adler-32 are the least a zlib stream holds; stopping here also
  // guards the two index reads below.
  ASSERT_GE(encoded.size(), 6u);
  EXPECT_EQ(encoded[0], 0x78);
  EXPECT_EQ(encoded[1], 0x9C);  // marked as the default level
  EXPECT_LE(encoded.size(), testing::zlib_compress(text, 6).size());
  base::ByteVec out(text.size());
  // Holds the buffer's capacity going in and the decoded length coming out. uncompress also
  // verifies the Adler-32, which flate::decode ignores.
  uLongf size = static_cast<uLongf>(out.size());
  ASSERT_EQ(uncompress(out.data(), &size, encoded.data(), static_cast<uLong>(encoded.size())), Z_OK);
  EXPECT_EQ(size, text.size());
  EXPECT_TRUE(out == text);
}

// Neither symbol has extra bits, so a match takes 2 + 1 = 3 bits.
void zero_match(testing::DeflateWriter& w, const std::vector<std::uint32_t>& codes) {
  w.code(codes[285], 2);  // length 258
  w.code(0, 1);           // distance code 0: distance 1
}

// One zero byte and then `matches` copies of it 258 bytes long, three bits
// each, cut before the end of the block: about matches × 3 / 8 bytes that
// expand to 1 + 258 × matches bytes.
base::ByteVec zero_bomb(std::uint64_t matches) {
  // Literal/length and distance code lengths lie in one list, as the dynamic header sends them:
  // 286 of the first, then 2 of the second. Lengths 1, 2 and 2 fill the code exactly (1/2 + 1/4 +
  // 1/4), as do the two one-bit distance codes.
  std::vector<int> lengths(286 + 2, 0);
  lengths[0] = 1;    // literal 0
  lengths[256] = 2;  // end of block
  lengths[285] = 2;  // length 258
  lengths[286] = 1;  // distance codes 0 and 1
  lengths[287] = 1;
  const auto codes = testing::canonical_codes(std::vector<int>(lengths.begin(), lengths.begin() + 286));
  testing::DeflateWriter w;
  testing::dynamic_header(w, true, 286, 2, testing::flat_precode(), testing::plain_items(lengths));
  w.code(codes[0], 1);
  std::uint64_t written = 0;
  // Whole bytes can only be appended from a byte boundary, or padding bits would fall between
  // matches. Each match moves the position by 3 bits, so a boundary comes after seven at most.
  for (; !w.aligned(); ++written) zero_match(w, codes);
  base::ByteVec out = w.finish();
  // Eight matches fill three whole bytes, so the rest repeats them.
  testing::DeflateWriter unit;
  for (int k = 0; k < 8; ++k) zero_match(unit, codes);
  const base::ByteVec period = unit.finish();
  // Up to seven matches may be left over and are dropped.
  for (; written + 8 <= matches; written += 8) out.insert(out.end(), period.begin(), period.end());
  return out;
}

TEST(Flate, BombStopsAtTheLimitInBoundedMemory) {
  // That is 16647159 matches of 3 bits each, about 6.2 million bytes.
  const base::ByteVec bomb = zero_bomb((std::uint64_t{4} << 30) / 258);  // about 4 GiB from 6 MB
  ASSERT_LT(bomb.size(), 7u << 20);
  constexpr std::uint64_t kLimit = 64 << 20;
  for (const auto engine : kEngines) {
    // In a child limited to 1 GiB of address space (without sanitizers).
    const auto decode_bomb = [&]() -> std::string {
      // Runs in the child, which reports back by string: empty when the limit error came, else a
      // description of the result.
      const auto result = flate::decode(bomb, kLimit, engine);
      const bool stopped = !result.ok() && result.error().error == FilterError::limit_exceeded(kLimit);
      return stopped ? std::string() : testing::describe(result);
    };
    // 1 GiB has room for the 64 MiB allowed but not for the full 4 GiB, so an engine that expanded
    // everything before checking the limit would fail here.
    const testkit::ProcessResult r =
        testkit::run_in_child(decode_bomb, {.seconds = 60, .address_space = std::uint64_t{1} << 30});
    EXPECT_TRUE(r.ok()) << r.describe();
    EXPECT_EQ(r.out, "");
  }
  const Chain chain = {{Filter::from_name("FlateDecode"), DecodeParams{}}};
  // The tolerant decoder must report the limit as an error too, not pass off the partial output as
  // a result. These runs take place in the test process itself.
  for (auto* run : {&decode, &decode_tolerant}) {
    const auto result = run(chain, bomb, kLimit);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().fmt(), "decoded output exceeds the limit of 67108864 bytes");
  }
}

}  // namespace
}  // namespace vl::filters
