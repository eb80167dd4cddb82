/*
 * Turns one frame of pointer or key input over one page into changes to the tool state, and draws
 * that state. A frame goes through link_step, which finishes or continues a drag first, then
 * treats a click, then the start of a drag; link_tool adds the cursor. Finished gestures are left
 * in pending_new and pending_open for the caller to take, while link_keys hands its deletion back
 * directly. Hit testing and painting share pdf_rect_to_screen, so a link is clicked where it is
 * outlined.
 */
#include "link_steps.hpp"

#include <algorithm>
#include <utility>

#include "desktop/canvas/page_overlays.hpp"

namespace vl::desktop::link_ui {
namespace {

constexpr std::array<std::uint8_t, 4> kLinkColour{20, 115, 230, 255};
// Shades scale alpha as well as colour: 0.6 gives (12, 69, 138, 153) and 0.08 gives (2, 9, 18,
// 20).
constexpr double kOutlineShade = 0.6;
constexpr double kBandShade = 0.08;

ImU32 packed(double factor) {
  const std::array<std::uint8_t, 4> c = link_colour(factor);
  return IM_COL32(c[0], c[1], c[2], c[3]);
}

// The toolkit strokes about a path half a pixel inside the rectangle it
// is given: this puts a stroke of that width just outside r.
void outline_outside(ImDrawList& list, const canvas::Rect& r, ImU32 colour, float width) {
  // Width 1 grows the rectangle by 1 and width 2 by 1.5, so the inner edge of either stroke lands
  // on r.
  const float grow = width / 2 + 0.5f;
  list.AddRect(ImVec2(r[0] - grow, r[1] - grow), ImVec2(r[2] + grow, r[3] + grow), colour, 0, 0, width);
}

// Both sides must reach kMinArea, and exactly 4 passes. An inverted rectangle, as left by clipping
// a band that misses the page, has a negative side and fails.
bool big_enough(const canvas::Rect& r) { return r[2] - r[0] >= kMinArea && r[3] - r[1] >= kMinArea; }

}  // namespace

std::array<std::uint8_t, 4> link_colour(double factor) {
  std::array<std::uint8_t, 4> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Adding 0.5 before the cast rounds to nearest. The factor must stay within 0 to 1, since 255
    // leaves no room above it in a byte.
    out[i] = static_cast<std::uint8_t>(static_cast<double>(kLinkColour[i]) * factor + 0.5);
  }
  return out;
}

canvas::Rect pdf_rect_to_screen(const canvas::PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                                const cos::Rect& area) {
  return canvas::pdf_rect_to_screen(placement, geometry,
                                    {static_cast<float>(area.x0), static_cast<float>(area.y0),
                                     static_cast<float>(area.x1), static_cast<float>(area.y1)});
}

std::optional<std::uint64_t> hit_link(std::span<const annot::links::LinkInfo> links, std::uint64_t page,
                                      const canvas::PagePlacement& placement,
                                      const render::inspect::PageGeometry& geometry, std::array<float, 2> point) {
  for (const annot::links::LinkInfo& link : links) {
    if (link.page != page) continue;
    const canvas::Rect r = pdf_rect_to_screen(placement, geometry, link.rect);
    if (canvas::holds({r[0] - kHitMargin, r[1] - kHitMargin, r[2] + kHitMargin, r[3] + kHitMargin}, point)) {
      // The result is the link's place in Annots, not its position in the span, so it can go
      // straight into a LinkRef.
      return link.index;
    }
  }
  return std::nullopt;
}

LinkStep link_step(LinkToolState& state, const canvas::PageInput& input, const canvas::PagePlacement& placement,
                   std::uint64_t page, const render::inspect::PageGeometry& geometry,
                   std::span<const annot::links::LinkInfo> links) {
  const canvas::Rect& rect = placement.rect;
  // The drag comes before the test for a pointer over the page, so it goes on and can end while
  // the pointer is outside.
  if (state.drag && state.drag->page == page) {
    if (!input.drag_stopped && input.held) return {true, canvas::PageCursor::Crosshair};
    // Taking the drag out of the state ends it even when the rectangle turns out too small. With
    // no pointer the band shrinks to its start point and is dropped.
    const std::array<float, 2> start = std::exchange(state.drag, std::nullopt)->start;
    const canvas::Rect band = canvas::span_of(start, input.pointer.value_or(start));
    // The band is clipped to the page before its size is tested: with a right edge at 600, a drag
    // from 590 to 650 counts as 10 wide.
    const canvas::Rect s{std::max(band[0], rect[0]), std::max(band[1], rect[1]), std::min(band[2], rect[2]),
                         std::min(band[3], rect[3])};
    if (big_enough(s)) state.pending_new = NewLink{page, canvas::screen_rect_to_pdf(placement, geometry, s)};
    return {true, canvas::PageCursor::Crosshair};
  }
  if (!input.pointer || !canvas::holds(rect, *input.pointer)) return {};
  const std::optional<std::uint64_t> hit = hit_link(links, page, placement, geometry, *input.pointer);
  const LinkStep used{true, hit ? canvas::PageCursor::PointingHand : canvas::PageCursor::Crosshair};
  if (input.clicked) {
    const std::optional<LastClick>& last = state.last_click;
    // This must be worked out before the resets below, because last refers to state.last_click
    // itself. Clicks on one link at 10.0 and 10.3 open it; at 10.0 and 10.5 they do not, unless
    // the input reports a double click.
    const bool open = input.double_clicked ||
                      (hit && last && last->link == LinkRef{page, *hit} && input.now - last->time < kOpenSeconds);
    state.last_click.reset();
    state.selected.reset();
    if (hit) {
      state.selected = LinkRef{page, *hit};
      if (open) {
        state.pending_open = state.selected;
      } else {
        // Remembered only when the click did not open the link, so a third quick click starts a
        // new pair.
        state.last_click = LastClick{input.now, {page, *hit}};
      }
    }
    return used;
  }
  if (input.drag_started) {
    // The band starts where the button went down, not where the pointer was once the movement
    // counted as a drag.
    state.drag = LinkDrag{page, input.press_origin};
    return used;
  }
  // Plain hovering sets the cursor but leaves the input unused; a held button claims it.
  return {input.held, used.cursor};
}

bool link_tool(LinkToolState& state, const canvas::PageInput& input, const canvas::PagePlacement& placement,
               std::uint64_t page, const render::inspect::PageGeometry& geometry,
               std::span<const annot::links::LinkInfo> links) {
  const LinkStep step = link_step(state, input, placement, page, geometry, links);
  canvas::show_cursor(step.cursor);
  return step.handled;
}

void paint_links(ImDrawList& list, const LinkToolState& state, std::optional<std::array<float, 2>> pointer,
                 const canvas::PagePlacement& placement, std::uint64_t page,
                 const render::inspect::PageGeometry& geometry, std::span<const annot::links::LinkInfo> links) {
  for (const annot::links::LinkInfo& link : links) {
    if (link.page != page) continue;
    const bool selected = state.selected == LinkRef{page, link.index};
    outline_outside(list, pdf_rect_to_screen(placement, geometry, link.rect), packed(selected ? 1.0 : kOutlineShade),
                    selected ? 2.0f : 1.0f);
  }
  // The band is drawn unclipped, though the link made from it is cut to the page.
  if (state.drag && state.drag->page == page && pointer) {
    const canvas::Rect band = canvas::span_of(state.drag->start, *pointer);
    list.AddRectFilled(ImVec2(band[0], band[1]), ImVec2(band[2], band[3]), packed(kBandShade), 0);
    list.AddRect(ImVec2(band[0], band[1]), ImVec2(band[2], band[3]), packed(1.0), 0, 0, 1);
  }
}

LinkKeys link_keys(LinkToolState& state, bool typing, bool delete_pressed, bool escape_pressed) {
  if (!state.selected || typing) return {};
  if (delete_pressed) {
    // The selection is cleared along with the request, since its index no longer names this link
    // once the deletion is applied.
    const LinkRef link = *std::exchange(state.selected, std::nullopt);
    return {true, engine::DeleteLink{link.page, link.index}};
  }
  if (escape_pressed) {
    state.selected.reset();
    return {true, std::nullopt};
  }
  return {};
}

}  // namespace vl::desktop::link_ui
