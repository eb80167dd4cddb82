// Cutting covered glyphs out of text-showing arrays, each replaced by an
// adjustment of exactly its advance so the glyphs after it stay in place.
#include <cmath>

#include "cos/pdf_string.hpp"
#include "redact/interp/filter.hpp"

namespace vl::redact::interp {
namespace {

// A box thinner than this both ways is judged by a point.
constexpr double kDegenerate = 0.01;

bool covered_outside_keep(const FilterContext& context, const GraphicsState& state, const cos::Rect& box) {
  // Mode 3 is invisible text; mode 7 clips, so it shows what it lets through.
  if (state.render_mode == 3) return true;
  const bool degenerate = box.x1 - box.x0 < kDegenerate && box.y1 - box.y0 < kDegenerate;
  return !degenerate && !box.overlaps(*context.keep_inside, 0);
}

struct Glyph {
  std::size_t start = 0;
  std::size_t end = 0;
  double advance = 0;
  bool covered = false;
};

}  // namespace

bool glyph_is_covered(const FilterContext& context, const cos::Rect& box, double x, double y) {
  const double w = box.x1 - box.x0;
  const double h = box.y1 - box.y0;
  for (const cos::Rect& area : context.areas) {
    if (w < kDegenerate || h < kDegenerate) {
      if (x >= area.x0 && x <= area.x1 && y >= area.y0 && y <= area.y1) return true;
      continue;
    }
    const double ox = std::min(box.x1, area.x1) - std::max(box.x0, area.x0);
    const double oy = std::min(box.y1, area.y1) - std::max(box.y0, area.y0);
    if (ox > std::min(0.2 * w, 1.0) && oy > std::min(0.2 * h, 1.0)) return true;
  }
  return false;
}

void push_adjustment(cos::Object::Array& array, double x) {
  if (x == 0) return;
  if (!array.empty()) {
    if (const std::optional<double> last = array.back().as_f64()) {
      array.back() = content::number(*last + x);
      return;
    }
  }
  array.push_back(content::number(x));
}

CutText cut_text_run(const FilterContext& context, const GraphicsState& state, content::Matrix& text_matrix,
                     const cos::Object::Array& array) {
  CutText result;
  const fonts::PdfFont& font = *state.font.font;
  const bool vertical = state.font.vertical;
  const double size = state.font_size;
  const double scaling = state.horizontal_scaling;
  bool cutting = false;  // the last glyph went: its stretch's text goes on
  for (const cos::Object& element : array) {
    if (const std::optional<double> n = element.as_f64(); n && element.as_string() == nullptr) {
      const double shift = -*n / 1000 * size;
      text_matrix = (vertical ? content::Matrix::translate(0, shift) : content::Matrix::translate(shift * scaling, 0))
                        .multiply(text_matrix);
      push_adjustment(result.array, *n);
      continue;
    }
    const cos::PdfString* string = element.as_string();
    if (string == nullptr) continue;
    std::vector<Glyph> glyphs;
    std::size_t offset = 0;
    bool any_covered = false;
    for (const fonts::CharCode& code : font.char_codes(string->bytes)) {
      const double w = font.char_width(code.code);
      double spacing = state.char_spacing;
      if (fonts::PdfFont::is_word_space(code.code, code.length)) spacing += state.word_spacing;
      const content::Matrix glyph_matrix =
          content::Matrix{size * scaling, 0, 0, size, 0, state.rise}.multiply(text_matrix).multiply(state.ctm);
      // Vertical writing: glyphs hang below their origin, centred on it, and
      // advance down by one em (the default vertical metrics).
      const cos::Rect em = vertical ? cos::Rect{-0.5, -1, 0.5, 0} : cos::Rect{0, font.descent(), w, font.ascent()};
      const cos::Rect box = glyph_matrix.transform_rect(em);
      const auto [ox, oy] = glyph_matrix.apply(0, 0);
      const double advance = vertical ? -size + spacing : w * size + spacing;
      const bool covered =
          context.keep_inside ? covered_outside_keep(context, state, box) : glyph_is_covered(context, box, ox, oy);
      any_covered = any_covered || covered;
      if (context.cut_text != nullptr && covered) {
        if (!cutting) context.cut_text->emplace_back();
        if (const std::optional<std::string> text = font.to_unicode(code.code)) context.cut_text->back() += *text;
      }
      cutting = covered;
      glyphs.push_back({offset, offset + code.length, advance, covered});
      offset += code.length;
      text_matrix =
          (vertical ? content::Matrix::translate(0, advance) : content::Matrix::translate(advance * scaling, 0))
              .multiply(text_matrix);
    }
    // The font layer does not read vertical metrics yet: a vertical string
    // touching an area goes whole rather than leave a glyph measured wrong.
    if (vertical && any_covered) {
      for (Glyph& g : glyphs) g.covered = true;
    }
    base::ByteVec kept;
    for (const Glyph& g : glyphs) {
      if (!g.covered) {
        kept.insert(kept.end(), string->bytes.begin() + static_cast<std::ptrdiff_t>(g.start),
                    string->bytes.begin() + static_cast<std::ptrdiff_t>(g.end));
        continue;
      }
      result.covered += 1;
      if (!kept.empty()) {
        result.array.push_back(cos::Object(cos::PdfString::literal(std::move(kept))));
        kept.clear();
      }
      if (size != 0) push_adjustment(result.array, -g.advance * 1000 / size);
    }
    if (!kept.empty()) result.array.push_back(cos::Object(cos::PdfString::literal(std::move(kept))));
  }
  return result;
}

}  // namespace vl::redact::interp
