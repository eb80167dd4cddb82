/*
 * Tests the CMap reading in layers: first the tokenizer, then the helpers that group tokens and
 * turn bytes into numbers or text, then the two readers built for encoding CMaps and for ToUnicode
 * CMaps. Most inputs are short CMap fragments written inline, many of them damaged on purpose, to
 * pin down how much is dropped and where reading resumes. Small helpers turn tokens and maps into
 * values that compare directly. Fixture files cover larger CMaps, and generated text reaches the
 * size limits.
 */
#include "fonts/cmap.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "cmap_tokenizer.hpp"
#include "fonts/limits.hpp"
#include "testkit/corpus.hpp"

namespace vl::fonts::cmap {
namespace {

base::ByteVec read_fixture(const char* name) {
  // The path starts at the source directory, so the tests do not depend on the directory they run
  // in.
  const auto path = std::filesystem::path(VL_SOURCE_DIR) / "libs/fonts/tests/data" / name;
  base::ByteVec bytes = testkit::read_file(path);
  EXPECT_FALSE(bytes.empty()) << path;
  return bytes;
}

// A token as compact text: H:hex, I (invalid hex), [, ], W:word.
std::string describe(const Token& t) {
  static const char* kDigits = "0123456789ABCDEF";
  switch (t.kind) {
    case TokenKind::HexString: {
      std::string out = "H:";
      for (auto b : t.bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
      }
      return out;
    }
    case TokenKind::InvalidHex: return "I";
    case TokenKind::ArrayStart: return "[";
    case TokenKind::ArrayEnd: return "]";
    case TokenKind::Word: return "W:" + std::string(t.word);
  }
  // Reached only by a kind that is none of the enumerators above; it matches no expected token.
  return "?";
}

// Collects tokens until the tokenizer gives none. The end of the data and a word that is not UTF-8
// look the same here: the list just stops.
std::vector<std::string> tokens_of(std::string_view text) {
  Tokenizer tokenizer(base::as_bytes(text));
  std::vector<std::string> out;
  while (auto t = tokenizer.next_token()) out.push_back(describe(*t));
  return out;
}

struct TokenCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only characters
  // that googletest accepts there.
  const char* name;
  // A std::string and not a C string, as one case contains a NUL byte that would cut the text
  // short.
  std::string input;
  std::vector<std::string> expected;
};

class CmapTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(CmapTokens, SplitAsExpected) { EXPECT_EQ(tokens_of(GetParam().input), GetParam().expected); }

// A bad hex string is one invalid token up to its closing mark, so in <12G4> x the word x is still
// read; an odd count of digits is not padded. Literals keep their parentheses and count nesting:
// in (a (b) \) c) the depth goes 1, 2, 1, the escaped parenthesis does not count, and the last one
// closes. A slash ends the name before it, so /B//C holds an empty name in between.
INSTANTIATE_TEST_SUITE_P(
    Cases, CmapTokens,
    testing::Values(
        TokenCase{"Empty", "", {}}, TokenCase{"OnlyWhitespace", std::string(" \t\r\n\f\0", 6), {}},
        // A comment runs to the end of its line and starts nothing.
        TokenCase{"Comment", "%beginbfchar <00>\n1 begin", {"W:1", "W:begin"}},
        TokenCase{"CommentToCarriageReturn", "% x\rdef", {"W:def"}}, TokenCase{"Hex", "<0041>", {"H:0041"}},
        TokenCase{"HexWithWhitespaceAndCase", "<00 4\n1 aB>", {"H:0041AB"}}, TokenCase{"HexOddDigits", "<123>", {"I"}},
        TokenCase{"HexEmpty", "<> x", {"I", "W:x"}}, TokenCase{"HexSpoiled", "<12G4> x", {"I", "W:x"}},
        TokenCase{"HexUnterminated", "<1234", {"I"}},
        TokenCase{"DictionaryMarks", "<</A 1>>", {"W:<<", "W:/A", "W:1", "W:>>"}},
        TokenCase{"LoneGreater", "> x", {"W:>", "W:x"}}, TokenCase{"Arrays", "[<01>]", {"[", "H:01", "]"}},
        TokenCase{"Names", "/A/B//C", {"W:/A", "W:/B", "W:/", "W:/C"}},
        TokenCase{"Literal", "(a (b) \\) c)def", {"W:(a (b) \\) c)", "W:def"}},
        TokenCase{"UnclosedLiteral", "(abc", {"W:(abc"}}, TokenCase{"Braces", "{dup}", {"W:{", "W:dup", "W:}"}},
        TokenCase{"LoneParen", ") x", {"W:)", "W:x"}}, TokenCase{"Numbers", "12.5 -3 0", {"W:12.5", "W:-3", "W:0"}},
        // A word that is not UTF-8 ends the data for good.
        TokenCase{"InvalidUtf8Word", "a \xFF b <01>", {"W:a"}}, TokenCase{"InvalidUtf8Literal", "a (\xFE) b", {"W:a"}},
        TokenCase{"Utf8Word", "caf\xC3\xA9", {"W:caf\xC3\xA9"}}),
    [](const testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

// The first call takes 01 and 02. The second gets 03, meets the end word before its tuple is full,
// and returns nothing. The last case runs out of data after one token of three.
TEST(CmapTuple, EndKeywordOrEndOfDataDropsThePartialTuple) {
  Tokenizer t(base::as_bytes("<01> <02> <03> end"));
  auto first = read_tuple(t, 2, "end");
  ASSERT_TRUE(first);
  EXPECT_EQ(describe((*first)[0]), "H:01");
  EXPECT_EQ(describe((*first)[1]), "H:02");
  EXPECT_FALSE(read_tuple(t, 2, "end"));
  Tokenizer short_data(base::as_bytes("<01>"));
  EXPECT_FALSE(read_tuple(short_data, 3, "end"));
}

TEST(CmapTokenNumber, OnlyDecimalUnsigned32BitWords) {
  auto number = [](std::string_view text) {
    Tokenizer t(base::as_bytes(text));
    // The token is dereferenced unchecked, so each text passed in must hold at least one.
    return token_number(*t.next_token());
  };
  EXPECT_EQ(number("0"), 0u);
  EXPECT_EQ(number("4294967295"), 4294967295u);
  EXPECT_EQ(number("4294967296"), std::nullopt);
  EXPECT_EQ(number("12.5"), std::nullopt);
  EXPECT_EQ(number("-3"), std::nullopt);
  EXPECT_EQ(number("<05>"), std::nullopt);
  EXPECT_EQ(number("x1"), std::nullopt);
}

TEST(CmapValues, CodeValueAndUtf16) {
  const base::ByteVec five = {1, 2, 3, 4, 5};
  // Only the last four bytes count: 01 is shifted out of the 32-bit value.
  EXPECT_EQ(code_value(five), 0x02030405u);
  EXPECT_EQ(code_value(base::ByteVec{}), 0u);
  // A last odd byte becomes the high half of a unit: 56 gives 0x5600.
  EXPECT_EQ(utf16_units(base::ByteVec{0x12, 0x34, 0x56}), (std::vector<std::uint16_t>{0x1234, 0x5600}));
  // The surrogates D83D and DE00 combine to U+1F600.
  EXPECT_EQ(utf16_text(base::ByteVec{0xD8, 0x3D, 0xDE, 0x00}), "\xF0\x9F\x98\x80");
  // The low surrogate DE00 has no partner and becomes U+FFFD, while the unit after it still reads
  // as A. The literal is split because A is a hex digit and would otherwise be taken into the \xBD
  // escape.
  EXPECT_EQ(utf16_text(base::ByteVec{0xDE, 0x00, 0x00, 0x41}),
            "\xEF\xBF\xBD"
            "A");
}

EncodingCMap encoding(std::string_view text) { return read_encoding_cmap(base::as_bytes(text)); }

// Of the four ranges, <00> <FFFF> is dropped because its ends differ in length. The others are
// ordered over both blocks, one-byte ranges before the two-byte one that was read first.
TEST(EncodingCMap, CodeSpaceRangesSortedByLength) {
  const auto cmap = encoding(
      "2 begincodespacerange <8140> <9FFC> <00> <80> endcodespacerange "
      "1 begincodespacerange <00> <FFFF> <A0> <DF> endcodespacerange");
  ASSERT_EQ(cmap.code_space_ranges.size(), 3u);
  EXPECT_EQ(cmap.code_space_ranges[0].low, base::ByteVec{0x00});
  EXPECT_EQ(cmap.code_space_ranges[0].length, 1u);
  EXPECT_EQ(cmap.code_space_ranges[1].low, base::ByteVec{0xA0});  // equal length: file order
  EXPECT_EQ(cmap.code_space_ranges[2].high, (base::ByteVec{0x9F, 0xFC}));
  EXPECT_EQ(cmap.code_space_ranges[2].length, 2u);
}

// An entry whose CID is x, 12.5 or -3 is dropped alone, and reading goes on with the next. The
// name before 5 is no code, so that pair is dropped too. A single character is stored as a range
// whose first and last code are equal, in the same list as the ranges.
TEST(EncodingCMap, CidRangesAndCharsInFileOrder) {
  const auto cmap = encoding(
      "begincidrange <0000> <00FF> 0 <0100> <01FF> 300 <05> <03> 7 <10> <20> x endcidrange "
      "begincidchar <41> 12.5 <42> -3 <43> 99 name 5 endcidchar");
  ASSERT_EQ(cmap.cid_ranges.size(), 4u);
  EXPECT_EQ(cmap.cid_ranges[1].first_code, 0x100u);
  EXPECT_EQ(cmap.cid_ranges[1].first_cid, 300u);
  // No check that the first code is at most the last.
  EXPECT_EQ(cmap.cid_ranges[2].first_code, 5u);
  EXPECT_EQ(cmap.cid_ranges[2].last_code, 3u);
  EXPECT_EQ(cmap.cid_ranges[3].first_code, 0x43u);
  EXPECT_EQ(cmap.cid_ranges[3].last_code, 0x43u);
  EXPECT_EQ(cmap.cid_ranges[3].first_cid, 99u);
}

// Both loops use <= and so write one entry more than the limit. The CID entries come after the
// full list of code space ranges, which shows that one full list does not stop the reading of the
// other.
TEST(EncodingCMap, LimitsDropFurtherEntries) {
  std::string text = "begincodespacerange\n";
  for (std::size_t i = 0; i <= kMaxCodeSpaceRanges; ++i) text += "<00> <FF>\n";
  text += "endcodespacerange begincidchar\n";
  for (std::size_t i = 0; i <= kMaxCidRanges; ++i) text += "<01> 1\n";
  text += "endcidchar";
  const auto cmap = encoding(text);
  EXPECT_EQ(cmap.code_space_ranges.size(), kMaxCodeSpaceRanges);
  EXPECT_EQ(cmap.cid_ranges.size(), kMaxCidRanges);
}

TEST(EncodingCMap, AdobeJapan1Fixture) {
  const auto data = read_fixture("encoding_japan1.cmap");
  const auto cmap = read_encoding_cmap(data);
  ASSERT_EQ(cmap.code_space_ranges.size(), 1u);
  EXPECT_EQ(cmap.code_space_ranges[0].low, (base::ByteVec{0x00, 0x00}));
  EXPECT_EQ(cmap.code_space_ranges[0].high, (base::ByteVec{0x22, 0xFF}));
  ASSERT_EQ(cmap.cid_ranges.size(), 35u);
  EXPECT_EQ(cmap.cid_ranges[1].first_code, 0x100u);
  EXPECT_EQ(cmap.cid_ranges[1].first_cid, 256u);
  EXPECT_EQ(cmap.cid_ranges[34].first_code, 0x2200u);
  EXPECT_EQ(cmap.cid_ranges[34].last_code, 0x220Fu);
  EXPECT_EQ(cmap.cid_ranges[34].first_cid, 8704u);
}

// Starts from an empty map each time, as the reader adds to the map it is given.
UnicodeMap to_unicode(std::string_view text) {
  UnicodeMap map;
  read_to_unicode(base::as_bytes(text), map);
  return map;
}

struct ToUnicodeCase {
  const char* name;
  const char* cmap;
  // A nullopt text means that the code must have no mapping.
  std::vector<std::pair<std::uint32_t, std::optional<std::string>>> expected;
};

class ToUnicode : public testing::TestWithParam<ToUnicodeCase> {};

TEST_P(ToUnicode, MapsCodes) {
  const UnicodeMap map = to_unicode(GetParam().cmap);
  for (const auto& [code, text] : GetParam().expected) EXPECT_EQ(map.to_unicode(code), text) << code;
}

// A range adds the code's distance from its start to the last destination unit, which wraps at 16
// bits: from <0000> to <0020>, code FFFE gives 0x20 + 0xFFFE = 0x1001E, kept as 001E. From
// <000001> to <0061>, code 010000 gives 0x61 + 0xFFFF = 0x10060, kept as 0060, the backquote. In
// the reversed range <12> <10> no code is mapped, but its array is read to the end, so the entry
// after it still counts. A damaged low code ends its block, yet the next block is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToUnicode,
    testing::Values(
        ToUnicodeCase{
            "BfcharMultiCharacter", "2 beginbfchar <20> <0020> <41> <00410042> endbfchar", {{0x20, " "}, {0x41, "AB"}}},
        ToUnicodeCase{"BfrangeArray",
                      "beginbfrange <10> <12> [<0061> <0062>] endbfrange",
                      {{0x10, "a"}, {0x11, "b"}, {0x12, std::nullopt}}},
        // Non-hex elements still use up their code; extra elements are skipped.
        ToUnicodeCase{"BfrangeArrayOtherElements",
                      "beginbfrange <10> <11> [/x <0063> <0064> <0065>] <20> <20> <0066> endbfrange",
                      {{0x10, std::nullopt}, {0x11, "c"}, {0x12, std::nullopt}, {0x20, "f"}}},
        ToUnicodeCase{"BfrangeArrayReversedCodes",
                      "beginbfrange <12> <10> [<0061>] <30> <30> <0067> endbfrange",
                      {{0x12, std::nullopt}, {0x30, "g"}}},
        // Range sizes around the whole two-byte code space.
        ToUnicodeCase{"Span65535Stored",
                      "beginbfrange <0000> <FFFE> <0020> endbfrange",
                      {{0x0000, " "}, {0x0021, "A"}, {0xFFFE, std::string("\x1E", 1)}}},
        // The identity map many generators write: every two-byte code.
        ToUnicodeCase{"Span65536Stored",
                      "beginbfrange <0000> <FFFF> <0000> endbfrange",
                      {{0x0020, " "}, {0x0041, "A"}, {0x3042, "\u3042"}, {0xFFFF, "\uFFFF"}}},
        ToUnicodeCase{"Span65536FromOneStored",
                      "beginbfrange <000001> <010000> <0061> endbfrange",
                      {{0x000000, std::nullopt}, {0x000001, "a"}, {0x010000, "`"}}},
        // One code more and the destination's last unit would repeat.
        ToUnicodeCase{"Span65537Ignored",
                      "beginbfrange <000000> <010000> <0020> <020000> <020000> <0067> endbfrange",
                      {{0x0000, std::nullopt}, {0x0041, std::nullopt}, {0x020000, "g"}}},
        // The array form hands its elements out whatever the span.
        ToUnicodeCase{"Span65536Array",
                      "beginbfrange <0000> <FFFF> [<0061> <0062>] endbfrange",
                      {{0x0000, "a"}, {0x0001, "b"}, {0x0002, std::nullopt}}},
        ToUnicodeCase{"Span65537Array",
                      "beginbfrange <000000> <010000> [<0061> <0062>] endbfrange",
                      {{0x0000, "a"}, {0x0001, "b"}, {0x0002, std::nullopt}}},
        ToUnicodeCase{"OneCodeRangeIsSingle", "beginbfrange <41> <41> <0078> endbfrange", {{0x41, "x"}}},
        ToUnicodeCase{"OddHexDropped",
                      "beginbfchar <123> <0041> <41> <123> <42> <0042> endbfchar",
                      {{0x41, std::nullopt}, {0x42, "B"}}},
        ToUnicodeCase{"NameDestinationDropsOnlyItsPair",
                      "beginbfchar <01> <0061> <02> /space <03> <0063> endbfchar",
                      {{1, "a"}, {2, std::nullopt}, {3, "c"}}},
        ToUnicodeCase{"DamagedLowCodeEndsBlock",
                      "beginbfrange <01> <01> <0061> /x <02> <0062> <03> <03> <0063> endbfrange "
                      "beginbfchar <04> <0064> endbfchar",
                      {{1, "a"}, {2, std::nullopt}, {3, std::nullopt}, {4, "d"}}},
        ToUnicodeCase{"WordDestinationIgnored",
                      "beginbfrange <01> <05> x <06> <06> <0066> endbfrange",
                      {{1, std::nullopt}, {6, "f"}}},
        ToUnicodeCase{
            "CommentStartsNothing", "%beginbfchar <01> <0061>\n<02> <0062>", {{1, std::nullopt}, {2, std::nullopt}}},
        ToUnicodeCase{"UsecmapIgnored",
                      "/Adobe-Japan1-UCS2 usecmap beginbfchar <01> <0061> endbfchar",
                      {{1, "a"}, {2, std::nullopt}}},
        ToUnicodeCase{"EndInsideArrayKeepsWhatWasRead", "beginbfrange <01> <03> [<0061> <0062>", {{1, "a"}, {2, "b"}}},
        ToUnicodeCase{"InvalidUtf8StopsReading",
                      "beginbfchar <01> <0061> \xFF <02> <0062> endbfchar",
                      {{1, "a"}, {2, std::nullopt}}},
        ToUnicodeCase{"LaterDefinitionWins",
                      "beginbfchar <41> <0078> endbfchar beginbfrange <40> <50> <0061> endbfrange",
                      {{0x41, "b"}, {0x40, "a"}}}),
    [](const testing::TestParamInfo<ToUnicodeCase>& info) { return info.param.name; });

// Writes four mappings more than the budget. The codes are all different and start at 0, so the
// last one kept is the budget minus 1 and none replaces another.
TEST(ToUnicodeBudget, KeepsTheFirstMillionSingleMappings) {
  std::string text = "beginbfchar\n";
  // A line takes 16 characters for a six-digit code, so 20 for each leaves room for the block
  // keywords too.
  text.reserve(20 * (kToUnicodeBudget + 8));
  char line[32];
  for (std::uint32_t code = 0; code < kToUnicodeBudget + 4; ++code) {
    std::snprintf(line, sizeof line, "<%06X> <0041>\n", code);
    text += line;
  }
  // A valid range after the surplus entries tells a reader that stops from one that only refuses
  // further single mappings.
  text += "endbfchar beginbfrange <01000000> <01000005> <0061> endbfrange";
  const UnicodeMap map = to_unicode(text);
  EXPECT_EQ(map.singles().size(), kToUnicodeBudget);
  EXPECT_EQ(map.to_unicode(kToUnicodeBudget - 1), "A");
  EXPECT_EQ(map.to_unicode(kToUnicodeBudget), std::nullopt);
  EXPECT_TRUE(map.ranges().empty());  // the reading stopped at the budget
}

// One code maps to seven characters here, so a destination can be a whole piece of text.
TEST(ToUnicodeFixture, EmptyDestinationsAreDroppedAndArabicTextKept) {
  UnicodeMap map;
  read_to_unicode(read_fixture("tounicode_habibi.cmap"), map);
  EXPECT_EQ(map.singles().size(), 1u);
  // pdftotext shows this run as "habibi" in Arabic: ح َ ب ي ب ي and a space.
  EXPECT_EQ(map.to_unicode(0x03A3), "\xD8\xAD\xD9\x8E\xD8\xA8\xD9\x8A\xD8\xA8\xD9\x8A ");
  EXPECT_EQ(map.to_unicode(0x0003), std::nullopt);
}

// The letters checked lie 0x1D above their codes: 0x24 + 0x1D is 0x41, A. Code 0x3D would give Z
// in the same way, but must have no mapping.
TEST(ToUnicodeFixture, BfcharAndBfrangeBlocks) {
  UnicodeMap map;
  read_to_unicode(read_fixture("tounicode_ranges.cmap"), map);
  EXPECT_EQ(map.singles().size(), 3u);
  EXPECT_EQ(map.ranges().size(), 9u);
  EXPECT_EQ(map.to_unicode(0x0003), " ");
  EXPECT_EQ(map.to_unicode(0x00B6), "\xE2\x80\x99");  // right single quote
  EXPECT_EQ(map.to_unicode(0x0024), "A");
  EXPECT_EQ(map.to_unicode(0x003C), "Y");
  EXPECT_EQ(map.to_unicode(0x0044), "a");
  EXPECT_EQ(map.to_unicode(0x005C), "y");
  EXPECT_EQ(map.to_unicode(0x00B4), "\xE2\x80\x9D");
  EXPECT_EQ(map.to_unicode(0x003D), std::nullopt);
}

// One code is checked from each block, so a reader that stopped at the first block's end would
// fail. The second block's code is the lower one, so codes need not rise through the file.
TEST(ToUnicodeFixture, JapaneseSingleMappingsInTwoBlocks) {
  UnicodeMap map;
  read_to_unicode(read_fixture("tounicode_japanese.cmap"), map);
  EXPECT_EQ(map.singles().size(), 112u);
  EXPECT_EQ(map.to_unicode(0x090D), "\xE9\x87\x88");  // U+91C8 of the first block
  EXPECT_EQ(map.to_unicode(0x07F9), "\xE5\x90\x88");  // U+5408 of the second block
  EXPECT_EQ(map.to_unicode(0x0002), std::nullopt);
}

}  // namespace
}  // namespace vl::fonts::cmap
