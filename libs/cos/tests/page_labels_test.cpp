/*
 * Checks how page numbers become roman, alphabetic or decimal labels under a length limit. A label
 * that would exceed the limit gives nullopt, never a shortened text, and the roman and alphabetic
 * forms cap the limit itself at 1024.
 */
#include "cos/page_labels.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vl::cos {
namespace {

using Opt = std::optional<std::string>;

// Thousands simply repeat m, so 4000 is mmmm, and zero gives an empty text rather than nullopt.
TEST(PageLabels, Roman) {
  const std::pair<std::uint64_t, std::string> rows[] = {
      {1, "i"},    {4, "iv"},         {9, "ix"},           {14, "xiv"},    {40, "xl"}, {90, "xc"},
      {400, "cd"}, {1994, "mcmxciv"}, {3999, "mmmcmxcix"}, {4000, "mmmm"}, {0, ""}};
  for (const auto& [n, text] : rows) EXPECT_EQ(page_labels::roman(n, 1024), Opt(text)) << n;
}

TEST(PageLabels, RomanRespectsTheCap) {
  // 1024000 is 1024 thousands, one m each, which fills the cap exactly.
  EXPECT_EQ(page_labels::roman(1024000, 1024), Opt(std::string(1024, 'm')));
  EXPECT_EQ(page_labels::roman(1025000, 1024), std::nullopt);
  EXPECT_EQ(page_labels::roman(1024001, 1024), std::nullopt);  // one byte too many
  EXPECT_EQ(page_labels::roman(3, 3), Opt("iii"));
  EXPECT_EQ(page_labels::roman(8, 3), std::nullopt);
  EXPECT_EQ(page_labels::roman(1025000, 5000), std::nullopt);  // above 1024 acts as 1024
  EXPECT_EQ(page_labels::roman(std::numeric_limits<std::uint64_t>::max(), SIZE_MAX), std::nullopt);
  EXPECT_EQ(page_labels::roman(0, 0), Opt(""));
  EXPECT_EQ(page_labels::roman(1, 0), std::nullopt);
}

// The limit counts characters in each style: 12345 needs five, and 8 as VIII needs four.
TEST(PageLabels, NumeralByStyle) {
  struct Row {
    char style;
    std::uint64_t n;
    std::size_t limit;
    Opt text;
  };
  const Row rows[] = {
      {'D', 1994, 1024, "1994"}, {'r', 1994, 1024, "mcmxciv"}, {'R', 1994, 1024, "MCMXCIV"},
      {'a', 28, 1024, "bb"},     {'A', 28, 1024, "BB"},        {'D', 12345, 4, std::nullopt},  // longer than the limit
      {'R', 8, 3, std::nullopt}, {'x', 1, 1024, std::nullopt},                                 // no such style
  };
  for (const Row& r : rows) EXPECT_EQ(page_labels::numeral(r.style, r.n, r.limit), r.text) << r.style << r.n;
}

// One letter is repeated: letter (n - 1) % 26, written (n - 1) / 26 + 1 times. For 53 that is a,
// three times; zero reads like 1.
TEST(PageLabels, Alphabetic) {
  const std::pair<std::uint64_t, std::string> rows[] = {
      {0, "a"}, {1, "a"}, {26, "z"}, {27, "aa"}, {52, "zz"}, {53, "aaa"}, {702, std::string(27, 'z')}};
  for (const auto& [n, text] : rows) EXPECT_EQ(page_labels::alphabetic(n, 1024), Opt(text)) << n;
}

TEST(PageLabels, AlphabeticRespectsTheCap) {
  // 26624 is 26 * 1024, the last number whose label fits; the next one needs 1025 letters.
  EXPECT_EQ(page_labels::alphabetic(26624, 1024), Opt(std::string(1024, 'z')));
  EXPECT_EQ(page_labels::alphabetic(26625, 1024), std::nullopt);
  EXPECT_EQ(page_labels::alphabetic(26625, 100000), std::nullopt);
  EXPECT_EQ(page_labels::alphabetic(std::numeric_limits<std::uint64_t>::max(), 1024), std::nullopt);
  EXPECT_EQ(page_labels::alphabetic(27, 1), std::nullopt);
}

}  // namespace
}  // namespace vl::cos
