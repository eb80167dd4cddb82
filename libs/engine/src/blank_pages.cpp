// The blank-page scan: a cheap text pass first, so pages with text never
// reach the pixel test; comments and form fields keep a page too.
#include <algorithm>
#include <cmath>

#include "engine/compare_rules.hpp"
#include "engine/comparison.hpp"
#include "engine/engine.hpp"

namespace vl::engine {
namespace {

// One annotation or field is enough, whatever it looks like.
bool carries_marks(const Document& session, std::uint64_t page) {
  const render::inspect::OpenedDocument& view = session.view();
  return std::any_of(view.annotations.begin(), view.annotations.end(),
                     [&](const render::inspect::AnnotationInfo& a) { return a.page == page; }) ||
         std::any_of(view.fields.begin(), view.fields.end(),
                     [&](const render::inspect::FieldInfo& f) { return f.page == page; });
}

bool clean(const render::raster::PageImage& image) { return image.ok() && !image.limited(); }

// Four bytes a pixel; an incomplete last group is not looked at. An empty buffer counts as white,
// which is why is_blank tests for pixels first.
bool all_white(const std::vector<std::uint8_t>& pixels) {
  for (std::size_t at = 0; at + 4 <= pixels.size(); at += 4) {
    if (!compare::is_white_pixel(std::span<const std::uint8_t, 4>(pixels.data() + at, 4))) return false;
  }
  return true;
}

// Doubt means not blank: an unusable page size, a render that failed or was limited, or text that
// wasn't returned. The size check also keeps the scale below from dividing by zero.
bool is_blank(const Document& session, render::raster::Renderer& renderer, std::uint64_t page) {
  if (carries_marks(session, page)) return false;
  const render::inspect::PageGeometry& geometry = session.view().pages[page];
  const double w = geometry.width, h = geometry.height;
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return false;
  const render::raster::PageImage text =
      renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = 1, .text_only = true});
  if (!clean(text) || !text.text || !text.text->empty()) return false;
  // Shrunk to fit 700 by 1000, never enlarged: 1400 by 2000 gives 0.5, while 612 by 792 stays at
  // 1.
  const auto scale = static_cast<float>(std::min({700 / w, 1000 / h, 1.0}));
  const render::raster::PageImage image =
      renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = scale});
  return clean(image) && !image.pixels.empty() && all_white(image.pixels);
}

}  // namespace

base::Result<std::vector<std::uint64_t>, EngineError> find_blank_pages(const Engine& engine, DocumentId id,
                                                                       std::span<const std::uint64_t> pages) {
  // Repeats count towards the limit, as they are removed only at the end.
  if (pages.size() > kMaxBlankScanPages) {
    return base::err(EngineError(EngineError::Message{"Select at most 128 pages per blank-page scan"}));
  }
  std::vector<std::uint64_t> blank;
  // An empty list succeeds before the document is looked up, even for an unknown id.
  if (pages.empty()) return blank;
  const Document* session = engine.document(id);
  if (session == nullptr) return base::err(EngineError(EngineError::NoSuchDocument{}));
  render::raster::Renderer renderer = session->page_renderer();
  for (const std::uint64_t page : pages) {
    // Guards the unchecked index in is_blank. One bad page number ends the scan, and the blanks
    // found so far are not returned.
    if (page >= session->view().pages.size()) {
      return base::err(EngineError(EngineError::Message{"Page is outside this document"}));
    }
    if (is_blank(*session, renderer, page)) blank.push_back(page);
  }
  // unique drops neighbours only, hence the sort: {5, 2, 5} becomes {2, 5}.
  std::sort(blank.begin(), blank.end());
  blank.erase(std::unique(blank.begin(), blank.end()), blank.end());
  return blank;
}

}  // namespace vl::engine
