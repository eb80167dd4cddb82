/*
 * Works out how long label numbers can get without formatting them, and uses that to check a whole
 * label list against the page count. check_widths finds the pages and numbers each range covers
 * and asks max_width for the longest text among them. For roman numerals max_width walks only the
 * first and last thousand-block and computes the ones between, so a huge range stays cheap.
 */
#include "labels/label_widths.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "organize/limits.hpp"

namespace vl::organize::labels::detail {

namespace {

// Letters of the roman numeral of one digit 0..9 (iv has two, viii four).
constexpr std::array<std::uint64_t, 10> kDigitLetters{0, 1, 2, 3, 2, 1, 2, 3, 4, 2};

std::uint64_t longest_roman(std::uint64_t from, std::uint64_t to) {
  std::uint64_t longest = 0;
  // The counter has 64 bits, so it can pass the largest 32-bit number and end the loop.
  for (std::uint64_t n = from; n <= to; ++n) longest = std::max(longest, roman_length(n));
  return longest;
}

std::uint64_t digit_count(std::uint64_t n) {
  std::uint64_t digits = 1;
  while (n >= 10) n /= 10, ++digits;
  return digits;
}

}  // namespace

std::uint64_t roman_length(std::uint64_t n) {
  // 1998 (mcmxcviii) gives 1 + 2 + 2 + 4 = 9.
  return n / 1000 + kDigitLetters[n / 100 % 10] + kDigitLetters[n / 10 % 10] + kDigitLetters[n % 10];
}

std::uint64_t max_width(LabelStyle style, std::uint32_t first, std::uint32_t last) {
  if (first > last) std::swap(first, last);
  switch (style) {
    case LabelStyle::Decimal: return digit_count(last);
    case LabelStyle::UpperAlpha:
    // Letters repeat after each 26 numbers: 26 is "z" with one letter, 27 is "aa" with two. Number
    // 0 is measured as 1.
    case LabelStyle::LowerAlpha: return (std::max<std::uint32_t>(last, 1) - 1) / 26 + 1;
    case LabelStyle::None: return 0;
    case LabelStyle::UpperRoman:
    case LabelStyle::LowerRoman: break;
  }
  const std::uint64_t first_block = first / 1000;
  const std::uint64_t last_block = last / 1000;
  if (first_block == last_block) return longest_roman(first, last);
  std::uint64_t longest =
      std::max(longest_roman(first, first_block * 1000 + 999), longest_roman(last_block * 1000, last));
  // The numeral ending in 888 in the block before last's is the longest of
  // every block in between.
  if (last_block - first_block > 1) longest = std::max(longest, last_block - 1 + 12);
  return longest;
}

base::Status<Error> check_widths(std::span<const LabelRange> ranges, std::uint64_t page_count) {
  if (page_count == 0) return base::ok_status<Error>();
  const std::uint64_t last_page = page_count - 1;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const LabelRange& range = ranges[i];
    if (range.start > last_page || range.style == LabelStyle::None) continue;
    std::uint64_t end = last_page;
    if (i + 1 < ranges.size()) {
      const std::uint64_t next = ranges[i + 1].start;
      // A range ends just before the next one starts, so the list must be sorted. With starts 0
      // and 5 and 12 pages, the ranges cover pages 0 to 4 and 5 to 11.
      end = std::min(next == 0 ? 0 : next - 1, last_page);
    }
    const std::uint64_t offset = end > range.start ? end - range.start : 0;
    const std::uint64_t last_number = offset > std::numeric_limits<std::uint64_t>::max() - range.first
                                          ? std::numeric_limits<std::uint64_t>::max()
                                          : range.first + offset;
    if (range.prefix.size() > kMaxLabelBytes) return base::err(label_error("a prefix exceeds 1024 UTF-8 bytes"));
    const std::uint64_t room = kMaxLabelBytes - range.prefix.size();
    // max_width takes 32-bit numbers, so the last number is capped for it. The overflow itself is
    // reported further down, after the width, so a label that is also too long gets the length
    // error.
    const auto capped =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(last_number, std::numeric_limits<std::uint32_t>::max()));
    if (max_width(range.style, range.first, capped) > room) {
      return base::err(label_error("a label exceeds 1024 UTF-8 bytes"));
    }
    if (last_number > std::numeric_limits<std::uint32_t>::max())
      return base::err(label_error("a page number overflows"));
  }
  return base::ok_status<Error>();
}

}  // namespace vl::organize::labels::detail
