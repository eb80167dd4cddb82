// The link tools: a document's links listed, one added, changed or
// deleted, links made from the web addresses in the pages' text, all
// removed. A link is named by its page and its 1-based place among that
// page's links; the engine's edits take its position in the page's Annots,
// so the place is mapped to the position first.
#include <algorithm>

#include "annot/links.hpp"
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/overloaded.hpp"
#include "conventions.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

namespace links = annot::links;

// The border widths a link may have.
constexpr double kMinLinkWidth = 1;
// A width outside the two limits is clamped: 0.2 becomes 1 and 10 becomes 3.
constexpr double kMaxLinkWidth = 3;

// Returns its own copies, in the order list_links gives them. A document that cannot be parsed
// yields an empty list and no error, so the tools then act as if it had no links.
std::vector<links::LinkInfo> links_of(const Session& session, const engine::Document& document) {
  auto parsed = session.engine().parsed_document(document.id());
  return parsed.ok() ? links::list_links(**parsed) : std::vector<links::LinkInfo>();
}

// An absent rect is a success with an empty optional, so the caller decides: link_add refuses it
// and link_edit keeps the old place. The numbers arrive in displayed-page coordinates and leave as
// a PDF rectangle, which is why the page's geometry is needed.
ToolRead<std::optional<annot::Rect>> rect_arg(const Json& args, const render::inspect::PageGeometry& page) {
  const Json* value = args::get(args, "rect");
  if (value == nullptr) return std::optional<annot::Rect>();
  std::vector<double> numbers;
  // A value that is not an array leaves the list empty and so fails the count check below with the
  // same message.
  if (value->is_array()) {
    for (const Json& item : *value) {
      if (item.is_number()) numbers.push_back(item.get<double>());
    }
  }
  if (numbers.size() != 4) return base::err(ToolError::invalid_argument("rect must be 4 numbers"));
  const conventions::Rect r = conventions::to_pdf_rect(page, {numbers[0], numbers[1], numbers[2], numbers[3]});
  return std::optional<annot::Rect>(annot::Rect{r[0], r[1], r[2], r[3]});
}

// As with rect_arg, giving neither argument is a success with an empty optional. Giving both is
// refused, since a link has one target.
ToolRead<std::optional<links::LinkTarget>> target_arg(const Json& args, const engine::Document& document) {
  VL_TRY(const std::optional<std::string_view> url, args::opt_str(args, "url"));
  VL_TRY(const std::optional<std::int64_t> to_page, args::opt_int(args, "to_page"));
  if (url && to_page) return base::err(ToolError::invalid_argument("pass url or to_page, not both"));
  if (url) return std::optional<links::LinkTarget>(links::LinkTarget{links::LinkTarget::Uri{std::string(*url)}});
  if (!to_page) return std::optional<links::LinkTarget>();
  const std::size_t count = document.view().pages.size();
  // The test for less than 1 comes first, so a negative number never reaches the cast, where it
  // would turn into a huge one. With 10 pages, 10 is accepted and stored as index 9, while 0 and
  // 11 are refused.
  if (*to_page < 1 || static_cast<std::uint64_t>(*to_page) > count) {
    return base::err(ToolError::invalid_argument("to_page must be 1–" + std::to_string(count)));
  }
  return std::optional<links::LinkTarget>(
      links::LinkTarget{links::LinkTarget::Page{static_cast<std::size_t>(*to_page - 1)}});
}

// Takes the starting style by value and overwrites just what the arguments name. link_add starts
// from the default style and link_edit from the link's own, so settings that are not mentioned
// survive an edit.
ToolRead<links::LinkStyle> look_arg(const Json& args, links::LinkStyle look) {
  VL_TRY(const std::optional<bool> visible, args::opt_bool(args, "visible"));
  if (visible) look.border = *visible;
  VL_TRY(const std::optional<std::string_view> colour, args::opt_str(args, "color"));
  if (colour) {
    VL_TRY(const auto c, conventions::parse_color(*colour));
    look.color = {c[0], c[1], c[2]};
  }
  VL_TRY(const std::optional<double> width, args::opt_f64(args, "width"));
  // Clamped only when given: a link that already has a width outside the limits keeps it while
  // other settings change.
  if (width) look.width = std::clamp(*width, kMinLinkWidth, kMaxLinkWidth);
  VL_TRY(const std::optional<std::string_view> highlight, args::opt_str(args, "highlight"));
  if (highlight) {
    constexpr std::pair<std::string_view, links::LinkHighlight> kHighlights[] = {
        {"none", links::LinkHighlight::None},
        {"invert", links::LinkHighlight::Invert},
        {"outline", links::LinkHighlight::Outline},
        {"inset", links::LinkHighlight::Inset},
    };
    const auto* found = std::find_if(std::begin(kHighlights), std::end(kHighlights),
                                     [&](const auto& h) { return h.first == *highlight; });
    if (found == std::end(kHighlights)) {
      return base::err(ToolError::invalid_argument("unknown highlight " + std::string(*highlight)));
    }
    look.highlight = found->second;
  }
  return look;
}

// The link at the page's 1-based place "index" among its links.
struct FoundLink {
  const engine::Document* document = nullptr;
  std::size_t page = 0;
  // A copy, so it outlives the list it was found in. Its index is the position in the page's
  // Annots that the engine's edits take, not the place the caller passed.
  links::LinkInfo link;
};

// Maps a page and a place to a link. If a page's Annots hold a note at 0 and links at 1 and 3,
// place 2 finds the link whose own index is 3. Places shift when links are added or removed, so
// one taken from an earlier listing may no longer fit.
ToolRead<FoundLink> find_link(const Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  VL_TRY(const std::int64_t index, args::req_int(args, "index"));
  std::int64_t place = 0;
  for (links::LinkInfo& link : links_of(session, *document)) {
    // The page test has to come first: place is raised only for links of this page. It is at least
    // 1 when compared, so an index of 0 or less finds nothing and ends in the error below.
    if (link.page == page && ++place == index) return FoundLink{document, page, std::move(link)};
  }
  return base::err(ToolError::msg("page " + std::to_string(page + 1) + " has no link " + std::to_string(index) +
                                  " (see link_list)"));
}

// Gives an object with one key that names the kind of target. link_list adds the other entries to
// the same object, so their keys must not clash with these; that is why the target page is
// "to_page" and the link's own page is "page".
Json target_json(const links::LinkTarget& target) {
  return std::visit(base::Overloaded{
                        [](const links::LinkTarget::Page& p) {
                          return Json{{"to_page", p.index + 1}};
                        },
                        [](const links::LinkTarget::Uri& u) {
                          return Json{{"url", u.text}};
                        },
                        [](const links::LinkTarget::Other& o) {
                          return Json{{"other", o.description}};
                        },
                    },
                    target.value);
}

}  // namespace

// Numbers the links the way find_link counts them, so a listed page and index can be passed
// straight to link_edit or link_delete.
JsonResult link_list(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const auto& pages = document->view().pages;
  Json records = Json::array();
  std::size_t page = 0;
  std::size_t place = 0;
  for (const links::LinkInfo& link : links_of(session, *document)) {
    // The count starts again whenever the page changes: links on page indices 0, 0 and 2 get
    // places 1, 2 and 1. This matches find_link as long as the links of one page come one after
    // another. Starting from place 0 makes the first link 1 on whichever page it lies.
    place = link.page == page ? place + 1 : 1;
    page = link.page;
    const conventions::Rect pdf{link.rect.x0, link.rect.y0, link.rect.x1, link.rect.y1};
    // A link whose page has no geometry is still listed, with its rectangle left in PDF
    // coordinates.
    const conventions::Rect r = page < pages.size() ? conventions::from_pdf_rect(pages[page], pdf) : pdf;
    Json record = target_json(link.target);
    record["page"] = page + 1;
    record["index"] = place;
    record["rect"] = Json::array({r[0], r[1], r[2], r[3]});
    record["visible"] = link.style.border;
    records.push_back(std::move(record));
  }
  // Counted before the records are moved into the answer.
  const std::size_t count = records.size();
  return Json{{"count", count}, {"links", std::move(records)}};
}

// Both a rect and a target are required here, though the readers treat them as optional.
// Everything is checked before the edit is applied, so a refused call leaves no undo step.
JsonResult link_add(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  VL_TRY(const std::optional<annot::Rect> rect, rect_arg(args, document->view().pages[page]));
  if (!rect) return base::err(ToolError::invalid_argument("link_add needs rect"));
  VL_TRY(std::optional<links::LinkTarget> target, target_arg(args, *document));
  if (!target) return base::err(ToolError::invalid_argument("pass url or to_page"));
  VL_TRY(const links::LinkStyle look, look_arg(args, links::LinkStyle{}));
  return session.apply_edit(args, engine::AddLink{std::move(*target), look, page, *rect});
}

// Passes on just what is to change: an empty rect, target or look tells the engine's edit that
// nothing was given for it.
JsonResult link_edit(Session& session, const Json& args) {
  VL_TRY(const FoundLink found, find_link(session, args));
  VL_TRY(const std::optional<annot::Rect> rect, rect_arg(args, found.document->view().pages[found.page]));
  VL_TRY(std::optional<links::LinkTarget> target, target_arg(args, *found.document));
  VL_TRY(const links::LinkStyle look, look_arg(args, found.link.style));
  std::optional<links::LinkStyle> changed_look;
  // Compared with the present style, so naming the colour a link already has is no change. A rect
  // or a target counts as a change whenever it is given, without such a comparison.
  if (look != found.link.style) changed_look = look;
  // An edit that changes nothing would still be an undo step.
  if (!rect && !target && !changed_look) {
    return base::err(
        ToolError::invalid_argument("nothing to change: pass rect, url, to_page, visible, color, width or highlight"));
  }
  // Uses the link's position in Annots. Passing the caller's place instead could hit another
  // annotation of the page.
  return session.apply_edit(args,
                            engine::EditLink{rect, std::move(target), changed_look, found.page, found.link.index});
}

JsonResult link_delete(Session& session, const Json& args) {
  VL_TRY(const FoundLink found, find_link(session, args));
  return session.apply_edit(args, engine::DeleteLink{found.page, found.link.index});
}

// Turns all the addresses found into links with the default style in a single edit, so one undo
// takes them all back. Finding none is an error and not an empty success, unlike links_remove.
JsonResult links_from_urls(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  std::vector<engine::LinkCandidate> found = session.engine().find_unlinked_web_addresses(document->id());
  if (found.empty()) {
    return base::err(ToolError::invalid_argument("no unlinked web addresses were found in the text"));
  }
  Json created = Json::array();
  // The addresses are copied out first, because the edit below takes over the list of candidates.
  for (const engine::LinkCandidate& candidate : found) created.push_back(candidate.address);
  VL_TRY(Json summary, session.apply_edit(args, engine::CreateLinks{std::move(found), links::LinkStyle{}}));
  summary["created"] = std::move(created);
  return summary;
}

// Safe to repeat: a second call answers with 0 removed and adds no undo step.
JsonResult links_remove(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // Counted before the edit, since afterwards there would be no links left to count.
  const std::size_t count = links_of(session, *document).size();
  // The engine refuses to remove nothing; the answer is then 0 removed,
  // with the document and its history as they were.
  Json summary = document_summary(*document);
  if (count > 0) {
    // The edit's summary replaces the one taken above, so the answer describes the document after
    // the removal.
    VL_TRY(summary, session.apply_edit(args, engine::RemoveAllLinks{}));
  }
  summary["removed"] = count;
  return summary;
}

}  // namespace vl::automation
