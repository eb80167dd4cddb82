/*
 * Checks how character codes map to text when ToUnicode definitions overlap, and how a character
 * maps back to a code. Definitions go into a UnicodeMap in file order, each charged to a budget
 * and numbered by a shared order counter; build_index must then run before to_unicode can answer
 * from them. Hand-picked cases cover the edges, and a pseudo-random set compares the index with a
 * plain scan. The BfRange tests work on single ranges, in both directions.
 */
#include "fonts/unicode_map.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "fonts/limits.hpp"

namespace vl::fonts {
namespace {

// Definitions in file order, as the ToUnicode reader hands them over.
struct Def {
  bool range;
  std::uint32_t first;
  std::uint32_t last;  // ranges only
  // UTF-16 units of the text for first; later codes of a range step the last unit.
  std::vector<std::uint16_t> units;
};

// Adds the definitions in the order given, which decides who wins an overlap, and returns a map
// ready for lookups. Both counters are passed on by reference, so they must outlive the loop and
// not restart for each definition.
UnicodeMap build(const std::vector<Def>& defs) {
  UnicodeMap map;
  std::uint32_t budget = kToUnicodeBudget;
  std::uint32_t order = 0;
  for (const Def& d : defs) {
    std::string text;
    // Narrows each unit to one byte, which is correct text only below 0x80. For a range the result
    // goes unused, as add_range takes the units themselves.
    for (auto u : d.units) text += static_cast<char>(u);  // ASCII units only for singles
    const bool ok =
        d.range ? map.add_range(budget, order, d.first, d.last, d.units) : map.add_single(budget, order, d.first, text);
    EXPECT_TRUE(ok);
  }
  // Must follow the last definition: lookups of the added definitions go through the index.
  map.build_index();
  return map;
}

Def single(std::uint32_t code, char ch) { return {false, code, code, {std::uint16_t(ch)}}; }
Def range(std::uint32_t first, std::uint32_t last, std::vector<std::uint16_t> units) {
  return {true, first, last, std::move(units)};
}

struct LookupCase {
  const char* name;
  std::vector<Def> defs;
  std::uint32_t code;
  // Without a value the code has no text, which differs from a text holding a zero byte, as in
  // UnitWraps.
  std::optional<std::string> expected;
};

class UnicodeMapLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(UnicodeMapLookup, LaterDefinitionWins) {
  const auto& c = GetParam();
  EXPECT_EQ(build(c.defs).to_unicode(c.code), c.expected);
}

// A range adds the code's offset to its last unit: 0x41 in a range from 0x40 with destination 0x61
// gives 0x62, b. RangeAcrossDirectBound works the same way past 0xFFFF: 0x10001 less 0xFFF0 is
// 0x11, and 0x41 plus 0x11 is R. UnitWraps passes the length 1 because a string built from the
// bare literal would stop at the zero byte and be empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnicodeMapLookup,
    testing::Values(
        // A range defined after a single mapping overrides it.
        LookupCase{"RangeAfterSingle", {single(0x41, 'x'), range(0x40, 0x50, {0x61})}, 0x41, "b"},
        LookupCase{"SingleAfterRange", {range(0x40, 0x50, {0x61}), single(0x41, 'x')}, 0x41, "x"},
        LookupCase{"SingleInsideRange", {range(0x20, 0x30, {0x41}), single(0x25, 'x')}, 0x25, "x"},
        LookupCase{"RangeAroundSingle", {range(0x20, 0x30, {0x41}), single(0x25, 'x')}, 0x26, "G"},
        // Overlapping ranges: the later one covers its codes only.
        LookupCase{"InnerRangeStart", {range(0x10, 0x20, {0x41}), range(0x15, 0x16, {0x61})}, 0x15, "a"},
        LookupCase{"InnerRangeEnd", {range(0x10, 0x20, {0x41}), range(0x15, 0x16, {0x61})}, 0x16, "b"},
        LookupCase{"OuterRangeResumes", {range(0x10, 0x20, {0x41}), range(0x15, 0x16, {0x61})}, 0x17, "H"},
        LookupCase{"OuterRangeBefore", {range(0x10, 0x20, {0x41}), range(0x15, 0x16, {0x61})}, 0x14, "E"},
        LookupCase{"PastAllRanges", {range(0x10, 0x20, {0x41})}, 0x21, std::nullopt},
        LookupCase{"BeforeAllRanges", {range(0x10, 0x20, {0x41})}, 0x0F, std::nullopt},
        // A destination ending in a low surrogate steps supplementary characters.
        LookupCase{"SurrogatePairFirst", {range(0, 2, {0xD83D, 0xDE00})}, 0, "\xF0\x9F\x98\x80"},
        LookupCase{"SurrogatePairLast", {range(0, 2, {0xD83D, 0xDE00})}, 2, "\xF0\x9F\x98\x82"},
        // The last unit wraps modulo 65536.
        LookupCase{"UnitWraps", {range(0, 1, {0xFFFF})}, 1, std::string("\0", 1)},
        // A lone surrogate decodes as U+FFFD.
        LookupCase{"LoneSurrogate", {range(0, 3, {0xD7FF})}, 1, "\xEF\xBF\xBD"},
        // Codes beyond the directly indexed area use the segment search.
        LookupCase{"LargeCodeRange", {range(0x12340, 0x12350, {0x61})}, 0x12342, "c"},
        LookupCase{"LargeCodeSingleOverRange", {range(0x12340, 0x12350, {0x61}), single(0x12342, 'z')}, 0x12342, "z"},
        LookupCase{"RangeAcrossDirectBound", {range(0xFFF0, 0x10010, {0x41})}, 0x10001, "R"},
        LookupCase{"RangeAcrossDirectBoundLow", {range(0xFFF0, 0x10010, {0x41})}, 0xFFFF, "P"},
        LookupCase{"SingleRedefined", {single(7, 'a'), range(5, 9, {0x41}), single(7, 'c')}, 7, "c"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

TEST(UnicodeMap, EncodingTextAnswersOnlyWhereToUnicodeIsSilent) {
  UnicodeMap map = build({single(0x41, 'x')});
  map.set_encoding_text(0x41, "A");
  map.set_encoding_text(0x42, "B");
  EXPECT_EQ(map.to_unicode(0x41), "x");
  EXPECT_EQ(map.to_unicode(0x42), "B");
  // Shows that 0x42 was answered by the encoding text alone; once that is gone, nothing else does.
  map.remove_encoding_text(0x42);
  EXPECT_EQ(map.to_unicode(0x42), std::nullopt);
}

// build_index is left out on purpose: a map that has no ToUnicode definitions must still answer
// from the encoding text.
TEST(UnicodeMap, WithoutIndexOnlyEncodingTextAnswers) {
  UnicodeMap map;
  map.set_encoding_text(32, " ");
  EXPECT_EQ(map.to_unicode(32), " ");
  EXPECT_EQ(map.to_unicode(33), std::nullopt);
}

TEST(UnicodeMap, BudgetRefusesWhatItCannotPay) {
  UnicodeMap map;
  std::uint32_t budget = 3;
  std::uint32_t order = 0;
  EXPECT_TRUE(map.add_range(budget, order, 0, 5, {0x41}));  // costs 2
  // One unit is left and a range costs two. The refusal takes nothing from the budget, so the
  // single mapping below can still be paid.
  EXPECT_FALSE(map.add_range(budget, order, 10, 15, {0x41}));
  EXPECT_TRUE(map.add_single(budget, order, 20, "a"));  // costs 1
  EXPECT_FALSE(map.add_single(budget, order, 21, "b"));
  EXPECT_EQ(budget, 0u);
  // Only the two accepted definitions advanced the order.
  EXPECT_EQ(order, 2u);
  map.build_index();
  EXPECT_EQ(map.to_unicode(20), "a");
  EXPECT_EQ(map.to_unicode(21), std::nullopt);
  EXPECT_EQ(map.to_unicode(12), std::nullopt);
}

TEST(UnicodeMap, OrderSaturates) {
  UnicodeMap map;
  std::uint32_t budget = kToUnicodeBudget;
  // One below the maximum: the range brings the counter to its limit, and the single mapping can
  // go no higher. If the counter wrapped to zero, later definitions would count as the oldest.
  std::uint32_t order = std::numeric_limits<std::uint32_t>::max() - 1;
  ASSERT_TRUE(map.add_range(budget, order, 0, 10, {0x41}));
  ASSERT_TRUE(map.add_single(budget, order, 3, "z"));
  EXPECT_EQ(order, std::numeric_limits<std::uint32_t>::max());
  map.build_index();
  // Equal orders: the range is not lower, so it answers.
  EXPECT_EQ(map.to_unicode(3), "D");
}

TEST(UnicodeMap, SegmentsEndWithoutRange) {
  const UnicodeMap map = build({range(0x10, 0x20, {0x41}), range(0x15, 0x16, {0x61})});
  const auto& s = map.segments();
  // Each segment holds from its start to the start of the next, and its range is the index of the
  // range in the order added. The inner range splits the outer one, so range 0 appears twice, and
  // the last segment, at 0x20 + 1, marks where coverage ends.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].start, 0x10u);
  EXPECT_EQ(s[0].range, 0u);
  EXPECT_EQ(s[1].start, 0x15u);
  EXPECT_EQ(s[1].range, 1u);
  EXPECT_EQ(s[2].start, 0x17u);
  EXPECT_EQ(s[2].range, 0u);
  EXPECT_EQ(s[3].start, 0x21u);
  EXPECT_FALSE(s[3].range.has_value());
}

// The index must agree with a plain scan over all definitions (the latest
// covering range against the single mapping by order) for every code.
TEST(UnicodeMap, IndexAgreesWithLinearScan) {
  std::vector<Def> defs;
  std::uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so each run tests the same definitions. The
  // unsigned product wraps by design, and the shift drops the low bits, which repeat after short
  // periods.
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 8) & 0xFFFF; };
  for (int i = 0; i < 200; ++i) {
    const std::uint32_t a = next() % 0x300;
    if (i % 3 == 0) {
      defs.push_back(single(a, static_cast<char>('a' + i % 26)));
    } else {
      // Ranges cover 2 to 41 codes, short enough to overlap in part. Destinations differ by i, so
      // picking a wrong range mostly shows in the text.
      defs.push_back(range(a, a + 1 + next() % 40, {static_cast<std::uint16_t>(0x100 + i)}));
    }
  }
  const UnicodeMap map = build(defs);
  // The highest code a range can reach is 0x2FF + 40 = 0x327, so the loop also checks codes past
  // every definition.
  for (std::uint32_t code = 0; code < 0x340; ++code) {
    std::optional<std::string> expected;
    // No early exit: a later match overwrites an earlier one, which is the rule that the last
    // definition wins.
    for (const Def& d : defs) {
      if (d.range && code >= d.first && code <= d.last) {
        BfRange r{d.units, d.first, d.last, 0};
        expected = r.text_for(code);
      } else if (!d.range && code == d.first) {
        expected = std::string(1, static_cast<char>(d.units[0]));
      }
    }
    EXPECT_EQ(map.to_unicode(code), expected) << "code " << code;
  }
}

TEST(BfRange, CodeForFindsTheCodeOfACharacter) {
  const BfRange r{{0x41}, 0x20, 0x30, 1};
  auto any = [](std::uint32_t) { return true; };
  EXPECT_EQ(r.code_for(U'A', any), 0x20u);
  // Q is 0x10 after A, which is exactly the last code; R, one further, is outside.
  EXPECT_EQ(r.code_for(U'Q', any), 0x30u);
  EXPECT_EQ(r.code_for(U'R', any), std::nullopt);
  EXPECT_EQ(r.code_for(U'@', any), std::nullopt);  // would be offset 65535
  // C could only come from 0x22, and the predicate refuses that code, so there is no other to
  // offer.
  EXPECT_EQ(r.code_for(U'C', [](std::uint32_t c) { return c != 0x22; }), std::nullopt);
  EXPECT_EQ(r.code_for(U'\U0001F600', any), std::nullopt);
}

TEST(BfRange, CodeForSupplementaryCharacters) {
  const BfRange r{{0xD83D, 0xDE00}, 100, 110, 1};
  auto any = [](std::uint32_t) { return true; };
  EXPECT_EQ(r.code_for(U'\U0001F600', any), 100u);
  EXPECT_EQ(r.code_for(U'\U0001F605', any), 105u);
  EXPECT_EQ(r.code_for(U'\U0001F60B', any), std::nullopt);  // offset 11 > count
  // Same high surrogate, but the low unit lies before the range's.
  EXPECT_EQ(r.code_for(U'\U0001F400', any), std::nullopt);
  EXPECT_EQ(r.code_for(U'\U00010000', any), std::nullopt);  // other high surrogate
  EXPECT_EQ(r.code_for(U'A', any), std::nullopt);
}

TEST(BfRange, CodeForReplacementCharacterWalksSurrogates) {
  // Units 0xD7FE, 0xD7FF, 0xD800 ...: the first U+FFFD is at offset 2.
  const BfRange r{{0xD7FE}, 0, 10, 1};
  std::set<std::uint32_t> offered;
  // Records the codes it is asked about and refuses the first match, so the search has to go on to
  // code 3. The recorded set also shows that codes 0 and 1, which are no surrogates, are never
  // offered.
  auto reject_first = [&](std::uint32_t c) {
    offered.insert(c);
    return c != 2;
  };
  EXPECT_EQ(r.code_for(U'\uFFFD', reject_first), 3u);
  EXPECT_EQ(offered, (std::set<std::uint32_t>{2, 3}));
  // 0xFFFE, 0xFFFF wrap to 0x0000 ...: no U+FFFD within 100 codes.
  const BfRange wrap{{0xFFFE}, 0, 100, 1};
  EXPECT_EQ(wrap.code_for(U'\uFFFD', [](std::uint32_t) { return true; }), std::nullopt);
  // Here U+FFFD is reached as an ordinary unit, 0xFFFA + 3, not through a lone surrogate.
  const BfRange direct{{0xFFFA}, 0, 5, 1};
  EXPECT_EQ(direct.code_for(U'\uFFFD', [](std::uint32_t) { return true; }), 3u);
  // Every code found decodes to U+FFFD.
  EXPECT_EQ(r.text_for(3), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vl::fonts
