/*
 * Drives lzw::decode from two sides. Hand-written lists of codes and widths go through pack into a
 * table of cases, where matches compares output, error text and partial output, so a wrong width
 * in the decoder cannot hide behind the same mistake in an encoder. Longer inputs then go through
 * lzw_encode and back, which reaches table sizes no hand-written case does. A separate test pins
 * the values at which the code width steps up.
 */
#include "lzw.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lzw_encoder.hpp"
#include "sample_data.hpp"
#include "test_support.hpp"

namespace vl::filters {
namespace {

using testing::bytes;
using testing::matches;
using testing::Outcome;

// 16,777,216 bytes, far above the largest round trip of 300,000, so cases that use it are not
// stopped by the limit.
constexpr std::uint64_t kNoLimit = 1 << 24;

// Codes with the widths a test states itself, independent of the decoder.
base::ByteVec pack(const std::vector<std::pair<std::uint32_t, unsigned>>& codes) {
  testing::MsbBitWriter w;
  // Codes lie back to back without regard to byte borders; finish then pads the last byte with
  // zero bits. Seven 9-bit codes take 63 bits, so one padding bit follows, too short to pass for a
  // code.
  for (const auto& [code, width] : codes) w.put(code, width);
  return w.finish();
}

// 254 literal codes at 9 bits: afterwards the next free entry is 511.
std::vector<std::pair<std::uint32_t, unsigned>> literals_to_511() {
  // The first literal after the clear code has no predecessor and adds no entry. The other 253
  // fill 258 to 510, which leaves 511 free.
  std::vector<std::pair<std::uint32_t, unsigned>> codes{{256, 9}};
  for (std::uint32_t k = 0; k < 254; ++k) codes.emplace_back(k, 9);
  return codes;
}

std::string bytes_0_to_253() {
  std::string s;
  for (int k = 0; k < 254; ++k) s.push_back(static_cast<char>(k));
  return s;
}

std::vector<std::pair<std::uint32_t, unsigned>> with(std::vector<std::pair<std::uint32_t, unsigned>> codes,
                                                     const std::vector<std::pair<std::uint32_t, unsigned>>& more) {
  // The list arrives by value, so appending leaves the caller's own list alone.
  codes.insert(codes.end(), more.begin(), more.end());
  return codes;
}

struct Case {
  const char* what;
  base::ByteVec input;
  bool early_change;
  std::uint64_t limit;
  Outcome want;
};

TEST(Lzw, Decodes) {
  // The classic example: "-----A---B" is 256 45 258 258 65 259 66 257.
  const base::ByteVec example = {0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01};
  const auto example_codes = std::vector<std::pair<std::uint32_t, unsigned>>{{256, 9}, {45, 9},  {258, 9}, {258, 9},
                                                                             {65, 9},  {259, 9}, {66, 9}};
  // In {97, 258} the second code names an entry still being built: the previous string plus its
  // own first byte, "aa", which makes "aaa" in all. The two width cases share the same prefix:
  // with early change 511 + 1 reaches 512 and Z already takes 10 bits, while with late change Z
  // still takes 9 and Y is the first at 10.
  const Case cases[] = {
      {"reference example", example, true, kNoLimit, Outcome::ok("-----A---B")},
      {"no end code: ends after the last whole code", pack(example_codes), true, kNoLimit, Outcome::ok("-----A---B")},
      {"no leading clear code", pack({{65, 9}, {66, 9}, {257, 9}}), true, kNoLimit, Outcome::ok("AB")},
      {"code equal to the next free entry", pack({{97, 9}, {258, 9}, {257, 9}}), true, kNoLimit, Outcome::ok("aaa")},
      {"data after the end code ignored", pack({{65, 9}, {257, 9}, {66, 9}}), true, kNoLimit, Outcome::ok("A")},
      {"early change: width 10 once the next entry is 511", pack(with(literals_to_511(), {{'Z', 10}, {257, 10}})), true,
       kNoLimit, Outcome::ok(bytes_0_to_253() + "Z")},
      {"late change: width 10 only once the next entry is 512",
       pack(with(literals_to_511(), {{'Z', 9}, {'Y', 10}, {257, 10}})), false, kNoLimit,
       Outcome::ok(bytes_0_to_253() + "ZY")},
      {"clear code returns the width to 9",
       pack(with(literals_to_511(), {{'Z', 10}, {256, 10}, {'x', 9}, {'y', 9}, {257, 9}})), true, kNoLimit,
       Outcome::ok(bytes_0_to_253() + "Zxy")},
      {"code beyond the next free entry", pack({{256, 9}, {'A', 9}, {300, 9}}), true, kNoLimit,
       Outcome::corrupt("code 300 not in table (next 258)", "A")},
      {"table code first", pack({{258, 9}}), true, kNoLimit, Outcome::corrupt("code 258 before any table entry")},
      {"table code right after a clear", pack({{'A', 9}, {256, 9}, {259, 9}}), true, kNoLimit,
       Outcome::corrupt("code 259 before any table entry", "A")},
      {"exactly at limit", example, true, 10, Outcome::ok("-----A---B")},
      {"one over limit", example, true, 9, Outcome::limit_exceeded(9)},
      {"empty input", {}, true, kNoLimit, Outcome::ok("")},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(matches(lzw::decode(c.input, c.limit, c.early_change), c.want, "LZWDecode")) << c.what;
  }
}

TEST(Lzw, CodeWidthSteps) {
  // The steps fall at 512, 1024 and 2048. 4097 no longer fits in 12 bits but must still give 12,
  // the widest code.
  const std::pair<std::uint32_t, unsigned> cases[] = {{258, 9},   {511, 9},   {512, 10},  {1023, 10},
                                                      {1024, 11}, {2047, 11}, {2048, 12}, {4097, 12}};
  for (const auto& [v, width] : cases) EXPECT_EQ(lzw::code_width(v), width) << v;
}

TEST(Lzw, RoundTripsEncodedData) {
  struct RoundTrip {
    const char* what;
    base::ByteVec data;
    testing::LzwOptions options;
  };
  base::ByteVec binary(70000);
  // Taking bits 13 to 20 of the product keeps the bytes from cycling within the buffer; the low
  // eight bits would repeat every 256 bytes.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  // The options are early change, clear when full and end code, in that order. The run of one byte
  // makes nearly every code the entry that is just being built.
  const RoundTrip cases[] = {
      {"text, early change, clears when full", testing::sample_text(300000), {true, true, true}},
      {"text, late change", testing::sample_text(300000), {false, true, true}},
      {"table stays full at 4096 entries, width stays 12", testing::sample_text(300000), {true, false, true}},
      {"table full, late change, no end code", testing::sample_text(200000), {false, false, false}},
      {"binary bytes", binary, {true, true, true}},
      {"run of one byte", base::ByteVec(100000, 'a'), {true, true, true}},
  };
  for (const auto& c : cases) {
    const auto encoded = testing::lzw_encode(c.data, c.options);
    // Both sides need the same early_change, or they would switch widths one code apart and lose
    // step.
    const auto decoded = lzw::decode(encoded, kNoLimit, c.options.early_change);
    ASSERT_TRUE(decoded.ok()) << c.what << ": " << testing::describe(decoded);
    EXPECT_TRUE(decoded.value() == c.data) << c.what;
  }
}

}  // namespace
}  // namespace vl::filters
