// Moving paragraphs without rewriting them: each of their text-showing
// operations is wrapped in a rise for the vertical part and a kerning
// step for the horizontal part, both undone right after it, so glyphs,
// fonts and the rest of the text object stay exactly as they were.
#include <cmath>
#include <map>
#include <set>

#include "content/operators.hpp"
#include "cos/resolve.hpp"
#include "edit/text/edits.hpp"
#include "edit/text/writing_mode.hpp"
#include "edit_support.hpp"

namespace vl::edit::text {
namespace {

namespace ops = content::op;

// The largest displacement, kerning or rise the move writes.
constexpr double kLargest = 1e12;

Error message(const char* text) { return Error::message(text); }

bool within(double v) { return std::isfinite(v) && std::fabs(v) <= kLargest; }

content::Operation one_number(std::string_view keyword, double value) {
  return content::Operation(keyword, {cos::Object::real(value)});
}

// A text array holding just a number shows no glyph and only shifts the position. A positive
// amount moves back against the advance, a negative one forward.
content::Operation kerning(double amount) {
  return content::Operation(ops::kShowTextArray, {cos::Object(cos::Object::Array{cos::Object::real(amount)})});
}

// The operations that take the place of one selected run.
base::Result<std::vector<content::Operation>, Error> displaced(const cos::Document& document,
                                                               const cos::Dictionary& fonts,
                                                               const content::OperationList& operations,
                                                               const detail::TextRun& run, double dx, double dy) {
  const detail::GraphicsState& state = run.state;
  // Modes 0 to 3 fill, stroke, do both or stay invisible. The higher modes also add the glyphs to
  // the clipping path.
  if (state.rendering_mode < 0 || state.rendering_mode > 3) {
    return base::err(message("text used as a clipping path cannot be moved in a group"));
  }
  const cos::Resolved<cos::Dictionary> font =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(fonts), cos::KeyView(run.font));
  if (!font) return base::err(message("a selected paragraph has no font"));
  VL_TRY(const bool vertical, is_vertical_font(document, *font));
  if (vertical) return base::err(message("vertical text cannot be moved in a group"));
  // The inverse turns a displacement on the page into one in text space. Only a to d are used
  // below, since a displacement is not affected by translation. A matrix without an inverse
  // squeezes the text to no area.
  const std::optional<content::Matrix> inverse = run.start_matrix.multiply(state.ctm).invert();
  if (!inverse) return base::err(message("a selected paragraph has no area"));
  // The move in text space: along the advance (P) and across it (Q).
  const double p = inverse->a * dx + inverse->c * dy;
  const double q = inverse->b * dx + inverse->d * dy;
  double k = 0;
  if (p != 0) {
    const double advance = state.size * state.horizontal_scale;
    if (!(std::fabs(advance) > 1e-12)) return base::err(message("a selected paragraph has no horizontal advance"));
    // Kerning is given in thousandths of the font size, with the sign reversed. With text drawn at
    // scale 2, dx = 10 gives p = 5; at size 12 and horizontal scale 1, k = -1000 * 5 / 12, about
    // -416.7, which moves the text forward by 5.
    k = -1000 * p / advance;
  }
  if (!within(k) || !within(state.rise + q) || !within(p) || !within(q)) {
    return base::err(message("the paragraph move is too large"));
  }
  if (run.operation >= operations.size()) return base::err(message("a selected text operation is missing"));
  const content::OperationView op = operations[run.operation];
  std::vector<content::Operation> out;
  content::Operation shown = op.to_operation();
  // This operator sets word and character spacing, goes to the next line and shows a string. It is
  // split into those steps so that the displacement fits between the line move and the string. The
  // spacing stays set afterwards, as the original operator leaves it.
  const bool spaced = op.is(ops::kNextLineShowTextSpaced);
  if (spaced) {
    const std::optional<double> tw = op.operands().size() >= 2 ? op.number(0) : std::nullopt;
    const std::optional<double> tc = op.operands().size() >= 2 ? op.number(1) : std::nullopt;
    if (!tw || !tc) return base::err(message("a text operation has invalid spacing"));
    out.push_back(content::Operation(ops::kWordSpacing, {op.operands()[0].object()}));
    out.push_back(content::Operation(ops::kCharSpacing, {op.operands()[1].object()}));
  }
  if (spaced || op.is(ops::kNextLineShowText)) {
    // The line move stays before the displacement; the string is shown
    // alone.
    if (op.operands().empty()) return base::err(message("a text operation has no string"));
    // Going to the next line resets the position to the start of that line, so a kerning step
    // written before it would be lost.
    out.push_back(content::Operation(ops::kNextLine, {}));
    shown = content::Operation(ops::kShowText, {op.operands().back().object()});
  }
  // The rise operator sets an absolute value, so the current rise is included and written back
  // afterwards: with rise 2 and q = 5 the text is shown at 7, then the rise returns to 2.
  if (q != 0) out.push_back(one_number(ops::kRise, state.rise + q));
  if (k != 0) out.push_back(kerning(k));
  out.push_back(std::move(shown));
  // The opposite step puts the position back, so text shown later in the same line stays where it
  // was.
  if (k != 0) out.push_back(kerning(-k));
  if (q != 0) out.push_back(one_number(ops::kRise, state.rise));
  return out;
}

}  // namespace

// An empty choice succeeds without reading the page. Otherwise document is first written in the
// final step, so an earlier error leaves it unchanged.
base::Status<Error> move_paragraphs(cos::Document& document, std::size_t page, const std::vector<std::size_t>& chosen,
                                    double dx, double dy) {
  if (chosen.empty()) return base::ok_status<Error>();
  VL_TRY(const detail::PageContent content, detail::read_page(document, page));
  const std::vector<Paragraph> paragraphs = group_paragraphs(content.lines);
  // Being a set, it holds an operation once even if several chosen lines share it, so it is
  // displaced once.
  std::set<std::size_t> selected;
  for (const std::size_t index : chosen) {
    if (index >= paragraphs.size()) return base::err(message("a selected paragraph no longer exists"));
    for (const std::size_t line : paragraphs[index].lines) {
      if (line >= content.lines.size()) return base::err(message("a selected text line no longer exists"));
      selected.insert(content.lines[line].operations.begin(), content.lines[line].operations.end());
    }
  }
  const cos::Dictionary fonts = detail::page_fonts(document, detail::page_resources(document, content.page));
  std::map<std::size_t, std::vector<content::Operation>> replaced;
  for (const detail::TextRun& run : content.runs) {
    if (!selected.contains(run.operation)) continue;
    VL_TRY(std::vector<content::Operation> operations,
           displaced(document, fonts, content.parsed.operations, run, dx, dy));
    replaced[run.operation] = std::move(operations);
  }
  // Each selected operation must have produced a replacement. If one has no run, the whole move is
  // refused, so a paragraph is not torn apart.
  if (replaced.size() != selected.size()) return base::err(message("a selected text operation cannot be moved"));
  // Operations outside the selection get a default step. The resources are passed as empty because
  // the move uses no new font, so the page's /Resources stay as they are.
  return detail::write_page(
      document, content,
      [&](std::size_t i) {
        const auto found = replaced.find(i);
        if (found == replaced.end()) return SpliceStep{};
        return SpliceStep{found->second, false};
      },
      std::nullopt);
}

}  // namespace vl::edit::text
