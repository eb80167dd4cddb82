/*
 * Fills in the glyph objects handed to devices and answers their later calls through the Font.
 * Metrics are computed in the constructors; outlines, Unicode text and Type3 programs are fetched
 * on request, through references that must still be alive then.
 */
#include "text/shown_glyph.hpp"

#include <cmath>

#include "base/read_only_bytes.hpp"
#include "run/painter.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

OutlineGlyph::OutlineGlyph(RunState& state, Font& font, std::uint32_t code) : state_(state), font_(font) {
  kind = Kind::Outline;
  font_id = font.id;
  font_object = font.object;
  glyph_id = code;
  vertical = font.vertical;
  // From text space to thousandths: 0.5 becomes 500.
  advance = font.width(state, code) * 1000;
}

std::optional<std::string> OutlineGlyph::unicode() const { return font_.pdf().to_unicode(glyph_id); }

std::shared_ptr<const Path> OutlineGlyph::outline() const { return font_.outline(state_, glyph_id); }

Type3Glyph::Type3Glyph(RunState& state, Font& font, std::uint32_t code, const Resources& caller_resources)
    : state_(state), font_(font), caller_resources_(caller_resources) {
  kind = Kind::Type3;
  font_id = font.id;
  glyph_id = code;
  // Type3 widths are in glyph space: text space through the font matrix.
  const double scale = font.font_matrix.a;
  // With the default matrix, 0.5 / 0.001 gives 500. A zero scale leaves the advance unset here.
  if (scale != 0) advance = font.pdf().char_width(code) / scale;
  const double vertical_scale = std::fabs(font.font_matrix.d);
  // The sign is dropped for flipped matrices, and a scale so tiny that its inverse overflows is
  // ignored.
  if (vertical_scale > 0 && std::isfinite(1 / vertical_scale)) units_per_em = 1 / vertical_scale;
  box = font.glyph_box(state, code);
}

std::optional<std::string> Type3Glyph::unicode() const { return font_.pdf().to_unicode(glyph_id); }

std::shared_ptr<const Path> Type3Glyph::outline() const {
  static const std::shared_ptr<const Path> empty = std::make_shared<const Path>();
  return empty;
}

void Type3Glyph::run(Device& device, const content::Matrix& transform, const content::Matrix& glyph_transform) const {
  NestingGuard guard(state_);
  // A glyph program may itself show Type3 text, so nesting is limited; the guard lives until the
  // run ends.
  if (!guard.ok() || state_.stopped()) return;
  const base::SharedBytes program = font_.glyph_program(state_, glyph_id);
  if (!program) return;
  Painter painter(state_, device, font_.resources.empty() ? caller_resources_ : font_.resources);
  painter.gs().ctm = glyph_transform.multiply(transform);
  painter.run(*program);
}

}  // namespace vl::interp::detail
