/*
 * Finds the inked part of a rendered page and zooms a view to a box or a dragged rectangle.
 * ink_box scans pixels and box_fraction makes the result independent of the raster's size, in the
 * form zoom_to_page_box accepts. marquee() tracks a drag or click across frames in state owned by
 * the caller and leaves the finished one in pending, while page_input() adds cursor and outline.
 * Both zoom functions change the view only after their checks pass, and return false otherwise.
 */
#include "zoom_snap.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace vl::desktop::zoom_snap {
namespace {

constexpr std::uint8_t kMostTransparent = 16;
constexpr std::uint8_t kLeastInk = 240;
constexpr ImU32 kOutline = IM_COL32(20, 115, 230, 255);

using canvas::holds;

std::array<float, 2> clamped(const canvas::Rect& r, std::array<float, 2> p) {
  return {std::clamp(p[0], r[0], r[2]), std::clamp(p[1], r[1], r[3])};
}

canvas::Rect spanned(std::array<float, 2> a, std::array<float, 2> b) {
  return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
}

float width(const canvas::Rect& r) { return r[2] - r[0]; }
float height(const canvas::Rect& r) { return r[3] - r[1]; }

}  // namespace

// Nearly transparent and nearly white pixels count as empty. Opaque {240, 240, 240} is background,
// {239, 255, 255} is content, and an alpha of 16 is empty whatever the colour.
bool is_content_pixel(std::array<std::uint8_t, 4> rgba) {
  return rgba[3] > kMostTransparent && (rgba[0] < kLeastInk || rgba[1] < kLeastInk || rgba[2] < kLeastInk);
}

std::optional<PixelBox> ink_box(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  // Dividing the buffer size avoids the overflow that multiplying width by height could cause. For
  // 10 by 10 pixels, 399 bytes give 399 / 4 / 10 = 9 rows, too few, so there is no result.
  if (width == 0 || height == 0 || rgba.size() / 4 / width < height) return std::nullopt;
  // The box starts inside out, so the first content pixel sets all four sides. If there is none,
  // x0 stays at width and x1 at 0, which the test after the loops reports as empty.
  PixelBox box{width, height, 0, 0};
  for (std::uint32_t row = 0; row < height; ++row) {
    // The row is widened to size_t before multiplying, so large images don't wrap in 32 bits.
    const std::uint8_t* line = rgba.data() + std::size_t{row} * width * 4;
    for (std::uint32_t column = 0; column < width; ++column) {
      const std::uint8_t* p = line + std::size_t{column} * 4;
      if (!is_content_pixel({p[0], p[1], p[2], p[3]})) continue;
      box.x0 = std::min(box.x0, column);
      box.y0 = std::min(box.y0, row);
      // The far edges are exclusive: a single pixel at column 3, row 5 gives {3, 5, 4, 6}.
      box.x1 = std::max(box.x1, column + 1);
      box.y1 = std::max(box.y1, row + 1);
    }
  }
  if (box.x0 >= box.x1 || box.y0 >= box.y1) return std::nullopt;
  return box;
}

// A box {10, 20, 60, 80} in a 100 by 200 raster becomes {0.1, 0.1, 0.6, 0.4}. A zero size is
// treated as 1 to avoid dividing by zero.
Fractions box_fraction(const PixelBox& box, std::uint32_t width, std::uint32_t height) {
  const auto w = static_cast<float>(std::max<std::uint32_t>(width, 1));
  const auto h = static_cast<float>(std::max<std::uint32_t>(height, 1));
  return {static_cast<float>(box.x0) / w, static_cast<float>(box.y0) / h, static_cast<float>(box.x1) / w,
          static_cast<float>(box.y1) / h};
}

std::optional<Fractions> content_box(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  const std::optional<PixelBox> box = ink_box(width, height, rgba);
  if (!box) return std::nullopt;
  return box_fraction(*box, width, height);
}

std::array<float, 2> rotate_fraction(std::uint16_t rotation, float x, float y) {
  // The canvas's own turn of unit points, over a page of one by one.
  return canvas::PagePlacement{{0, 0, 1, 1}, {1, 1}, rotation}.unit_to_screen(x, y);
}

// Called for each page with the same state and pending. The page stored in the marquee makes the
// other pages leave a running drag alone.
MarqueePaint marquee(std::optional<Marquee>& state, std::optional<PageDrag>& pending, const canvas::PageInput& input,
                     const canvas::PagePlacement& placement, std::uint64_t page) {
  MarqueePaint paint;
  const canvas::Rect& rect = placement.rect;
  const bool over = input.pointer && holds(rect, *input.pointer);
  paint.crosshair = over;
  // The drag began at the press, a few points before it counted as one.
  if (input.drag_started && holds(rect, input.press_origin)) {
    state = Marquee{page, input.press_origin, input.press_origin};
  }
  if (state && state->page == page) {
    // The moving corner is held to the starting page. With no pointer it keeps its last position,
    // so a drag can still finish.
    if (input.pointer) state->current = clamped(rect, *input.pointer);
    const canvas::Rect screen = spanned(state->anchor, state->current);
    if (input.drag_stopped) {
      // The corners are converted one by one and sorted again, since on a rotated page the
      // screen's upper left need not be the page's.
      const auto a = placement.screen_to_page(state->anchor[0], state->anchor[1]);
      const auto b = placement.screen_to_page(state->current[0], state->current[1]);
      pending = PageDrag{page, screen, spanned(a, b)};
      state.reset();
    } else {
      paint.outline = screen;
    }
  } else if (input.clicked && over) {
    // A plain click is passed on as a drag of no size, with both corners at the same point.
    const std::array<float, 2> at = *input.pointer;
    const auto p = placement.screen_to_page(at[0], at[1]);
    pending = PageDrag{page, {at[0], at[1], at[0], at[1]}, {p[0], p[1], p[0], p[1]}};
  }
  return paint;
}

void page_input(ImDrawList& list, const canvas::PageInput& input, const canvas::PagePlacement& placement,
                std::uint64_t page, std::optional<Marquee>& state, std::optional<PageDrag>& pending) {
  const MarqueePaint paint = marquee(state, pending, input, placement, page);
  // The toolkit has no crosshair; the canvas's other crosshairs look like this.
  if (paint.crosshair) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
  if (!paint.outline) return;
  // One framebuffer pixel in ImGui units: at a scale of 2 the stroke is 0.5 wide. Scales below 1
  // count as 1.
  const float pixel = 1 / std::max(ImGui::GetIO().DisplayFramebufferScale.x, 1.0f);
  const canvas::Rect& r = *paint.outline;
  // The stroke is centred on the rectangle's edge, inside the page.
  list.AddRect(ImVec2(r[0] + pixel / 2, r[1] + pixel / 2), ImVec2(r[2] - pixel / 2, r[3] - pixel / 2), kOutline, 0, 0,
               pixel);
}

bool zoom_to_page_box(canvas::ViewState& view, std::uint64_t page, const Fractions& box,
                      std::span<const canvas::PageExtent> pages, canvas::Rect viewport) {
  const float vw = width(viewport), vh = height(viewport);
  // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
  if (page >= pages.size() || !(vw > 0) || !(vh > 0)) return false;
  if (!std::all_of(box.begin(), box.end(), [](float f) { return std::isfinite(f); })) return false;
  if (!(box[2] > box[0]) || !(box[3] > box[1])) return false;
  // The page size is turned by the view's rotation first, so the box is read as fractions of the
  // page as shown, not as stored.
  const canvas::PageSize shown =
      canvas::rotated_size({std::max(pages[page].width, 1.0f), std::max(pages[page].height, 1.0f)}, view.rotation);
  // A gap's room on each side, so the content does not touch the edges.
  const float room_w = std::max(vw - 2 * canvas::kPageGap, 1.0f);
  const float room_h = std::max(vh - 2 * canvas::kPageGap, 1.0f);
  const float box_w = (box[2] - box[0]) * shown.width * canvas::kPointScale;
  const float box_h = (box[3] - box[1]) * shown.height * canvas::kPointScale;
  // The tighter axis decides. With room for 800 by 600 and a box of 400 by 200 at zoom 1, the
  // ratios are 2 and 3, so the zoom is 2 before clamping.
  view.zoom = canvas::clamp_zoom(std::min(room_w / box_w, room_h / box_h));
  view.fit = canvas::FitMode::None;
  // Ties the middle of the box to the middle of the viewport.
  view.anchor = canvas::ZoomAnchor{page, std::clamp((box[0] + box[2]) / 2, 0.0f, 1.0f),
                                   std::clamp((box[1] + box[3]) / 2, 0.0f, 1.0f), vw / 2, vh / 2};
  return true;
}

bool zoom_to_marquee(canvas::ViewState& view, canvas::Rect rect, std::span<const canvas::PageOnScreen> on_screen,
                     canvas::Rect viewport) {
  const std::array<float, 2> centre = {(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2};
  // The page under the rectangle's centre becomes the anchor; if the centre falls between pages
  // nothing changes.
  const auto under = std::find_if(on_screen.begin(), on_screen.end(),
                                  [&](const canvas::PageOnScreen& p) { return holds(p.rect, centre); });
  if (under == on_screen.end() || !(width(viewport) > 0) || !(height(viewport) > 0)) return false;
  // The rectangle is measured at the current zoom, so the result scales that zoom instead of
  // replacing it. A 250 by 400 rectangle in a 1000 by 800 viewport gives min(4, 2) = 2. Sides
  // under 1 count as 1, which bounds the factor for a bare click.
  const float factor =
      std::min(width(viewport) / std::max(width(rect), 1.0f), height(viewport) / std::max(height(rect), 1.0f));
  view.zoom = canvas::clamp_zoom(view.zoom * factor);
  view.fit = canvas::FitMode::None;
  const canvas::Rect& r = under->rect;
  // The centre as a fraction of the page's screen rectangle, with 0 for a page of no width.
  const float u = width(r) > 0 ? (centre[0] - r[0]) / width(r) : 0;
  const float v = height(r) > 0 ? (centre[1] - r[1]) / height(r) : 0;
  view.anchor = canvas::ZoomAnchor{under->page, std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f),
                                   width(viewport) / 2, height(viewport) / 2};
  return true;
}

}  // namespace vl::desktop::zoom_snap
