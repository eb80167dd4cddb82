/*
 * Checks that base64_decode undoes base64_encode and refuses malformed input.
 */
#include "base/base64.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vl::base {
namespace {

TEST(Base64, DecodesWhatEncodeWrites) {
  // Lengths 0 to 6 cover zero, one and two padding characters; the explicit 3 keeps the leading
  // zero byte from ending the last string.
  for (const std::string& text :
       std::vector<std::string>{"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\x10", 3)}) {
    const std::string encoded = base64_encode(as_bytes(text));
    const std::optional<ByteVec> decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(*decoded, to_vec(text)) << encoded;
  }
}

TEST(Base64, RefusesWhatIsNotPaddedStandardBase64) {
  // Missing, excess and misplaced padding, a newline, and the URL-safe - and _.
  for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v\n", "Zm-v", "Zm_v", "=Zm9", "Zg==Zg==", "Z=g="}) {
    EXPECT_FALSE(base64_decode(bad)) << bad;
  }
}

}  // namespace
}  // namespace vl::base
