// Changing a comment's text; text boxes take the height their text needs.
#include <algorithm>
#include <cmath>

#include "annot/addressing.hpp"
#include "annot/appearance.hpp"
#include "annot/comment_edits.hpp"
#include "annot/refresh.hpp"
#include "annot/stored.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "fonts/standard_text.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// A box without a usable width gets its widest line plus padding, within
// these bounds.
constexpr double kMinMeasuredWidth = 40;
// Only the measured width is bounded by this; a usable stored width is kept however large it is.
constexpr double kMaxMeasuredWidth = 300;
constexpr double kLineHeight = 1.2;

// Exactly four finite numbers of a direct array, as stored.
std::optional<std::vector<double>> four_numbers(const cos::Dictionary& dict, cos::KeyView key) {
  // The array is read without following references, and one element that is not a number rejects
  // it whole, so positions 0 to 3 can be relied on.
  const cos::Object::Array* array = dict.get_array(key);
  if (array == nullptr || array->size() != 4) return std::nullopt;
  std::vector<double> numbers;
  for (const cos::Object& element : *array) {
    const std::optional<double> v = element.as_f64();
    if (!v) return std::nullopt;
    numbers.push_back(*v);
  }
  return numbers;
}

// Splits at newlines only, without wrapping. The last line has no newline after it, so it is
// measured before the loop ends, and empty text measures one empty line.
double widest_line(std::string_view text, double size) {
  double widest = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    widest = std::max(widest, fonts::standard_text_width(text.substr(start, end - start), size));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return widest;
}

}  // namespace

// Keeps the left and top edges and the width of the text area and lets the bottom follow the text.
// With Rect 0 700 200 750, no RD, border width 1, size 12 and text wrapping to two lines, padding
// is 6, the height 28.8 + 6 + 2 = 36.8, and the result 0 713.2 200 750.
std::optional<Rect> fit_text_box(const cos::Document& document, cos::ObjectId annotation, std::string_view text) {
  const cos::Dictionary dict = annotation_dict(document, annotation);
  const double s = appearance::parse_default_appearance(dict).size;
  const double padding = 2 * (border_width(document, dict) + 2);
  const std::optional<std::vector<double>> r = four_numbers(dict, names::kRect);
  if (!r || !std::all_of(r->begin(), r->end(), [](double v) { return std::isfinite(v); })) return std::nullopt;
  Rect inner{(*r)[0], (*r)[1], (*r)[2], (*r)[3]};
  if (dict.contains_key(names::kRD)) {
    const std::optional<std::vector<double>> rd = four_numbers(dict, names::kRD);
    if (!rd || !std::all_of(rd->begin(), rd->end(), [](double v) { return v >= 0; })) return std::nullopt;
    // RD is the distance from Rect to the text area on each side. Taking it off leaves the box
    // without its callout line, which is the rectangle resize_box expects.
    inner = {inner.x0 + (*rd)[0], inner.y0 + (*rd)[1], inner.x1 - (*rd)[2], inner.y1 - (*rd)[3]};
  }
  const double left = std::min(inner.x0, inner.x1);
  const double top = std::max(inner.y0, inner.y1);
  double width = inner.x1 - inner.x0;
  // Corners stored in reverse order give a negative width and so end up with a measured one as
  // well.
  if (!std::isfinite(width) || width < 1) {
    width = std::clamp(widest_line(text, s) + padding + 4, kMinMeasuredWidth, kMaxMeasuredWidth);
  }
  // The floor of 1 keeps the wrap width positive when padding uses up a narrow box; at least one
  // line is counted, so a box emptied of text keeps its height for one.
  const std::size_t lines = std::max<std::size_t>(fonts::wrap_text(text, s, std::max(width - padding, 1.0)).size(), 1);
  return Rect{left, top - kLineHeight * static_cast<double>(lines) * s - padding - 2, left + width, top};
}

base::Status<Error> set_contents(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                 std::string_view text, const EditStamp& stamp) {
  VL_TRY(const AnnotationAddress address, annotation_id(document, page, index));
  const cos::Dictionary before = annotation_dict(document, address.annotation);
  const cos::Object* subtype = before.get(names::kSubtype);
  const bool text_box = subtype != nullptr && subtype->is_name(names::kFreeText);
  VL_CHECK(
      document.update_dictionary(address.annotation.number, address.annotation.generation, [&](cos::Dictionary& dict) {
        dict.set(names::kContents, cos::Object(cos::PdfString::from_text(text)));
        if (text_box) {
          write_rich_text(dict);
        } else {
          // Rich text left from the old contents would contradict the new ones.
          dict.remove(names::kRC);
        }
        touch_modified(dict, stamp);
      }));
  if (!text_box) return base::ok_status<Error>();
  // The new text is stored by now, so the redraw sees it. resize_box refreshes the appearance
  // itself; a box whose Rect or RD can't be used keeps its frame and is only redrawn.
  if (const std::optional<Rect> frame = fit_text_box(document, address.annotation, text)) {
    return resize_box(document, address.annotation, *frame, stamp);
  }
  return refresh_appearance(document, address.annotation);
}

}  // namespace vl::annot
