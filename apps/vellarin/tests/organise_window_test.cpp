// The page-organise grid end to end in the real window: pages picked,
// turned and dragged to a new place over the control channel, then saved;
// qpdf and pdfinfo read back the order and the rotations that were made.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <utility>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Which page of qpdf__boxes.pdf each page is: every page prints the
// rotation it was made with, the last four with a note.
std::vector<std::string> identities(const fs::path& file, int pages) {
  return page_marks(file, pages, std::regex(R"(Rotate: \d+(, extended MediaBox)?)"));
}

Json centre_of(const Json& rect, float across = 0.5f) {
  const float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
  return Json::array({x0 + (x1 - x0) * across, (y0 + y1) / 2});
}

TEST(OrganiseWindow, PagesTurnedAndMovedInTheGridAreSavedSo) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path document = folder / "boxes.pdf";
  fs::copy_file(source, document);
  const std::vector<int> before = rotations(document);
  ASSERT_EQ(before, (std::vector<int>{0, 90, 180, 270, 0, 90, 180, 270}));

  Window window({document.string()});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);

  ASSERT_TRUE(client->call("ui.command", {{"id", "page.organize"}})["result"].is_object());
  Json active =
      wait_for(*client, [](const Json& a) { return a["organize"] == true && a["pages_on_screen"].size() == 8; });
  ASSERT_EQ(active["organize"], true);
  ASSERT_EQ(active["pages_on_screen"].size(), 8u) << active.dump();

  // Page 2 picked in the grid and turned by the registry command.
  ASSERT_TRUE(client->call("ui.click", {{"label", "Page 2"}})["result"].is_object());
  active = wait_for(*client, [](const Json& a) { return a["selected_pages"] == Json::array({2}); });
  EXPECT_EQ(active["selected_pages"], Json::array({2}));
  ASSERT_TRUE(client->call("ui.command", {{"id", "page.rotate"}})["result"].is_object());

  // Page 5 picked and turned back by the bar's button.
  ASSERT_TRUE(client->call("ui.click", {{"label", "Page 5"}})["result"].is_object());
  active = wait_for(*client, [](const Json& a) { return a["selected_pages"] == Json::array({5}); });
  EXPECT_EQ(active["selected_pages"], Json::array({5}));
  const Json turned = client->call("ui.click", {{"label", "Rotate counterclockwise"}});
  ASSERT_TRUE(turned["result"].is_object()) << turned.dump();

  // Page 1 dragged onto the right half of page 4: it lands after it.
  active = wait_for(*client, [](const Json& a) { return a["pages_on_screen"].size() == 8; });
  const Json& cells = active["pages_on_screen"];
  ASSERT_EQ(cells[0]["page"], 1);
  ASSERT_EQ(cells[3]["page"], 4);
  const Json dragged =
      client->call("ui.drag", {{"from", centre_of(cells[0]["rect"])}, {"to", centre_of(cells[3]["rect"], 0.8f)}});
  ASSERT_TRUE(dragged["result"].is_object()) << dragged.dump();
  active = wait_for(*client, [](const Json& a) { return a["selected_pages"] == Json::array({4}); });
  EXPECT_EQ(active["selected_pages"], Json::array({4})) << "the moved page stays picked where it landed";

  ASSERT_TRUE(client->call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(*client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  const testkit::ProcessResult pages = testkit::run_tool({"qpdf", "--show-npages", document.string()}, {.seconds = 60});
  EXPECT_EQ(pages.out, "8\n");
  // Page 2 turned clockwise and page 5 counterclockwise, then page 1 moved after page 4.
  EXPECT_EQ(rotations(document), (std::vector<int>{180, 180, 270, 0, 270, 90, 180, 270}));
  EXPECT_EQ(identities(document, 8),
            (std::vector<std::string>{"Rotate: 90", "Rotate: 180", "Rotate: 270", "Rotate: 0",
                                      "Rotate: 0, extended MediaBox", "Rotate: 90, extended MediaBox",
                                      "Rotate: 180, extended MediaBox", "Rotate: 270, extended MediaBox"}));
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", document.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
}

// The text pdftotext reads on each page, from 1 to pages.
std::vector<std::string> page_texts(const fs::path& file, int pages) {
  std::vector<std::string> texts;
  for (int page = 1; page <= pages; ++page) {
    const std::string n = std::to_string(page);
    texts.push_back(testkit::run_tool({"pdftotext", "-f", n, "-l", n, file.string(), "-"}, {.seconds = 60}).out);
  }
  return texts;
}

TEST(OrganiseWindow, APageDraggedToTheBottomEdgeScrollsTheGridAndLandsInTheSlotShown) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  constexpr int kPages = 14;
  testkit::ScratchDir folder;
  const fs::path document = folder / "tracemonkey.pdf";
  fs::copy_file(source, document);
  const std::vector<std::string> before = page_texts(document, kPages);

  // A window low enough that the grid shows only its first rows.
  Window window({document.string()}, {.size = {{1000, 640}}});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->call("ui.command", {{"id", "page.organize"}})["result"].is_object());
  ASSERT_TRUE(client->call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  Json active = wait_for(*client, [](const Json& a) {
    return a["organize"] == true && !a["pages_on_screen"].empty() && a["grid_requests"] == 0;
  });
  const Json viewport = active["viewport"];
  const Json first = active["pages_on_screen"][0];
  ASSERT_EQ(first["page"], 1) << active.dump();
  ASSERT_LT(active["pages_on_screen"].back()["page"].get<int>(), kPages) << "the grid must not show every page";
  EXPECT_TRUE(active["drop_slot"].is_null());

  // No toast over the grid's foot.
  for (int attempt = 0; attempt < 100 && !client->call("ui.state")["result"]["notice"].is_null(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // Page 1 held just above the grid's bottom edge (the bar's top): the
  // grid scrolls on by itself until its last row shows whole.
  const Json bar_button = shown_widget(*client, "Button", "Rotate counterclockwise", false);
  ASSERT_TRUE(bar_button.is_object());
  const float x = (first["rect"][0].get<float>() + first["rect"][2].get<float>()) / 2 + 25;
  const float bottom = bar_button["rect"][1].get<float>() - 25;
  const Json held =
      client->call("ui.drag", {{"from", centre_of(first["rect"])}, {"to", Json::array({x, bottom})}, {"hold", true}});
  ASSERT_TRUE(held["result"].is_object()) << held.dump();
  active = wait_for(*client, [](const Json& a) {
    return !a["pages_on_screen"].empty() && a["pages_on_screen"].back()["page"] == kPages && !a["drop_slot"].is_null();
  });
  ASSERT_EQ(active["pages_on_screen"].back()["page"], kPages) << "the grid did not scroll: " << active.dump();
  // Until it stops: the same cells in two looks a while apart.
  Json cells = active["pages_on_screen"];
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    active = client->call("ui.state")["result"]["active"];
    if (std::exchange(cells, active["pages_on_screen"]) == cells && active["grid_requests"] == 0) break;
  }
  ASSERT_FALSE(active["drop_slot"].is_null()) << active.dump();
  const int slot = active["drop_slot"];  // before this page; kPages + 1 is after the last
  EXPECT_GT(slot, 8) << "the slot lies among the rows the scroll brought";
  // What the user sees while holding it there: the line at the slot.
  const std::optional<Picture> picture = screenshot(*client, active["viewport"]);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "organise_drop_slot"), "");
  EXPECT_EQ(client->call("ui.state")["result"]["active"]["drop_slot"], slot);

  // Let go where it is.
  const Json point = Json::array({x, bottom});
  ASSERT_TRUE(client->call("ui.drag", {{"from", point}, {"to", point}, {"steps", 1}})["result"].is_object());
  active = wait_for(*client, [](const Json& a) { return a["drop_slot"].is_null() && a["selected_pages"].size() == 1; });
  EXPECT_EQ(active["selected_pages"], Json::array({slot - 1})) << "the moved page stays picked where it landed";

  ASSERT_TRUE(client->call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(*client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  // Page 1 now stands just before what was page `slot`.
  std::vector<std::string> expected(before.begin() + 1, before.end());
  expected.insert(expected.begin() + (slot - 2), before[0]);
  EXPECT_EQ(page_texts(document, kPages), expected);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", document.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
}

TEST(Golden, OnlyColoursPastTheToleranceCountAndOtherSizesDifferWholly) {
  Picture a{2, 2, std::vector<std::uint8_t>(16, 100)};
  Picture b = a;
  b.rgba[0] = 103;  // within 3
  b.rgba[5] = 96;   // past it, in green
  b.rgba[11] = 0;   // alpha is not compared
  EXPECT_EQ(pixels_off(a, b, kGoldenTolerance), 1u);
  b.rgba[13] = 200;
  EXPECT_EQ(pixels_off(a, b, kGoldenTolerance), 2u);
  const Picture wide{4, 1, std::vector<std::uint8_t>(16, 100)};
  EXPECT_EQ(pixels_off(a, wide, kGoldenTolerance), 4u);
}

TEST(OrganiseWindow, GridOfBoxesLooksAsItsGolden) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({source.string()}, {.size = {{1440, 920}}});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->call("ui.command", {{"id", "page.organize"}})["result"].is_object());
  // The pointer away from the cells, so none shows hovered.
  ASSERT_TRUE(client->call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  const Json active =
      wait_for(*client, [](const Json& a) { return a["grid_requests"] == 0 && a["pages_on_screen"].size() == 8; });
  // No toast over the bar either.
  for (int attempt = 0; attempt < 100 && !client->call("ui.state")["result"]["notice"].is_null(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(active["grid_requests"], 0) << active.dump();
  const std::optional<Picture> picture = screenshot(*client, active["viewport"]);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "organise_grid_boxes"), "");
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
