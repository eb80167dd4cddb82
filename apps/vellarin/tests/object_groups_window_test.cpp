// Moving several objects of a page together in the real window: on the
// corpus paper "Edit text & images" selects the three author blocks with
// one rectangle (their picture kept as a golden), a drag inside the group
// moves them, and the saved file reads, through pdftotext's word boxes,
// every word of those blocks moved by the drag and every other word where
// it was; qpdf passes the file, and one undo saved draws the page as the
// original does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

Json region(const PageSpot& spot, double x0, double y0, double x1, double y1) {
  const Json a = spot.at(x0, y0), b = spot.at(x1, y1);
  return Json::array({std::lround(a[0].get<float>()), std::lround(a[1].get<float>()), std::lround(b[0].get<float>()),
                      std::lround(b[1].get<float>())});
}

// The author blocks lie between these distances from the page's top.
constexpr float kBlocksTop = 203, kBlocksBottom = 290;
// The drag, in points of the page: right and down.
constexpr double kDx = 30, kDy = 24;

TEST(ObjectGroupsWindow, ThreeBlocksMovedTogetherAndBack) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path edited = folder / "edited.pdf";
  fs::copy_file(source, edited);

  Window window({edited.string()}, {.size = {{1440, 920}}});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ok(client, "ui.command", {{"id", "view.fit_width_scrolling"}});
  const Json pages = wait_for_page(client)["active"]["pages_on_screen"];
  ASSERT_FALSE(pages.empty());
  const PageSpot spot(pages[0]["rect"]);
  ok(client, "ui.command", {{"id", "edit.edit_text"}});
  wait_for_state(client, [](const Json& s) { return s["quick_tool"] == "edit-text"; });

  // From the empty space left of the blocks to below the last one.
  ok(client, "ui.drag", {{"from", spot.at(150, 792 - kBlocksTop)}, {"to", spot.at(460, 792 - kBlocksBottom)}});
  // The engine lists each block as its text runs: every one caught lies
  // in the blocks' band.
  const Json selected = wait_for_state(client, [](const Json& s) {
    return s["object_selection"].is_object() && s["object_selection"]["objects"].size() >= 3;
  })["object_selection"];
  const std::size_t count = selected["objects"].size();
  ASSERT_GE(count, 3u) << selected.dump();
  for (const Json& o : selected["objects"]) {
    EXPECT_EQ(o["label"], "text");
    EXPECT_GE(o["rect"][1].get<double>(), 792 - kBlocksBottom) << o.dump();
    EXPECT_LE(o["rect"][3].get<double>(), 792 - kBlocksTop) << o.dump();
  }

  // The pointer away from the page, so no hover changes the picture.
  ok(client, "ui.move", {{"x", 4}, {"y", 600}});
  wait_for_page(client);
  const std::optional<Picture> picture = screenshot(client, region(spot, 200, 600, 410, 495));
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "object_group_three_selected"), "");

  // From inside the middle block, which is inside the group.
  ok(client, "ui.drag", {{"from", spot.at(305, 792 - 238)}, {"to", spot.at(305 + kDx, 792 - 238 - kDy)}});
  ASSERT_TRUE(wait_for_state(
      client, [](const Json& s) { return s["documents"][0]["dirty"] == true; })["documents"][0]["dirty"]);
  // The selection went with the blocks.
  const Json followed = wait_for_state(client, [count](const Json& s) {
    return s["object_selection"].is_object() && s["object_selection"]["objects"].size() == count &&
           s["documents"][0]["dirty"] == true;
  })["object_selection"];
  ASSERT_EQ(followed["objects"].size(), count) << followed.dump();
  EXPECT_NEAR(followed["objects"][0]["rect"][0].get<double>() - selected["objects"][0]["rect"][0].get<double>(), kDx,
              0.5);
  ok(client, "ui.command", {{"id", "file.save"}});
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  const fs::path moved = folder / "moved.pdf";
  fs::copy_file(edited, moved);
  ok(client, "ui.command", {{"id", "edit.undo"}});
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ok(client, "ui.command", {{"id", "file.save"}});
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  expect_same_render(source, edited, folder.path());

  // Word by word: those of the blocks moved by the drag, the rest stayed.
  const std::vector<Word> was = words_of(source, 1), now = words_of(moved, 1);
  ASSERT_EQ(was.size(), now.size());
  std::size_t shifted = 0;
  for (const Word& w : was) {
    const bool in_group = w.y0 >= kBlocksTop && w.y1 <= kBlocksBottom && w.x0 > 150 && w.x1 < 460;
    const float dx = in_group ? static_cast<float>(kDx) : 0, dy = in_group ? static_cast<float>(kDy) : 0;
    bool found = false;
    for (const Word& n : now) {
      if (n.text == w.text && std::fabs(n.x0 - w.x0 - dx) < 0.6f && std::fabs(n.y0 - w.y0 - dy) < 0.6f) found = true;
    }
    EXPECT_TRUE(found) << w.text << " at " << w.x0 << "," << w.y0 << (in_group ? " (moved)" : "");
    if (in_group) ++shifted;
  }
  EXPECT_GE(shifted, 6u);
  for (const fs::path& file : {moved, edited}) {
    const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
    EXPECT_TRUE(check.ok()) << check.describe();
  }
}

}  // namespace
}  // namespace vl::gui_test
