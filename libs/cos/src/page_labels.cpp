/*
 * Turns a page number into label text in decimal, roman or letter form, chosen by a style
 * character. The two builders write lower case and give up before their text would pass the
 * smaller of the caller's limit and kPageLabelCap. The dispatcher then checks the caller's limit
 * for all styles and raises the case for the capital ones.
 */
#include "cos/page_labels.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "cos/limits.hpp"

namespace vl::cos::page_labels {

namespace {

struct RomanRow {
  std::uint64_t value;
  std::string_view letters;
};

// Must stay in descending order with the subtractive pairs in place: the greedy walk then gives
// 1994 as m, cm, xc, iv.
constexpr std::array<RomanRow, 13> kRoman{{{1000, "m"},
                                           {900, "cm"},
                                           {500, "d"},
                                           {400, "cd"},
                                           {100, "c"},
                                           {90, "xc"},
                                           {50, "l"},
                                           {40, "xl"},
                                           {10, "x"},
                                           {9, "ix"},
                                           {5, "v"},
                                           {4, "iv"},
                                           {1, "i"}}};

}  // namespace

std::optional<std::string> roman(std::uint64_t n, std::size_t limit) {
  const std::size_t cap = std::min(limit, kPageLabelCap);
  std::string text;
  std::uint64_t r = n;
  for (const RomanRow& row : kRoman) {
    const std::uint64_t k = r / row.value;
    // k > room / size is k * size > room, without the multiplication's overflow.
    const std::size_t room = cap - std::min(cap, text.size());
    // With a cap of 3, 8 takes "v", leaving room for 2, and the 3 needed "i" fail. Zero passes
    // every row and gives an empty text.
    if (k > room / row.letters.size()) return std::nullopt;
    for (std::uint64_t i = 0; i < k; ++i) text.append(row.letters);
    r %= row.value;
  }
  return text;
}

std::optional<std::string> alphabetic(std::uint64_t n, std::size_t limit) {
  const std::size_t cap = std::min(limit, kPageLabelCap);
  // Zero is treated as 1, so c - 1 cannot wrap.
  const std::uint64_t c = std::max<std::uint64_t>(n, 1);
  const char letter = static_cast<char>('a' + (c - 1) % 26);
  // The letter repeats rather than carrying: 26 is "z", 27 is "aa", 28 is "bb".
  const std::uint64_t repeat = (c - 1) / 26 + 1;
  if (repeat > cap) return std::nullopt;
  return std::string(static_cast<std::size_t>(repeat), letter);
}

std::optional<std::string> numeral(char style, std::uint64_t n, std::size_t limit) {
  std::optional<std::string> text;
  switch (style) {
    case 'D': text = std::to_string(n); break;
    case 'r':
    case 'R': text = roman(n, limit); break;
    case 'a':
    case 'A': text = alphabetic(n, limit); break;
    default: return std::nullopt;
  }
  if (!text || text->size() > limit) return std::nullopt;
  if (style == 'R' || style == 'A') {
    std::transform(text->begin(), text->end(), text->begin(), [](char c) { return c - 'a' + 'A'; });
  }
  return text;
}

}  // namespace vl::cos::page_labels
