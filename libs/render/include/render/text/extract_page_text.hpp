// render::text::extract_page_text: the text of one page, annotation
// appearances included, in reading order. Runs the content interpreter over
// the page with a device that only records glyphs, groups them by writing
// direction (four axis orientations, oblique text, text set along a curve),
// lays each group out and merges the groups into one reading order.
//
// With VELLARIN_TEXT_DEBUG set (any value) every glyph is also written to
// standard error, one line each.
//
// Thread-safety: runs on the calling thread; the document is only read;
// the cache belongs to the calling thread. Fonts load no glyph program for
// it (interp::Settings::glyph_outlines).
#pragma once

#include <cstddef>
#include <optional>

#include "interp/cache.hpp"
#include "interp/document.hpp"
#include "interp/settings.hpp"
#include "render/text/page_text.hpp"
#include "render/text/text_order.hpp"

namespace vl::render::text {

// None when the index names no page; a page without text gives an empty
// page text.
std::optional<PageText> extract_page_text(const interp::Document& document, std::size_t page_index,
                                          const interp::Settings& settings, interp::Cache& cache,
                                          TextOrder order = TextOrder::Reading);

}  // namespace vl::render::text
