// The zoom and snapshot tools in the application under a test window, on
// pages built here: Fit visible on a blank page and on a page with one
// small box (also turned), the marquee's drags and clicks, and snapshots
// with their scale, their size limit, their pixels and the clipboard.
#include <gtest/gtest.h>

#include <cmath>

#include "app_window_fixture.hpp"
#include "desktop/core/app.hpp"
#include "desktop/i18n.hpp"
#include "shell/test_shell.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/zoom_snap/zoom_snap_tool.hpp"

namespace vl::desktop {
namespace {

engine::FileBytes letter(const std::string& content) {
  return std::make_shared<const base::ReadOnlyBytes>(testkit::content_pdf({content}));
}

// A blue box over x 306..367.2 and y 396..475.2 of a Letter page: the
// tenth of the page from (0.5, 0.4) in fractions from the top-left.
const std::string kSmallBox = "0 0 1 rg 306 396 61.2 79.2 re f";

class ZoomSnapFlow : public test::AppWindowFixture {
 protected:
  explicit ZoomSnapFlow(float pixels_per_point = 1) : AppWindowFixture(pixels_per_point) {}

  void open(engine::FileBytes bytes) {
    ASSERT_TRUE(test::open_pdf_bytes(app_, "page.pdf", std::nullopt, std::move(bytes), std::nullopt).ok());
    settle();
  }
  DocView& view() { return *app_.active_view(); }
  canvas::Rect page_rect() {
    EXPECT_FALSE(view().pages_on_screen.empty());
    return view().pages_on_screen.empty() ? canvas::Rect{} : view().pages_on_screen.front().rect;
  }
  void use_zoom(float zoom) {
    canvas::zoom_about(view().canvas, zoom, std::nullopt, view().pages_on_screen, view().viewport);
    settle();
  }
  std::string notice() { return app_.notice() ? app_.notice()->text : ""; }

  // The tools as the tab at that index asks them; past the tabs, a view
  // whose document is not open.
  ZoomSnapTool& tool() { return app_.unit<ZoomSnapTool>(); }
  DocView& tab(std::size_t index) {
    std::vector<DocView>& views = app_.ctx().tabs().views();
    return index < views.size() ? views[index] : closed_;
  }
  base::Status<std::string> fit_visible(std::size_t index) { return tool().fit_visible(app_.ctx(), tab(index)); }
  void on_page_drag(std::size_t index, const zoom_snap::PageDrag& drag) {
    tool().on_page_drag(app_.ctx(), tab(index), drag);
  }
  base::Result<std::array<std::uint32_t, 2>, std::string> take_snapshot(std::size_t index, std::uint64_t page,
                                                                        const canvas::Rect& area) {
    return tool().take_snapshot(app_.ctx(), tab(index), page, area);
  }
  const std::optional<zoom_snap::Snapshot>& last_snapshot() { return tool().last_snapshot(); }

 private:
  DocView closed_;
};

TEST_F(ZoomSnapFlow, FitVisibleOnABlankPageFitsTheWidth) {
  open(letter(""));
  use_zoom(3);
  ASSERT_TRUE(app_.command_enabled("view.fit_visible"));
  ASSERT_TRUE(app_.run_command("view.fit_visible").ok());
  EXPECT_EQ(view().canvas.fit, canvas::FitMode::Width);
  EXPECT_EQ(notice(), "");
  // Its key, Ctrl+3, does the same.
  use_zoom(3);
  send({shell::KeyEvent{shell::Key::Num3, true, false, {.ctrl = true}}});
  send({shell::KeyEvent{shell::Key::Num3, false, false, {.ctrl = true}}});
  EXPECT_EQ(view().canvas.fit, canvas::FitMode::Width);
}

TEST_F(ZoomSnapFlow, FitVisibleZoomsToTheDrawnBoxAlsoWhenTheViewIsTurned) {
  for (const std::uint16_t rotation : {0, 90, 180}) {
    open(letter(kSmallBox));
    view().canvas.rotation = rotation;
    settle();
    ASSERT_TRUE(fit_visible(*app_.active()).ok()) << rotation;
    settle();
    EXPECT_EQ(view().canvas.fit, canvas::FitMode::None) << rotation;
    const canvas::Rect& port = view().viewport;
    const float room_w = port[2] - port[0] - 2 * canvas::kPageGap, room_h = port[3] - port[1] - 2 * canvas::kPageGap;
    // The box's turned size decides; the render's edge pixels may add one.
    const bool turned = rotation == 90;
    const float box_w = (turned ? 79.2f : 61.2f) * canvas::kPointScale;
    const float box_h = (turned ? 61.2f : 79.2f) * canvas::kPointScale;
    EXPECT_NEAR(view().canvas.zoom, std::min(room_w / box_w, room_h / box_h), 0.05f * view().canvas.zoom) << rotation;
    // The box's centre is in the middle of the canvas.
    const canvas::PagePlacement& placement = view().placements.front().second;
    const auto [x, y] = placement.unit_to_screen(0.55f, 0.45f);
    EXPECT_NEAR(x, (port[0] + port[2]) / 2, 12) << rotation;
    EXPECT_NEAR(y, (port[1] + port[3]) / 2, 12) << rotation;
    test::close_document_at(app_, *app_.active());
  }
}

TEST_F(ZoomSnapFlow, MarqueeDragsAndClicksZoomTheView) {
  open(letter(kSmallBox));
  ASSERT_TRUE(app_.run_command("view.marquee_zoom").ok());
  EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::MarqueeZoom);
  struct Row {
    float zoom;
    std::array<float, 2> size;  // of the drag; a click without
    float expected;             // 0: the marquee fills the canvas
  };
  const Row rows[] = {{1, {5, 40}, 1.5f}, {60, {0, 0}, canvas::kMaxZoom}, {1, {200, 100}, 0}};
  for (const Row& row : rows) {
    use_zoom(row.zoom);
    const canvas::Rect page = page_rect();
    const std::array<float, 2> at = {std::max(page[0], view().viewport[0]) + 100,
                                     std::max(page[1], view().viewport[1]) + 100};
    if (row.size[0] == 0) {
      send({shell::PointerMoved{at[0], at[1]}});
      send({shell::PointerButtonEvent{at[0], at[1], shell::PointerButton::Primary, true, {}},
            shell::PointerButtonEvent{at[0], at[1], shell::PointerButton::Primary, false, {}}});
    } else {
      drag(at, {at[0] + row.size[0], at[1] + row.size[1]});
    }
    const canvas::Rect& port = view().viewport;
    const float expected =
        row.expected > 0 ? row.expected
                         : row.zoom * std::min((port[2] - port[0]) / row.size[0], (port[3] - port[1]) / row.size[1]);
    EXPECT_NEAR(view().canvas.zoom, expected, 1e-3f * expected) << row.zoom << " " << row.size[0];
    EXPECT_EQ(view().canvas.fit, canvas::FitMode::None);
  }
}

TEST_F(ZoomSnapFlow, ASnapshotDragCopiesTheAreaAndSaysHowLarge) {
  open(letter(kSmallBox));
  ASSERT_TRUE(app_.run_command("edit.snapshot").ok());
  EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::Snapshot);
  EXPECT_EQ(notice(), "Drag a rectangle around the area to copy");
  const canvas::PagePlacement placement = view().placements.front().second;
  // Inside the box, so every pixel is blue.
  const auto from = placement.unit_to_screen(0.52f, 0.42f), to = placement.unit_to_screen(0.58f, 0.48f);
  drag(from, to);
  ASSERT_TRUE(last_snapshot());
  const zoom_snap::Snapshot shot = *last_snapshot();
  EXPECT_EQ(notice(), "The selected area has been copied (" + std::to_string(shot.width) + " \u00d7 " +
                          std::to_string(shot.height) + " pixels)");
  const float scale = std::clamp(view().canvas.zoom, 0.5f, 8.0f);
  EXPECT_NEAR(shot.width, 0.06f * 612 * scale, 2);
  EXPECT_NEAR(shot.height, 0.06f * 792 * scale, 2);
  for (std::size_t at = 0; at < shot.rgba.size(); at += 4) {
    ASSERT_EQ(shot.rgba[at] + shot.rgba[at + 1], 0) << at / 4;
    ASSERT_EQ(shot.rgba[at + 2], 255) << at / 4;
  }
  ASSERT_TRUE(shell_.clipboard_image());
  EXPECT_EQ(shell_.clipboard_image()->width, shot.width);
  EXPECT_EQ(shell_.clipboard_image()->rgba, shot.rgba);

  // A clipboard that takes no images: the message, and the snapshot is kept.
  shell_.refuse_images("the system clipboard cannot hold images here");
  drag(placement.unit_to_screen(0.1f, 0.1f), placement.unit_to_screen(0.2f, 0.15f));
  EXPECT_EQ(notice(), "Couldn't take the snapshot: the system clipboard cannot hold images here");
  ASSERT_TRUE(last_snapshot());
  EXPECT_EQ(last_snapshot()->rgba[0], 255);  // off the box: white
  EXPECT_NE(last_snapshot()->rgba, shot.rgba);
  // Smaller than two page units either way: nothing at all.
  const std::string before = notice();
  const auto tiny = placement.unit_to_screen(0.3f, 0.3f);
  drag(tiny, {tiny[0] + 40, tiny[1] + 1});
  EXPECT_EQ(notice(), before);
}

TEST_F(ZoomSnapFlow, WithoutTheDocumentOrThePageBothToolsSayWhy) {
  EXPECT_EQ(fit_visible(0).error(), "no document");
  EXPECT_EQ(take_snapshot(0, 0, {0, 0, 10, 10}).error(), "no document");
  open(letter(kSmallBox));
  EXPECT_EQ(fit_visible(1).error(), "no document");
  // A page past the last: the renderer's answer, and nothing is kept.
  const auto taken = take_snapshot(*app_.active(), 5, {0, 0, 10, 10});
  ASSERT_FALSE(taken.ok());
  EXPECT_FALSE(taken.error().empty());
  EXPECT_FALSE(last_snapshot());
  view().canvas.current_page = 5;
  EXPECT_FALSE(fit_visible(*app_.active()).ok());
}

class HighDensitySnapshot : public ZoomSnapFlow {
 protected:
  HighDensitySnapshot() : ZoomSnapFlow(2) {}
};

TEST_F(HighDensitySnapshot, TheScaleIsZoomTimesPixelsPerPointWithinHalfToEight) {
  open(letter(kSmallBox));
  struct Row {
    float zoom;
    std::uint32_t width, height;  // of 20 x 15 page units
  };
  const Row rows[] = {{1, 40, 30}, {8, 160, 120}, {0.1f, 10, 8}};
  for (const Row& row : rows) {
    use_zoom(row.zoom);
    (void)take_snapshot(*app_.active(), 0, {10, 20, 30, 35});
    ASSERT_TRUE(last_snapshot());
    EXPECT_EQ(last_snapshot()->width, row.width) << row.zoom;
    EXPECT_EQ(last_snapshot()->height, row.height) << row.zoom;
  }
}

TEST_F(HighDensitySnapshot, AnAreaWiderThanOneRenderIsDrawnWhole) {
  // The right half of the page is blue.
  open(letter("0 0 1 rg 306 0 306 792 re f"));
  use_zoom(8);
  const auto taken = take_snapshot(*app_.active(), 0, {0, 0, 612, 100});
  ASSERT_TRUE(last_snapshot());
  const zoom_snap::Snapshot& shot = *last_snapshot();
  ASSERT_EQ(shot.width, 4896u);
  ASSERT_EQ(shot.height, 800u);
  const auto blue = [&](std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * shot.width + x) * 4;
    return shot.rgba[at] == 0 && shot.rgba[at + 2] == 255;
  };
  for (const std::uint32_t y : {0u, 400u, 799u}) {
    EXPECT_FALSE(blue(100, y));
    EXPECT_FALSE(blue(2440, y));
    EXPECT_TRUE(blue(2456, y));
    EXPECT_TRUE(blue(4500, y));  // past the first 4096 columns
    EXPECT_TRUE(blue(4895, y));
  }
  (void)taken;
}

TEST_F(HighDensitySnapshot, AnAreaTooLargeAtThisZoomIsRefusedWithTheMessage) {
  open(testkit::pdf(testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                    testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                    testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2000 2000] >>")));
  use_zoom(20);
  // 2000 x 2000 at scale 8: 256,000,000 pixels.
  const auto taken = take_snapshot(*app_.active(), 0, {0, 0, 2000, 2000});
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error(), "the area is too large at this zoom");
  EXPECT_FALSE(last_snapshot());
  // Through the tool, the message says so.
  ASSERT_TRUE(app_.run_command("edit.snapshot").ok());
  on_page_drag(*app_.active(), {0, {0, 0, 100, 100}, {0, 0, 2000, 2000}});
  EXPECT_EQ(notice(), "Couldn't take the snapshot: the area is too large at this zoom");
}

}  // namespace
}  // namespace vl::desktop
