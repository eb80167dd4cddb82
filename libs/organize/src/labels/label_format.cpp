/*
 * Turns a label range and a page index into label text, and maps styles to and from their
 * one-letter PDF names. label_of_page gets the number from number_of_page, has format_number spell
 * it within the bytes the prefix leaves free, and joins the two. Sizes and numbers are checked
 * before they are used, so a label that is too long or a number past 32 bits comes back as an
 * error.
 */
#include "organize/labels.hpp"

#include <limits>

#include "cos/page_labels.hpp"
#include "organize/limits.hpp"

namespace vl::organize::labels {

LabelStyle style_from_name(base::ByteSpan name) {
  if (name.size() != 1) return LabelStyle::None;
  switch (name[0]) {
    case 'D': return LabelStyle::Decimal;
    case 'R': return LabelStyle::UpperRoman;
    case 'r': return LabelStyle::LowerRoman;
    case 'A': return LabelStyle::UpperAlpha;
    case 'a': return LabelStyle::LowerAlpha;
    default: return LabelStyle::None;
  }
}

std::optional<std::string_view> style_name(LabelStyle style) {
  switch (style) {
    case LabelStyle::Decimal: return "D";
    case LabelStyle::UpperRoman: return "R";
    case LabelStyle::LowerRoman: return "r";
    case LabelStyle::UpperAlpha: return "A";
    case LabelStyle::LowerAlpha: return "a";
    case LabelStyle::None: break;
  }
  return std::nullopt;
}

Error label_error(std::string_view message) {
  return Error::invalid("Page labels could not be processed: " + std::string(message));
}

base::Result<std::string, Error> format_number(LabelStyle style, std::uint32_t number, std::size_t limit) {
  // This must come first: style_name has no letter for an unnumbered style, and the next line
  // reads the letter without checking.
  if (style == LabelStyle::None) return std::string();
  std::optional<std::string> text = cos::page_labels::numeral(style_name(style)->front(), number, limit);
  if (!text) return base::err(label_error("a label exceeds 1024 UTF-8 bytes"));
  return std::move(*text);
}

// Never fails: when the styled numeral would be too long, the plain decimal digits are returned
// instead.
std::string number_text(LabelStyle style, std::uint32_t number) {
  auto text = format_number(style, number, kMaxLabelBytes);
  return text.ok() ? std::move(text).value() : std::to_string(number);
}

base::Result<std::uint32_t, Error> number_of_page(const LabelRange& range, std::uint64_t page) {
  // Each page of an unnumbered range gets the same number, which matches how labels_by_page.cpp
  // carries such a label on unchanged.
  if (range.style == LabelStyle::None) return range.first;
  // The first test keeps the unsigned subtraction from wrapping, and the second keeps the 64-bit
  // sum below from overflowing.
  if (page < range.start || page - range.start > std::numeric_limits<std::uint32_t>::max()) {
    return base::err(label_error("a page number is too large"));
  }
  // A range starting at page 4 with first number 10 gives page 7 the number 10 + 3 = 13.
  const std::uint64_t number = std::uint64_t{range.first} + (page - range.start);
  if (number > std::numeric_limits<std::uint32_t>::max()) return base::err(label_error("a page number overflows"));
  return static_cast<std::uint32_t>(number);
}

base::Result<std::string, Error> label_of_page(const LabelRange& range, std::uint64_t page) {
  // Checked before the subtraction below, which would wrap round for a longer prefix.
  if (range.prefix.size() > kMaxLabelBytes) return base::err(label_error("a prefix exceeds 1024 UTF-8 bytes"));
  VL_TRY(const std::uint32_t number, number_of_page(range, page));
  VL_TRY(const std::string text, format_number(range.style, number, kMaxLabelBytes - range.prefix.size()));
  return range.prefix + text;
}

}  // namespace vl::organize::labels
