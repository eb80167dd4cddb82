// A page of thousands of comments in the real window: it is drawn with
// its Comments tab open, the next page is reached and the window closes
// as usual, and the tab lays out only the cards in sight.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "gui_support.hpp"
#include "testkit/pdf_template.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Two Letter pages; the first holds `count` small squares side by side,
// each a comment of its own with the text "a<n>", as in the fixture.
std::string many_comments_pdf(int count) {
  std::string kids;
  for (int i = 0; i < count; ++i) kids += std::to_string(6 + i) + " 0 R ";
  std::string objects =
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Annots [" +
      kids +
      "] >>\nendobj\n"
      "4 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>\nendobj\n"
      "5 0 obj\n<< /Length {{len}} >>\nstream\n\nendstream\nendobj\n";
  for (int i = 0; i < count; ++i) {
    const int x = i % 100 * 6, y = i / 100 % 130 * 6;
    objects += std::to_string(6 + i) + " 0 obj\n<< /Type /Annot /Subtype /Square /Rect [" + std::to_string(x) + " " +
               std::to_string(y) + " " + std::to_string(x + 5) + " " + std::to_string(y + 5) +
               "] /C [1 0 0] /Border [0 0 1] /Contents (a" + std::to_string(i) + ") >>\nendobj\n";
  }
  return testkit::fill_pdf("%PDF-1.7\n" + objects + "{{xref}}trailer\n<< /Size " + std::to_string(6 + count) +
                           " /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
}

bool shows(const Json& active, int page) {
  for (const Json& entry : active["pages_on_screen"]) {
    if (entry["page"] == page && entry["drawn"] == true) return true;
  }
  return false;
}

// The cards of the Comments tab as ui.inspect counts them, once there
// are any (about 10 s at most).
Json wait_for_cards(Client& client) {
  Json listed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    listed = client.call("ui.inspect", {{"query", "Rectangle: a"}, {"limit", 0}})["result"];
    if (listed["count"] >= 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return listed;
}

struct Case {
  const char* what;
  int count;  // comments made on the first page; 0 for the fixture
  int pages;  // the file's pages
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class ManyCommentsWindow : public ::testing::TestWithParam<Case> {};

TEST_P(ManyCommentsWindow, ThePageIsDrawnPagedAndClosedWithItsCommentsListed) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const Case& c = GetParam();
  testkit::ScratchDir scratch;
  fs::path file = scratch / "many.pdf";
  if (c.count == 0) {
    file = fs::path(VL_FIXTURES_DIR) / "durability" / "many-annotations-2000.pdf";
    if (!fs::exists(file)) GTEST_SKIP() << "no fixture " << file;
  } else {
    std::ofstream(file, std::ios::binary) << many_comments_pdf(c.count);
  }
  // Opened once the window answers: reading a hundred thousand comments
  // takes longer than the start is given on a loaded machine.
  Window window({"--layout", "single"}, {.wait_for_page = false});
  ASSERT_TRUE(window.client) << c.what;
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.open", {{"path", file.string()}}).contains("result")) << c.what;
  const Json opened = wait_for_page(client);
  ASSERT_TRUE(shows(opened["active"], 1)) << c.what << ": " << opened.dump();
  ok(client, "ui.set", {{"key", "panel"}, {"value", "comments"}});
  // The tab lists the comments, and only the cards in sight are laid out
  // (each card is a widget of its own).
  const Json listed = wait_for_cards(client);
  EXPECT_GE(listed["count"], 1) << c.what;
  EXPECT_LE(listed["count"], 100) << c.what << ": cards out of sight were laid out";
  // The square at the page's foot ("a0") is the list's last card: picked
  // on the page, its card is scrolled into the tab's sight.
  ok(client, "ui.set", {{"key", "comment"}, {"value", "1:1"}});
  const Json panel = shown_widget(client, "Button", "Close panel");
  ASSERT_TRUE(panel.is_object()) << c.what;
  const float top = panel["rect"][3].get<float>(), bottom = opened["window"]["height"].get<float>();
  Json card;
  for (int attempt = 0; attempt < 100; ++attempt) {
    card = shown_widget(client, "CheckBox", "Rectangle: a0");
    if (card.is_object() && card["rect"][1].get<float>() > top && card["rect"][3].get<float>() < bottom) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(card.is_object()) << c.what;
  EXPECT_GT(card["rect"][1].get<float>(), top) << c.what << ": " << card.dump();
  EXPECT_LT(card["rect"][3].get<float>(), bottom) << c.what << ": " << card.dump();

  if (c.pages > 1) {
    ok(client, "ui.set", {{"key", "page"}, {"value", "2"}});
    EXPECT_TRUE(shows(wait_for(client, [](const Json& active) { return shows(active, 2); }), 2)) << c.what;
    ok(client, "ui.set", {{"key", "page"}, {"value", "1"}});
    EXPECT_TRUE(shows(wait_for(client, [](const Json& active) { return shows(active, 1); }), 1)) << c.what;
  }
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(60)), 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Counts, ManyCommentsWindow,
                         ::testing::Values(Case{"1,500 comments", 1500, 2}, Case{"1,700 comments", 1700, 2},
                                           Case{"the 2,000 of the fixture", 0, 1}, Case{"100,000 comments", 100000, 2}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.count == 0 ? std::string("Fixture")
                                                        : "Comments" + std::to_string(info.param.count);
                         });

}  // namespace
}  // namespace vl::gui_test
