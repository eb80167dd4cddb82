/*
 * Plays a recorded outline back into a sink and measures its extent. Verbs and coordinates lie in
 * two parallel lists, and replay steps through both, so each verb must have stored exactly the
 * numbers it consumes here.
 */
#include <algorithm>

#include "fonts/glyph_source.hpp"

namespace vl::fonts {

void GlyphPath::replay(OutlineSink& sink) const {
  const double* p = coordinates_.data();
  for (const Verb verb : verbs_) {
    switch (verb) {
      case Verb::Move:
        sink.move_to(p[0], p[1]);
        p += 2;
        break;
      case Verb::Line:
        sink.line_to(p[0], p[1]);
        p += 2;
        break;
      case Verb::Quad:
        sink.quad_to(p[0], p[1], p[2], p[3]);
        p += 4;
        break;
      case Verb::Cubic:
        sink.cubic_to(p[0], p[1], p[2], p[3], p[4], p[5]);
        p += 6;
        break;
      // Close has no coordinates, so p stays.
      case Verb::Close: sink.close(); break;
    }
  }
}

std::array<double, 4> GlyphPath::bounds() const {
  if (coordinates_.empty()) return {0, 0, 0, 0};
  std::array<double, 4> box = {coordinates_[0], coordinates_[1], coordinates_[0], coordinates_[1]};
  // Curve control points count too, so the box may be larger than the drawn curve.
  for (std::size_t i = 0; i + 1 < coordinates_.size(); i += 2) {
    box[0] = std::min(box[0], coordinates_[i]);
    box[1] = std::min(box[1], coordinates_[i + 1]);
    box[2] = std::max(box[2], coordinates_[i]);
    box[3] = std::max(box[3], coordinates_[i + 1]);
  }
  return box;
}

}  // namespace vl::fonts
