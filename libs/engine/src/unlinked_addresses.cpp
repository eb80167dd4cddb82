// Web addresses written as plain text that no link covers yet: the pages'
// extracted text through the link library's detector, each hit mapped back
// to rectangles in page space.
#include <algorithm>
#include <limits>

#include "annot/links.hpp"
#include "base/utf8.hpp"
#include "detail/failure.hpp"
#include "detail/page_space.hpp"
#include "detail/text_document.hpp"
#include "engine/engine.hpp"
#include "interp/cache.hpp"
#include "interp/document.hpp"
#include "interp/settings.hpp"
#include "render/text/extract_page_text.hpp"

namespace vl::engine {

namespace {

constexpr std::size_t kNoGlyph = std::numeric_limits<std::size_t>::max();

// The page's characters as the text reads (a line feed before a new line,
// a space for a word space), each with the glyph it comes from.
struct PageChars {
  std::u32string chars;
  std::vector<std::size_t> glyphs;
};

PageChars chars_of(const render::text::PageText& text) {
  PageChars page;
  for (std::size_t g = 0; g < text.size(); ++g) {
    if (g > 0 && text.lines()[g] != text.lines()[g - 1]) {
      page.chars += U'\n';
      page.glyphs.push_back(kNoGlyph);
    } else if (text.space_before()[g]) {
      page.chars += U' ';
      page.glyphs.push_back(kNoGlyph);
    }
    for (const char32_t c : base::utf8::decode(text.glyphs()[g].text)) {
      page.chars += c;
      page.glyphs.push_back(g);
    }
  }
  return page;
}

// An existing link: its page and rectangle in page space.
struct LinkArea {
  std::size_t page = 0;
  annot::Rect rect;
};

// Every link annotation: as the link library reads them from the parsed
// document, else as the view lists them.
std::vector<LinkArea> link_areas(const Document& session) {
  std::vector<LinkArea> areas;
  if (const ParsedDocument* parsed = session.parsed()) {
    for (const annot::links::LinkInfo& link : annot::links::list_links(parsed->document)) {
      areas.push_back({link.page, link.rect});
    }
  } else {
    for (const render::inspect::LinkInfo& link : session.view().links) {
      areas.push_back({link.page, {link.rect.x0, link.rect.y0, link.rect.x1, link.rect.y1}});
    }
  }
  return areas;
}

// Rectangles that only touch do not overlap.
bool overlaps(const annot::Rect& a, const annot::Rect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool linked(const annot::Rect& rect, std::size_t page, const std::vector<LinkArea>& links) {
  return std::any_of(links.begin(), links.end(),
                     [&](const LinkArea& link) { return link.page == page && overlaps(rect, link.rect); });
}

std::vector<LinkCandidate> page_candidates(const interp::Document& document, std::size_t page_index,
                                           const std::vector<LinkArea>& links) {
  interp::Cache cache;
  const std::optional<render::text::PageText> text =
      render::text::extract_page_text(document, page_index, interp::Settings{}, cache);
  const interp::Page* page = document.page(page_index);
  const std::optional<content::Matrix> to_page = page ? page->initial_transform().invert() : std::nullopt;
  if (!text || text->empty() || !to_page) return {};
  const PageChars chars = chars_of(*text);
  std::vector<LinkCandidate> found;
  for (const annot::links::WebAddress& hit : annot::links::find_web_addresses(chars.chars)) {
    std::size_t first = kNoGlyph;
    std::size_t last = 0;
    for (std::size_t c = hit.start; c < hit.end; ++c) {
      if (chars.glyphs[c] == kNoGlyph) continue;
      first = std::min(first, chars.glyphs[c]);
      last = std::max(last, chars.glyphs[c]);
    }
    if (first == kNoGlyph) continue;
    LinkCandidate candidate{{}, page_index, hit.address};
    for (const render::text::Rect& box : text->selection_rects(first, last + 1)) {
      candidate.rects.push_back(detail::to_page_space(box, *to_page));
    }
    const bool covered = std::any_of(candidate.rects.begin(), candidate.rects.end(),
                                     [&](const annot::Rect& r) { return linked(r, page_index, links); });
    if (!candidate.rects.empty() && !covered) found.push_back(std::move(candidate));
  }
  return found;
}

}  // namespace

std::vector<LinkCandidate> Engine::find_unlinked_web_addresses(DocumentId id) const {
  const Document* session = document(id);
  if (session == nullptr) return {};
  const std::shared_ptr<const interp::Document> document = detail::text_document(*session);
  if (!document) return {};
  const std::vector<LinkArea> links = link_areas(*session);
  std::vector<LinkCandidate> candidates;
  const std::size_t pages = std::min(document->page_count(), session->view().pages.size());
  for (std::size_t p = 0; p < pages; ++p) {
    // A page whose text cannot be read offers nothing; the others still do.
    auto found = detail::capture_failure([&] { return page_candidates(*document, p, links); });
    if (!found.ok()) continue;
    for (LinkCandidate& candidate : found.value()) candidates.push_back(std::move(candidate));
  }
  return candidates;
}

}  // namespace vl::engine
