// The text state written back before edited text, and the colour of a
// fill-colour list.
#include <algorithm>

#include "content/operators.hpp"
#include "edit/text/paragraphs.hpp"

namespace vl::edit::text {
namespace {

namespace ops = content::op;

// An operand without a numeric value reads as 0, so a short operand list still yields a colour.
double operand(const content::Operation& op, std::size_t index) { return op.number(index).value_or(0); }

}  // namespace

// Spacing, scaling, leading and rise are written even at their defaults, because content before
// this point may have left other values in force. Only the font can be absent. The fill operations
// keep their order, since a colour space has to be set before the colour in it.
std::vector<content::Operation> TextState::operations() const {
  std::vector<content::Operation> out;
  if (font) {
    out.emplace_back(ops::kFont, std::vector{cos::Object::name(font->first), content::number(font->second)});
  }
  out.emplace_back(ops::kCharSpacing, std::vector{content::number(char_spacing)});
  out.emplace_back(ops::kWordSpacing, std::vector{content::number(word_spacing)});
  // Tz takes a percentage while the state holds a factor: 0.9 is written as 90.
  out.emplace_back(ops::kHorizontalScaling, std::vector{content::number(horizontal_scale * 100)});
  out.emplace_back(ops::kLeading, std::vector{content::number(leading)});
  out.emplace_back(ops::kRise, std::vector{content::number(rise)});
  out.insert(out.end(), fill.begin(), fill.end());
  return out;
}

// Searches from the back because the last colour set is the one in force. Operators other than
// gray, RGB and CMYK are passed over, so an earlier one of these three can answer; with none of
// them the result is a default Rgb.
content::Rgb fill_rgb(const std::vector<content::Operation>& fill) {
  for (auto it = fill.rbegin(); it != fill.rend(); ++it) {
    const content::Operation& op = *it;
    if (op.is(ops::kFillGray)) {
      const double g = std::clamp(operand(op, 0), 0.0, 1.0);
      return {g, g, g};
    }
    if (op.is(ops::kFillRgb)) {
      return {std::clamp(operand(op, 0), 0.0, 1.0), std::clamp(operand(op, 1), 0.0, 1.0),
              std::clamp(operand(op, 2), 0.0, 1.0)};
    }
    if (op.is(ops::kFillCmyk)) {
      // Not clamped: components above 1 stay as they came.
      const double k = 1 - operand(op, 3);
      // Each ink is taken from white and then scaled by what black leaves: 0, 0.5, 1 with black
      // 0.2 gives 0.8, 0.4, 0.
      return {(1 - operand(op, 0)) * k, (1 - operand(op, 1)) * k, (1 - operand(op, 2)) * k};
    }
  }
  return {};
}

// Operands stay the same and only the operator changes. An operator not listed here becomes SCN.
content::Operation stroke_colour_operation(const content::Operation& fill) {
  std::string_view keyword = ops::kStrokeColorN;
  if (fill.is(ops::kFillGray)) {
    keyword = ops::kStrokeGray;
  } else if (fill.is(ops::kFillCmyk)) {
    keyword = ops::kStrokeCmyk;
  } else if (fill.is(ops::kFillRgb)) {
    keyword = ops::kStrokeRgb;
  } else if (fill.is(ops::kFillColorSpace)) {
    keyword = ops::kStrokeColorSpace;
  } else if (fill.is(ops::kFillColor)) {
    keyword = ops::kStrokeColor;
  }
  return content::Operation(keyword, fill.operands);
}

}  // namespace vl::edit::text
