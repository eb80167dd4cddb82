/*
 * Checks the byte to character table of PDFDocEncoding and its reverse, first on chosen entries
 * and then over all 256 bytes. The two directions are inverse except at 0x9F, which maps to U+FFFD
 * and has no way back.
 */
#include "crypt/pdfdoc.hpp"

#include <gtest/gtest.h>

namespace vl::crypt {
namespace {

TEST(PdfDocEncoding, TableEntries) {
  const std::pair<std::uint8_t, char32_t> rows[] = {{0x41, U'A'},   {0x18, 0x02D8}, {0x1F, 0x02DC}, {0x80, 0x2022},
                                                    {0x8A, 0x2212}, {0x93, 0xFB01}, {0x9E, 0x017E}, {0x9F, 0xFFFD},
                                                    {0xA0, 0x20AC}, {0x7F, 0x007F}, {0xAD, 0x00AD}, {0x00, 0x0000},
                                                    {0x17, 0x0017}, {0xFF, 0x00FF}, {0xE9, 0x00E9}};
  for (const auto& [byte, c] : rows) EXPECT_EQ(pdfdoc_to_char(byte), c) << int(byte);
}

TEST(PdfDocEncoding, ReverseDirection) {
  EXPECT_EQ(char_to_pdfdoc(0x0100), std::nullopt);
  EXPECT_EQ(char_to_pdfdoc(0xFFFD), std::nullopt);
  EXPECT_EQ(char_to_pdfdoc(0x0018), std::nullopt);  // its byte stands for U+02D8
  // Bytes 0x80 and 0xA0 stand for U+2022 and U+20AC, so the characters with those same numbers
  // have no code.
  EXPECT_EQ(char_to_pdfdoc(0x0080), std::nullopt);
  EXPECT_EQ(char_to_pdfdoc(0x00A0), std::nullopt);
  EXPECT_EQ(char_to_pdfdoc(0x02D8), std::optional<std::uint8_t>(0x18));
  EXPECT_EQ(char_to_pdfdoc(0x20AC), std::optional<std::uint8_t>(0xA0));
  EXPECT_EQ(char_to_pdfdoc(U'\u00E9'), std::optional<std::uint8_t>(0xE9));
  EXPECT_EQ(char_to_pdfdoc(0x1F600), std::nullopt);
}

TEST(PdfDocEncoding, EveryDefinedByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const char32_t c = pdfdoc_to_char(static_cast<std::uint8_t>(b));
    // 0x9F reads as the replacement character, which must not turn back into a byte. The other 255
    // bytes return to themselves.
    if (b == 0x9F) {
      EXPECT_EQ(char_to_pdfdoc(c), std::nullopt);
    } else {
      EXPECT_EQ(char_to_pdfdoc(c), std::optional<std::uint8_t>(static_cast<std::uint8_t>(b))) << b;
    }
  }
}

}  // namespace
}  // namespace vl::crypt
