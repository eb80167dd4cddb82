// text_extract and text_find: page text read through the session's text
// index.
#include <algorithm>
#include <numeric>

#include "automation/args.hpp"
#include "automation/limits.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

// The order is x0, y0, x1, y1, the same order in which text_extract reads its rect argument.
Json rect_json(const render::Rect& rect) {
  return Json::array({static_cast<double>(rect.x0), static_cast<double>(rect.y0), static_cast<double>(rect.x1),
                      static_cast<double>(rect.y1)});
}

}  // namespace

JsonResult text_extract(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const engine::DocumentId id = document->id();
  // This read only tells whether pages was given; doc_pages then turns the argument into page
  // indexes. Without it, iota fills in the whole document, so 3 pages give 0, 1, 2.
  VL_TRY(const auto listed, args::opt_int_list(args, "pages"));
  std::vector<std::size_t> pages;
  if (listed) {
    VL_TRY(pages, session.doc_pages(args, "pages"));
  } else {
    pages.resize(document->view().pages.size());
    std::iota(pages.begin(), pages.end(), std::size_t{0});
  }
  VL_TRY(const auto rect, args::opt_list(args, "rect", 4));
  // texts[i] belongs to pages[i], even when a page is listed twice.
  VL_TRY(const std::vector<SharedPageText> texts, session.find_text(id, pages));
  Json out = Json::array();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const render::text::PageText& text = *texts[i];
    std::string content;
    // With a rect, only the glyphs it selects are turned into text; the same rect applies to every
    // page asked for.
    if (rect) {
      const auto corner = [&](std::size_t k) { return static_cast<float>((*rect)[k]); };
      content = render::text::extract_text(text, text.glyphs_in_rect(corner(0), corner(1), corner(2), corner(3)));
    } else {
      content = text.text();
    }
    out.push_back(Json{{"page", pages[i] + 1}, {"text", std::move(content)}});
  }
  return Json{{"pages", std::move(out)}};
}

// All pages are read before the search starts, so one unreadable page fails the call even if
// earlier pages would have filled the limit.
JsonResult text_find(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const engine::DocumentId id = document->id();
  std::vector<std::size_t> pages(document->view().pages.size());
  std::iota(pages.begin(), pages.end(), std::size_t{0});
  VL_TRY(const std::string_view query, args::req_str(args, "query"));
  VL_TRY(const auto limit_arg, args::opt_int(args, "limit"));
  // The schema's minimum holds here too: 0 matches is no search.
  if (limit_arg && *limit_arg < 1) return base::err(ToolError::invalid_argument("limit must be at least 1"));
  // The check above matters for this cast: a negative limit would wrap to a huge one.
  const auto limit = static_cast<std::size_t>(limit_arg.value_or(kDefaultFindLimit));
  VL_TRY(const std::vector<SharedPageText> texts, session.find_text(id, pages));
  Json matches = Json::array();
  // The limit is tested twice, here to skip the remaining pages and below to stop within a page.
  // With limit 3, two hits on page 1 and four on page 2, one hit is taken from page 2.
  for (std::size_t i = 0; i < pages.size() && matches.size() < limit; ++i) {
    for (const render::text::GlyphRange& hit : texts[i]->find_plain(query)) {
      if (matches.size() >= limit) break;
      Json rects = Json::array();
      for (const render::Rect& rect : texts[i]->selection_rects(hit.start, hit.end)) rects.push_back(rect_json(rect));
      matches.push_back(Json{
          {"page", pages[i] + 1}, {"rects", std::move(rects)}, {"text", texts[i]->text_range(hit.start, hit.end)}});
    }
  }
  // The size is taken before matches is moved into the result, since a moved-from value no longer
  // holds the list. It counts the matches returned, so it never exceeds limit.
  const std::size_t count = matches.size();
  // The warnings key is created by the first push_back below, so it is absent when there are none.
  // The warnings must be fetched after find_text, which records them.
  Json out{{"count", count}, {"matches", std::move(matches)}, {"query", query}};
  // Pages whose text could not be read whole may hold matches not counted.
  for (const std::string& warning : session.text_warnings(id, pages)) out["warnings"].push_back(warning);
  return out;
}

}  // namespace vl::automation
