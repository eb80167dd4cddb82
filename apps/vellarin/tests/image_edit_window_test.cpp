// Editing a page's own artwork in the real window: on the corpus drawing
// of a person with a dog "Edit text & images" picks a piece of artwork by
// a click, a drag moves it 50 points to the right and its menu turns it a
// quarter clockwise. The saved file passes qpdf, pdfimages lists the same
// pictures as before, mutool draws the page changed only where the piece
// was and now is, and two undos saved draw the page as the original does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

using Box = std::array<double, 4>;

// Inside the drawing's largest piece of grouped artwork, a 34 by 20 point
// form (PDF user space).
constexpr std::array<double, 2> kPress{275, 475};

Box box_of(const Json& rect) {
  return {rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(), rect[3].get<double>()};
}

// The page drawn by mutool at 72 dpi: one pixel a point.
std::optional<Picture> drawn(const fs::path& pdf, const fs::path& png) {
  const testkit::ProcessResult run =
      testkit::run_tool({"mutool", "draw", "-q", "-r", "72", "-o", png.string(), pdf.string(), "1"}, {.seconds = 120});
  EXPECT_TRUE(run.ok()) << run.describe();
  return read_png(png);
}

// The pixels that differ by more than the tolerance, as a box in page
// space (y up, the page's height `height`); none when they all match.
std::optional<Box> changed_area(const Picture& a, const Picture& b, double height) {
  if (a.width != b.width || a.height != b.height) return Box{-1e9, -1e9, 1e9, 1e9};
  std::optional<Box> area;
  for (std::uint32_t y = 0; y < a.height; ++y) {
    for (std::uint32_t x = 0; x < a.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
      bool same = true;
      for (std::size_t c = 0; c < 3; ++c) same = same && std::abs(a.rgba[at + c] - b.rgba[at + c]) <= kGoldenTolerance;
      if (same) continue;
      const Box pixel{static_cast<double>(x), height - y - 1, x + 1.0, height - y};
      area = area ? Box{std::min((*area)[0], pixel[0]), std::min((*area)[1], pixel[1]), std::max((*area)[2], pixel[2]),
                        std::max((*area)[3], pixel[3])}
                  : pixel;
    }
  }
  return area;
}

Json picked(Client& client, const std::function<bool(const Json&)>& holds) {
  return wait_for_state(client, [&holds](const Json& s) {
    return s["image_selection"].is_object() && holds(s["image_selection"]);
  })["image_selection"];
}

TEST(ImageEditWindow, ArtworkMovedAndTurnedThenUndone) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__personwithdog.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path edited = folder / "edited.pdf";
  fs::copy_file(source, edited);

  Window window({edited.string()}, {.size = {{1280, 960}}});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json page = fit_one_page(client);
  ASSERT_TRUE(page.is_array());
  const PageSpot spot(page);
  ok(client, "ui.command", {{"id", "edit.edit_text"}});
  wait_for_state(client, [](const Json& s) { return s["quick_tool"] == "edit-text"; });

  const Json on = spot.at(kPress[0], kPress[1]);
  ok(client, "ui.click", {{"x", on[0]}, {"y", on[1]}});
  const Json first = picked(client, [](const Json&) { return true; });
  ASSERT_TRUE(first.is_object()) << "no artwork picked at the press";
  const Box was = box_of(first["rect"]);
  const std::size_t index = first["index"].get<std::size_t>();

  // Dragged by 50 points to the right from its middle.
  const double mx = (was[0] + was[2]) / 2, my = (was[1] + was[3]) / 2;
  ok(client, "ui.drag", {{"from", spot.at(mx, my)}, {"to", spot.at(mx + 50, my)}});
  const Json after_move = picked(client, [&was](const Json& p) { return box_of(p["rect"])[0] > was[0] + 1; });
  const Box moved = box_of(after_move["rect"]);
  EXPECT_EQ(after_move["index"], index);
  EXPECT_NEAR(moved[0] - was[0], 50, 1);
  EXPECT_NEAR(moved[2] - was[2], 50, 1);
  EXPECT_NEAR(moved[1], was[1], 1);
  EXPECT_NEAR(moved[3], was[3], 1);

  // Its menu opens on the second secondary click (the first picked it).
  const Json middle = spot.at((moved[0] + moved[2]) / 2, (moved[1] + moved[3]) / 2);
  ok(client, "ui.click", {{"x", middle[0]}, {"y", middle[1]}, {"button", "secondary"}});
  ok(client, "ui.click", {{"label", "Rotate Clockwise"}, {"role", "MenuItem"}});
  const Json after_turn = picked(client, [&moved](const Json& p) {
    const Box b = box_of(p["rect"]);
    return std::abs((b[2] - b[0]) - (moved[2] - moved[0])) > 0.5;
  });
  const Box turned = box_of(after_turn["rect"]);
  // A quarter turn about its middle: width and height change places.
  EXPECT_NEAR(turned[2] - turned[0], moved[3] - moved[1], 0.5);
  EXPECT_NEAR(turned[3] - turned[1], moved[2] - moved[0], 0.5);
  EXPECT_NEAR((turned[0] + turned[2]) / 2, (moved[0] + moved[2]) / 2, 0.5);
  EXPECT_NEAR((turned[1] + turned[3]) / 2, (moved[1] + moved[3]) / 2, 0.5);

  ok(client, "ui.command", {{"id", "file.save"}});
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  const fs::path changed = folder / "changed.pdf";
  fs::copy_file(edited, changed);
  // Two undos: the move and the turn, one step each.
  for (int step = 0; step < 2; ++step) ok(client, "ui.command", {{"id", "edit.undo"}});
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ok(client, "ui.command", {{"id", "file.save"}});
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  expect_same_render(source, edited, folder.path());

  for (const fs::path& file : {changed, edited}) {
    const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
    EXPECT_TRUE(check.ok()) << check.describe();
  }
  const auto listed = [](const fs::path& pdf) { return testkit::run_tool({"pdfimages", "-list", pdf.string()}).out; };
  EXPECT_EQ(listed(changed), listed(source));

  const std::optional<Picture> before = drawn(source, folder / "before.png");
  const std::optional<Picture> after = drawn(changed, folder / "after.png");
  ASSERT_TRUE(before && after);
  const std::optional<Box> area = changed_area(*before, *after, 792);
  ASSERT_TRUE(area) << "the saved page draws as before";
  // Only where the piece was and where it is now, give or take a pixel of
  // smoothing.
  EXPECT_GE((*area)[0], std::min(was[0], turned[0]) - 2);
  EXPECT_GE((*area)[1], std::min(was[1], turned[1]) - 2);
  EXPECT_LE((*area)[2], std::max(was[2], turned[2]) + 2);
  EXPECT_LE((*area)[3], std::max(was[3], turned[3]) + 2);
  // And drawn where it went: right of its old right edge.
  EXPECT_GT((*area)[2], was[2] + 10);
}

}  // namespace
}  // namespace vl::gui_test
