/*
 * Checks the classification of all 256 byte values against sets written out here, and a few
 * hexadecimal digit values.
 */
#include "filters/byte_classes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace vl::filters {
namespace {

TEST(ByteClasses, FollowPdfSyntax) {
  for (int b = 0; b < 256; ++b) {
    const auto u = static_cast<std::uint8_t>(b);
    const bool ws = b == 0 || b == 9 || b == 10 || b == 12 || b == 13 || b == 32;
    // The view leaves out the literal's closing NUL, so byte 0 counts as white space and not as a
    // delimiter.
    const bool delim = std::string_view("%()/<>[]{}").find(static_cast<char>(b)) != std::string_view::npos;
    EXPECT_EQ(is_whitespace(u), ws) << b;
    EXPECT_EQ(is_delimiter(u), delim) << b;
    EXPECT_EQ(is_regular(u), !ws && !delim) << b;
  }
  EXPECT_TRUE(is_regular(0x0B));
  EXPECT_EQ(hex_value('f'), std::optional<std::uint8_t>(15));
  EXPECT_EQ(hex_value('B'), std::optional<std::uint8_t>(11));
  EXPECT_EQ(hex_value('g'), std::nullopt);
}

}  // namespace
}  // namespace vl::filters
