/*
 * Turns drags and clicks on a page into zooming or a copied image, and fits the view to a page's
 * ink. The commands registered in attach switch the current tool; while one of the two is current,
 * pointer feeds each page's input into a marquee kept per document. A finished drag waits there
 * until after_canvas takes it out and on_page_drag acts on it by the tool current at that moment.
 * Snapshots are drawn in tiles at a scale from the view's zoom and the pixel density that upkeep
 * last stored, so upkeep has to run for that density to follow the window.
 */
#include "zoom_snap_tool.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "engine/engine.hpp"
#include "render/raster/renderer.hpp"

namespace vl::desktop {
namespace {

// The render that content is looked for in is about this many pixels tall.
constexpr float kContentPixels = 800;
// Takes the place of the longer side when the page number is out of range or the page has no size,
// so fit_visible does not divide by zero.
constexpr float kUnknownPageSide = 792;
// Bounds on the scale of that render: a side of 80 asks for 800 / 80 = 10 and gets 4, a side of
// 16000 asks for 0.05 and gets 0.1, which is 1600 pixels.
constexpr float kMinContentScale = 0.1f;
constexpr float kMaxContentScale = 4;
// A marquee smaller than this either way counts as a click.
constexpr float kLeastMarquee = 6;
constexpr float kClickZoom = 1.5f;
// A snapshot area smaller than this either way (page units) is nothing.
constexpr float kLeastSnapshot = 2;
// Bounds in pixels per page unit: with 2 pixels per point, a zoom of 0.1 gives 0.2 and is raised
// to 0.5, a zoom of 10 gives 20 and is lowered to 8.
constexpr float kMinSnapshotScale = 0.5f;
constexpr float kMaxSnapshotScale = 8;
// Four bytes each: about 256 MB of pixels at most.
constexpr std::uint64_t kMaxSnapshotPixels = 64'000'000;
// The renderer draws areas at most this many pixels a side at a time.
constexpr std::uint32_t kSnapshotTile = 4096;

// Converts without leaving the range of 32 bits, where a plain cast would be undefined: negatives
// and NaN become 0 (the negated test catches NaN), too large values the maximum, and 7.9 becomes
// 7.
std::uint32_t saturated(double value) {
  if (!(value > 0)) return 0;
  return value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())
             ? std::numeric_limits<std::uint32_t>::max()
             : static_cast<std::uint32_t>(value);
}

// Page sizes in the document's order, so a page number indexes this list as it does the document's
// own pages.
std::vector<canvas::PageExtent> extents(const engine::Document& document) {
  std::vector<canvas::PageExtent> pages;
  for (const auto& page : document.view().pages) pages.push_back({page.width, page.height});
  return pages;
}

// The pixels of the area at the scale, drawn tile by tile into one image.
base::Result<zoom_snap::Snapshot, std::string> render_area(render::raster::Renderer& renderer, std::uint64_t page,
                                                           std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                                           std::uint32_t height, float scale) {
  zoom_snap::Snapshot image{width, height, {}};
  image.rgba.resize(std::size_t{width} * height * 4);
  // The step is the tile's own height, so top lands exactly on height and cannot wrap: 5000 rows
  // go as 4096 and then 904.
  for (std::uint32_t top = 0; top < height; top += std::min(kSnapshotTile, height - top)) {
    const std::uint32_t rows = std::min(kSnapshotTile, height - top);
    for (std::uint32_t left = 0; left < width; left += std::min(kSnapshotTile, width - left)) {
      const std::uint32_t columns = std::min(kSnapshotTile, width - left);
      // The sums are made in double, as two 32-bit values could wrap before saturated sees them.
      const render::raster::PixelRect tile{saturated(static_cast<double>(x) + left),
                                           saturated(static_cast<double>(y) + top), columns, rows};
      const render::raster::PageImage part = renderer.render({page, 0, tile, scale});
      // One failed tile ends the whole render; a partly filled image is not returned.
      if (!part.ok()) return base::err(*part.error);
      // The copy below trusts these sizes, so a tile of any other shape has to stop here or it
      // would read or write out of bounds.
      if (part.width != columns || part.height != rows || part.pixels.size() != std::size_t{columns} * rows * 4) {
        return base::err(std::string("the page was drawn at another size"));
      }
      for (std::uint32_t row = 0; row < rows; ++row) {
        // Rows are packed by tile width in the source and by image width in the target: in an
        // image 5000 wide, row 1 of the tile at left 4096 starts at byte 904 × 4 = 3616 and goes
        // to (5000 + 4096) × 4 = 36384.
        std::copy_n(part.pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t{row} * columns * 4),
                    std::size_t{columns} * 4,
                    image.rgba.begin() + static_cast<std::ptrdiff_t>((std::size_t{top + row} * width + left) * 4));
      }
    }
  }
  return image;
}

constexpr QuickToolTag kTags[] = {QuickToolTag::MarqueeZoom, QuickToolTag::Snapshot};

}  // namespace

void ZoomSnapTool::attach(CommandTable& commands, Requests&) {
  const auto pick = [](Ctx& ctx, QuickToolTag tag) {
    // Picking the tool that is already current puts it away, so each command works as a toggle.
    QuickTool& current = ctx.tools().current();
    current = current.tag == tag ? QuickTool{} : QuickTool{tag};
  };
  commands.add("view.marquee_zoom", {[pick](Ctx& ctx) { pick(ctx, QuickToolTag::MarqueeZoom); }, nullptr});
  commands.add("edit.snapshot",
               {[pick](Ctx& ctx) {
                  pick(ctx, QuickToolTag::Snapshot);
                  // The hint is for picking the tool up; when the toggle has just put it away,
                  // nothing is shown.
                  if (ctx.tools().current().tag == QuickToolTag::Snapshot)
                    ctx.notices().show(std::string(i18n::tr("Drag a rectangle around the area to copy")));
                },
                nullptr});
  commands.add(
      "view.fit_visible",
      {[this](Ctx& ctx) {
         DocView* view = ctx.tabs().active_view();
         if (!view) return;
         if (auto fitted = fit_visible(ctx, *view); !fitted.ok()) {
           ctx.notices().show(i18n::fill(i18n::tr("Couldn't fit the visible content: {e}"), {{"e", fitted.error()}}));
         }
       },
       nullptr});
}

std::span<const QuickToolTag> ZoomSnapTool::tags() const { return kTags; }

bool ZoomSnapTool::pointer(PageCtx& page) {
  // Both parts are passed by reference and outlive the frame: shape carries a drag from one frame
  // to the next, ended holds its result for after_canvas.
  Marquee& marquee = marquees_.of(page.view.id);
  zoom_snap::page_input(page.list, page.input, page.placement, page.page, marquee.shape, marquee.ended);
  return false;
}

void ZoomSnapTool::after_canvas(Ctx& ctx, DocView& view) {
  Marquee* marquee = marquees_.find(view.id);
  if (!marquee) return;
  const QuickToolTag current = ctx.tools().current().tag;
  if (current != QuickToolTag::MarqueeZoom && current != QuickToolTag::Snapshot) marquee->shape.reset();
  // Emptied before it is handled, so one drag acts once. It is taken whatever tool is current, and
  // on_page_drag drops it if that is neither of the two.
  if (const std::optional<zoom_snap::PageDrag> ended = std::exchange(marquee->ended, std::nullopt)) {
    on_page_drag(ctx, view, *ended);
  }
}

void ZoomSnapTool::upkeep(Ctx& ctx) {
  // Without a window the last known density stays in use.
  if (ctx.window()) pixels_per_point_ = ctx.window()->pixels_per_point();
}

base::Status<std::string> ZoomSnapTool::fit_visible(Ctx& ctx, DocView& view) {
  const engine::Document* document = ctx.engine().document(view.id);
  if (!document) return base::err(std::string("no document"));
  const std::uint64_t page = view.canvas.current_page;
  const auto& pages = document->view().pages;
  float longer = kUnknownPageSide;
  if (page < pages.size() && std::max(pages[page].width, pages[page].height) > 0) {
    longer = std::max(pages[page].width, pages[page].height);
  }
  const float scale = std::clamp(kContentPixels / longer, kMinContentScale, kMaxContentScale);
  render::raster::Renderer renderer = document->page_renderer();
  const render::raster::PageImage image = renderer.render({page, 0, std::nullopt, scale});
  if (!image.ok()) return base::err(*image.error);

  bool zoomed = false;
  if (const std::optional<zoom_snap::Fractions> box = zoom_snap::content_box(image.width, image.height, image.pixels)) {
    // The render is of the page without the view's turn.
    const auto a = zoom_snap::rotate_fraction(view.canvas.rotation, (*box)[0], (*box)[1]);
    const auto b = zoom_snap::rotate_fraction(view.canvas.rotation, (*box)[2], (*box)[3]);
    // A turn can swap which corner is smaller, so they are sorted again. At 90 degrees the box
    // 0.1, 0.2, 0.5, 0.6 has its corners at (0.8, 0.1) and (0.4, 0.5), which gives 0.4, 0.1, 0.8,
    // 0.5.
    const zoom_snap::Fractions shown = {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]),
                                        std::max(a[1], b[1])};
    zoomed = zoom_snap::zoom_to_page_box(view.canvas, page, shown, extents(*document), view.viewport);
  }
  // Reached for a page without ink and also when zoom_to_page_box refuses, which leaves the view
  // untouched; both still count as success.
  if (!zoomed) {
    view.canvas.fit = canvas::FitMode::Width;
    view.canvas.scroll_request = canvas::ScrollRequest{view.canvas.current_page, 0};
  }
  return base::ok_status<std::string>();
}

void ZoomSnapTool::on_page_drag(Ctx& ctx, DocView& view, const zoom_snap::PageDrag& drag) {
  const QuickToolTag current = ctx.tools().current().tag;
  const float width = drag.screen[2] - drag.screen[0], height = drag.screen[3] - drag.screen[1];
  if (current == QuickToolTag::MarqueeZoom) {
    if (width >= kLeastMarquee && height >= kLeastMarquee) {
      zoom_snap::zoom_to_marquee(view.canvas, drag.screen, view.pages_on_screen, view.viewport);
    } else {
      // The middle serves both cases: for a click it is the click itself, for a marquee too thin
      // to zoom to, such as 100 by 5, its centre.
      const std::array<float, 2> at = {(drag.screen[0] + drag.screen[2]) / 2, (drag.screen[1] + drag.screen[3]) / 2};
      canvas::zoom_about(view.canvas, std::min(view.canvas.zoom * kClickZoom, canvas::kMaxZoom), at,
                         view.pages_on_screen, view.viewport);
    }
  } else if (current == QuickToolTag::Snapshot) {
    // Measured in page units, so the limit does not depend on the zoom. A plain click ends here
    // too, without a notice.
    if (drag.area[2] - drag.area[0] < kLeastSnapshot || drag.area[3] - drag.area[1] < kLeastSnapshot) return;
    const auto taken = take_snapshot(ctx, view, drag.page, drag.area);
    if (taken.ok()) {
      ctx.notices().show(
          i18n::fill(i18n::tr("The selected area has been copied ({w} \u00d7 {h} pixels)"),
                     {{"w", std::to_string(taken.value()[0])}, {"h", std::to_string(taken.value()[1])}}));
    } else {
      ctx.notices().show(i18n::fill(i18n::tr("Couldn't take the snapshot: {e}"), {{"e", taken.error()}}));
    }
  }
}

base::Result<std::array<std::uint32_t, 2>, std::string> ZoomSnapTool::take_snapshot(Ctx& ctx, const DocView& view,
                                                                                    std::uint64_t page,
                                                                                    const canvas::Rect& area) {
  const engine::Document* document = ctx.engine().document(view.id);
  if (!document) return base::err(std::string("no document"));
  const float scale = std::clamp(pixels_per_point_ * view.canvas.zoom, kMinSnapshotScale, kMaxSnapshotScale);
  // With scale 3, an area from 10.5 to 110.2 across starts at floor(31.5) = 31 and is ceil(299.1)
  // = 300 pixels wide. An area starting left of the page starts at 0.
  const std::uint32_t x = saturated(std::floor(double{scale} * area[0]));
  const std::uint32_t y = saturated(std::floor(double{scale} * area[1]));
  const std::uint32_t width = std::max<std::uint32_t>(saturated(std::ceil((double{area[2]} - area[0]) * scale)), 1);
  const std::uint32_t height = std::max<std::uint32_t>(saturated(std::ceil((double{area[3]} - area[1]) * scale)), 1);
  // Multiplied in 64 bits, since two 32-bit sides can overflow, and checked before render_area
  // allocates. 8000 × 8000 is exactly the limit and still passes.
  if (std::uint64_t{width} * height > kMaxSnapshotPixels) {
    return base::err(std::string("the area is too large at this zoom"));
  }
  render::raster::Renderer renderer = document->page_renderer();
  auto image = render_area(renderer, page, x, y, width, height, scale);
  if (!image.ok()) return base::err(std::move(image).error());
  // Set only after a complete render, so a failure up to here leaves the previous snapshot in
  // place.
  last_snapshot_ = std::move(image).value();
  // Kept even when the clipboard refuses it.
  if (!ctx.window()) return base::err(std::string("the clipboard is not available"));
  if (auto copied = ctx.window()->copy_image(width, height, last_snapshot_->rgba); !copied.ok()) {
    return base::err(std::move(copied).error());
  }
  return std::array<std::uint32_t, 2>{width, height};
}

}  // namespace vl::desktop
