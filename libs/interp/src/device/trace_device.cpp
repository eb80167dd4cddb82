/*
 * Writes each drawing call down as a line of text in lines_. Path points go through their
 * transform first, so the text shows final positions. Soft masks, tiling cells and Type3 glyphs
 * bring drawing of their own: it runs on a fresh TraceDevice, whose lines are then added,
 * indented, below the line of the call. The helpers in the unnamed namespace fix how numbers,
 * paths and colours are spelled, so a change there alters the trace throughout.
 */
#include "interp/trace_device.hpp"

#include <cmath>
#include <cstdio>

namespace vl::interp {

namespace {

// Up to three decimals, trailing zeros dropped; -0 as 0.
std::string num(double v) {
  // Handled apart because the C library's spelling of these values varies between platforms.
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The zeros go first and stop at the point: 1.500 becomes 1.5, 2.000 becomes "2." and then 2,
  // and 100.000 keeps its 100.
  if (!s.empty() && s.back() == '.') s.pop_back();
  // Small negative values end up here: -0.0004 prints as -0.000 and is stripped to -0.
  if (s == "-0") s = "0";
  return s;
}

std::string path_text(const Path& path, const content::Matrix& m) {
  std::string out;
  // Points are stored apart from the verbs, so p has to advance by just what each verb uses: one
  // for Move and Line, two for Quad, three for Cubic, none for Close. Move, Cubic, Close thus uses
  // four points.
  std::size_t p = 0;
  const auto points = path.points();
  const auto point = [&](std::size_t i) {
    const auto [x, y] = m.apply(points[i].x, points[i].y);
    return num(x) + " " + num(y);
  };
  for (const Path::Verb verb : path.verbs()) {
    if (!out.empty()) out += ' ';
    switch (verb) {
      case Path::Verb::Move: out += "M " + point(p++); break;
      case Path::Verb::Line: out += "L " + point(p++); break;
      case Path::Verb::Quad:
        out += "Q " + point(p) + " " + point(p + 1);
        p += 2;
        break;
      case Path::Verb::Cubic:
        out += "C " + point(p) + " " + point(p + 1) + " " + point(p + 2);
        p += 3;
        break;
      case Path::Verb::Close: out += "Z"; break;
    }
  }
  return out;
}

const char* blend_name(BlendMode mode) {
  // Indexed by the enum value without a range check: the names must follow the order of BlendMode,
  // and a new mode needs its name here.
  static const char* const kNames[] = {"Normal",     "Multiply",   "Screen",    "Overlay",   "Darken",     "Lighten",
                                       "ColorDodge", "ColorBurn",  "HardLight", "SoftLight", "Difference", "Exclusion",
                                       "Hue",        "Saturation", "Color",     "Luminosity"};
  return kNames[static_cast<int>(mode)];
}

std::string rgba(const Colour& c) {
  return "rgb(" + num(c.r) + " " + num(c.g) + " " + num(c.b) + " " + num(c.alpha) + ")";
}

}  // namespace

std::string TraceDevice::text() const {
  std::string out;
  for (const std::string& line : lines_) out += line + "\n";
  return out;
}

void TraceDevice::nested(const std::vector<std::string>& lines) {
  // Inner lines already carry the indent of their own nested drawing, so a second level ends up
  // with four spaces.
  for (const std::string& line : lines) lines_.push_back("  " + line);
}

std::string TraceDevice::describe(const Paint& paint) {
  if (const Colour* c = paint.as_colour()) return rgba(*c);
  if (const TilingPattern* t = paint.as_tiling()) {
    std::string out = "tiling(step " + num(t->x_step) + " " + num(t->y_step) + " opacity " + num(paint.opacity);
    if (paint.pattern_colour) out += " " + rgba(*paint.pattern_colour);
    out += ")";
    return out;
  }
  if (const ShadingPattern* s = paint.as_shading()) {
    // A shading is reduced to its flat colour; its geometry does not appear in the trace.
    return "shading(" + rgba(s->flat_colour()) + " opacity " + num(paint.opacity) + ")";
  }
  return "none";
}

void TraceDevice::do_set_soft_mask(const SoftMask* mask) {
  if (!mask) {
    lines_.push_back("softmask none");
    return;
  }
  lines_.push_back(std::string("softmask ") + (mask->kind == SoftMask::Kind::Luminosity ? "luminosity" : "alpha") +
                   " backdrop " + rgba(mask->backdrop) + (mask->transfer ? " transfer" : ""));
  // A separate device has its own layer stack, so an unmatched pop inside the mask disables only
  // that one and the outer trace goes on.
  TraceDevice inner;
  mask->run(inner);
  nested(inner.lines());
}

void TraceDevice::do_set_blend_mode(BlendMode mode) { lines_.push_back(std::string("blend ") + blend_name(mode)); }

void TraceDevice::do_draw_path(const Path& path, const content::Matrix& transform, const Paint& paint,
                               const DrawMode& mode) {
  std::string line;
  if (const Fill* fill = std::get_if<Fill>(&mode)) {
    line = std::string("fill ") + (fill->rule == FillRule::NonZero ? "nonzero " : "evenodd ");
  } else {
    const StrokeStyle& s = std::get<Stroke>(mode).style;
    // The width is the one in the style, not scaled by transform, though the points are
    // transformed. Cap and join appear as enum numbers, so renumbering those enums changes the
    // text.
    line = "stroke w " + num(s.width) + " cap " + std::to_string(static_cast<int>(s.cap)) + " join " +
           std::to_string(static_cast<int>(s.join));
    if (!s.dash.empty()) {
      line += " dash";
      for (const float d : s.dash) line += " " + num(d);
      line += " phase " + num(s.dash_phase);
    }
    line += " ";
  }
  lines_.push_back(line + describe(paint) + " " + path_text(path, transform));
  if (const TilingPattern* t = paint.as_tiling()) {
    TraceDevice cell;
    // The cell is recorded once, however many tiles the shape covers, and under the pattern's own
    // matrix instead of the path's transform.
    t->run(cell, t->matrix);
    nested(cell.lines());
  }
}

void TraceDevice::do_push_clip_path(const Path& path, FillRule rule) {
  lines_.push_back(std::string("clip ") + (rule == FillRule::NonZero ? "nonzero " : "evenodd ") +
                   path_text(path, content::Matrix::identity()));
}

void TraceDevice::do_pop_clip_path() { lines_.push_back("popclip"); }

void TraceDevice::do_push_transparency_group(float opacity, const SoftMask* mask, BlendMode mode, GroupKind kind) {
  // The mask is only noted as present; unlike in do_set_soft_mask, its content is not run.
  lines_.push_back("group opacity " + num(opacity) + " blend " + blend_name(mode) + (mask ? " masked" : "") +
                   (kind.isolated ? " isolated" : "") + (kind.knockout ? " knockout" : ""));
}

void TraceDevice::do_pop_transparency_group() { lines_.push_back("popgroup"); }

void TraceDevice::do_draw_glyph(const Glyph& glyph, const content::Matrix& transform,
                                const content::Matrix& glyph_transform, const Paint& paint, const GlyphMode& mode) {
  const content::Matrix m = glyph_transform.multiply(transform);
  // The position is where the glyph's origin lands after both matrices.
  const auto [x, y] = m.apply(0, 0);
  const char* how = mode.kind == GlyphMode::Kind::Fill     ? "fill"
                    : mode.kind == GlyphMode::Kind::Stroke ? "stroke"
                                                           : "invisible";
  // The size is the length of the transformed vertical unit, times 1000 except for Type3: a
  // vertical scale of 0.012 gives size 12 for an outline glyph, while Type3 needs a scale of 12
  // for the same figure.
  std::string line = std::string("glyph ") + how + (glyph.kind == Glyph::Kind::Type3 ? " type3" : "") + " code " +
                     std::to_string(glyph.glyph_id) + " at " + num(x) + " " + num(y) + " size " +
                     num(std::hypot(m.c, m.d) * (glyph.kind == Glyph::Kind::Type3 ? 1 : 1000));
  if (const auto text = glyph.unicode()) line += " text \"" + *text + "\"";
  line += " " + describe(paint);
  lines_.push_back(line);
  // An invisible Type3 glyph keeps its line, but its program is not run.
  if (glyph.kind == Glyph::Kind::Type3 && mode.kind != GlyphMode::Kind::Invisible) {
    TraceDevice program;
    glyph.run(program, transform, glyph_transform);
    nested(program.lines());
  }
}

void TraceDevice::do_draw_image(const Image& image, const content::Matrix& transform) {
  // The two corners are opposite ones in pixel space, (0, height) and (width, 0). A 20x10 image
  // under the identity reads "from 0 10 to 20 0".
  const auto [x0, y0] = transform.apply(0, image.height);
  const auto [x1, y1] = transform.apply(image.width, 0);
  std::string line = "image " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                     (image.is_mask ? " mask" : " components " + std::to_string(image.components)) + " bpc " +
                     std::to_string(image.bits_per_component) + " from " + num(x0) + " " + num(y0) + " to " + num(x1) +
                     " " + num(y1);
  // Alpha and paint are written only when they matter, so a plain opaque image has neither.
  if (image.alpha < 1) line += " alpha " + num(image.alpha);
  if (image.paint) line += " " + describe(*image.paint);
  lines_.push_back(line);
}

void TraceDevice::do_begin_marked_content(std::string_view tag, const cos::Dictionary*) {
  lines_.push_back("begin " + std::string(tag));
}

void TraceDevice::do_end_marked_content() { lines_.push_back("end"); }

}  // namespace vl::interp
