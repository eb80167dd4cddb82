/*
 * Computes where pages sit on the canvas and which zoom or page comes next, as plain arithmetic on
 * its arguments with no state kept between calls. Page sizes scale by zoom times kPointScale in
 * both the layout and the fit calculation, so a fitted zoom matches what layout_pages produces.
 * The two-up layout takes its pairs from two_up_rows, and turn_page repeats the same pairing by
 * arithmetic, so the two must change together.
 */
#include "desktop/canvas/page_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vl::desktop::canvas {
namespace {

// Must stay in ascending order: zoom_step takes the first match scanning upwards to zoom in and
// downwards to zoom out.
constexpr std::array<float, 17> kZoomLevels = {0.1f, 0.25f, 0.33f, 0.5f, 0.66f, 0.75f, 1,  1.25f, 1.5f,
                                               2,    3,     4,     6,    8,     12,    16, 32};

// In the order the layouts are tried.
constexpr std::array<std::pair<PageLayout, std::string_view>, 3> kLayoutCommands = {{
    {PageLayout::Continuous, "view.layout.continuous"},
    {PageLayout::Single, "view.layout.single"},
    {PageLayout::TwoUp, "view.layout.two_up"},
}};

float layout_scale(float zoom) { return zoom * kPointScale; }

float clamp_unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Two-up rows: the page indices of each row.
std::vector<std::pair<std::size_t, std::size_t>> two_up_rows(std::size_t count, bool cover) {
  std::vector<std::pair<std::size_t, std::size_t>> rows;  // first, past the last
  std::size_t first = 0;
  // Five pages with a cover give the rows [0, 1), [1, 3), [3, 5); without one they give [0, 2),
  // [2, 4), [4, 5).
  if (cover && count > 0) {
    rows.emplace_back(0, 1);
    first = 1;
  }
  for (; first < count; first += 2) rows.emplace_back(first, std::min(first + 2, count));
  return rows;
}

}  // namespace

std::optional<PageLayout> layout_from_command_id(std::string_view id) {
  for (const auto& [layout, command] : kLayoutCommands) {
    if (id == command) return layout;
  }
  return std::nullopt;
}

std::string_view layout_name(PageLayout layout) {
  switch (layout) {
    case PageLayout::Continuous: return "Continuous";
    case PageLayout::TwoUp: return "TwoUp";
    case PageLayout::Single: return "Single";
  }
  return "Continuous";
}

std::string_view fit_name(FitMode fit) {
  switch (fit) {
    case FitMode::Width: return "Width";
    case FitMode::Page: return "Page";
    case FitMode::Height: return "Height";
    case FitMode::None: return "None";
  }
  return "None";
}

PageSize rotated_size(PageSize size, std::uint16_t rotation) {
  // Only the exact values 90 and 270 swap the sides, so the rotation must already be reduced to
  // 0..359; 450 would count as unturned.
  if (rotation == 90 || rotation == 270) return {size.height, size.width};
  return size;
}

float content_width(const LayoutInput& input, float available_width) {
  float widest = 0;
  for (std::size_t page = 0; page < input.sizes.size(); ++page) {
    // In the single layout the other pages don't widen the content. With current_page out of
    // range, widest stays 0 and the margins or available_width decide.
    if (input.layout == PageLayout::Single && page != input.current_page) continue;
    widest = std::max(widest, input.sizes[page].width);
  }
  const float k = input.layout == PageLayout::TwoUp ? 2 : 1;
  return std::max(widest * layout_scale(input.zoom) * k + input.left_margin + kSideMargin, available_width);
}

std::vector<Rect> layout_pages(const LayoutInput& input, float width) {
  const float s = layout_scale(input.zoom);
  std::vector<Rect> rects;
  // The result holds one rectangle per page in page order, so its index is the page index. The
  // single layout is stacked here just like the continuous one.
  rects.reserve(input.sizes.size());
  float top = kTopMargin;
  if (input.layout != PageLayout::TwoUp) {
    for (const PageSize size : input.sizes) {
      const float w = size.width * s;
      const float h = size.height * s;
      // Centres the page but never starts it left of the left margin: width 1000 and w 600 give
      // 200, while width 500 would give -50 and falls back to the margin.
      const float x = std::max((width - w) * 0.5f, input.left_margin);
      rects.push_back({x, top, x + w, top + h});
      top += h + kPageGap;
    }
    return rects;
  }
  for (const auto& [first, last] : two_up_rows(input.sizes.size(), input.cover)) {
    // A row holds one or two pages, so the unsigned subtraction can't wrap, and a lone page adds
    // no gap.
    float row_width = kPageGap * static_cast<float>(last - first - 1);
    float row_height = 0;
    for (std::size_t page = first; page < last; ++page) {
      row_width += input.sizes[page].width * s;
      row_height = std::max(row_height, input.sizes[page].height * s);
    }
    const bool cover_row = input.cover && first == 0;
    // The cover sits right of the centre line, where a right-hand page goes.
    float x = cover_row ? std::max(width * 0.5f + kPageGap * 0.5f, input.left_margin)
                        : std::max((width - row_width) * 0.5f, input.left_margin);
    for (std::size_t page = first; page < last; ++page) {
      const float w = input.sizes[page].width * s;
      const float h = input.sizes[page].height * s;
      // The shorter page of a pair is centred on the taller: heights 800 and 600 put the second
      // 100 lower.
      const float y = top + (row_height - h) * 0.5f;
      rects.push_back({x, y, x + w, y + h});
      x += w + kPageGap;
    }
    top += row_height + kPageGap;
  }
  return rects;
}

float fit_zoom(const LayoutInput& input, FitMode fit, float viewport_width, float viewport_height) {
  if (fit == FitMode::None) return clamp_zoom(input.zoom);
  // Starting from 1 by 1 keeps the divisions below from hitting zero when there are no pages. The
  // largest width and the largest height may come from different pages.
  PageSize reference{1, 1};
  for (const PageSize size : input.sizes) {
    reference.width = std::max(reference.width, size.width);
    reference.height = std::max(reference.height, size.height);
  }
  if (input.layout == PageLayout::Single && input.current_page < input.sizes.size()) {
    reference = input.sizes[input.current_page];
  }
  // The floor of 100 keeps the width zoom positive when the margins use up a narrow viewport.
  const float available = std::max(viewport_width - input.left_margin - kSideMargin, 100.0f);
  const float k = input.layout == PageLayout::TwoUp ? 2 : 1;
  // Two-up solves for two widest pages side by side, so the one gap between them, which doesn't
  // scale with zoom, comes off first.
  const float width_zoom = (available - kPageGap * (k - 1)) / (reference.width * kPointScale * k);
  const float height_zoom = (viewport_height - 2 * kTopMargin) / (reference.height * kPointScale);
  switch (fit) {
    case FitMode::Width: return clamp_zoom(width_zoom);
    case FitMode::Page: return clamp_zoom(std::min(width_zoom, height_zoom));
    case FitMode::Height: return clamp_zoom(height_zoom);
    case FitMode::None: break;
  }
  return clamp_zoom(input.zoom);
}

std::optional<ZoomAnchor> anchor_at(std::span<const PageOnScreen> pages, float x, float y, float canvas_left,
                                    float canvas_top) {
  for (const PageOnScreen& entry : pages) {
    const Rect& r = entry.rect;
    // Each page also catches points up to kPageGap outside it. Where the bands of neighbours
    // overlap, the earlier entry in pages wins.
    if (x < r[0] - kPageGap || x > r[2] + kPageGap || y < r[1] - kPageGap || y > r[3] + kPageGap) continue;
    const float w = r[2] - r[0];
    const float h = r[3] - r[1];
    // Position is kept as a fraction of the page, so it holds at any zoom. Clamping pins a point
    // in the gap to the nearest edge, and a page without extent gives 0 instead of dividing by
    // zero.
    return ZoomAnchor{entry.page, clamp_unit(w > 0 ? (x - r[0]) / w : 0), clamp_unit(h > 0 ? (y - r[1]) / h : 0),
                      x - canvas_left, y - canvas_top};
  }
  return std::nullopt;
}

std::optional<float> zoom_step(float zoom, bool in) {
  if (in) {
    for (const float level : kZoomLevels) {
      // The one percent tolerance treats a zoom close to a level as that level: 0.995 steps in to
      // 1.25, not to 1. Past the last level there is no step.
      if (level > zoom * 1.01f) return level;
    }
    return std::nullopt;
  }
  for (auto level = kZoomLevels.rbegin(); level != kZoomLevels.rend(); ++level) {
    if (*level < zoom * 0.99f) return *level;
  }
  return std::nullopt;
}

std::uint64_t zoom_to_key(float scale) {
  // Fixed point with 16 fractional bits: 1.25 becomes 81920, and zoom_from_key turns that back
  // into 1.25.
  const double key = std::round(static_cast<double>(scale) * 65536.0);
  if (!(key > 0)) return 0;  // also NaN
  // As a double this limit rounds up to 2^64, so whatever passes the test fits the cast, which
  // would otherwise be undefined.
  if (key >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(key);
}

float zoom_from_key(std::uint64_t key) { return static_cast<float>(static_cast<double>(key) / 65536.0); }

std::uint64_t turn_page(std::uint64_t current, bool forward, PageLayout layout, bool cover, std::uint64_t count) {
  if (count == 0) return 0;
  // Pulls a page index past the end back to the last page, which also keeps current + 1 from
  // overflowing.
  current = std::min(current, count - 1);
  std::uint64_t next = current;
  if (layout != PageLayout::TwoUp) {
    next = forward ? current + 1 : (current > 0 ? current - 1 : 0);
  } else if (cover) {
    // Rows [0], [1, 2], [3, 4], ...: a row starts at an odd page.
    const std::uint64_t start = current == 0 ? 0 : current - (current % 2 == 0 ? 1 : 0);
    // From page 4 the row starts at 3, so forward gives 5 and back gives 1; from page 1 or 2, back
    // gives the cover.
    if (forward) {
      next = start == 0 ? 1 : start + 2;
    } else {
      next = start <= 1 ? 0 : start - 2;
    }
  } else {
    const std::uint64_t start = current - current % 2;
    // From page 5 the row starts at 4, so forward gives 6 and back gives 2. The test for start >=
    // 2 prevents unsigned wraparound on the first row.
    next = forward ? start + 2 : (start >= 2 ? start - 2 : 0);
  }
  return std::min(next, count - 1);
}

}  // namespace vl::desktop::canvas
