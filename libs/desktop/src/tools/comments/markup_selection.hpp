// A finished text selection made into a text-markup comment (highlight,
// underline, strikethrough or squiggly) over the selected text.
#pragma once

#include <optional>
#include <string>

#include "annot/create.hpp"
#include "annot/kind.hpp"
#include "annot/style.hpp"
#include "desktop/canvas/text_selection.hpp"
#include "render/inspect/page_geometry.hpp"
#include "render/text/page_text.hpp"

namespace vl::desktop::canvas {

// One quadrilateral per highlighted line run, in the page's PDF space;
// none when the selection covers no text.
std::optional<annot::NewAnnotation> markup_comment(const TextSelection& selection, const render::text::PageText& text,
                                                   const render::inspect::PageGeometry& geometry,
                                                   annot::TextMarkupKind kind, const annot::AnnotStyle& style,
                                                   std::string author);

}  // namespace vl::desktop::canvas
