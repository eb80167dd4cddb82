// Moving between pages in the real window: back and forward over the
// jumps of links, the rail's page box with page labels, and the pages
// grabbed with the middle button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_support.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

// Ten US Letter pages; pages 1, 9 and 3 each hold one link, in the same
// place, to pages 9, 3 and 6, each of another kind of destination.
base::SharedBytes linked_pages() {
  // Page n is object n + 2, so the pages take 3 to 12, and the links start at 20, clear of them.
  // /Kids lists the pages in the same order, which keeps an index in these loops and a place in
  // the document in agreement.
  std::string objects = testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < 10; ++i) kids += std::to_string(3 + i) + " 0 R ";
  objects += testkit::obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count 10 >>");
  // Each pair holds the zero-based index of the page with the link and its destination, which
  // names the target by object number. The first puts a link on page 1 that leads to object 11,
  // and 11 - 2 is page 9.
  const std::vector<std::pair<int, std::string>> links = {
      {0, "[11 0 R /XYZ 0 792 null]"}, {8, "[5 0 R /Fit]"}, {2, "[8 0 R /FitH 792]"}};
  for (int i = 0; i < 10; ++i) {
    std::string annots;
    for (std::size_t l = 0; l < links.size(); ++l) {
      if (links[l].first == i) annots = "/Annots [" + std::to_string(20 + l) + " 0 R]";
    }
    objects += testkit::obj(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + annots + " >>");
  }
  for (std::size_t l = 0; l < links.size(); ++l) {
    // The number must match the 20 + l written into /Annots above, or a page would point at
    // another page's link.
    objects += testkit::obj(static_cast<int>(20 + l),
                            "<< /Type /Annot /Subtype /Link /Rect [100 500 300 600] "
                            "/Border [0 0 0] /Dest " +
                                links[l].second + " >>");
  }
  return testkit::pdf(objects);
}

// The current page's rectangle on screen once it is drawn.
Json page_rect(Client& client, int page) {
  // The result is null when the page is not among those on screen, so callers check is_array()
  // before reading corners.
  const Json state = wait_for_page(client);
  for (const Json& shown : state["active"]["pages_on_screen"]) {
    if (shown["page"] == page) return shown["rect"];
  }
  return nullptr;
}

int active_page(Client& client, int expected) {
  return wait_for(client, [expected](const Json& active) { return active["page"] == expected; })["page"];
}

TEST(HistoryWindow, BackAndForwardRetraceTheJumpsOfLinks) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const std::filesystem::path file = home.path() / "linked.pdf";
  ASSERT_TRUE(testkit::write_file(file, linked_pages()->span()));
  AppProcess app(home, {"--control", home.control_file().string(), file.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  ASSERT_TRUE(fit_one_page(*client).is_array());
  // Each link's middle, user space (200, 550), on the page it is on.
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{1, 9}, {9, 3}, {3, 6}}) {
    const Json rect = page_rect(*client, from);
    ASSERT_TRUE(rect.is_array()) << "page " << from;
    // The page is 612 by 792 points, and its width on screen gives the scale for both axes. PDF's
    // y runs up and the screen's down, hence 792 - 550. On a page drawn 306 pixels wide the scale
    // is 0.5, and the click lands 100 pixels right of the page's top left corner and 121 below it.
    const float left = rect[0], top = rect[1];
    const float scale = (rect[2].get<float>() - left) / 612;
    ASSERT_TRUE(
        client->call("ui.click", {{"x", left + 200 * scale}, {"y", top + (792 - 550) * scale}})["result"].is_object());
    EXPECT_EQ(active_page(*client, to), to) << "the link on page " << from;
  }
  // The links leave the trail 1, 9, 3, 6 with the view on page 6. Back from there gives 3, 9, 1,
  // and forward again gives 9, 3, 6, the trail's end.
  const std::vector<std::pair<std::string, int>> steps = {{"ArrowLeft", 3},  {"ArrowLeft", 9},  {"ArrowLeft", 1},
                                                          {"ArrowRight", 9}, {"ArrowRight", 3}, {"ArrowRight", 6}};
  for (const auto& [key, page] : steps) {
    ASSERT_TRUE(client->call("ui.key", {{"key", key}, {"modifiers", {"alt"}}})["result"].is_object());
    EXPECT_EQ(active_page(*client, page), page) << "Alt+" << key;
  }
  // Nothing further forward: the view stays.
  ASSERT_TRUE(client->call("ui.key", {{"key", "ArrowRight"}, {"modifiers", {"alt"}}})["result"].is_object());
  EXPECT_EQ(wait_for_page(*client)["active"]["page"], 6);
}

// The page box's text, as automation reads it.
std::string box_text(Client& client) {
  // The query may match other widgets too, so the label is compared whole. "?" stands for a
  // missing box as well as one without a value, and as no test expects it, either case fails the
  // caller's comparison.
  const Json found = client.call("ui.inspect", {{"query", "Page number"}})["result"]["widgets"];
  for (const Json& widget : found) {
    if (widget.value("label", "") == "Page number") return widget.value("value", "?");
  }
  return "?";
}

// The ASSERT macros return from the function they stand in, which must be void for that. A failed
// step ends this helper, while the calling test goes on to its own checks.
void type_in_box(Client& client, const std::string& text) {
  ASSERT_TRUE(client.call("ui.focus", {{"label", "Page number"}})["result"].is_object());
  ASSERT_TRUE(client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}})["result"].is_object());
  ASSERT_TRUE(client.call("ui.key", {{"key", "Backspace"}})["result"].is_object());
  // The box has already been emptied by Ctrl+A and Backspace, so for an empty text nothing is
  // typed and Enter submits the empty box.
  if (!text.empty()) {
    ASSERT_TRUE(client.call("ui.type", {{"text", text}})["result"].is_object());
  }
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}})["result"].is_object());
}

TEST(HistoryWindow, ThePageBoxTakesLabelsAndNumbersAndRefusesTextThatNamesNoPage) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const std::filesystem::path file = home.path() / "labelled.pdf";
  // Four pages of front matter in roman numerals, then the body from 1.
  ASSERT_TRUE(testkit::write_file(
      file, testkit::pdf(testkit::document("/PageLabels << /Nums [0 << /S /r >> 4 << /S /D >>] >>", 8))->span()));
  AppProcess app(home, {"--control", home.control_file().string(), file.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  wait_for_page(*client);
  // /Nums labels pages 1 to 4 as i to iv and pages 5 to 8 as 1 to 4. The label iv leads to page 4,
  // and the box then shows the place, not the label.
  type_in_box(*client, "iv");
  EXPECT_EQ(active_page(*client, 4), 4);
  EXPECT_EQ(box_text(*client), "4");
  type_in_box(*client, "7");  // a number goes by place
  EXPECT_EQ(active_page(*client, 7), 7);
  // The view stays and the box shows its page again.
  for (const std::string& typed : {std::string("0"), std::string("-3"), std::string("99999"), std::string(),
                                   std::string(300, '5'), std::string("abc"), std::string("v")}) {
    // With eight pages, 0 and -3 fall below the range and 99999 above it, and 300 digits overflow
    // the built-in integer types. The text v is a well-formed roman numeral, but the roman labels
    // stop at iv.
    type_in_box(*client, typed);
    EXPECT_EQ(wait_for_page(*client)["active"]["page"], 7) << "'" << typed << "'";
    EXPECT_EQ(box_text(*client), "7") << "'" << typed << "'";
  }
}

TEST(HistoryWindow, BrokenPageLabelsLeaveTheNumbersWorking) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path file = corpus_file("pdfjs__bad-PageLabels.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({file.string()});
  ASSERT_TRUE(window.client);
  type_in_box(*window.client, "1");
  EXPECT_EQ(wait_for_page(*window.client)["active"]["page"], 1);
  EXPECT_EQ(box_text(*window.client), "1");
  type_in_box(*window.client, "2");  // one page only
  EXPECT_EQ(box_text(*window.client), "1");
  EXPECT_TRUE(window.app->running());
}

TEST(HistoryWindow, TheMiddleButtonDragsThePagesAndTheStateSaysSo) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({file.string()});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->call("ui.command", {{"id", "view.fit_width_scrolling"}})["result"].is_object());
  const Json before = page_rect(*client, 1);
  ASSERT_TRUE(before.is_array());
  EXPECT_FALSE(wait_for_page(*client)["active"]["auto_scrolling"]);
  // The press is halfway across the page and 500 pixels below its top, and the drag goes 200
  // pixels up. With hold set the button stays down, so the state can be read in the middle of the
  // grab.
  const float x = (before[0].get<float>() + before[2].get<float>()) / 2;
  const float y = before[1].get<float>() + 500;
  ASSERT_TRUE(
      client->call("ui.drag", {{"from", {x, y}}, {"to", {x, y - 200}}, {"button", "middle"}, {"hold", true}})["result"]
          .is_object());
  // The drag's events reach the window in a frame of their own.
  const Json held = wait_for(*client, [](const Json& active) { return active["auto_scrolling"] == true; });
  EXPECT_TRUE(held["auto_scrolling"]);
  ASSERT_TRUE(held["pages_on_screen"][0]["rect"].is_array());
  // The page follows the pointer one to one: a top edge at 60 before the drag is expected at -140,
  // within a pixel.
  EXPECT_NEAR(held["pages_on_screen"][0]["rect"][1].get<float>(), before[1].get<float>() - 200, 1);
  // Let go where it ended.
  ASSERT_TRUE(client->call("ui.click", {{"x", x}, {"y", y - 200}, {"button", "middle"}})["result"].is_object());
  const Json after = wait_for(*client, [](const Json& active) { return active["auto_scrolling"] == false; });
  EXPECT_FALSE(after["auto_scrolling"]);
  EXPECT_NEAR(after["pages_on_screen"][0]["rect"][1].get<float>(), before[1].get<float>() - 200, 1);
}

}  // namespace
}  // namespace vl::gui_test
