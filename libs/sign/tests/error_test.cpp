/*
 * Pins the display text of the error kinds: malformed and unsupported put a prefix before their
 * detail, failed and Document show it unchanged, and a wrapped cos::Error keeps its own wording.
 */
#include "sign/error.hpp"

#include <gtest/gtest.h>

namespace vl::sign {
namespace {

TEST(Error, DisplayTexts) {
  EXPECT_EQ(Error(Error::BadPassword{}).fmt(), "the password is incorrect");
  EXPECT_EQ(Error::malformed("truncated DER").fmt(), "malformed data: truncated DER");
  EXPECT_EQ(Error::unsupported("1024-bit RSA keys").fmt(), "not supported: 1024-bit RSA keys");
  EXPECT_EQ(Error::failed("RSA signing failed").fmt(), "RSA signing failed");
  EXPECT_EQ(Error(Error::Document{"no catalog"}).fmt(), "no catalog");
  const cos::Error pdf = cos::Error::WrongPassword{};
  EXPECT_EQ(Error(pdf).fmt(), pdf.fmt());
}

}  // namespace
}  // namespace vl::sign
