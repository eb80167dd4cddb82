/*
 * Finds which links and comments lie under the pointer, and converts rectangles between PDF, page
 * and screen space for that. Hit tests map the PDF rectangle to the screen through
 * pdf_rect_to_screen and compare it with the pointer there. hover_feedback gathers the tip, the
 * hand cursor and the link to follow into an outcome owned by the caller, which may pass the same
 * one for several pages.
 */
#include "desktop/canvas/page_overlays.hpp"

#include <algorithm>

#include "desktop/i18n.hpp"

namespace vl::desktop::canvas {
namespace {

namespace inspect = render::inspect;

const inspect::PageGeometry* geometry_of(const inspect::OpenedDocument& document, std::uint64_t page) {
  return page < document.pages.size() ? &document.pages[page] : nullptr;
}

}  // namespace

Rect pdf_rect_to_screen(const PagePlacement& placement, const inspect::PageGeometry& geometry,
                        const render::Rect& rect) {
  // page_to_pixel answers in pixels while unit_to_screen wants fractions of the page, hence the
  // division; the floor of 1 avoids dividing by zero.
  const double w = std::max(geometry.width, 1.0f), h = std::max(geometry.height, 1.0f);
  Rect out{0, 0, 0, 0};
  bool first = true;
  for (const auto& [x, y] : {std::pair{rect.x0, rect.y0}, std::pair{rect.x1, rect.y0}, std::pair{rect.x0, rect.y1},
                             std::pair{rect.x1, rect.y1}}) {
    const auto [a, b] = geometry.page_to_pixel(x, y);
    const auto [sx, sy] = placement.unit_to_screen(static_cast<float>(a / w), static_cast<float>(b / h));
    // The first corner seeds the box; merging it with the zeros instead would stretch the box to
    // the screen origin. Taking all four corners keeps the result ordered even when the page is
    // turned.
    out = first ? Rect{sx, sy, sx, sy}
                : Rect{std::min(out[0], sx), std::min(out[1], sy), std::max(out[2], sx), std::max(out[3], sy)};
    first = false;
  }
  return out;
}

render::Rect page_units_to_pdf(const inspect::PageGeometry& geometry, const render::Rect& r) {
  render::Rect out{};
  bool first = true;
  for (const auto& [u, v] :
       {std::pair{r.x0, r.y0}, std::pair{r.x1, r.y0}, std::pair{r.x0, r.y1}, std::pair{r.x1, r.y1}}) {
    // The corners are already in page units, so no scaling by page width or height is needed
    // before the conversion.
    const auto [x, y] = geometry.pixel_to_page(u, v);
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    out = first ? render::Rect{fx, fy, fx, fy}
                : render::Rect{std::min(out.x0, fx), std::min(out.y0, fy), std::max(out.x1, fx), std::max(out.y1, fy)};
    first = false;
  }
  return out;
}

std::string link_tip(const inspect::LinkAction& action, const inspect::OpenedDocument& document) {
  if (const auto* go = std::get_if<inspect::link::GoTo>(&action)) {
    const std::size_t page = go->destination.page;
    // A destination beyond the page list still gets a tip, with a question mark for the label.
    const std::string label = page < document.pages.size() ? document.pages[page].label : "?";
    return i18n::fill(i18n::tr("Go to page {p}"), {{"p", label}});
  }
  if (const auto* uri = std::get_if<inspect::link::Uri>(&action)) return uri->uri;
  if (std::holds_alternative<inspect::link::SetLayerState>(action)) {
    return std::string(i18n::tr("Set layer visibility"));
  }
  // The tests above must cover every alternative but Other, since std::get throws on a mismatch.
  return i18n::fill(i18n::tr("{s} action"), {{"s", std::get<inspect::link::Other>(action).name}});
}

std::optional<std::uint8_t> jump_flash_alpha(double elapsed) {
  // Written as a negation so that NaN ends the flash too.
  if (!(elapsed < kJumpFlashSeconds)) return std::nullopt;
  const double alpha = (kJumpFlashSeconds - elapsed) / kJumpFlashSeconds * 255;
  // Fades linearly, so halfway through 127.5 is cut to 127. A negative elapsed would exceed 255,
  // and the clamp keeps the cast in range.
  return static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 255.0));
}

const inspect::AnnotationInfo* comment_at(const inspect::OpenedDocument& document, std::uint64_t page,
                                          const PagePlacement& placement, std::array<float, 2> point) {
  const inspect::PageGeometry* geometry = geometry_of(document, page);
  if (!geometry) return nullptr;
  for (const inspect::AnnotationInfo& comment : document.annotations) {
    // Replies are skipped, leaving the comment that starts the thread. On overlap the first in
    // document order wins, and the returned pointer refers into document.annotations.
    if (comment.page == page && !comment.in_reply_to &&
        holds(pdf_rect_to_screen(placement, *geometry, comment.rect), point)) {
      return &comment;
    }
  }
  return nullptr;
}

bool over_link(const inspect::OpenedDocument& document, std::uint64_t page, const PagePlacement& placement,
               std::array<float, 2> point) {
  const inspect::PageGeometry* geometry = geometry_of(document, page);
  if (!geometry) return false;
  return std::any_of(document.links.begin(), document.links.end(), [&](const inspect::LinkInfo& link) {
    return link.page == page && holds(pdf_rect_to_screen(placement, *geometry, link.rect), point);
  });
}

void hover_feedback(HoverOutcome& outcome, const inspect::OpenedDocument& document, const PagePlacement& placement,
                    const HoverInput& in) {
  const inspect::PageGeometry* geometry = geometry_of(document, in.page);
  if (!geometry || !in.hover) return;
  const std::array<float, 2> point = *in.hover;
  if (!in.fill_sign_tool) {
    for (const inspect::LinkInfo& link : document.links) {
      // The loop doesn't stop at a hit, so among overlapping links the last one sets both the tip
      // and the link followed.
      if (link.page != in.page || !holds(pdf_rect_to_screen(placement, *geometry, link.rect), point)) continue;
      outcome.pointing_hand = true;
      outcome.tip = HoverTip{link_tip(link.action, document), point};
      // An active quick tool or a consumed page blocks following the link, but the tip and hand
      // still show.
      if (in.clicked && !in.quick_tool_active && !in.consumed) outcome.follow = link.action;
    }
  }
  if (in.comments_blocked) return;
  // A link's tip takes precedence over a comment's, including one left in outcome by an earlier
  // call.
  if (outcome.tip) return;
  if (const inspect::AnnotationInfo* comment = comment_at(document, in.page, placement, point)) {
    // The heading is the author, or the subtype when there is none; contents that aren't empty
    // follow on a new line.
    std::string text = comment->author ? *comment->author : comment->subtype;
    if (comment->contents && !comment->contents->empty()) text += "\n" + *comment->contents;
    outcome.tip = HoverTip{std::move(text), point};
  }
}

}  // namespace vl::desktop::canvas
