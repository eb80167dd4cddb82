// Text objects, text state and shown text.
#include <cmath>

#include "run/painter.hpp"
#include "text/font.hpp"
#include "text/shown_glyph.hpp"

namespace vl::interp::detail {

namespace {

// Render modes 0 to 7 combine three effects: mode 6 fills, strokes and clips, mode 7 only clips,
// and mode 3 does none of them.
bool fills(int mode) { return mode == 0 || mode == 2 || mode == 4 || mode == 6; }
bool strokes(int mode) { return mode == 1 || mode == 2 || mode == 5 || mode == 6; }
bool clips(int mode) { return mode >= 4 && mode <= 7; }

// Turns NaN and infinity into 0, since one such value would spread through the text matrix to
// every later glyph.
double finite(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

void Painter::begin_text() {
  // A text object opened inside another ends the first one's clip here, so its glyphs are not
  // mixed with those of the new object.
  if (in_text_) flush_text_clip();
  in_text_ = true;
  text_matrix_ = line_matrix_ = content::Matrix::identity();
}

void Painter::end_text() {
  flush_text_clip();
  in_text_ = false;
}

void Painter::flush_text_clip() {
  // The flag is separate from the path because glyphs may have empty outlines: text of spaces
  // alone in a clipping mode still pushes an empty clip, which hides all that follows.
  if (text_clip_pending_) device_.push_clip_path(text_clip_, FillRule::NonZero);
  text_clip_.clear();
  text_clip_pending_ = false;
}

void Painter::char_spacing(double spacing) { gs().text.char_spacing = finite(spacing); }
void Painter::word_spacing(double spacing) { gs().text.word_spacing = finite(spacing); }
// Stored as a factor, so 150 percent becomes 1.5.
void Painter::horizontal_scaling(double percent) { gs().text.horizontal_scaling = finite(percent) / 100; }
void Painter::leading(double value) { gs().text.leading = finite(value); }
void Painter::rise(double value) { gs().text.rise = finite(value); }

void Painter::render_mode(int mode) {
  // A mode out of range is ignored and the previous one stays.
  if (mode >= 0 && mode <= 7) gs().text.render_mode = mode;
}

void Painter::font(base::ByteSpan name, double size) {
  Holder holder;
  const cos::Object* value = resources_.find(Resources::Category::Font, name, holder);
  if (!value) {
    state_.warn(Warning::Kind::DamagedContent, "the font " + std::string(base::as_chars(name)) + " is missing");
  }
  // Also called with a null value when the name is missing, so the previous font does not stay in
  // use for text meant for another.
  gs().text.font = load_font(state_, value, holder, resources_.id_of(Resources::Category::Font, name));
  gs().text.size = finite(size);
}

void Painter::move_text(double tx, double ty) {
  // The offset counts from the start of the current line, not from where the last glyph ended: two
  // moves of (10, 0) give 20 whatever was shown between them. It is multiplied in front, so the
  // line matrix scales it too.
  line_matrix_ = content::Matrix::translate(finite(tx), finite(ty)).multiply(line_matrix_);
  text_matrix_ = line_matrix_;
}

void Painter::move_text_set_leading(double tx, double ty) {
  // The sign flips because leading is positive downwards: a ty of -14 sets a leading of 14, and
  // next_line then moves by -14 again.
  gs().text.leading = -finite(ty);
  move_text(tx, ty);
}

void Painter::text_matrix(const content::Matrix& m) { text_matrix_ = line_matrix_ = m; }

void Painter::next_line() { move_text(0, -gs().text.leading); }

void Painter::show_text(base::ByteSpan bytes) { show(bytes); }

void Painter::show_text_array(std::span<const TextItem> items) {
  for (const TextItem& item : items) {
    if (item.is_string) {
      show(item.bytes);
      continue;
    }
    // Taken anew for each number, because show may run nested content that grows the state stack
    // and would leave an older reference dangling.
    const TextState& t = gs().text;
    // Adjustments are thousandths of the font size and move against the writing direction: 120 at
    // size 10 gives -1.2. Horizontal scaling applies only to horizontal fonts.
    const double shift = -finite(item.adjustment) / 1000 * t.size;
    const bool vertical = t.font && t.font->vertical;
    text_matrix_ =
        (vertical ? content::Matrix::translate(0, shift) : content::Matrix::translate(shift * t.horizontal_scaling, 0))
            .multiply(text_matrix_);
  }
}

void Painter::next_line_show_text(base::ByteSpan bytes) {
  next_line();
  show(bytes);
}

void Painter::next_line_show_text_spaced(double word, double chr, base::ByteSpan bytes) {
  // Both spacings go into the state before the text is shown and stay set for later strings.
  word_spacing(word);
  char_spacing(chr);
  next_line_show_text(bytes);
}

// Ignored here; show advances by the width the font reports.
void Painter::glyph_width(double, double) {}

void Painter::glyph_width_and_box(double, double, double, double, double, double) {
  // A glyph that declares its box paints only with the colour it is shown in.
  uncoloured_ = true;
}

// Shows one string: fetches the paints once, then for each character code draws the glyph, adds it
// to the text clip if the mode asks for it, and moves the text matrix on. The matrix moves even
// when drawing is off, so visible text after hidden text keeps its place.
void Painter::show(base::ByteSpan bytes) {
  if (!gs().text.font) {
    state_.warn(Warning::Kind::DamagedContent, "text is shown before a font is set");
    // The fallback is stored in the state, so later strings use it as well.
    gs().text.font = load_font(state_, nullptr, {}, std::nullopt);
  }
  // Copies: Type3 glyphs run nested content, which grows the state stack.
  const TextState t = gs().text;
  const StrokeStyle line = gs().line;
  Font& font = *t.font;
  const int mode = t.render_mode;
  const bool draw = drawing();
  std::optional<Paint> fill_paint;
  std::optional<Paint> stroke_paint;
  if (draw) {
    sync_device();
    if (fills(mode) || mode == 3) fill_paint = paint(false);
    if (strokes(mode)) stroke_paint = paint(true);
    // Invisible text is still reported, with the fill colour as its paint.
    if (mode == 3 && !fill_paint) fill_paint = Paint::colour(gs().fill.rgb);
  }
  // Said by every run that shows such text, though the font is read once
  // for all the pages a cache serves. Invisible text shows no glyphs.
  if (draw && (fills(mode) || strokes(mode)) && !bytes.empty()) {
    if (const fonts::FontProgram* program = font.stand_in_program(state_, bytes)) {
      state_.warn(Warning::Kind::StandInGlyphs, program->shown_name());
    }
  }
  const content::Matrix ctm = gs().ctm;
  // Scales one em to the font size and lifts it by the rise. With size 10, scaling 1.5 and rise 2
  // the point (1, 1) goes to (15, 12).
  const content::Matrix text_space{t.size * t.horizontal_scaling, 0, 0, t.size, 0, t.rise};

  for (const fonts::CharCode& c : font.pdf().char_codes(bytes)) {
    // Once the glyph budget is spent the rest of the string is dropped, with no advance for it.
    if (!state_.charge_glyph()) return;
    // Built again for each glyph because text_matrix_ moves at the end of every round.
    const content::Matrix to_user = text_space.multiply(text_matrix_);
    VerticalMetrics vm;
    if (font.vertical) vm = font.vertical_metrics(state_, c.code);
    if (draw) {
      if (font.type3) {
        // A Type3 font brings its own glyph matrix in place of the fixed 0.001 scale used for
        // outlines.
        const content::Matrix glyph_transform = font.font_matrix.multiply(to_user);
        Type3Glyph glyph(state_, font, c.code, resources_);
        if (fill_paint && fills(mode))
          device_.draw_glyph(glyph, ctm, glyph_transform, *fill_paint, {GlyphMode::Kind::Fill, {}});
        if (stroke_paint) {
          device_.draw_glyph(glyph, ctm, glyph_transform, *stroke_paint, {GlyphMode::Kind::Stroke, line});
        }
        if (mode == 3) device_.draw_glyph(glyph, ctm, glyph_transform, *fill_paint, {GlyphMode::Kind::Invisible, {}});
      } else {
        // Outlines are in thousandths of an em: an x of 500 at size 12 lands at 6. For vertical
        // fonts the translation that follows is in ems and moves the glyph's vertical origin onto
        // the pen position.
        content::Matrix glyph_transform{0.001, 0, 0, 0.001, 0, 0};
        if (font.vertical) glyph_transform = glyph_transform.multiply(content::Matrix::translate(-vm.vx, -vm.vy));
        glyph_transform = glyph_transform.multiply(to_user);
        OutlineGlyph glyph(state_, font, c.code);
        if (fill_paint && fills(mode))
          device_.draw_glyph(glyph, ctm, glyph_transform, *fill_paint, {GlyphMode::Kind::Fill, {}});
        if (stroke_paint) {
          device_.draw_glyph(glyph, ctm, glyph_transform, *stroke_paint, {GlyphMode::Kind::Stroke, line});
        }
        if (mode == 3) device_.draw_glyph(glyph, ctm, glyph_transform, *fill_paint, {GlyphMode::Kind::Invisible, {}});
        if (clips(mode)) {
          // Gathered in device space with the ctm of this string, so a later change of the ctm
          // does not move it. All glyphs of the text object form one path; Type3 glyphs add
          // nothing to it.
          text_clip_.append(glyph.outline()->transformed(glyph_transform.multiply(ctm)));
          text_clip_pending_ = true;
        }
      }
    } else if (clips(mode) && !font.type3) {
      // Hidden text still clips.
      content::Matrix glyph_transform{0.001, 0, 0, 0.001, 0, 0};
      if (font.vertical) glyph_transform = glyph_transform.multiply(content::Matrix::translate(-vm.vx, -vm.vy));
      text_clip_.append(font.outline(state_, c.code)->transformed(glyph_transform.multiply(to_user).multiply(ctm)));
      text_clip_pending_ = true;
    }
    // Advance by the width, the character spacing and, for the single-byte
    // code 32, the word spacing.
    double spacing = t.char_spacing;
    if (fonts::PdfFont::is_word_space(c.code, c.length)) spacing += t.word_spacing;
    if (font.vertical) {
      // Horizontal scaling has no part in vertical advances. A w1 of -1 at size 12 without spacing
      // moves the pen down by 12.
      const double ty = vm.w1 * t.size + spacing;
      text_matrix_ = content::Matrix::translate(0, ty).multiply(text_matrix_);
    } else {
      // Spacing is scaled along with the width: width 0.5, size 12, spacing 1 and scaling 1.5 give
      // (6 + 1) * 1.5 = 10.5.
      const double tx = (font.width(state_, c.code) * t.size + spacing) * t.horizontal_scaling;
      text_matrix_ = content::Matrix::translate(tx, 0).multiply(text_matrix_);
    }
  }
}

}  // namespace vl::interp::detail
