/*
 * Turns the selection's highlight rectangles, which are in page pixels, into quads in page space
 * through the geometry, and wraps them in one new text-markup annotation with the given style and
 * author.
 */
#include "markup_selection.hpp"

#include <utility>
#include <vector>

namespace vl::desktop::canvas {

std::optional<annot::NewAnnotation> markup_comment(const TextSelection& selection, const render::text::PageText& text,
                                                   const render::inspect::PageGeometry& geometry,
                                                   annot::TextMarkupKind kind, const annot::AnnotStyle& style,
                                                   std::string author) {
  std::vector<annot::Quad> quads;
  for (const render::Rect& r : selection.highlight_rects(text)) {
    // A rectangle without width or height marks nothing and is skipped; if that leaves no quads,
    // no annotation is made.
    if (r.x1 > r.x0 && r.y1 > r.y0) quads.push_back(geometry.pixel_rect_to_page(r.x0, r.y0, r.x1, r.y1));
  }
  if (quads.empty()) return std::nullopt;
  return annot::NewAnnotation{.style = style,
                              .contents = {},
                              .author = std::move(author),
                              .kind = annot::AnnotKind::TextMarkup{kind, std::move(quads)},
                              .page = selection.page};
}

}  // namespace vl::desktop::canvas
