/*
 * Feeds short byte strings to ObjectParser and compares what comes back, and where the parser
 * stops, with values worked out by hand. Two table-driven tests carry most of the cases: one for
 * input that parses, checked by kind, by the text test::serialize gives and by end position, and
 * one for input that fails, checked by message, error offset and end position. The tests after
 * them cover what a table row cannot show: primitives called in sequence on one parser, repeated
 * keys, clamped positions, exact real values, very long tokens and the nesting limit. Each test
 * builds its own parsers, so no state passes between tests.
 */
#include "cos/object_parser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_support.hpp"

namespace vl::cos {
namespace {

using test::serialize;

struct ParseCase {
  std::string input;
  Object::Kind kind;
  std::string canonical;  // the parsed object as the writer writes it
  std::size_t end_pos;    // parser position afterwards
};

// GoogleTest finds this overload through the namespace of its argument and uses it to show the
// parameter, so a failing row is named by its input. It has to stay in the same namespace as
// ParseCase.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class ParsesObject : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsesObject, KindTextAndPosition) {
  const ParseCase& c = GetParam();
  ObjectParser parser(base::as_bytes(c.input));
  auto r = parser.parse_object();
  // Stops the test here on failure, because the checks below dereference the result.
  ASSERT_TRUE(r.ok()) << r.error().fmt();
  // The written text alone does not settle the kind: "5." is a Real, yet it is written back as 5,
  // just as an Integer would be.
  EXPECT_EQ(r->kind(), c.kind);
  EXPECT_EQ(serialize(*r), c.canonical);
  // The position catches look-ahead that was not undone. "12 0 RG" must leave the parser at 2,
  // right after the 12, so that the 0 can be read as the next object.
  EXPECT_EQ(parser.pos(), c.end_pos);
}

using K = Object::Kind;
INSTANTIATE_TEST_SUITE_P(Numbers, ParsesObject,
                         ::testing::Values(ParseCase{"42", K::Integer, "42", 2},
                                           ParseCase{"+42", K::Integer, "42", 3},  // leading plus signs dropped
                                           ParseCase{"++42", K::Integer, "42", 4}, ParseCase{"-0", K::Integer, "0", 2},
                                           ParseCase{".5", K::Real, "0.5", 2}, ParseCase{"-.5", K::Real, "-0.5", 3},
                                           ParseCase{"5.", K::Real, "5", 2}, ParseCase{"+.5", K::Real, "0.5", 3},
                                           ParseCase{"--3.5", K::Real, "-3.5", 5},  // first "--" becomes "-"
                                           ParseCase{"1.5.6", K::Real, "1.5", 5},   // longest parsable prefix
                                           ParseCase{"3.-4", K::Real, "3", 4},
                                           ParseCase{".", K::Real, "0", 1},  // nothing parses: 0.0
                                           ParseCase{"-.", K::Real, "0", 2}, ParseCase{"1e5", K::Real, "100000", 3},
                                           ParseCase{"9223372036854775808", K::Real, "9223372036854775808", 19},
                                           ParseCase{"-9223372036854775808", K::Integer, "-9223372036854775808", 20},
                                           ParseCase{"+inf", K::Real, "0", 4},     // infinity, written as 0
                                           ParseCase{"1.5e400", K::Real, "0", 7},  // overflow reads as infinity
                                           ParseCase{"0.000001", K::Real, "0.000001", 8},
                                           ParseCase{"12 ", K::Integer, "12", 2},
                                           ParseCase{"12/A", K::Integer, "12", 2}));

// A reference needs two unsigned integers and a separate R; otherwise the first number stands
// alone and the position returns to its end. The object number must fit 32 bits: 4294967295 makes
// a reference, 4294967296 stays an Integer. The generation does not block a reference: 70000 comes
// out as 65535, and 99999999999 as 0. A comment may stand between the parts.
INSTANTIATE_TEST_SUITE_P(
    References, ParsesObject,
    ::testing::Values(ParseCase{"12 0 R", K::Reference, "12 0 R", 6},
                      ParseCase{"12 0 RG", K::Integer, "12", 2},  // R glued to G: pos back before 0
                      ParseCase{"12 70000 R", K::Reference, "12 65535 R", 10},
                      ParseCase{"12 99999999999 R", K::Reference, "12 0 R", 16},
                      ParseCase{"-1 0 R", K::Integer, "-1", 2},
                      ParseCase{"4294967296 0 R", K::Integer, "4294967296", 10},
                      ParseCase{"4294967295 0 R", K::Reference, "4294967295 0 R", 14},
                      ParseCase{"12 +0 R", K::Integer, "12", 2}, ParseCase{"12 0 %c\nR", K::Reference, "12 0 R", 9},
                      ParseCase{"12.0 0 R", K::Real, "12", 4}, ParseCase{"12 0", K::Integer, "12", 2}));

// An octal escape takes at most three digits, so \0053 is byte 5 followed by the character 3. Of a
// larger value the low eight bits remain: \777 is 511 and gives FF, \400 is 256 and gives 00.
// Strings read as hex are written as hex even when printable. A literal string may also come out
// as hex: five control bytes alone do, while the same five after eight letters keep their escapes.
INSTANTIATE_TEST_SUITE_P(
    Strings, ParsesObject,
    ::testing::Values(
        ParseCase{"(a(b)c)", K::String, "(a\\(b\\)c)", 7}, ParseCase{"(a\\)b)", K::String, "(a\\)b)", 6},
        ParseCase{"(\\101)", K::String, "(A)", 6}, ParseCase{"(\\0053)", K::String, "<0533>", 7},  // 0x05 then '3'
        ParseCase{"(\\777)", K::String, "<FF>", 6}, ParseCase{"(\\400)", K::String, "<00>", 6},    // low eight bits
        ParseCase{"(\\q)", K::String, "(q)", 4}, ParseCase{"(a\\\nb)", K::String, "(ab)", 6},      // line continuation
        ParseCase{"(a\\\r\nb)", K::String, "(ab)", 7},
        ParseCase{"(a\r\nb)", K::String, "(a\\nb)", 6},  // CR LF becomes LF
        ParseCase{"(a\rb)", K::String, "(a\\nb)", 5}, ParseCase{"(\\n\\r\\t\\b\\f)", K::String, "<0A0D09080C>", 12},
        ParseCase{"(abcdefgh\\n\\r\\t\\b\\f)", K::String, "(abcdefgh\\n\\r\\t\\b\\f)", 20},
        ParseCase{"()", K::String, "()", 2}, ParseCase{"<48 65 6C>", K::String, "<48656C>", 10},
        ParseCase{"<486>", K::String, "<4860>", 5},  // odd count padded
        ParseCase{"<>", K::String, "<>", 2}, ParseCase{"<4a6B>", K::String, "<4A6B>", 6}));

// The expected text shows the writer's escaping on top of the parser's reading. "/A#2G" holds no
// valid escape, so the name keeps its '#', which the writer then writes as #23, giving /A#232G.
// Bytes outside ASCII are read as they are and written as escapes.
INSTANTIATE_TEST_SUITE_P(Names, ParsesObject,
                         ::testing::Values(ParseCase{"/A#20B", K::Name, "/A#20B", 6},
                                           ParseCase{"/A#2G", K::Name, "/A#232G", 5},  // not an escape: '#' kept
                                           ParseCase{"/A#2", K::Name, "/A#232", 4},
                                           ParseCase{"/ x", K::Name, "/", 1},  // empty name
                                           ParseCase{"/Type/Page", K::Name, "/Type", 5},
                                           ParseCase{"/\xE9t\xE9", K::Name, "/#E9t#E9", 4}));

// Where a dictionary expects a key, anything that is not a name is passed over: the extra 2 in "/A
// 1 2 /B 3", the leading 1, the stray '>'. A key followed directly by >> gets null, and a repeated
// key takes the later value.
INSTANTIATE_TEST_SUITE_P(
    Containers, ParsesObject,
    ::testing::Values(ParseCase{"<< /A 1 /B >>", K::Dictionary, "<</A 1/B null>>", 13},
                      ParseCase{"<< /A 1 2 /B 3 >>", K::Dictionary, "<</A 1/B 3>>", 17},
                      ParseCase{"<< /A 1 /A 2 >>", K::Dictionary, "<</A 2>>", 15},
                      ParseCase{"<< 1 /A 2 >>", K::Dictionary, "<</A 2>>", 12},
                      ParseCase{"<< > /A 2 >>", K::Dictionary, "<</A 2>>", 12},  // stray byte skipped
                      ParseCase{"<</A 1 0 R/B[1 2.5]>>", K::Dictionary, "<</A 1 0 R/B [1 2.5]>>", 21},
                      ParseCase{"<<>>", K::Dictionary, "<<>>", 4}, ParseCase{"[1 /N ()]", K::Array, "[1 /N ()]", 9},
                      ParseCase{"[]", K::Array, "[]", 2}, ParseCase{"[1 0 R 2]", K::Array, "[1 0 R 2]", 9},
                      ParseCase{"[%c\n true false null]", K::Array, "[true false null]", 21},
                      ParseCase{"  % comment\n null", K::Null, "null", 17}));

struct FailCase {
  std::string input;
  std::string message;
  // Where the error is reported, which need not be where the parser stops: "--3" is reported at 0,
  // the start of the token, with the parser left at 3, after it.
  std::uint64_t offset;
  std::size_t end_pos;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class FailsToParse : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailsToParse, MessageOffsetAndPosition) {
  const FailCase& c = GetParam();
  ObjectParser parser(base::as_bytes(c.input));
  auto r = parser.parse_object();
  // The streamed text is evaluated only when the assertion fails, that is when a value was parsed,
  // so dereferencing the result there is valid.
  ASSERT_FALSE(r.ok()) << serialize(*r);
  EXPECT_EQ(r.error(), Error(Error::Syntax{c.message, c.offset}));
  EXPECT_EQ(parser.pos(), c.end_pos);
}

// Unterminated strings, arrays and dictionaries are reported at the end of the data, not at their
// opening byte. An unexpected byte is consumed, so ")" leaves the parser at 1. A '%' inside a hex
// string is a wrong digit, not the start of a comment. A bad element or value fails the container
// around it, whereas a stray byte in a key's place is skipped. "<< /A" lacks its value and reports
// the end of data; "<< /A 1" has one and reports the dictionary.
INSTANTIATE_TEST_SUITE_P(
    Errors, FailsToParse,
    ::testing::Values(
        FailCase{"", "unexpected end of data", 0, 0}, FailCase{"  % only a comment", "unexpected end of data", 18, 18},
        FailCase{"--3", "bad number --3", 0, 3}, FailCase{"12abc", "bad number 12abc", 0, 5},
        FailCase{"0x10", "bad number 0x10", 0, 4}, FailCase{"1_000", "bad number 1_000", 0, 5},
        FailCase{" 1\xFF", "bad number", 3, 3},  // not UTF-8: after the token
        FailCase{"nul", "unexpected keyword nul", 0, 3}, FailCase{"True", "unexpected keyword True", 0, 4},
        FailCase{" endobj x", "unexpected keyword endobj", 1, 7},
        FailCase{"a\xFF", "unexpected keyword a\xEF\xBF\xBD", 0, 2}, FailCase{")", "unexpected byte 0x29", 0, 1},
        FailCase{" }", "unexpected byte 0x7d", 1, 2}, FailCase{"(a", "unterminated string", 2, 2},
        FailCase{"(a\\", "unterminated string", 3, 3}, FailCase{"<48", "unterminated hex string", 3, 3},
        FailCase{"<4G>", "invalid hex digit", 3, 3}, FailCase{"<4%>", "invalid hex digit", 3, 3},
        FailCase{"[1 2", "unterminated array", 4, 4}, FailCase{"[1 ) 2]", "unexpected byte 0x29", 3, 4},
        FailCase{"<< /A 1", "unterminated dictionary", 7, 7}, FailCase{"<< /A", "unexpected end of data", 5, 5},
        FailCase{"<< /A ) >>", "unexpected byte 0x29", 6, 7}));

TEST(ObjectParser, PrimitivesLeavePositionAfterWhatTheyConsume) {
  const std::string text = "  %c\r\n  BT/F1 12 Tf";
  ObjectParser parser(base::as_bytes(text));
  // Looking at the next byte neither skips white space nor moves the position.
  EXPECT_EQ(parser.peek(), std::optional<std::uint8_t>(' '));
  parser.skip_space_and_comments();
  EXPECT_EQ(parser.pos(), 8u);
  EXPECT_EQ(test::str(parser.read_token()), "BT");
  EXPECT_TRUE(parser.read_token().empty());  // '/' is a delimiter
  EXPECT_EQ(parser.pos(), 10u);
  EXPECT_FALSE(parser.eat_keyword("F"));  // "F1" is one token
  EXPECT_EQ(parser.pos(), 10u);
  auto name = parser.parse_object();
  ASSERT_TRUE(name.ok());
  EXPECT_TRUE(name->is_name("F1"));
  EXPECT_FALSE(parser.eat_keyword("Tf"));
  EXPECT_EQ(parser.pos(), 14u);  // after the skipped white space
  // Reads the 12 at position 14. Tf does not continue a reference, so the position ends right
  // after the number and Tf is still there for the next call.
  ASSERT_TRUE(parser.parse_object().ok());
  EXPECT_TRUE(parser.eat_keyword("Tf"));
  EXPECT_TRUE(parser.at_end());
  EXPECT_EQ(parser.peek(), std::nullopt);
  // An error made by the parser carries its current position, here the end of the text.
  EXPECT_EQ(parser.error("x"), Error(Error::Syntax{"x", text.size()}));
}

// Repeated keys, written plainly or with #xx escapes, in dictionaries
// below and above the size at which repeats are found through an index:
// the same entries, in the same order, as setting them one by one.
TEST(ObjectParser, RepeatedKeysKeepTheirFirstPositionAndLastValue) {
  for (const int keys : {3, 16, 17, 40}) {
    std::string text = "<<";
    Dictionary expected;
    // Extends the source text and the expected dictionary in step. The spelling in the text and
    // the key after decoding are separate arguments, so an escaped spelling can be set against its
    // plain key.
    auto add = [&](const std::string& written, const std::string& key, int value) {
      text += " /" + written + " " + std::to_string(value);
      expected.set(key, Object(value));
    };
    for (int i = 0; i < keys; ++i) add("K" + std::to_string(i), "K" + std::to_string(i), i);
    // #4B is the escape for K, so "#4B3" must land on the existing entry K3. With 3 keys the final
    // entries are K0 100, K1 200, K2 400, New 300 and Last null, in that order.
    for (int i = 0; i < keys; i += 3) add("#4B" + std::to_string(i), "K" + std::to_string(i), 100 + i);
    add("K1", "K1", 200);
    add("New", "New", 300);
    add("K" + std::to_string(keys - 1), "K" + std::to_string(keys - 1), 400);
    text += " /Last >>";
    expected.set("Last", Object());
    ObjectParser parser(base::as_bytes(text));
    const auto parsed = parser.parse_object();
    ASSERT_TRUE(parsed.ok()) << text;
    ASSERT_NE(parsed->as_dict(), nullptr);
    EXPECT_EQ(parsed->as_dict()->iter(), expected.iter()) << text;
  }
}

// A start or a later position past the end becomes the data size, 3 here, instead of an error;
// reading can go on after moving back.
TEST(ObjectParser, StartAndSetPositionAreClamped) {
  const std::string text = "abc";
  ObjectParser parser(base::as_bytes(text), 99);
  EXPECT_EQ(parser.pos(), 3u);
  parser.set_pos(1);
  EXPECT_EQ(test::str(parser.read_token()), "bc");
  parser.set_pos(50);
  EXPECT_EQ(parser.pos(), 3u);
}

TEST(ObjectParser, RealsKeepTheirValue) {
  struct Row {
    std::string input;
    double value;
  };
  const Row rows[] = {{"-.5", -0.5},   {"1e5", 100000.0}, {"2.5e-3", 0.0025},
                      {"1e-400", 0.0}, {"0.1", 0.1},      {"123456789.123456789", 123456789.123456789}};
  for (const Row& row : rows) {
    ObjectParser parser(base::as_bytes(row.input));
    auto r = parser.parse_object();
    ASSERT_TRUE(r.ok()) << row.input;
    // Compared exactly, without a tolerance: the parser must arrive at the same double as the
    // compiler does for the literal. 1e-400 is too small for a double and must read as zero.
    EXPECT_EQ(r->as_f64(), std::optional<double>(row.value)) << row.input;
  }
  ObjectParser inf(base::as_bytes("+inf"));
  // The value itself stays infinite; the 0 expected for "+inf" in the number table arises only on
  // writing.
  EXPECT_EQ(inf.parse_object()->as_f64(), std::numeric_limits<double>::infinity());
  ObjectParser nan(base::as_bytes("NaN"));
  EXPECT_FALSE(nan.parse_object().ok());  // "NaN" starts with a letter: a keyword
  ObjectParser minus_nan(base::as_bytes("-NaN"));
  // The sign makes this token a number. isnan is needed because NaN compares unequal even to
  // itself.
  EXPECT_TRUE(std::isnan(*minus_nan.parse_object()->as_f64()));
}

TEST(ObjectParser, LongDottedTokenParsesInLinearTime) {
  // A hostile token: a valid prefix followed by a megabyte of digits and a
  // stray character. Trying every prefix separately would be quadratic.
  std::string token = "1." + std::string(1 << 20, '5') + "x";
  ObjectParser parser(base::as_bytes(token));
  auto r = parser.parse_object();
  ASSERT_TRUE(r.ok());
  EXPECT_NEAR(*r->as_f64(), 1.5555555555555556, 1e-15);
  // The trailing x is consumed with the rest of the token, although it adds nothing to the value.
  EXPECT_EQ(parser.pos(), token.size());
}

// Wraps the inner text in the given number of arrays: depth 2 around "1" gives "[[1]]".
std::string nested_arrays(int depth, std::string_view inner) {
  return std::string(static_cast<std::size_t>(depth), '[') + std::string(inner) +
         std::string(static_cast<std::size_t>(depth), ']');
}

// The outermost object has depth 0, so 130 arrays would reach depth 129, one past the limit. An
// array drops an element that is too deep instead of failing.
TEST(ObjectParser, NestingLimitSkipsTooDeepElements) {
  // 130 arrays around 1: 129 levels are read, the innermost comes out empty
  // and the last ] stays unread.
  const std::string text = nested_arrays(130, "1");
  ObjectParser parser(base::as_bytes(text));
  auto r = parser.parse_object();
  ASSERT_TRUE(r.ok()) << r.error().fmt();
  int levels = 0;
  const Object* o = &*r;
  // Walks down through the single elements. The empty check must come before front(), since the
  // innermost array that was read holds nothing.
  while (const Object::Array* a = o->as_array()) {
    ++levels;
    if (a->empty()) break;
    ASSERT_EQ(a->size(), 1u);
    o = &a->front();
  }
  EXPECT_EQ(levels, 129);
  // Each of the 129 arrays read takes one closing bracket, which leaves one of the 130.
  EXPECT_EQ(parser.pos(), text.size() - 1);

  // 128 arrays leave the number at depth 128, the deepest readable.
  const std::string fits = nested_arrays(128, "1");
  ObjectParser ok(base::as_bytes(fits));
  auto full = ok.parse_object();
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(serialize(*full), fits);
}

// Unlike an array, which drops an element that is too deep, a dictionary passes the error on, and
// the whole parse fails.
TEST(ObjectParser, NestingLimitFailsADictionaryValue) {
  // The value of /A in the innermost dictionary sits at depth 129.
  std::string text;
  for (int i = 0; i < 129; ++i) text += "<</A ";
  text += "1";
  for (int i = 0; i < 129; ++i) text += ">>";
  ObjectParser parser(base::as_bytes(text));
  auto r = parser.parse_object();
  ASSERT_FALSE(r.ok());
  // Each "<</A " is five bytes long, so the 1 stands at 645. The offset names the value itself,
  // past the space before it.
  const std::size_t value_pos = 129 * 5;
  EXPECT_EQ(r.error(), Error(Error::Syntax{"nesting too deep", value_pos}));
}

TEST(ObjectParser, ExplicitDepthAboveLimitFailsBeforeSkipping) {
  ObjectParser parser(base::as_bytes("  1"));
  auto r = parser.parse_object_at_depth(129);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), Error(Error::Syntax{"nesting too deep", 0}));
  // The depth is checked before white space is skipped, so a refused call leaves the position
  // unchanged and the same parser can read the object at depth 128 next.
  EXPECT_EQ(parser.pos(), 0u);
  EXPECT_TRUE(parser.parse_object_at_depth(128).ok());
}

TEST(ObjectParser, DeeplyNestedInputStaysBounded) {
  // A million opening brackets must neither recurse without bound nor fail
  // to terminate.
  const std::string text(1000000, '[');
  ObjectParser parser(base::as_bytes(text));
  auto r = parser.parse_object();
  ASSERT_FALSE(r.ok());
  // The error is the missing bracket at the end of the data, not the nesting: arrays skip elements
  // that are too deep, so the data runs out first.
  EXPECT_EQ(r.error(), Error(Error::Syntax{"unterminated array", text.size()}));
}

}  // namespace
}  // namespace vl::cos
