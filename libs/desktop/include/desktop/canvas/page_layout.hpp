// Where the pages of a document sit in the canvas content and at what zoom:
// the three layouts, the fit modes, zooming about a point and in steps, and
// the page moves of the keys. Pure arithmetic on page sizes, so the canvas
// and its tests share it. One layout point is a page point × zoom × 4/3.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "desktop/core/view_types.hpp"

namespace vl::desktop::canvas {

// "view.layout.continuous", "view.layout.two_up", "view.layout.single".
std::optional<PageLayout> layout_from_command_id(std::string_view id);
std::string_view layout_name(PageLayout layout);
std::string_view fit_name(FitMode fit);

// Layout points per page point at zoom 1.
inline constexpr float kPointScale = 4.0f / 3.0f;
inline constexpr float kPageGap = 14;
inline constexpr float kTopMargin = 28;
inline constexpr float kSideMargin = 70;

struct PageSize {
  float width = 0;
  float height = 0;
};

// The size as shown: swapped for a view rotation of 90 or 270.
PageSize rotated_size(PageSize size, std::uint16_t rotation);

struct LayoutInput {
  std::span<const PageSize> sizes;  // each page as shown
  float zoom = 1;
  PageLayout layout = PageLayout::Continuous;
  bool cover = false;  // two-up: the first page stands alone
  std::uint64_t current_page = 0;
  // Room kept at the pages' left, wider than the side margin where a strip
  // floats over the canvas's left edge.
  float left_margin = kSideMargin;
};

// The content width: room for the widest page considered (only the current
// one in Single) plus the margins, or the available width when wider.
float content_width(const LayoutInput& input, float available_width);
// Each page's rectangle in content coordinates, index = page.
std::vector<Rect> layout_pages(const LayoutInput& input, float content_width);
// The zoom a fit mode asks for in a viewport; None keeps the input's zoom.
float fit_zoom(const LayoutInput& input, FitMode fit, float viewport_width, float viewport_height);

// The anchor for zooming about a screen point: the first page on screen
// whose rectangle grown by one gap holds the point; none when no page does.
std::optional<ZoomAnchor> anchor_at(std::span<const PageOnScreen> pages, float x, float y, float canvas_left,
                                    float canvas_top);

// The next level of the zoom table in or out from zoom; none at the end.
std::optional<float> zoom_step(float zoom, bool in);

// 16.16 keys of render scales: round(scale × 65536), saturating.
std::uint64_t zoom_to_key(float scale);
float zoom_from_key(std::uint64_t key);

// The current page after turning once: one page, or one row in two-up
// (the cover row holds page 0 alone); within 0..count − 1.
std::uint64_t turn_page(std::uint64_t current, bool forward, PageLayout layout, bool cover, std::uint64_t count);

}  // namespace vl::desktop::canvas
