/*
 * Checks operations built in memory: their keyword and operand accessors, the helpers that make
 * number and string operands, and how an operation is written out. Accessors report a wrong kind
 * or a missing index through nullopt or a null pointer. The number helper picks an integer or a
 * real and rounds reals to four decimals, which the parameterized cases check by kind and by
 * written text. Writing appends to the caller's buffer, and an inline image takes the place of the
 * keyword and operands.
 */
#include "content/operation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "content/operators.hpp"
#include "cos/writer.hpp"
#include "test_support.hpp"

namespace vl::content {
namespace {

using test::str;

TEST(Operation, BuiltInMemoryHasNoImageAndEmptySpan) {
  // The variable may share its name with the namespace, because lookup before :: ignores
  // variables.
  const Operation op(op::kLineTo, {number(1), number(2)});
  EXPECT_EQ(op.op, "l");
  EXPECT_EQ(op.operands.size(), 2u);
  EXPECT_FALSE(op.inline_image.has_value());
  EXPECT_EQ(op.start, 0u);
  EXPECT_EQ(op.end, 0u);
}

TEST(Operation, IsComparesTheWholeKeyword) {
  const Operation op("Tj", {});
  EXPECT_TRUE(op.is("Tj"));
  EXPECT_FALSE(op.is("TJ"));
  EXPECT_FALSE(op.is("T"));
  EXPECT_FALSE(op.is("Tjx"));
}

TEST(Operation, NumberAndNameAccessors) {
  const Operation op("x", {cos::Object(3), cos::Object(2.5), cos::Object::name("F1"), string_operand(base::to_vec("s")),
                           cos::Object(cos::ObjectId{4, 0})});
  // An integer operand is widened to double, so callers need not tell the two number kinds apart.
  EXPECT_EQ(op.number(0), 3.0);
  EXPECT_EQ(op.number(1), 2.5);
  EXPECT_EQ(op.number(2), std::nullopt);  // a name
  EXPECT_EQ(op.number(4), std::nullopt);  // references are not resolved
  EXPECT_EQ(op.number(5), std::nullopt);  // past the end
  ASSERT_NE(op.name(2), nullptr);
  EXPECT_EQ(str(*op.name(2)), "F1");
  EXPECT_EQ(op.name(0), nullptr);
  EXPECT_EQ(op.name(9), nullptr);
}

TEST(Operation, FixedCountAccessorsTakeTheLastOperands) {
  using Pair = std::array<double, 2>;
  EXPECT_EQ(Operation("l", {number(1), number(2), number(3)}).numbers2(), (Pair{2, 3}));
  EXPECT_EQ(Operation("l", {number(5)}).numbers2(), std::nullopt);  // too few
  // Here the name falls within the last two operands, so the pair as a whole is refused.
  EXPECT_EQ(Operation("l", {cos::Object::name("A"), number(1)}).numbers2(), std::nullopt);
  EXPECT_EQ(Operation("m", {number(9), number(10), number(20)}).numbers2(), (Pair{10, 20}));
  // A non-number in front of the last N is ignored.
  EXPECT_EQ(Operation("re", {cos::Object::name("A"), number(1), number(2), number(3), number(4)}).numbers4(),
            (std::array<double, 4>{1, 2, 3, 4}));
  EXPECT_EQ(Operation("re", {number(1), number(2), number(3)}).numbers4(), std::nullopt);
  EXPECT_EQ(Operation("cm", {number(1), number(0), number(0), number(1), number(72), number(0.5)}).numbers6(),
            (std::array<double, 6>{1, 0, 0, 1, 72, 0.5}));
  // The null is the third of exactly six operands; one non-number among those taken voids the
  // result, with no partial answer or default.
  EXPECT_EQ(Operation("cm", {number(1), number(0), cos::Object(), number(1), number(72), number(7)}).numbers6(),
            std::nullopt);
}

struct NumberCase {
  double input;
  cos::Object::Kind kind;
  std::string written;
};

// GoogleTest finds this by argument-dependent lookup and shows the input in the parameter's
// description instead of its raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.input; }

// Holds no state; it only hands each case to the test body.
class NumberOperand : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberOperand, KindAndValue) {
  const NumberCase& c = GetParam();
  const cos::Object o = number(c.input);
  // The kind needs its own check, since the text does not always show it: the real 1e15 is written
  // without a decimal point, just like an integer.
  EXPECT_EQ(o.kind(), c.kind);
  base::ByteVec out;
  cos::writer::write_object(o, out);
  EXPECT_EQ(str(out), c.written);
}

using K = cos::Object::Kind;
// Whole values become integers up to 999999999999999, while 1e15 stays real. Other values round to
// four decimals: 0.00005 * 10^4 is 0.5, which rounds to 1 and is written 0.0001. Negative zero
// loses its sign by becoming the integer 0.
INSTANTIATE_TEST_SUITE_P(Values, NumberOperand,
                         ::testing::Values(NumberCase{3.0, K::Integer, "3"}, NumberCase{-0.0, K::Integer, "0"},
                                           NumberCase{-42.0, K::Integer, "-42"}, NumberCase{2.5, K::Real, "2.5"},
                                           NumberCase{0.123456, K::Real, "0.1235"},
                                           NumberCase{0.00005, K::Real, "0.0001"},
                                           NumberCase{-0.00005, K::Real, "-0.0001"},  // halves away from zero
                                           NumberCase{999999999999999.0, K::Integer, "999999999999999"},
                                           NumberCase{1e15, K::Real, "1000000000000000"}));

TEST(NumberOperand, HugeValueIsKeptWhereRoundingWouldOverflow) {
  const cos::Object o = number(1e305);  // 1e305 * 10^4 is past the double range
  ASSERT_EQ(o.kind(), K::Real);
  EXPECT_EQ(*o.as_f64(), 1e305);
}

TEST(NumberOperand, NonFiniteValuesPassThroughAsReals) {
  const cos::Object nan = number(std::numeric_limits<double>::quiet_NaN());
  ASSERT_EQ(nan.kind(), K::Real);
  // NaN compares unequal to itself, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(*nan.as_f64()));
  const cos::Object inf = number(-std::numeric_limits<double>::infinity());
  ASSERT_EQ(inf.kind(), K::Real);
  EXPECT_EQ(*inf.as_f64(), -std::numeric_limits<double>::infinity());
}

TEST(StringOperand, IsALiteralString) {
  const cos::Object o = string_operand(base::to_vec("a(b"));
  ASSERT_NE(o.as_string(), nullptr);
  // With hex unset the writer uses parentheses, which is why the lone inner one must come out
  // escaped below.
  EXPECT_FALSE(o.as_string()->hex);
  EXPECT_EQ(str(o.as_string()->bytes), "a(b");
  base::ByteVec out;
  Operation("Tj", {o}).write(out);
  EXPECT_EQ(str(out), "(a\\(b) Tj\n");
}

TEST(OperationWrite, ImageIgnoresOperatorAndOperands) {
  Operation op("Tj", {number(1)});
  op.inline_image = InlineImage{};
  base::ByteVec out{'q', '\n'};  // appends
  op.write(out);
  // The leading bytes survive, and neither Tj nor its operand 1 appears once an image is set, even
  // an empty one.
  EXPECT_EQ(str(out), "q\nBI ID \nEI\n");
}

}  // namespace
}  // namespace vl::content
