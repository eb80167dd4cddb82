/*
 * Checks the hex conversion in both directions, with bytes that show a leading zero is kept: 0x0f
 * becomes "0f", not "f".
 */
#include "testkit/hex.hpp"

#include <gtest/gtest.h>

namespace vl::testkit {
namespace {

TEST(Hex, WritesLowerCaseAndReadsEitherCase) {
  const base::ByteVec bytes = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(to_hex(bytes), "000fa5ff");
  EXPECT_EQ(from_hex("000fa5ff"), bytes);
  EXPECT_EQ(from_hex("000FA5FF"), bytes);
  EXPECT_EQ(from_hex("000fa5ff1"), bytes);  // the odd digit is dropped
  EXPECT_TRUE(from_hex("").empty());
  EXPECT_EQ(to_hex({}), "");
}

}  // namespace
}  // namespace vl::testkit
