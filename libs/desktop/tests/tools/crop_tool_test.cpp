// The crop tool: the pure step over placed pages (the selection, where it
// is held to the page, the rectangle it becomes in user space on every
// page rotation, what it drops and refuses), and in the application on
// pages built here: a drag crops the page in one undo step, read back as
// the page's crop box, and a document that forbids page changes refuses.
#include "tools/crop/crop_steps.hpp"

#include <gtest/gtest.h>

#include "app_window_fixture.hpp"
#include "locked_pdf.hpp"
#include "placed_letter.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/crop/crop_tool.hpp"

namespace vl::desktop {
namespace {

using canvas::PageCursor;
using canvas::PageInput;
using canvas::PagePlacement;
using render::inspect::PageGeometry;

using test::letter;
using test::Placed;

// A press at `from` dragged to `to` and let go there, over three frames:
// the drag starts, goes on, stops.
std::vector<PageInput> drag_frames(std::array<float, 2> from, std::array<float, 2> to) {
  PageInput start{.pointer = from, .press_origin = from, .held = true, .drag_started = true};
  start.pointer = std::array<float, 2>{from[0] + 8, from[1] + 8};  // past the drag threshold
  const PageInput moving{.pointer = to, .press_origin = from, .held = true};
  const PageInput stop{.pointer = to, .press_origin = from, .drag_stopped = true};
  return {start, moving, stop};
}

struct Frames {
  std::optional<crop::CropDrag> drag;
  std::vector<crop::CropStep> steps;
};

Frames run(const Placed& page, const std::vector<PageInput>& frames, bool enabled = true) {
  Frames out;
  for (const PageInput& frame : frames) {
    out.steps.push_back(crop::crop_step(out.drag, frame, page.placement, 0, page.geometry, enabled));
  }
  return out;
}

TEST(CropStep, ADragBecomesTheMatchingUserSpaceRectangleOnEveryRotation) {
  // Screen (150, 100) and (250, 200) are page units (100, 100) and
  // (300, 300) from the displayed page's top-left corner.
  struct Case {
    std::uint16_t rotation;
    cos::Rect expected;
  };
  const Case cases[] = {
      {0, {100, 492, 300, 692}},    // y turned upwards
      {90, {100, 100, 300, 300}},   // display (u, v) is user (v, u)
      {180, {312, 100, 512, 300}},  // both axes mirrored
      {270, {312, 492, 512, 692}},  // display (u, v) is user (612 - v, 792 - u)
  };
  for (const Case& c : cases) {
    const Frames r = run(letter(c.rotation), drag_frames({150, 100}, {250, 200}));
    ASSERT_TRUE(r.steps.back().crop) << c.rotation;
    const cos::Rect& got = *r.steps.back().crop;
    EXPECT_NEAR(got.x0, c.expected.x0, 1e-3) << c.rotation;
    EXPECT_NEAR(got.y0, c.expected.y0, 1e-3) << c.rotation;
    EXPECT_NEAR(got.x1, c.expected.x1, 1e-3) << c.rotation;
    EXPECT_NEAR(got.y1, c.expected.y1, 1e-3) << c.rotation;
    EXPECT_FALSE(r.drag);
    // Only the last frame makes the crop; every frame shows the selection.
    EXPECT_FALSE(r.steps[1].crop);
    EXPECT_EQ(r.steps[1].selection, (canvas::Rect{150, 100, 250, 200}));
    EXPECT_EQ(r.steps[1].cursor, PageCursor::Crosshair);
  }
}

TEST(CropStep, SelectionsAreHeldToThePageDroppedWhenSmallAndStartOnlyOnIt) {
  // The page spans (100, 50)..(406, 446) on screen.
  struct Case {
    const char* what;
    std::array<float, 2> from, to;
    std::optional<canvas::Rect> selection;  // of the last frame
    bool crops;
  };
  const Case cases[] = {
      {"dragged past the bottom-right corner", {300, 300}, {900, 900}, canvas::Rect{300, 300, 406, 446}, true},
      {"dragged up and left past the corner", {150, 100}, {0, 0}, canvas::Rect{100, 50, 150, 100}, true},
      {"4 x 4 points is enough", {150, 100}, {154, 104}, canvas::Rect{150, 100, 154, 104}, true},
      {"3.9 points wide is dropped", {150, 100}, {153.9f, 200}, canvas::Rect{150, 100, 153.9f, 200}, false},
      {"3.9 points high is dropped", {150, 100}, {250, 103.9f}, canvas::Rect{150, 100, 250, 103.9f}, false},
      {"pressed beside the page", {90, 100}, {250, 200}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const Frames r = run(letter(0), drag_frames(c.from, c.to));
    EXPECT_EQ(r.steps.back().selection, c.selection) << c.what;
    EXPECT_EQ(r.steps.back().crop.has_value(), c.crops) << c.what;
  }
  // Clamped to the edge, the crop ends on the page's edge.
  const Frames past = run(letter(0), drag_frames({300, 300}, {900, 900}));
  EXPECT_NEAR(past.steps.back().crop->x1, 612, 1e-3);
  EXPECT_NEAR(past.steps.back().crop->y0, 0, 1e-3);
}

TEST(CropStep, OnlyThePageADragStartedOnPaintsAndEndsIt) {
  const Placed page = letter(0);
  std::optional<crop::CropDrag> drag = crop::CropDrag{1, {150, 100}};
  const PageInput stop{.pointer = std::array<float, 2>{250, 200}, .drag_stopped = true};
  const crop::CropStep step = crop::crop_step(drag, stop, page.placement, 0, page.geometry, true);
  EXPECT_FALSE(step.selection);
  EXPECT_FALSE(step.crop);
  EXPECT_EQ(drag, (crop::CropDrag{1, {150, 100}}));
  // A release where the pointer is not known ends the drag without a crop.
  const PageInput lost{.pointer = std::nullopt, .drag_stopped = true};
  EXPECT_FALSE(crop::crop_step(drag, lost, page.placement, 1, page.geometry, true).crop);
  EXPECT_FALSE(drag);
}

TEST(CropStep, ADisabledDocumentShowsNotAllowedAndDoesNothingElse) {
  const Placed page = letter(0);
  std::vector<PageInput> frames = drag_frames({150, 100}, {250, 200});
  frames.back().clicked = frames.back().double_clicked = true;
  const Frames r = run(page, frames, false);
  for (const crop::CropStep& step : r.steps) {
    EXPECT_EQ(step.cursor, PageCursor::NotAllowed);
    EXPECT_FALSE(step.selection);
    EXPECT_FALSE(step.crop);
    EXPECT_FALSE(step.page_boxes);
  }
  EXPECT_FALSE(r.drag);
  // Enabled, the double-click asks for the page's boxes; beside the page
  // it does not, and the pointer keeps its shape there.
  std::optional<crop::CropDrag> none;
  const PageInput twice{.pointer = std::array<float, 2>{200, 200}, .clicked = true, .double_clicked = true};
  EXPECT_TRUE(crop::crop_step(none, twice, page.placement, 0, page.geometry, true).page_boxes);
  PageInput beside = twice;
  beside.pointer = std::array<float, 2>{50, 200};
  const crop::CropStep outside = crop::crop_step(none, beside, page.placement, 0, page.geometry, true);
  EXPECT_FALSE(outside.page_boxes);
  EXPECT_EQ(outside.cursor, PageCursor::Default);
}

TEST(CropStep, TheEditCropsOnePageUnderItsUndoLabel) {
  const engine::Edit edit = crop::crop_edit(3, {10, 20, 30, 40});
  EXPECT_EQ(edit.label(), "Crop page");
  const auto* boxes = std::get_if<engine::SetPageBoxes>(&edit.value());
  ASSERT_TRUE(boxes);
  EXPECT_EQ(boxes->box, organize::boxes::BoxKind::CropBox);
  EXPECT_EQ(boxes->pages, engine::PageList{3});
  EXPECT_EQ(boxes->change, organize::boxes::BoxChange(cos::Rect{10, 20, 30, 40}));
}

// The application with one page of a file built here.
class CropFlow : public test::AppWindowFixture {
 protected:
  void open(base::ByteVec bytes, const std::string& name = "page.pdf") {
    ASSERT_TRUE(test::open_pdf_bytes(app_, name, std::nullopt,
                                     std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)), std::nullopt)
                    .ok());
    ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());  // the whole page in view
    settle();
  }
  const engine::Document& document() { return *app_.engine().document(app_.active_view()->id); }
  const PagePlacement& placement() { return app_.active_view()->placements.front().second; }
  cos::Rect crop_box() { return document().page_boxes().value().front().crop; }
  // The screen point at fractions (fx, fy) of the placed page.
  std::array<float, 2> at(float fx, float fy) {
    const canvas::Rect& r = placement().rect;
    return {r[0] + fx * (r[2] - r[0]), r[1] + fy * (r[3] - r[1])};
  }
};

TEST_F(CropFlow, ADragCropsThePageInOneUndoStepOnAnUprightAndATurnedPage) {
  // A 400 x 600 page; turned by 90 degrees it shows 600 wide and 400 high.
  // From 1/4 to 3/4 across and 1/5 to 3/5 down:
  struct Case {
    int rotate;
    cos::Rect expected;
  };
  const Case cases[] = {
      {0, {100, 240, 300, 480}},  // x 0.25..0.75 of 400, y 600 - (0.2..0.6 of 600)
      {90, {80, 150, 240, 450}},  // user x = display v (0.2..0.6 of 400), y = display u (0.25..0.75 of 600)
  };
  for (const Case& c : cases) {
    // Each in a tab of its own, the active one.
    open(testkit::sized_page_pdf(400, 600, "BT /F1 24 Tf 72 300 Td (Crop me) Tj ET", c.rotate));
    ASSERT_TRUE(app_.run_command("page.crop").ok());
    EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::Crop);
    ASSERT_TRUE(app_.notice());
    EXPECT_EQ(app_.notice()->text, "Drag a rectangle on a page to crop it; double-click a page for Set Page Boxes");
    drag(at(0.25f, 0.2f), at(0.75f, 0.6f));
    const cos::Rect got = crop_box();
    // Within a screen point of the page (at most ~1.5 page points here).
    EXPECT_NEAR(got.x0, c.expected.x0, 1.5) << c.rotate;
    EXPECT_NEAR(got.y0, c.expected.y0, 1.5) << c.rotate;
    EXPECT_NEAR(got.x1, c.expected.x1, 1.5) << c.rotate;
    EXPECT_NEAR(got.y1, c.expected.y1, 1.5) << c.rotate;
    EXPECT_EQ(document().undo_label(), "Crop page");
    // The page now shows the cropped area only.
    EXPECT_NEAR(document().view().pages[0].width, c.rotate == 90 ? 300 : 200, 1.5);
    ASSERT_TRUE(app_.run_command("edit.undo").ok());
    settle();
    EXPECT_EQ(crop_box(), (cos::Rect{0, 0, 400, 600})) << c.rotate;
    EXPECT_FALSE(document().undo_label());
  }
}

TEST_F(CropFlow, ADocumentThatForbidsPageChangesRefusesTheCrop) {
  const engine::FileBytes locked = test::locked_pdf();
  ASSERT_TRUE(locked);

  // The tool chosen on a document that allows it stays current on the next tab.
  open(testkit::sized_page_pdf(400, 600, "", 0), "open.pdf");
  ASSERT_TRUE(app_.run_command("page.crop").ok());
  ASSERT_TRUE(test::open_pdf_bytes(app_, "locked.pdf", std::nullopt, locked, std::nullopt).ok());
  ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());
  settle();
  ASSERT_FALSE(document().can_change_pages());
  EXPECT_FALSE(app_.command_enabled("page.crop"));
  EXPECT_FALSE(app_.run_command("page.crop").ok());
  ASSERT_EQ(app_.ctx().tools().current().tag, QuickToolTag::Crop);

  const std::optional<std::string> said = app_.notice() ? std::optional(app_.notice()->text) : std::nullopt;
  drag(at(0.25f, 0.2f), at(0.75f, 0.6f));
  // Nothing was tried: no crop, no refusal from the engine.
  EXPECT_EQ(app_.notice() ? std::optional(app_.notice()->text) : std::nullopt, said);
  EXPECT_EQ(crop_box(), (cos::Rect{0, 0, 400, 600}));
  EXPECT_FALSE(document().undo_label());
  EXPECT_FALSE(app_.unit<CropTool>().drag(app_.active_view()->id));
}

}  // namespace
}  // namespace vl::desktop
