#include "content/operation_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.hpp"

namespace vl::content {
namespace {

// The reader yields, one at a time, exactly what parse returns as a list,
// and counts what it drops only as it reaches it.
TEST(OperationReader, StreamsWhatParseReturns) {
  const std::string inputs[] = {
      "q 1 0 0 1 10 20 cm 0 0 m 10 10 l S Q",           // plain graphics
      "BT /F1 12 Tf [(a) -250 (b)] TJ ET",              // arrays and names
      "1 2 ) 3 re f",                                   // a stray delimiter
      "BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\x02 EI Q 5",  // inline image, trailing operand
      "(unterminated 1 2 re",                           // a string swallowing the rest
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    const Content list = parse(base::as_bytes(input));
    OperationReader reader(base::as_bytes(input));
    std::size_t i = 0;
    while (reader.next()) {
      ASSERT_LT(i, list.operations.size());
      const Operation expected = list.operations[i++].to_operation();
      EXPECT_EQ(reader.keyword(), expected.op);
      EXPECT_EQ(std::vector<cos::Object>(reader.operands().begin(), reader.operands().end()), expected.operands);
      EXPECT_EQ(reader.inline_image(), expected.inline_image);
      EXPECT_EQ(reader.start(), expected.start);
      EXPECT_EQ(reader.end(), expected.end);
    }
    EXPECT_EQ(i, list.operations.size());
    EXPECT_EQ(reader.dropped(), list.dropped);
    EXPECT_FALSE(reader.next());
  }
}

// A caller may stop after any operation: nothing past it is read.
TEST(OperationReader, StopsWhereTheCallerStops) {
  const std::string input = "q 1 w Q [[[[[[";
  OperationReader reader(base::as_bytes(input));
  ASSERT_TRUE(reader.next());
  EXPECT_EQ(reader.keyword(), "q");
  ASSERT_TRUE(reader.next());
  EXPECT_EQ(reader.keyword(), "w");
  EXPECT_EQ(reader.position(), 5u);
  EXPECT_EQ(reader.dropped(), 0u);
}

}  // namespace
}  // namespace vl::content
