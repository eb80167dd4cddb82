// Reading text runs out of content: just enough of the operators to know
// what each text-showing operation shows, where, and in which state.
#include <cmath>
#include <limits>

#include "content/operators.hpp"
#include "cos/resolve.hpp"
#include "walk.hpp"

namespace vl::edit::text::detail {
namespace {

namespace ops = content::op;

// Checks the index first, so a missing operand gives nullopt in the same way as one that is not a
// number.
std::optional<double> finite_number(const content::OperationView& op, std::size_t index) {
  if (index >= op.operands().size()) return std::nullopt;
  return op.number(index);
}

// Reads the first operand only.
double number_or(const content::OperationView& op, double fallback) { return finite_number(op, 0).value_or(fallback); }

// Demands exactly six operands, so a malformed matrix operation yields nullopt and callers leave
// their matrices untouched.
std::optional<content::Matrix> six_numbers(const content::OperationView& op) {
  if (op.operands().size() != 6) return std::nullopt;
  const std::optional<std::array<double, 6>> m = op.numbers6();
  if (!m) return std::nullopt;
  return content::Matrix{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]};
}

std::string as_text(const base::ByteVec& bytes) { return std::string(base::as_chars(bytes)); }

// Length of the transformed unit vertical vector, so rotation does not alter it: c = -12, d = 0
// gives 12, as does c = 0, d = 12.
double vertical_scale(const content::Matrix& m) { return std::hypot(m.c, m.d); }

// The text object's walk state beside the graphics state.
struct TextCursor {
  // Where the next glyph goes; it moves on as text is shown.
  content::Matrix text;
  // Start of the current line; showing text leaves it alone, and line moves are measured from it.
  content::Matrix line;
  std::size_t last_bt = 0;
  // Stays 0 until the first BT, so runs shown before one carry the number 0.
  std::size_t bt_count = 0;
  // Graphics state as it stood at the latest BT, copied into each run beside the state at the show
  // operation.
  GraphicsState at_bt;
};

// Moves down by the leading from the line's start, not from the end of the shown text: leading 14
// is a translation of (0, -14) in line space.
void next_line(TextCursor& cursor, const GraphicsState& state) {
  cursor.line = content::Matrix::translate(0, -state.leading).multiply(cursor.line);
  cursor.text = cursor.line;
}

// The translation is the left factor, so tx and ty are scaled and rotated by the current line
// matrix.
void move_line(TextCursor& cursor, double tx, double ty) {
  cursor.line = content::Matrix::translate(tx, ty).multiply(cursor.line);
  cursor.text = cursor.line;
}

// Shows the elements (strings and TJ numbers) at the cursor, and records a
// run when one of them is a non-empty string.
void show(std::vector<TextRun>& runs, TextCursor& cursor, const GraphicsState& state, std::size_t index,
          const std::vector<cos::Object>& elements) {
  // Without a font there are no widths to advance by, so the cursor stays put and no run is
  // recorded.
  if (!state.font) return;
  const fonts::PdfFont& font = *state.font->second.font;
  const bool readable = state.font->second.readable;
  // Taken before the cursor advances, because the box and start point below are measured from
  // here.
  const content::Matrix start_matrix = cursor.text;
  const content::Matrix start = start_matrix.multiply(state.ctm);
  const auto [x0, y0] = start.apply(0, state.rise);
  double advance = 0;
  std::string text;
  bool decoded = true;
  bool shown = false;
  for (const cos::Object& element : elements) {
    if (const cos::PdfString* string = element.as_string()) {
      if (!string->bytes.empty()) shown = true;
      for (const fonts::CharCode code : font.char_codes(string->bytes)) {
        // A font that is not readable still supplies widths, but its codes add no text and mark
        // the run as not decoded.
        const std::optional<std::string> unicode = readable ? font.to_unicode(code.code) : std::nullopt;
        if (unicode) {
          text += *unicode;
        } else {
          decoded = false;
        }
        const double word = fonts::PdfFont::is_word_space(code.code, code.length) ? state.word_spacing : 0;
        // Spacing is added before horizontal scaling: width 0.5 at size 12 with character spacing
        // 1 and scale 1 advances 7.
        advance += (font.char_width(code.code) * state.size + state.char_spacing + word) * state.horizontal_scale;
      }
    } else if (const std::optional<double> n = element.as_f64()) {
      // TJ numbers are thousandths of the font size and are subtracted: -250 at size 12 and scale
      // 1 moves 3 forward. A wide enough gap is read as a space between words.
      const double d = -*n / 1000 * state.size * state.horizontal_scale;
      if (d > kWordGapEm * state.size && !text.ends_with(' ')) text += ' ';
      advance += d;
    }
  }
  // Done before the early return, so an array holding only numbers still shifts what follows.
  cursor.text = content::Matrix::translate(advance, 0).multiply(cursor.text);
  if (!shown) return;
  TextRun run;
  run.state = state;
  run.text_object_state = cursor.at_bt;
  run.text = std::move(text);
  run.font = state.font->first;
  run.base_font = font.base_font();
  run.operation = index;
  run.start_matrix = start_matrix;
  run.line_matrix = cursor.line;
  run.text_object_start = cursor.last_bt;
  // Starts inside out, so the first corner replaces all four bounds.
  cos::Rect box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  const double low = state.rise + font.descent() * state.size;
  const double high = state.rise + font.ascent() * state.size;
  // All four corners are transformed because a rotated or skewed matrix can put an extreme at any
  // of them.
  for (const auto& [px, py] : {std::pair{0.0, low}, {advance, low}, {0.0, high}, {advance, high}}) {
    const auto [x, y] = start.apply(px, py);
    box.x0 = std::fmin(box.x0, x);
    box.y0 = std::fmin(box.y0, y);
    box.x1 = std::fmax(box.x1, x);
    box.y1 = std::fmax(box.y1, y);
  }
  run.box = box;
  run.baseline_y = y0;
  run.start_x = x0;
  // The cursor has already advanced, so its origin is now the end of the run.
  run.end_x = cursor.text.multiply(state.ctm).apply(0, state.rise).first;
  run.text_object_number = cursor.bt_count;
  // Size as it appears after both matrices: font size 1 under a text matrix scaling by 12 gives
  // 12. If the product is not positive, the raw font size is kept.
  const double effective = state.size * vertical_scale(start);
  run.size = effective > 0 ? effective : state.size;
  run.bold = font.bold();
  run.italic = font.italic();
  run.decoded = decoded;
  runs.push_back(std::move(run));
}

// The string is the last operand of the show operators, including the one that puts two spacings
// before it. No operands gives an empty list, for which show records nothing.
std::vector<cos::Object> last_operand(const content::OperationView& op) {
  if (op.operands().empty()) return {};
  return {op.operands().back().object()};
}

}  // namespace

// Loads each name once. A name that does not resolve is cached too, with the default font and
// readable left unset by this branch.
const LoadedFont& FontCache::get(const std::string& name) {
  auto found = loaded_.find(name);
  if (found != loaded_.end()) return found->second;
  LoadedFont loaded;
  const cos::Resolved<cos::Dictionary> dict =
      cos::dictionary(*document_, cos::Resolved<cos::Dictionary>(fonts_), cos::KeyView(name));
  if (dict) {
    loaded.font = std::make_shared<const fonts::PdfFont>(fonts::PdfFont::load(*document_, *dict));
    loaded.readable = true;
  } else {
    loaded.font = std::make_shared<const fonts::PdfFont>(fonts::PdfFont::default_font());
  }
  return loaded_.emplace(name, std::move(loaded)).first->second;
}

// The font size travels only with a font; with none set, both are left out.
TextState GraphicsState::text_state() const {
  TextState out;
  out.fill = fill;
  if (font) out.font = std::pair{font->first, size};
  out.char_spacing = char_spacing;
  out.word_spacing = word_spacing;
  out.horizontal_scale = horizontal_scale;
  out.leading = leading;
  out.rise = rise;
  return out;
}

// The stack is updated in place, so the caller sees the state and any unmatched saves left at the
// end, while the text cursor starts afresh on each call. A null forms skips the collection of
// XObject invocations.
std::vector<TextRun> extract_runs(const content::OperationList& operations, FontCache& fonts, StateStack& stack,
                                  std::vector<FormInvocation>* forms) {
  std::vector<TextRun> runs;
  TextCursor cursor;
  // Gives runs shown before any BT a state to refer to.
  cursor.at_bt = stack.state;
  GraphicsState& gs = stack.state;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    const content::OperationView op = operations[i];
    const std::string_view k = op.keyword();
    if (k == ops::kSave) {
      stack.saved.push_back(gs);
    } else if (k == ops::kRestore) {
      // A restore with no matching save is ignored and the current state stays.
      if (!stack.saved.empty()) {
        gs = std::move(stack.saved.back());
        stack.saved.pop_back();
      }
    } else if (k == ops::kConcatMatrix) {
      // The new matrix is applied before the existing one, so nested transforms accumulate.
      if (const std::optional<content::Matrix> m = six_numbers(op)) gs.ctm = m->multiply(gs.ctm);
    } else if (k == ops::kFillGray || k == ops::kFillCmyk || k == ops::kFillRgb || k == ops::kFillColorSpace) {
      // These operators replace the whole fill list.
      gs.fill = {op.to_operation()};
    } else if (k == ops::kFillColor || k == ops::kFillColorN) {
      // Keeps a colour space operation, since the components that follow depend on it, and drops
      // earlier colours: a colour space followed by two colours leaves the space and the second
      // colour.
      std::erase_if(gs.fill, [](const content::Operation& o) { return !o.is(ops::kFillColorSpace); });
      gs.fill.push_back(op.to_operation());
    } else if (k == ops::kBeginText) {
      // Only the matrices reset here; font, spacing and leading carry over from one text object to
      // the next.
      cursor.text = cursor.line = content::Matrix::identity();
      ++cursor.bt_count;
      cursor.at_bt = gs;
      cursor.last_bt = i;
    } else if (k == ops::kFont) {
      // Size and name are taken independently, so a bad name still changes the size and keeps the
      // previous font.
      if (const std::optional<double> size = finite_number(op, 1)) gs.size = *size;
      if (const std::optional<base::ByteVec> name = op.operands().empty() ? std::nullopt : op.name(0)) {
        const std::string font = as_text(*name);
        gs.font = std::pair{font, fonts.get(font)};
      }
    } else if (k == ops::kCharSpacing) {
      gs.char_spacing = number_or(op, 0);
    } else if (k == ops::kWordSpacing) {
      gs.word_spacing = number_or(op, 0);
    } else if (k == ops::kLeading) {
      gs.leading = number_or(op, 0);
    } else if (k == ops::kRise) {
      gs.rise = number_or(op, 0);
    } else if (k == ops::kHorizontalScaling) {
      // The operand is a percentage: 80 becomes 0.8, and a missing one becomes 1.
      gs.horizontal_scale = number_or(op, 100) / 100;
    } else if (k == ops::kRenderMode) {
      // Stays -1 when the operand is missing, not numeric or has no integer value.
      gs.rendering_mode = -1;
      if (!op.operands().empty()) {
        const cos::Object mode = op.operands()[0].object();
        if (mode.kind() == cos::Object::Kind::Integer || mode.kind() == cos::Object::Kind::Real) {
          if (const std::optional<std::int64_t> whole = mode.as_i64()) gs.rendering_mode = *whole;
        }
      }
    } else if (k == ops::kMoveText || k == ops::kMoveTextSetLeading) {
      // A malformed move is skipped whole, leaving the leading unchanged as well.
      if (op.operands().size() != 2) continue;
      const std::optional<std::array<double, 2>> t = op.numbers2();
      if (!t) continue;
      // Moving down is negative, so ty = -14 sets leading 14 and later next-line operators repeat
      // the step.
      if (k == ops::kMoveTextSetLeading) gs.leading = -(*t)[1];
      move_line(cursor, (*t)[0], (*t)[1]);
    } else if (k == ops::kTextMatrix) {
      if (const std::optional<content::Matrix> m = six_numbers(op)) cursor.text = cursor.line = *m;
    } else if (k == ops::kNextLine) {
      next_line(cursor, gs);
    } else if (k == ops::kShowText) {
      show(runs, cursor, gs, i, last_operand(op));
    } else if (k == ops::kNextLineShowText) {
      next_line(cursor, gs);
      show(runs, cursor, gs, i, last_operand(op));
    } else if (k == ops::kNextLineShowTextSpaced) {
      // Word spacing comes first, then character spacing. Both must be set before show, and they
      // persist afterwards; a missing value keeps the old one.
      if (const std::optional<double> tw = finite_number(op, 0)) gs.word_spacing = *tw;
      if (const std::optional<double> tc = finite_number(op, 1)) gs.char_spacing = *tc;
      next_line(cursor, gs);
      show(runs, cursor, gs, i, last_operand(op));
    } else if (k == ops::kShowTextArray) {
      if (op.operands().empty()) continue;
      const cos::Object array = op.operands()[0].object();
      if (const cos::Object::Array* items = array.as_array()) show(runs, cursor, gs, i, *items);
    } else if (k == ops::kPaintXObject && forms) {
      if (const std::optional<base::ByteVec> name = op.operands().empty() ? std::nullopt : op.name(0)) {
        // The name is not looked up here, so any painted XObject is recorded, with the state in
        // force at that point.
        forms->push_back({as_text(*name), i, gs});
      }
    }
  }
  return runs;
}

}  // namespace vl::edit::text::detail
