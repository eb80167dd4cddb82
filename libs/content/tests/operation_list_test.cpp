// The compact list answers as the operations it stands for: every accessor
// of a view against the same accessor of the operation read out of it, and
// operands too long to pack.
#include "content/operation_list.hpp"

#include <gtest/gtest.h>

#include <string>

#include "content/content.hpp"
#include "test_support.hpp"

namespace vl::content {
namespace {

TEST(OperationList, ViewsAnswerAsTheOperationsTheyHold) {
  const std::string inputs[] = {
      "1 2 3 4 5 6 cm 7 8 m /F1 12 Tf",                                 // numbers, a name, an integer and a real
      "/A 1.5 2 l /B (s) 3 re x",                                       // names and strings before numbers, no operands
      "5 0 R /N#41 [1 (a)] <</K 2>> (a\\)) <4142> true null false Do",  // parser kinds, escapes, keywords
      "q 9 BI /W 1 /H 1 ID x EI 1 2 m",           // an image discards its operands; offsets after it
      "  % comment\n 1 2 ) 3 } 4 l 1.2.3 5 6 m",  // skipped bytes between operands
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    const Content content = parse(base::as_bytes(input));
    ASSERT_FALSE(content.operations.empty());
    for (const OperationView view : content.operations) {
      const Operation op = view.to_operation();
      EXPECT_EQ(view.keyword(), op.op);
      EXPECT_TRUE(view.is(op.op));
      EXPECT_EQ(view.inline_image() != nullptr, op.inline_image.has_value());
      ASSERT_EQ(view.operands().size(), op.operands.size());
      for (std::size_t i = 0; i <= op.operands.size(); ++i) {  // one past the end too
        EXPECT_EQ(view.number(i), op.number(i)) << i;
        const base::ByteVec* name = op.name(i);
        EXPECT_EQ(view.name(i), name ? std::optional(*name) : std::nullopt) << i;
      }
      for (std::size_t i = 0; i < op.operands.size(); ++i) {
        const OperandView operand = view.operands()[i];
        EXPECT_EQ(operand.kind(), op.operands[i].kind()) << i;
        EXPECT_EQ(operand.number(), op.operands[i].as_f64()) << i;
        EXPECT_GE(operand.start(), view.start());
        EXPECT_LT(operand.end(), view.end());
      }
      EXPECT_EQ(view.numbers2(), op.numbers2());
      EXPECT_EQ(view.numbers4(), op.numbers4());
      EXPECT_EQ(view.numbers6(), op.numbers6());
      base::ByteVec from_view;
      base::ByteVec from_op;
      view.write(from_view);
      op.write(from_op);
      EXPECT_EQ(test::str(from_view), test::str(from_op));
    }
  }
}

// An operand longer than the packed form holds is kept at full width, and
// the operands after it still count from their own operation.
TEST(OperationList, OperandsTooLongToPackReadBackWhole) {
  const std::string long_string(std::size_t{1} << 24, 'x');
  const std::string input = "q (" + long_string + ") 7 Tj 8 w";
  const Content content = parse(base::as_bytes(input));
  ASSERT_EQ(content.operations.size(), 3u);
  const OperationView tj = content.operations[1];
  ASSERT_EQ(tj.operands().size(), 2u);
  const cos::Object text = tj.operands()[0].object();
  ASSERT_NE(text.as_string(), nullptr);
  EXPECT_EQ(text.as_string()->bytes.size(), long_string.size());
  EXPECT_EQ(tj.number(1), 7.0);
  EXPECT_EQ(tj.start(), 2u);
  EXPECT_EQ(content.operations[2].number(0), 8.0);
  EXPECT_EQ(content.operations[2].start(), input.size() - 3);
}

}  // namespace
}  // namespace vl::content
