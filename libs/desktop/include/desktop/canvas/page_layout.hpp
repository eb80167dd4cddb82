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

namespace vl::desktop::canvas {

using Rect = std::array<float, 4>;  // x0, y0, x1, y1 in points, y down

// Whether the point lies in the rectangle, edges included.
inline bool holds(const Rect& r, std::array<float, 2> p) {
  return p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];
}

enum class PageLayout : std::uint8_t { Continuous, TwoUp, Single };
enum class FitMode : std::uint8_t { Width, Page, Height, None };

// "view.layout.continuous", "view.layout.two_up", "view.layout.single".
std::optional<PageLayout> layout_from_command_id(std::string_view id);
std::string_view layout_name(PageLayout layout);
std::string_view fit_name(FitMode fit);

inline constexpr float kMinZoom = 0.08f;
inline constexpr float kMaxZoom = 64.0f;
// Layout points per page point at zoom 1.
inline constexpr float kPointScale = 4.0f / 3.0f;
inline constexpr float kPageGap = 14;
inline constexpr float kTopMargin = 28;
inline constexpr float kSideMargin = 70;

// Within 0.08..64; NaN gives the smallest zoom.
float clamp_zoom(float zoom);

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

// After the next layout, scroll so that unit point (u, v) of the page lies
// (dx, dy) from the canvas's top-left corner.
struct ZoomAnchor {
  std::uint64_t page = 0;
  float u = 0;
  float v = 0;
  float dx = 0;
  float dy = 0;
  bool operator==(const ZoomAnchor&) const = default;
};

struct PageOnScreen {
  std::uint64_t page = 0;  // from 0
  Rect rect{};             // screen points
};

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
