#include "content/inline_image.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/content.hpp"
#include "cos/writer.hpp"
#include "test_support.hpp"

namespace vl::content {
namespace {

using test::str;

std::string dictionary_text(const cos::Dictionary& d) {
  base::ByteVec out;
  cos::writer::write_dictionary(d, out);
  return str(out);
}

struct ImageCase {
  std::string input;       // a content stream holding one image first
  std::string dictionary;  // as the writer writes it
  std::string data;
  std::size_t end;        // of the BI operation
  std::size_t following;  // operations after the image
  // No EI: the image took every byte after it, and the reading stops at
  // its BI (Content::unread_from).
  bool unterminated = false;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class ReadsInlineImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ReadsInlineImage, DictionaryDataAndEnd) {
  const ImageCase& c = GetParam();
  const Content content = parse(base::as_bytes(c.input));
  ASSERT_GE(content.operations.size(), 1u);
  const OperationView bi = content.operations[0];
  EXPECT_TRUE(bi.is("BI"));
  EXPECT_TRUE(bi.operands().empty());
  ASSERT_NE(bi.inline_image(), nullptr);
  EXPECT_EQ(dictionary_text(bi.inline_image()->dictionary), c.dictionary);
  EXPECT_EQ(str(bi.inline_image()->data), c.data);
  EXPECT_EQ(bi.end(), c.end);
  EXPECT_EQ(content.operations.size(), 1 + c.following);
  EXPECT_EQ(content.dropped, 0u);
  EXPECT_EQ(content.unread_from, c.unterminated ? std::optional<std::size_t>(0) : std::nullopt);

  // The direct call from just past "BI" agrees.
  const auto [image, end, unterminated] = parse_inline_image(base::as_bytes(c.input), c.input.find("BI") + 2);
  EXPECT_EQ(image, *bi.inline_image());
  EXPECT_EQ(end, c.end);
  EXPECT_EQ(unterminated, c.unterminated);
}

INSTANTIATE_TEST_SUITE_P(
    Images, ReadsInlineImage,
    ::testing::Values(ImageCase{"BI /W 1 /H 1 /BPC 8 /CS /G ID \xFF EI Q", "<</W 1/H 1/BPC 8/CS /G>>", "\xFF", 34, 1},
                      ImageCase{"BI /W ID", "<<>>", "", 8, 0, true},             // value missing: the rest is swallowed
                      ImageCase{"BI 5 ID x EI Q", "<<>>", "", 14, 0, true},      // key not a name: the same
                      ImageCase{"BI /W [1 ID x EI Q", "<<>>", "", 18, 0, true},  // broken value: the same
                      ImageCase{"BI ID abxEI cd EI Q", "<<>>", "abxEI cd", 17, 1},    // EI glued to data
                      ImageCase{"BI ID ab EIx cd EI Q", "<<>>", "ab EIx cd", 18, 1},  // EI glued to next byte
                      ImageCase{"BI ID a  EI Q", "<<>>", "a ", 11, 1},                // only one separator dropped
                      ImageCase{"BI ID EI Q", "<<>>", "", 8, 1},                      // EI right at the data start
                      ImageCase{"BI /W 1 ID abc", "<</W 1>>", "abc", 14, 0, true},    // no end marker
                      ImageCase{"BI /W 1 ID", "<</W 1>>", "", 10, 0, true},           // ID at the end
                      ImageCase{"BI /W 1 ID/x EI(a)Tj", "<</W 1>>", "x", 15, 1},      // delimiters after ID and EI
                      ImageCase{"BI ID ab EI", "<<>>", "ab", 11, 0},                  // EI at the end
                      ImageCase{"BI /W 1 /W 2 ID x EI", "<</W 2>>", "x", 20, 0},      // repeated key replaced
                      ImageCase{"BI /W 1 % c\n/H 2 ID x EI", "<</W 1/H 2>>", "x", 24, 0},
                      ImageCase{"BI /IDX 1 ID x EI", "<</IDX 1>>", "x", 17, 0},
                      ImageCase{"BI /F [/AHx /Fl] /DP null /D [1 0] /IM true ID 0f> EI",
                                "<</F [/AHx /Fl]/DP null/D [1 0]/IM true>>", "0f>", 53, 0},
                      ImageCase{std::string("BI ID\0\0EI\0", 10), "<<>>", std::string("", 0), 9, 0}));

TEST(InlineImage, OperandsBeforeItAreDiscardedUncounted) {
  const std::string input = "1 2 BI ID x EI 3 4 l";
  const Content content = parse(base::as_bytes(input));
  ASSERT_EQ(content.operations.size(), 2u);
  EXPECT_EQ(content.operations[0].start(), 0u);
  EXPECT_EQ(content.operations[0].end(), 14u);
  EXPECT_EQ(content.operations[1].operands().size(), 2u);
  EXPECT_EQ(content.dropped, 0u);
}

TEST(InlineImage, OffsetPastTheEndIsClamped) {
  const auto [image, end, unterminated] = parse_inline_image(base::as_bytes("BI"), 10);
  EXPECT_TRUE(image.dictionary.is_empty());
  EXPECT_TRUE(image.data.empty());
  EXPECT_EQ(end, 2u);
  EXPECT_TRUE(unterminated);
}

}  // namespace
}  // namespace vl::content
