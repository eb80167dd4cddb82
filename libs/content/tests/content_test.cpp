#include "content/content.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/limits.hpp"
#include "content/operators.hpp"
#include "cos/limits.hpp"
#include "detail/reader.hpp"
#include "test_support.hpp"

namespace vl::content {
namespace {

using test::round_trip;
using test::str;
using test::written;

std::string nested(std::size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

struct ParseCase {
  std::string input;
  std::string operations;  // as written back
  std::size_t dropped;
  std::string spans;  // "start-end" per operation; empty: not checked
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.input.substr(0, 60) << '"'; }

std::string spans_of(const Content& content) {
  std::string out;
  for (const OperationView op : content.operations) {
    if (!out.empty()) out += ' ';
    out += std::to_string(op.start()) + "-" + std::to_string(op.end());
  }
  return out;
}

class ParsesContent : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsesContent, OperationsDroppedAndSpans) {
  const ParseCase& c = GetParam();
  const Content content = parse(base::as_bytes(c.input));
  EXPECT_EQ(written(content), c.operations);
  EXPECT_EQ(content.dropped, c.dropped);
  if (!c.spans.empty()) {
    EXPECT_EQ(spans_of(content), c.spans);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ParsesContent,
    ::testing::Values(ParseCase{"", "", 0, ""},
                      ParseCase{" \n\t\f\r% comment\r\n%tail", "", 0, ""},  // only space and comments
                      ParseCase{"1 2 3", "", 3, ""},                        // trailing operands
                      ParseCase{"q ) Q", "q\nQ\n", 1, "0-1 4-5"},           // the stray parenthesis
                      ParseCase{"(abc Tj", "", 7, ""},                      // unterminated string swallows the tail
                      ParseCase{"q (abc Tj", "q\n", 7, ""},
                      ParseCase{"[1 2 TJ", "1 2 TJ\n", 1, "1-7"},  // the numbers of a broken array survive
                      ParseCase{"/F1 12 Tf", "/F1 12 Tf\n", 0, "0-9"},
                      ParseCase{"xyz", "xyz\n", 0, "0-3"},  // unknown operators are operations too
                      ParseCase{"1 0 0 1 72 720 cm", "1 0 0 1 72 720 cm\n", 0, "0-17"},
                      ParseCase{"[(A) -120 (B)] TJ", "[(A) -120 (B)] TJ\n", 0, ""},
                      ParseCase{"1 2 m %c\n3 4 l", "1 2 m\n3 4 l\n", 0, "0-5 9-14"},
                      ParseCase{"null true false x", "null true false x\n", 0, "0-17"},
                      ParseCase{"nullx truex", "nullx\ntruex\n", 0, ""},  // not operands: longer keywords
                      ParseCase{"/P <</MCID 0>> BDC", "/P <</MCID 0>> BDC\n", 0, ""},
                      ParseCase{"/Im1 Do 12 0 R x", "/Im1 Do\n12 0 R x\n", 0, ""},  // a reference operand
                      ParseCase{"} { ] > Q", "Q\n", 4, "8-9"},                      // stray delimiters
                      ParseCase{"ID EI", "ID\nEI\n", 0, ""},                        // outside an image: operators
                      ParseCase{"T*' (a) ' 1 2 (b) \"", "T*'\n(a) '\n1 2 (b) \"\n", 0, ""},
                      ParseCase{"q\x01Q", "q\x01Q\n", 0, ""},                     // 0x01 is a regular byte
                      ParseCase{std::string("q\0Q", 3), "q\nQ\n", 0, "0-1 2-3"},  // NUL is white space
                      ParseCase{"12Tf", "Tf\n", 2, "2-4"},     // a bad number resumes one byte on each time
                      ParseCase{"<4G> Tj", "G\nTj\n", 3, ""},  // bad hex string, then bad number 4G
                      ParseCase{"[1 [2 TJ", "1 2 TJ\n", 2, "1-8"},
                      ParseCase{"5 ) 0 R", "5 0 R\n", 1, ""},                   // R after damage is an operator
                      ParseCase{"1 2 BI ID x EI", "BI ID x\nEI\n", 0, "0-14"},  // operands before BI vanish
                      // 129 levels are read (0..128); deeper brackets are skipped inside
                      // the innermost array and the surplus closing brackets dropped.
                      ParseCase{nested(200) + " Tj", nested(129) + " Tj\n", 71, ""},
                      ParseCase{nested(128, "1") + " Tj", nested(128, "1") + " Tj\n", 0, ""},
                      ParseCase{nested(129, "1") + " Tj", nested(129) + " Tj\n", 0, ""}));

// The examples of the writer: operation -> bytes.
TEST(Serialize, WritesEachOperationOnItsOwnLine) {
  Operation image(op::kBeginInlineImage, {});
  image.inline_image = InlineImage{
      cos::Dictionary::from_iter(
          {{"W", cos::Object(2)}, {"H", cos::Object(1)}, {"BPC", cos::Object(8)}, {"CS", cos::Object::name("G")}}),
      base::ByteVec{0x00, 0xFF}};
  const std::vector<Operation> ops = {
      Operation(op::kSave, {}),
      Operation(op::kConcatMatrix, {number(1), number(0), number(0), number(1), number(72), number(720)}),
      Operation(op::kShowTextArray, {cos::Object(cos::Object::Array{string_operand(base::to_vec("A")), number(-120),
                                                                    string_operand(base::to_vec("B"))})}),
      image,
  };
  EXPECT_EQ(str(serialize(ops)),
            "q\n1 0 0 1 72 720 cm\n[(A) -120 (B)] TJ\n"
            "BI /W 2 /H 1 /BPC 8 /CS /G ID " +
                std::string("\0\xFF", 2) + "\nEI\n");
  EXPECT_TRUE(serialize(std::vector<Operation>{}).empty());
}

TEST(Parse, EveryStandardOperatorIsOneOperation) {
  EXPECT_EQ(op::kStandardOperators.size(), 73u);
  for (std::string_view keyword : op::kStandardOperators) {
    if (keyword == op::kBeginInlineImage) continue;  // starts an image instead
    const std::string input = "1 " + std::string(keyword) + " ";
    const Content content = parse(base::as_bytes(input));
    ASSERT_EQ(content.operations.size(), 1u) << keyword;
    EXPECT_TRUE(content.operations[0].is(keyword));
    EXPECT_EQ(content.operations[0].operands().size(), 1u);
    EXPECT_EQ(content.dropped, 0u);
  }
}

// Writing a parsed stream and parsing it again gives the same operations:
// the written form is a fixed point and drops nothing.
class RoundTripIsStable : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTripIsStable, SecondWritingEqualsFirst) {
  const auto r = round_trip(base::as_bytes(GetParam()));
  EXPECT_EQ(r.second_written, r.first_written);
  EXPECT_EQ(r.second.dropped, 0u);
  ASSERT_EQ(r.second.operations.size(), r.first.operations.size());
  for (std::size_t i = 0; i < r.first.operations.size(); ++i) {
    const Operation second = r.second.operations[i].to_operation();
    const Operation first = r.first.operations[i].to_operation();
    EXPECT_EQ(second.op, first.op);
    EXPECT_EQ(second.inline_image, first.inline_image);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RoundTripIsStable,
    ::testing::Values("q 1 0 0 1 72 720 cm BT /F1 12 Tf 100 700 Td (Hello) Tj ET Q",
                      "0.5 .25 -.5 5. 1.5e3 +3 -0 1.5.6 --3.5 9223372036854775808 x",  // number spellings
                      "0.000001 123456789.125 1e300 1e-300 x",
                      "(a\\(b\\)c\\\\) (\\101\\0053) (a\r\nb) (\\n\\r\\t\\b\\f) (\\777) Tj",
                      "<48656C> <486> <> <00FF10> Tj", "(\x01\x02\x03\x04 mostly unprintable) Tj",
                      "/A#20B /A#2G / /#2F /a\x80 x", "[1 [2 [3]] << /K [4] /L << /M null >> >>] x",
                      "/P <</MCID 0 /E (t)>> BDC EMC", "12 0 R 4294967296 0 R -1 0 R x", "true false null x",
                      "q ) Q } { > ]", "[1 2 TJ", "(abc Tj", "1 2 3", "T*' ' \"",
                      "BI /W 1 /H 1 /BPC 8 /CS /G ID \xFF EI Q",
                      "BI /W 2 /H 2 /F [/AHx] /DP null /D [1 0] /IM true ID 0f0f> EI Q", "BI /W ID",
                      "BI ID abxEI cd EI Q",   // EI not preceded by white space
                      "BI ID a  EI Q",         // two separators: one stays in the data
                      "BI ID EI Q",            // empty data
                      "BI ID \n\n EI",         // data of white space only
                      "BI /W 1 ID abc",        // no end marker
                      "BI /W 1 ID",            // ID at the very end
                      "BI /W 1 ID/x EI(a)Tj",  // delimiters around the markers
                      "BI 5 ID x EI Q",        // broken dictionary swallows the rest
                      "BI ID E EI",            // data ending in E
                      "BI ID x\tEIx EI", std::string("BI ID \0EI\0 EI", 13), "1 2 BI ID x EI 3 4 l"));

INSTANTIATE_TEST_SUITE_P(Nesting, RoundTripIsStable,
                         ::testing::Values(nested(129, "1") + " Tj", nested(200) + " Tj",
                                           std::string(300, '<') + " Q"));

TEST(RoundTrip, OperatorRAfterTwoIntegersReadsBackAsAReference) {
  // Only damage yields an operator R after two integers ("5 ) 0 R"); no
  // standard operator is named R, and its written form "5 0 R" is a
  // reference operand by the object syntax.
  const auto r = round_trip(base::as_bytes("5 ) 0 R q"));
  EXPECT_EQ(r.first_written, "5 0 R\nq\n");
  EXPECT_EQ(r.second_written, "5 0 R q\n");
}

// Pathological inputs: the result, and the work spent on failed operand
// reads, which must stay linear in the input (retrying one byte further
// each time after a read that scans to the end would be quadratic).
struct PathologicalCase {
  const char* label;
  std::string input;
  std::size_t operations;
  std::size_t dropped;  // exact count, or 0 to only require dropped <= input size
};

void PrintTo(const PathologicalCase& c, std::ostream* os) { *os << c.label; }

class PathologicalInput : public ::testing::TestWithParam<PathologicalCase> {};

std::string repeat(std::string_view unit, std::size_t total) {
  std::string s;
  s.reserve(total + unit.size());
  while (s.size() < total) s += unit;
  return s;
}

constexpr std::size_t kMiB = 1 << 20;

TEST_P(PathologicalInput, ResultAndBoundedWork) {
  const PathologicalCase& c = GetParam();
  const std::size_t n = c.input.size();
  const detail::ReadOutcome outcome = detail::read(base::as_bytes(c.input));
  EXPECT_EQ(outcome.content.operations.size(), c.operations);
  if (c.dropped != 0) {
    EXPECT_EQ(outcome.content.dropped, c.dropped);
  } else {
    EXPECT_LE(outcome.content.dropped, n);
  }
  // The budget, plus the read that crosses it, plus reads that each resume
  // where they stopped.
  EXPECT_LE(outcome.failed_scan, kRetryScanPerByte * n + kRetryScanSlack + 2 * n);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PathologicalInput,
    ::testing::Values(PathologicalCase{"open brackets", std::string(kMiB, '['), 0, kMiB},
                      PathologicalCase{"open dictionaries", std::string(kMiB, '<'), 0, kMiB},
                      PathologicalCase{"brackets and numbers", repeat("[1 ", kMiB), 0, 0},
                      PathologicalCase{"brackets and strings", repeat("[(", kMiB), 0, kMiB},
                      PathologicalCase{"dictionary of brackets", "<</A " + std::string(kMiB, '['), 0, 0},
                      PathologicalCase{"open parentheses", std::string(kMiB, '('), 0, kMiB},
                      PathologicalCase{"stray braces", std::string(kMiB, '}'), 0, kMiB},
                      PathologicalCase{"bad numbers", repeat("1-+ ", kMiB), 0, 0},
                      PathologicalCase{"many operators", repeat("q ", kMiB), kMiB / 2, 0},
                      PathologicalCase{"image of brackets", "BI /A " + std::string(kMiB, '['), 1, 0},
                      // Six unterminated dictionaries before 960 KB of text drawing: each
                      // would scan to the end, but only the first does, and every
                      // operation after them survives.
                      PathologicalCase{"open dictionaries before content",
                                       std::string(12, '<') + repeat("1 0 0 1 9 9 cm [(ab) -20 (cd)] TJ\n", 34 * 30000),
                                       60000, 12},
                      // Few enough failures to stay within the budget: every byte resumed
                      // one by one, so the operands inside still reach their operator.
                      PathologicalCase{"short nesting", std::string(100, '[') + "1 2 3 Tj", 1, 100}));

TEST(Parse, DeepBrokenNestingWithinBudgetKeepsOperands) {
  const std::string input = std::string(300, '[') + " 1 2 Td";
  const Content content = parse(base::as_bytes(input));
  ASSERT_EQ(content.operations.size(), 1u);
  EXPECT_EQ(written(content), "1 2 Td\n");
  EXPECT_EQ(content.dropped, 300u);
}

TEST(Parse, ExhaustedBudgetSkipsWhatTheFailedReadScanned) {
  // 20000 unclosed brackets rescanned byte by byte would cost about 2e8
  // bytes, past the budget: the rest is skipped and counted.
  const std::string input = std::string(20000, '[') + " 1 2 Td";
  const detail::ReadOutcome outcome = detail::read(base::as_bytes(input));
  EXPECT_TRUE(outcome.content.operations.empty());
  EXPECT_EQ(outcome.content.dropped, input.size());
  EXPECT_LE(outcome.failed_scan, kRetryScanPerByte * input.size() + kRetryScanSlack + 2 * input.size());
}

// The operation list grows by what the bytes read so far predict; where
// the rest of the input is one long operand, the prediction overshoots and
// the list must still end with no more spare room than doubling leaves.
TEST(Parse, MispredictedOperationCountLeavesLittleSpareRoom) {
  const std::string input = repeat("q ", 8000) + "(" + std::string(kMiB, 'x') + ") Tj";
  const Content content = parse(base::as_bytes(input));
  ASSERT_EQ(content.operations.size(), 4001u);
  EXPECT_EQ(content.operations.back().end(), input.size());
  EXPECT_LE(content.operations.capacity(), 2 * content.operations.size());
}

}  // namespace
}  // namespace vl::content
