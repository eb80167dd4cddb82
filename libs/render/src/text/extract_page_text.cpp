#include "render/text/extract_page_text.hpp"

#include "interp/context.hpp"
#include "interp/draw.hpp"
#include "text/page_assembly.hpp"
#include "text/text_collector.hpp"

namespace vl::render::text {

std::optional<PageText> extract_page_text(const interp::Document& document, std::size_t page_index,
                                          const interp::Settings& settings, interp::Cache& cache, TextOrder order) {
  // Held for this reading only: text of every page keeps no page behind.
  const std::shared_ptr<const interp::Page> page = document.page_for_once(page_index);
  if (!page) return std::nullopt;
  const auto width = static_cast<float>(page->width);
  const auto height = static_cast<float>(page->height);
  TextCollector collector;
  // Text needs codes, widths and Unicode, not outlines or colours: fonts
  // load no program (but those that may draw stand-in glyphs, for the
  // page's warning) and colour profiles are not read.
  interp::Settings text_settings = settings;
  text_settings.glyph_outlines = false;
  text_settings.colours = false;
  {
    interp::Context context(document, page->initial_transform(), cos::Rect{0, 0, width, height}, cache,
                            std::move(text_settings));
    interp::draw_page_annotations(*page, context, collector);
  }
  if (order == TextOrder::None) return PageText{};
  if (order == TextOrder::Content) return assemble_content_order(collector.captured());
  return assemble_page_text(collector.captured(), width, height);
}

}  // namespace vl::render::text
