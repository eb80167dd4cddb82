/*
 * Finds a font's space that has a code but no positive width, and writes text so that words still
 * stand apart. blank_space gives the code and a gap in em. show_spread takes a split of the bytes
 * into codes and a step in thousandths, and writes one plain string or an array of strings and
 * numbers.
 */
#include "spaced_show.hpp"

#include <algorithm>

#include "content/operators.hpp"

namespace vl::edit::text::detail {

std::optional<BlankSpace> blank_space(const fonts::PdfFont& font, added::FontFamily family) {
  const std::optional<base::ByteVec> bytes = font.encode(" ");
  if (!bytes) return std::nullopt;
  const std::vector<fonts::CharCode> codes = font.char_codes(*bytes);
  // A space must be a single code to be matched in show_spread, and a positive width already moves
  // the pen.
  if (codes.size() != 1 || font.char_width(codes.front().code) > 0) return std::nullopt;
  // The standard faces' spaces: Times 250, Helvetica 278, Courier 600.
  const double em = family == added::FontFamily::Times ? 0.25 : family == added::FontFamily::Courier ? 0.6 : 0.278;
  return BlankSpace{codes.front(), em};
}

std::vector<fonts::CharCode> one_byte_codes(base::ByteSpan bytes) {
  std::vector<fonts::CharCode> codes;
  codes.reserve(bytes.size());
  for (const std::uint8_t byte : bytes) codes.push_back({byte, 1});
  return codes;
}

content::Operation show_spread(const base::ByteVec& bytes, std::span<const fonts::CharCode> codes,
                               const std::optional<fonts::CharCode>& space, double step, bool blank) {
  // Without a step or a space code the bytes go out untouched and `codes` is not read.
  if (step == 0 || !space) return content::Operation(content::op::kShowText, {content::string_operand(bytes)});
  cos::Object::Array parts;
  base::ByteVec piece;
  std::size_t at = 0;
  for (const fonts::CharCode& code : codes) {
    // A code length that runs past the bytes is cut at their end, which keeps the iterators in
    // range.
    const std::size_t end = std::min(at + code.length, bytes.size());
    const bool is_space = code == *space;
    if (!is_space || !blank)
      piece.insert(piece.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
    if (!is_space) continue;
    if (!piece.empty()) parts.push_back(content::string_operand(std::move(piece)));
    // TJ subtracts its numbers, so the step is negated to widen the gap. For A, space, B and step
    // 250 the array is (A) -250 (B) when blank, else (A ) -250 (B).
    parts.push_back(content::number(-step));
    // The moved-from vector has unspecified content until it is cleared.
    piece.clear();
  }
  // Bytes after the last code are kept as well.
  piece.insert(piece.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  if (!piece.empty()) parts.push_back(content::string_operand(std::move(piece)));
  return content::Operation(content::op::kShowTextArray, {cos::Object(std::move(parts))});
}

}  // namespace vl::edit::text::detail
