#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vl::base::utf8 {
namespace {

struct ReadCase {
  const char* name;
  std::string text;
  std::u32string chars;            // what decode gives
  std::vector<std::size_t> steps;  // bytes each character takes
  bool valid;
};

// Ill-formed input: one U+FFFD per longest well-formed start, so a cut
// sequence is one replacement and a stray byte another.
const ReadCase kReadCases[] = {
    {"Ascii", "Az", U"Az", {1, 1}, true},
    {"EveryLength", "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"A\u00E9\u20AC\U0001F600", {1, 2, 3, 4}, true},
    {"LargestScalar", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", {4}, true},
    {"CutThreeByteSequence", "\xE2\x82", U"\uFFFD", {2}, false},
    {"CutSequenceThenAscii",
     "\xF0\x9F\x98"
     "A",
     U"\uFFFDA",
     {3, 1},
     false},
    {"StrayContinuation", "\x80\xBF", U"\uFFFD\uFFFD", {1, 1}, false},
    {"OverlongTwoByte", "\xC0\xAF", U"\uFFFD\uFFFD", {1, 1}, false},
    {"OverlongThreeByte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", {1, 1, 1}, false},
    {"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", {1, 1, 1}, false},
    {"PastLargestScalar", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", {1, 1, 1, 1}, false},
    {"InvalidLead",
     "\xFF"
     "a",
     U"\uFFFDa",
     {1, 1},
     false},
    {"BadSecondContinuation",
     "\xE2\x82"
     "A",
     U"\uFFFDA",
     {2, 1},
     false},
    {"GenuineReplacementChar", "\xEF\xBF\xBD", U"\uFFFD", {3}, true},
};

class Utf8Read : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Utf8Read, DecodesAndStepsByMaximalWellFormedStart) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(decode(c.text), c.chars);
  std::vector<std::size_t> steps;
  for (std::size_t at = 0; at < c.text.size();) {
    const std::size_t before = at;
    next_char(c.text, at);
    steps.push_back(at - before);
  }
  EXPECT_EQ(steps, c.steps);
}

// Long ASCII runs are checked and copied a word at a time: a bad byte or a
// character anywhere in or after them must still be seen, and replaced
// alone.
TEST(Utf8Valid, FindsEveryBadByteInsideLongAsciiRuns) {
  const std::string ascii(41, 'a');
  ASSERT_TRUE(is_valid(ascii));
  for (std::size_t at = 0; at < ascii.size(); ++at) {
    std::string bad = ascii;
    bad[at] = '\x80';
    EXPECT_FALSE(is_valid(bad)) << at;
    EXPECT_EQ(lossy(bad), ascii.substr(0, at) + "\xEF\xBF\xBD" + ascii.substr(at + 1)) << at;
    std::string good = ascii;
    good.replace(at, 1, "\xC3\xA9");  // é
    EXPECT_TRUE(is_valid(good)) << at;
    EXPECT_EQ(lossy(good), good) << at;
    std::string cut = ascii.substr(0, at) + "\xE2\x82";  // € without its last byte
    EXPECT_FALSE(is_valid(cut)) << at;
    EXPECT_EQ(lossy(cut), ascii.substr(0, at) + "\xEF\xBF\xBD") << at;
  }
}

TEST_P(Utf8Read, LossyKeepsValidTextAndReplacesEachIllFormedSequence) {
  const ReadCase& c = GetParam();
  std::string expected;
  for (const char32_t ch : c.chars) append(expected, ch);
  EXPECT_EQ(lossy(c.text), expected);
  EXPECT_EQ(is_valid(c.text), c.valid);
  EXPECT_EQ(lossy(c.text) == c.text, c.valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Read, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Char, ReportsValidityAndLength) {
  const Char ok = read("\xE2\x82\xAC", 0);
  EXPECT_TRUE(ok.valid);
  EXPECT_EQ(ok.value, U'\u20AC');
  EXPECT_EQ(ok.length, 3u);
  const Char cut = read("x\xE2\x82", 1);
  EXPECT_FALSE(cut.valid);
  EXPECT_EQ(cut.value, kReplacementChar);
  EXPECT_EQ(cut.length, 2u);
}

TEST(Utf8Write, NonScalarValuesBecomeReplacementChar) {
  EXPECT_EQ(encode(U'A'), "A");
  EXPECT_EQ(encode(0x7FF), "\xDF\xBF");
  EXPECT_EQ(encode(0xFFFF), "\xEF\xBF\xBF");
  EXPECT_EQ(encode(0x10FFFF), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(encode(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(encode(0x110000), "\xEF\xBF\xBD");
  EXPECT_TRUE(is_scalar_value(0xD7FF));
  EXPECT_FALSE(is_scalar_value(0xDFFF));
  EXPECT_TRUE(is_scalar_value(0xE000));
}

TEST(Utf8Write, EveryScalarValueRoundTrips) {
  for (std::uint32_t v = 0; v <= 0x10FFFF; v += v < 0x800 ? 1 : 97) {
    if (!is_scalar_value(v)) continue;
    const std::string text = encode(v);
    ASSERT_TRUE(is_valid(text)) << v;
    ASSERT_EQ(decode(text), std::u32string(1, v)) << v;
  }
}

TEST(Utf8Boundary, ContinuationBytesAreNoBoundary) {
  const std::string text = "a\xC3\xA9";
  EXPECT_TRUE(is_char_boundary(text, 0));
  EXPECT_TRUE(is_char_boundary(text, 1));
  EXPECT_FALSE(is_char_boundary(text, 2));
  EXPECT_TRUE(is_char_boundary(text, 3));
  EXPECT_FALSE(is_char_boundary(text, 4));
}

TEST(Utf16, PairsCombineAndLoneSurrogatesAreReplaced) {
  const std::uint16_t pair[] = {0x0041, 0xD83D, 0xDE00};
  EXPECT_EQ(from_utf16(pair), "A\xF0\x9F\x98\x80");
  const std::uint16_t lone_high[] = {0xD83D, 0x0041};
  EXPECT_EQ(from_utf16(lone_high),
            "\xEF\xBF\xBD"
            "A");
  const std::uint16_t lone_low[] = {0xDE00};
  EXPECT_EQ(from_utf16(lone_low), "\xEF\xBF\xBD");
  const std::uint16_t high_at_end[] = {0x00E9, 0xDBFF};
  EXPECT_EQ(from_utf16(high_at_end), "\xC3\xA9\xEF\xBF\xBD");
}

TEST(Utf8Trim, DropsWhiteSpaceCharactersAtBothEnds) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {" \t\r\nab c\x0B\x0C ", "ab c"},  // ASCII white space, inner space kept
      {"\xC2\xA0"
       "x"
       "\xE3\x80\x80",
       "x"},  // no-break and ideographic spaces
      {"\xE2\x80\xA8"
       "x"
       "\xE2\x80\x89\xC2\x85",
       "x"},  // line separator, thin space, NEL
      {"\xE2\x80\x8B"
       "x",
       "\xE2\x80\x8B"
       "x"},                      // zero-width space is not White_Space
      {" \xA0", "\xA0"},          // a stray byte ends the trim
      {"\xC2", "\xC2"},           // a cut sequence is not white space
      {"\xC3\xA9 ", "\xC3\xA9"},  // a multi-byte letter before a space
      {"  \t", ""},               // only white space
      {"", ""},                   // empty
  };
  for (const Case& c : cases) EXPECT_EQ(trim(c.text), c.trimmed) << testing::PrintToString(c.text);
}

TEST(Utf8Quoted, EscapesWhatWouldNotReadPlainly) {
  auto nothing = [](char32_t) { return false; };
  auto non_ascii = [](char32_t c) { return c > 0x7E; };
  struct Case {
    std::string_view text;
    bool (*escaped)(char32_t);
    std::string quoted;
  };
  const Case cases[] = {
      // Quotes and backslashes get a backslash; the four named controls read as names.
      {"a\"b\\c", nothing, R"("a\"b\\c")"},
      {std::string_view("\t\r\n\0", 4), nothing, R"("\t\r\n\0")"},
      // The rest as the caller decides: kept, or as \u{hex}.
      {"\u00e9\u200b", nothing, "\"\u00e9\u200b\""},
      {"\u00e9\u200b", non_ascii, R"("\u{e9}\u{200b}")"},
      // An ill-formed byte reads as U+FFFD.
      {"\xff", non_ascii, R"("\u{fffd}")"},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted(c.text, c.escaped), c.quoted);
}

}  // namespace
}  // namespace vl::base::utf8
