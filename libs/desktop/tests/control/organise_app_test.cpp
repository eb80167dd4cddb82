// The organise commands through the application: each leaves its request,
// the frame step hands it to the engine as one undo step, and copied or cut
// pages wait to be pasted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app_window_fixture.hpp"
#include "desktop/control/methods.hpp"
#include "desktop/core/app.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/extract/extract_dialog.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

std::uint64_t page_count(const App& app, std::size_t tab) {
  const engine::Document* document = app.engine().document(app.documents()[tab].id);
  return document ? document->view().pages.size() : 0;
}

std::vector<std::uint16_t> rotations(const App& app) {
  std::vector<std::uint16_t> found;
  for (const auto& page : app.engine().document(app.documents()[0].id)->view().pages) found.push_back(page.rotation);
  return found;
}

void select(App& app, std::set<std::uint64_t> pages) {
  organise_of(*app.active_view()).selected_pages = std::move(pages);
}

std::string notice_text(const App& app) { return app.notice() ? app.notice()->text : std::string(); }

std::string refusal(App& app, std::string_view id) {
  const auto ran = app.run_command(id);
  return ran.ok() ? "" : ran.error();
}

TEST(OrganiseApp, PageCommandsAreOneUndoStepEach) {
  App app{register_units};
  ASSERT_TRUE(
      test::open_pdf_bytes(app, "five.pdf", std::nullopt, testkit::pdf(testkit::document("", 5)), std::nullopt).ok());
  ASSERT_EQ(refusal(app, "page.organize"), "");
  EXPECT_TRUE(organise_of(app.documents()[0]).shown);

  select(app, {1, 3});
  ASSERT_EQ(refusal(app, "page.rotate"), "");
  EXPECT_EQ(rotations(app), (std::vector<std::uint16_t>{0, 90, 0, 90, 0}));
  ASSERT_EQ(refusal(app, "page.rotate_ccw"), "");
  ASSERT_EQ(refusal(app, "page.rotate_ccw"), "");
  EXPECT_EQ(rotations(app), (std::vector<std::uint16_t>{0, 270, 0, 270, 0}));
  ASSERT_EQ(refusal(app, "edit.undo"), "");
  EXPECT_EQ(rotations(app), (std::vector<std::uint16_t>{0, 0, 0, 0, 0}));

  select(app, {4});
  ASSERT_EQ(refusal(app, "page.insert_blank"), "");
  EXPECT_EQ(page_count(app, 0), 6u);
  select(app, {0, 1, 2, 3, 4, 5});
  EXPECT_EQ(refusal(app, "page.delete"), "page.delete is disabled right now");  // a document keeps one page
  select(app, {0, 1, 2, 3, 4});
  ASSERT_EQ(refusal(app, "page.delete"), "");
  EXPECT_EQ(page_count(app, 0), 1u);
  ASSERT_EQ(refusal(app, "edit.undo"), "");
  ASSERT_EQ(refusal(app, "edit.undo"), "");
  EXPECT_EQ(page_count(app, 0), 5u);
  // Each undo says what it took back; the last was the blank page.
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Undid Insert blank page");
}

TEST(OrganiseApp, CopiedAndCutPagesArePastedAfterThePickedOnes) {
  App app{register_units};
  ASSERT_TRUE(
      test::open_pdf_bytes(app, "five.pdf", std::nullopt, testkit::pdf(testkit::document("", 5)), std::nullopt).ok());
  // Nothing copied yet: pasting says so and adds nothing.
  ASSERT_EQ(refusal(app, "page.paste"), "");
  EXPECT_EQ(page_count(app, 0), 5u);
  EXPECT_EQ(notice_text(app), "Copy or cut pages first");

  select(app, {1, 2});
  ASSERT_EQ(refusal(app, "page.copy"), "");
  EXPECT_EQ(page_count(app, 0), 5u);
  EXPECT_EQ(notice_text(app), "Copied 2 pages");
  select(app, {4});
  ASSERT_EQ(refusal(app, "page.paste"), "");
  EXPECT_EQ(page_count(app, 0), 7u);
  // The pasted pages are the ones picked now.
  EXPECT_EQ(organise_of(*app.active_view()).selected_pages, (std::set<std::uint64_t>{5, 6}));
  ASSERT_EQ(refusal(app, "edit.undo"), "");
  EXPECT_EQ(page_count(app, 0), 5u);

  select(app, {0});
  ASSERT_EQ(refusal(app, "page.cut"), "");
  EXPECT_EQ(page_count(app, 0), 4u);
  EXPECT_EQ(notice_text(app), "Cut 1 page");
  // Cutting every page is refused with its reason, and the clipboard keeps
  // the page cut before.
  select(app, {0, 1, 2, 3});
  ASSERT_EQ(refusal(app, "page.cut"), "");
  EXPECT_EQ(page_count(app, 0), 4u);
  EXPECT_EQ(notice_text(app), "A document needs at least one page: copy instead");
  select(app, {3});
  ASSERT_EQ(refusal(app, "page.paste"), "");
  EXPECT_EQ(page_count(app, 0), 5u);
}

// The Extract dialog takes the pages picked in the grid.
TEST(OrganiseApp, ExtractedPagesOpenAsANewUnsavedTab) {
  App app{register_units};
  ASSERT_TRUE(
      test::open_pdf_bytes(app, "five.pdf", std::nullopt, testkit::pdf(testkit::document("", 5)), std::nullopt).ok());
  select(app, {0, 3});
  ASSERT_EQ(refusal(app, "page.extract"), "");
  ASSERT_TRUE(app.dialog());
  EXPECT_EQ(app.dialog()->kind, DialogKind::Extract);
  app.unit<ExtractDialog>().confirmed(app.ctx());
  ASSERT_EQ(app.documents().size(), 2u);
  EXPECT_EQ(page_count(app, 1), 2u);
  const engine::Document* extracted = app.engine().document(app.documents()[1].id);
  EXPECT_EQ(extracted->name(), "five (extract).pdf");
  EXPECT_TRUE(extracted->changed());
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Extracted 2 pages");
  EXPECT_EQ(page_count(app, 0), 5u) << "the source keeps its pages";
}

TEST(OrganiseApp, OrganizeAndGridZoomOverrides) {
  App app{register_units};
  EXPECT_EQ(app.apply_setting_override("grid-zoom", "100").error(), "`grid-zoom` needs an open document");
  ASSERT_TRUE(
      test::open_pdf_bytes(app, "five.pdf", std::nullopt, testkit::pdf(testkit::document("", 5)), std::nullopt).ok());
  const struct {
    std::string value;
    std::string refusal;
    float zoom;  // after the override
  } cases[] = {
      {"50", "", 0.5f},
      {"300%", "", 3.0f},
      {"125", "", 1.25f},
      {"49.9", "grid-zoom must be between 50 and 300", 1.25f},
      {"301", "grid-zoom must be between 50 and 300", 1.25f},
      {"nan", "grid-zoom must be between 50 and 300", 1.25f},
      {"", "cannot parse float from empty string", 1.25f},
  };
  for (const auto& c : cases) {
    const auto applied = app.apply_setting_override("grid-zoom", c.value);
    EXPECT_EQ(applied.ok() ? "" : applied.error(), c.refusal) << c.value;
    EXPECT_FLOAT_EQ(organise_of(app.documents()[0]).grid_zoom, c.zoom) << c.value;
  }
  ASSERT_TRUE(app.apply_setting_override("organize", "yes").ok());
  EXPECT_TRUE(organise_of(app.documents()[0]).shown);
  ASSERT_TRUE(app.apply_setting_override("organize", "off").ok());
  EXPECT_FALSE(organise_of(app.documents()[0]).shown);
}

// The state report counts the grid's pictures as the view's thumbnails,
// under the eight keys of its image counters.
class OrganiseMemory : public test::AppWindowFixture {};

TEST_F(OrganiseMemory, TheGridsPicturesAreTheReportsThumbnails) {
  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "three.pdf", std::nullopt, testkit::pdf(testkit::document("", 3)), std::nullopt).ok());
  ASSERT_TRUE(app_.run_command("page.organize").ok());
  const organise::GridThumbnails& grid = organise_of(app_.documents()[0]).thumbnails;
  for (int frame = 0; frame < 400 && (grid.size() < 3 || grid.pending() > 0); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    settle();
  }
  ASSERT_EQ(grid.size(), 3u);
  const control::Json memory = control::state_json(app_)["active"]["raster_memory"];
  std::vector<std::string> keys;
  for (const auto& [key, value] : memory.items()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"page_bytes", "page_count", "pending_requests", "thumbnail_bytes",
                                            "thumbnail_count", "thumbnail_demand", "tile_bytes", "tile_count"}));
  EXPECT_EQ(memory["thumbnail_count"], 3);
  EXPECT_EQ(memory["thumbnail_bytes"], grid.bytes());
  EXPECT_GT(grid.bytes(), 0u);
  EXPECT_EQ(memory["thumbnail_demand"], 0);
}

}  // namespace
}  // namespace vl::desktop
