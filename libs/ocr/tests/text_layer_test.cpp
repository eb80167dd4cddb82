#include "ocr/text_layer.hpp"

#include <gtest/gtest.h>

#include "content/number_text.hpp"

namespace vl::ocr {
namespace {

std::string layer(const std::vector<PlacedWord>& words) {
  const base::ByteVec bytes = text_layer(words);
  return {bytes.begin(), bytes.end()};
}

constexpr std::string_view kHead = "/OCR BMC\nBT\n3 Tr\n/VLHelv 1 Tf\n";
constexpr std::string_view kTail = "ET\nEMC\n";

PlacedWord upright(std::string text) { return {std::move(text), {100, 700}, {50, 0}, {0, 9.3}}; }

TEST(TextLayer, NoWordsGivesTheFixedLines) {
  EXPECT_EQ(layer({}), std::string(kHead) + std::string(kTail));
  EXPECT_EQ(layer({}).size(), 37u);
}

TEST(TextLayer, WordLines) {
  struct Case {
    PlacedWord word;
    std::string line;  // empty: the word gets none
  } cases[] = {
      // Hello is 2.312 em wide: its advance stretched over 50 pt; one em is
      // 9.3 / 0.93, the baseline 0.21 em up.
      {upright("Hello"), "21.6263 0 0 10 100 702.1 Tm (Hello) Tj\n"},
      {upright("a(b)c\\d"), "(a\\(b\\)c\\\\d) Tj\n"},
      {upright("5\xE2\x82\xAC"), "(5\x80) Tj\n"},
      // Greek and CJK have no WinAnsi code.
      {upright("\xCE\xB1\xE4\xB8\xAD"), "(?\?) Tj\n"},
      // Spaces have width; an empty text has none.
      {upright("  "), "(  ) Tj\n"},
      {upright(""), ""},
      {{"flat", {0, 0}, {10, 0}, {0, 0}}, ""},
      // On a page turned by 90 degrees the word runs up the page.
      {{"Up", {300, 100}, {0, 40}, {-9.3, 0}}, " -10 0 297.9 100 Tm (Up) Tj\n"},
  };
  for (const Case& c : cases) {
    const std::string out = layer({c.word});
    ASSERT_EQ(out.substr(0, kHead.size()), kHead);
    const std::string body = out.substr(kHead.size(), out.size() - kHead.size() - kTail.size());
    if (c.line.empty()) {
      EXPECT_EQ(body, "") << c.word.text;
    } else {
      ASSERT_GE(body.size(), c.line.size()) << body;
      EXPECT_EQ(body.substr(body.size() - c.line.size()), c.line) << body;
    }
  }
}

TEST(TextLayer, Numbers) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {612, "612"},    {0.5, "0.5"},     {12.34567, "12.3457"}, {1e-12, "0"},  {-0.00004, "0"},
      {-0.00003, "0"}, {2.50004, "2.5"}, {-3.25, "-3.25"},      {-1e-10, "0"}, {100.00005, "100.0001"},
  };
  for (const Case& c : cases) EXPECT_EQ(content::format_number(c.value, 4), c.text) << c.value;
}

}  // namespace
}  // namespace vl::ocr
