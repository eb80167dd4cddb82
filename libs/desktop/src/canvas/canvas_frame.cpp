#include "desktop/canvas/canvas_frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vl::desktop::canvas {
namespace {

// Tolerance of the current-page rule, in points.
constexpr float kCurrentSlack = 0.5f;
// Scrolled this close to the top, a Single page counts as at its top.
constexpr float kEdgeSlack = 15;

bool intersects(const Rect& a, const Rect& b) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }

Rect grown(const Rect& r, float by) { return {r[0] - by, r[1] - by, r[2] + by, r[3] + by}; }

float snap(float value, float pixels_per_point) { return std::round(value * pixels_per_point) / pixels_per_point; }

// The place of the document at the viewport's top in a layout, as the
// scroll request that finds it again in another: the page there and how
// far down it the top lies. None within the top margin, which is the
// same at every zoom.
std::optional<ScrollRequest> place_at_top(const LayoutInput& input, float scroll_y) {
  const std::vector<Rect> rects = layout_pages(input, 0);  // the tops do not depend on the width
  if (input.layout == PageLayout::Single) {
    const Rect& r = rects[input.current_page];
    return ScrollRequest{input.current_page, scroll_y / (r[3] - r[1] + 2 * kTopMargin)};
  }
  std::optional<ScrollRequest> place;
  for (std::uint64_t page = 0; page < rects.size() && rects[page][1] <= scroll_y; ++page) {
    const Rect& r = rects[page];
    place = ScrollRequest{page, std::min((scroll_y - r[1]) / std::max(r[3] - r[1], 1.0f), 1.0f)};
  }
  return place;
}

// Moves the scroll to where the view was asked to go (an anchor kept over
// a zoom, a page to show, a destination) and by the motion since the last
// frame; the asks are used up.
void place_scroll(ViewState& view, const std::vector<Rect>& rects, bool single, float top_offset,
                  float content_height) {
  if (view.anchor && view.anchor->page < rects.size()) {
    const Rect& r = rects[view.anchor->page];
    view.scroll_x = r[0] + view.anchor->u * (r[2] - r[0]) - view.anchor->dx;
    view.scroll_y = r[1] - top_offset + view.anchor->v * (r[3] - r[1]) - view.anchor->dy;
    view.scroll_request.reset();
  } else if (single && view.scroll_request) {
    // The content is the one page with its margins: from its top margin
    // down to its bottom one.
    view.scroll_y = view.scroll_request->fraction * content_height;
  } else if (view.scroll_request && view.scroll_request->page < rects.size()) {
    const Rect& r = rects[view.scroll_request->page];
    view.scroll_y = r[1] + view.scroll_request->fraction * (r[3] - r[1]);
  }
  if (view.destination && view.destination->page < rects.size()) {
    const Rect& r = rects[view.destination->page];
    if (view.destination->x) view.scroll_x = r[0] + *view.destination->x * (r[2] - r[0]) - view.destination->offset[0];
    if (view.destination->y) {
      view.scroll_y = r[1] - top_offset + *view.destination->y * (r[3] - r[1]) - view.destination->offset[1];
    }
  }
  view.anchor.reset();
  view.scroll_request.reset();
  view.destination.reset();
  view.scroll_x += std::exchange(view.scroll_dx, 0.0f);
  view.scroll_y += std::exchange(view.scroll_dy, 0.0f);
}

// Keeps the scroll within the content and, in Single, notes whether the
// page is at an edge and whether the wheel turns pages.
void limit_scroll(ViewState& view, const std::vector<Rect>& rects, bool single, const FramePlan& plan,
                  float viewport_width, float viewport_height) {
  const auto limit = [](float scroll, float content, float viewport) {
    if (!std::isfinite(scroll)) return 0.0f;
    return std::clamp(scroll, 0.0f, std::max(content - viewport, 0.0f));
  };
  view.scroll_x = limit(view.scroll_x, plan.content_width, viewport_width);
  view.scroll_y = limit(view.scroll_y, plan.content_height, viewport_height);
  view.page_edge.reset();
  view.wheel_turns_pages = false;
  if (single) {
    const float page_height = rects[view.current_page][3] - rects[view.current_page][1];
    view.wheel_turns_pages = page_height <= viewport_height + 1 - 2 * kTopMargin;
    view.page_edge = PageEdge{view.current_page, view.scroll_y <= kEdgeSlack,
                              view.scroll_y >= std::max(plan.content_height - viewport_height, 0.0f) - 1};
  }
}

// The images a page in reach wishes: its whole image (a sharper one kept
// for a page too large for one) and, for such a page on screen, the tiles
// of its part in view.
void wish_page(PageDraw& draw, const Rect& screen, const Rect& visible, const PageImages& images, FramePlan& plan) {
  const std::uint64_t page = draw.page;
  draw.whole = whole_image(draw.placement.size.width, draw.placement.size.height, plan.scale);
  RenderWish whole{page, draw.whole.key, draw.whole.scale, std::nullopt};
  const auto cached = images.pages().find(page);
  if (draw.whole.too_large && cached != images.pages().end() && cached->second.key != kStaleKey &&
      zoom_from_key(cached->second.key) >= draw.whole.scale) {
    whole.scale_key = cached->second.key;
    whole.scale = zoom_from_key(cached->second.key);
  }
  plan.wishes.push_back(whole);
  if (draw.whole.too_large && draw.on_screen) {
    const Rect part = {std::max(screen[0], visible[0]), std::max(screen[1], visible[1]),
                       std::min(screen[2], visible[2]), std::min(screen[3], visible[3])};
    Rect unit = {1, 1, 0, 0};
    for (const auto& [cx, cy] : {std::array<float, 2>{part[0], part[1]}, std::array<float, 2>{part[2], part[1]},
                                 std::array<float, 2>{part[0], part[3]}, std::array<float, 2>{part[2], part[3]}}) {
      const auto [u, v] = draw.placement.screen_to_unit(cx, cy);
      unit = {std::min(unit[0], u), std::min(unit[1], v), std::max(unit[2], u), std::max(unit[3], v)};
    }
    draw.tiles = tiles_covering(draw.placement.size.width, draw.placement.size.height, plan.scale, unit);
    for (const TileRect& tile : draw.tiles) plan.wishes.push_back({page, plan.scale_key, plan.scale, tile});
  }
}

// The whole images of the pages just out of reach, nearest the visible
// area first, ahead of the view's motion before those behind it (in Single
// the next and the previous page).
void wish_neighbours(const ViewState& view, std::span<const PageExtent> pages, bool single, const PageImages& images,
                     std::vector<std::uint64_t>& ahead_pages, std::vector<std::uint64_t>& behind_pages,
                     FramePlan& plan) {
  if (single) {
    const std::uint64_t page = view.current_page;
    const std::optional<std::uint64_t> next = page + 1 < pages.size() ? std::optional(page + 1) : std::nullopt;
    const std::optional<std::uint64_t> previous = page > 0 ? std::optional(page - 1) : std::nullopt;
    if (const auto first_page = view.moving_back ? previous : next) ahead_pages.push_back(*first_page);
    if (const auto second_page = view.moving_back ? next : previous) behind_pages.push_back(*second_page);
  }
  if (view.moving_back) std::reverse(ahead_pages.begin(), ahead_pages.end());
  if (!view.moving_back) std::reverse(behind_pages.begin(), behind_pages.end());
  for (const std::vector<std::uint64_t>* list : {&ahead_pages, &behind_pages}) {
    for (const std::uint64_t page : *list) {
      if (images.errors().contains(page)) continue;
      const PageSize size = {std::max(pages[page].width, 1.0f), std::max(pages[page].height, 1.0f)};
      const WholeImage whole = whole_image(size.width, size.height, plan.scale);
      plan.wishes.push_back({page, whole.key, whole.scale, std::nullopt});
    }
  }
}

}  // namespace

std::array<float, 2> PagePlacement::unit_to_screen(float u, float v) const {
  float a = u, b = v;  // shown unit position
  switch (rotation) {
    case 90: a = 1 - v, b = u; break;
    case 180: a = 1 - u, b = 1 - v; break;
    case 270: a = v, b = 1 - u; break;
    default: break;
  }
  return {rect[0] + a * (rect[2] - rect[0]), rect[1] + b * (rect[3] - rect[1])};
}

std::array<float, 2> PagePlacement::screen_to_unit(float x, float y) const {
  const float w = rect[2] - rect[0], h = rect[3] - rect[1];
  const float a = w > 0 ? (x - rect[0]) / w : 0;
  const float b = h > 0 ? (y - rect[1]) / h : 0;
  switch (rotation) {
    case 90: return {b, 1 - a};
    case 180: return {1 - a, 1 - b};
    case 270: return {1 - b, a};
    default: return {a, b};
  }
}

std::array<float, 2> PagePlacement::screen_to_page(float x, float y) const {
  const auto [u, v] = screen_to_unit(x, y);
  return {u * size.width, v * size.height};
}

Rect PagePlacement::rect_to_screen(const Rect& r) const {
  const float w = size.width > 0 ? size.width : 1, h = size.height > 0 ? size.height : 1;
  const auto a = unit_to_screen(r[0] / w, r[1] / h), b = unit_to_screen(r[2] / w, r[3] / h);
  return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
}

FramePlan plan_frame(ViewState& view, std::span<const PageExtent> pages, Rect canvas, float pixels_per_point,
                     const PageImages& images, float left_margin) {
  FramePlan plan;
  const float viewport_width = std::max(canvas[2] - canvas[0], 1.0f);
  const float viewport_height = std::max(canvas[3] - canvas[1], 1.0f);
  if (pages.empty()) {
    view.current_page = 0;
    view.scroll_x = view.scroll_y = 0;
    view.page_edge.reset();
    return plan;
  }
  view.current_page = std::min<std::uint64_t>(view.current_page, pages.size() - 1);

  std::vector<PageSize> shown;
  shown.reserve(pages.size());
  for (const PageExtent& page : pages) {
    shown.push_back(rotated_size({std::max(page.width, 1.0f), std::max(page.height, 1.0f)}, view.rotation));
  }
  LayoutInput input{shown, view.zoom, view.layout, view.cover, view.current_page, left_margin};
  const float fitted = fit_zoom(input, view.fit, viewport_width, viewport_height);
  // A fit that follows a new canvas size (a side panel, the window) keeps
  // the place the reader was at, unless the view is already asked to go
  // somewhere: the old offset would land on another page at the new zoom.
  if (fitted != view.zoom && !view.anchor && !view.scroll_request && !view.destination) {
    view.scroll_request = place_at_top(input, view.scroll_y);
  }
  view.zoom = input.zoom = fitted;
  plan.content_width = content_width(input, viewport_width);
  const std::vector<Rect> rects = layout_pages(input, plan.content_width);

  // In Single the content is the current page with its margins only.
  const bool single = view.layout == PageLayout::Single;
  const float top_offset = single ? rects[view.current_page][1] - kTopMargin : 0;
  plan.content_height = single ? rects[view.current_page][3] - rects[view.current_page][1] + 2 * kTopMargin
                               : rects.back()[3] + kTopMargin;

  const float previous_scroll = view.scroll_y;
  place_scroll(view, rects, single, top_offset, plan.content_height);
  limit_scroll(view, rects, single, plan, viewport_width, viewport_height);

  if (view.current_page != view.shown_page) {
    view.moving_back = view.current_page < view.shown_page;
  } else if (view.scroll_y != previous_scroll) {
    view.moving_back = view.scroll_y < previous_scroll;
  }

  plan.scale = view.zoom * kPointScale * pixels_per_point;
  plan.scale_key = zoom_to_key(plan.scale);
  const float origin_x = canvas[0] - view.scroll_x;
  const float origin_y = canvas[1] - view.scroll_y - top_offset;
  const Rect visible = {canvas[0], canvas[1], canvas[0] + viewport_width, canvas[1] + viewport_height};
  const Rect reach = grown(visible, kPaintReach);
  const Rect below = {visible[0], visible[3], visible[2], visible[3] + viewport_height};
  const Rect above = {visible[0], visible[1] - viewport_height, visible[2], visible[1]};
  const Rect& ahead = view.moving_back ? above : below;
  const Rect& behind = view.moving_back ? below : above;
  std::vector<std::uint64_t> ahead_pages, behind_pages;

  std::uint64_t best = view.current_page;
  float best_height = -1;
  float current_visible = -1;
  float current_full = std::numeric_limits<float>::infinity();
  const std::uint64_t first = single ? view.current_page : 0;
  const std::uint64_t last = single ? view.current_page + 1 : pages.size();
  for (std::uint64_t page = first; page < last; ++page) {
    const Rect& r = rects[page];
    const float x = snap(r[0] + origin_x, pixels_per_point);
    const float y = snap(r[1] + origin_y, pixels_per_point);
    const Rect screen = {x, y, x + (r[2] - r[0]), y + (r[3] - r[1])};
    if (!intersects(screen, reach)) {
      if (intersects(screen, ahead)) ahead_pages.push_back(page);
      if (intersects(screen, behind)) behind_pages.push_back(page);
      continue;
    }
    PageDraw draw;
    draw.page = page;
    draw.placement = {screen, {std::max(pages[page].width, 1.0f), std::max(pages[page].height, 1.0f)}, view.rotation};
    draw.on_screen = intersects(screen, visible);
    if (draw.on_screen) {
      plan.visible.insert(page);
      plan.on_screen.push_back({page, screen});
    }
    const float seen = std::min(screen[3], visible[3]) - std::max(screen[1], visible[1]);
    if (page == view.current_page) {
      current_visible = seen;
      current_full = screen[3] - screen[1];
    }
    if (seen > best_height + kCurrentSlack) {
      best = page;
      best_height = seen;
    }
    if (!images.errors().contains(page)) wish_page(draw, screen, visible, images, plan);
    plan.pages.push_back(std::move(draw));
  }
  if (current_visible >= best_height - kCurrentSlack || current_visible >= current_full - kCurrentSlack) {
    best = view.current_page;
  }
  if (!single) view.current_page = best;
  view.shown_page = view.current_page;

  wish_neighbours(view, pages, single, images, ahead_pages, behind_pages, plan);
  return plan;
}

void zoom_about(ViewState& view, float zoom, std::optional<std::array<float, 2>> point,
                std::span<const PageOnScreen> on_screen, Rect canvas) {
  const std::array<float, 2> at =
      point.value_or(std::array<float, 2>{(canvas[0] + canvas[2]) / 2, (canvas[1] + canvas[3]) / 2});
  view.anchor = anchor_at(on_screen, at[0], at[1], canvas[0], canvas[1]);
  view.zoom = clamp_zoom(zoom);
  view.fit = FitMode::None;
  if (!view.anchor) view.scroll_request = ScrollRequest{view.current_page, 0};
}

}  // namespace vl::desktop::canvas
