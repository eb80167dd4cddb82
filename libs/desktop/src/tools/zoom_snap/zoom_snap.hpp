// Zooming from pixels and from a dragged rectangle: the box of a rendered
// page that holds ink, the marquee the zoom and snapshot tools drag over a
// page, and the view moves that zoom to a part of a page. None of it
// changes a document.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/canvas/page_input.hpp"

struct ImDrawList;

namespace vl::desktop::zoom_snap {

// x0, y0, x1, y1 as fractions of an image's (or a page's) width and height.
using Fractions = std::array<float, 4>;

// Columns and rows of an image; x1 and y1 one past the last ones inside.
struct PixelBox {
  std::uint32_t x0 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t x1 = 0;
  std::uint32_t y1 = 0;
  bool operator==(const PixelBox&) const = default;
};

// Ink: alpha above 16 and one of red, green and blue below 240. Near-white
// and nearly transparent pixels are paper.
bool is_content_pixel(std::array<std::uint8_t, 4> rgba);
// The smallest box around the ink of an RGBA image (4 bytes a pixel, rows
// from the top); none without ink, for an empty size or a buffer shorter
// than width × height × 4.
std::optional<PixelBox> ink_box(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);
Fractions box_fraction(const PixelBox& box, std::uint32_t width, std::uint32_t height);
// ink_box as fractions of the image.
std::optional<Fractions> content_box(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);
// A point in fractions of the unrotated page, in fractions of the page
// turned clockwise by the view rotation (0, 90, 180, 270; others: as is).
std::array<float, 2> rotate_fraction(std::uint16_t rotation, float x, float y);

// A drag of the zoom or snapshot tool that ended on a page; a click is a
// rectangle of zero size at the click.
struct PageDrag {
  std::uint64_t page = 0;
  canvas::Rect screen{};  // points, smaller corner first
  canvas::Rect area{};    // page units (points from the top-left corner, y down, before the view rotation)
  bool operator==(const PageDrag&) const = default;
};

// A marquee being dragged: its page, where the drag began and the last
// point it reached, both in screen points.
struct Marquee {
  std::uint64_t page = 0;
  std::array<float, 2> anchor{};
  std::array<float, 2> current{};
};

// What a page shows of the marquee this frame.
struct MarqueePaint {
  bool crosshair = false;
  std::optional<canvas::Rect> outline;  // screen points
};

// One page's part of a frame while the zoom or snapshot tool is active: a
// drag that begins on the page makes the marquee, its end (or a click on
// the page) leaves the page drag in pending. The marquee stays inside the
// page's rectangle.
MarqueePaint marquee(std::optional<Marquee>& state, std::optional<PageDrag>& pending, const canvas::PageInput& input,
                     const canvas::PagePlacement& placement, std::uint64_t page);
// marquee with the crosshair and the outline painted.
void page_input(ImDrawList& list, const canvas::PageInput& input, const canvas::PagePlacement& placement,
                std::uint64_t page, std::optional<Marquee>& state, std::optional<PageDrag>& pending);

// Zooms so that the box (fractions of the page as shown, turned by the view
// rotation) fills the viewport, centred; false, changing nothing, when the
// page is not laid out, the box is empty or there is no viewport yet.
bool zoom_to_page_box(canvas::ViewState& view, std::uint64_t page, const Fractions& box,
                      std::span<const canvas::PageExtent> pages, canvas::Rect viewport);
// Zooms so that the dragged screen rectangle fills the viewport, centred on
// the page under its centre; false, changing nothing, without such a page.
bool zoom_to_marquee(canvas::ViewState& view, canvas::Rect rect, std::span<const canvas::PageOnScreen> on_screen,
                     canvas::Rect viewport);

// The last area copied: RGBA rows from the top.
struct Snapshot {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace vl::desktop::zoom_snap
