// The Inspector's Pages tab end to end in the real window: page 7 of a
// copy of a corpus file is dragged up the list (which scrolls on while the
// pointer rests at its top) and let go over page 2; the saved file has it
// there, qpdf finds the file sound, and one undo puts the order back.
#include <gtest/gtest.h>

#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

std::string page_text(const fs::path& file, int page) {
  const testkit::ProcessResult text = testkit::run_tool(
      {"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), "-"}, {.seconds = 60});
  EXPECT_TRUE(text.ok()) << text.describe();
  return text.out;
}

// The Pages tab's thumbnail of that page while it is laid out.
std::optional<Json> card(Client& client, int page) {
  const Json found = client.call("ui.inspect", {{"role", "checkbox"}, {"query", "page " + std::to_string(page)}});
  for (const Json& widget : found["result"]["widgets"]) {
    if (widget.value("label", "") == "Page " + std::to_string(page)) return widget["rect"];
  }
  return std::nullopt;
}

template <typename Predicate>
std::optional<Json> wait_for_card(Client& client, int page, Predicate holds) {
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (std::optional<Json> rect = card(client, page); rect && holds(*rect)) return rect;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

// The tab's close button: the one right of and above the thumbnails.
std::optional<Json> close_button(Client& client, const Json& card_rect) {
  const Json found = client.call("ui.inspect", {{"query", "close"}});
  for (const Json& widget : found["result"]["widgets"]) {
    const Json& r = widget["rect"];
    if (widget.value("label", "") == "Close" && r.is_array() && r[0] > card_rect[0] && r[1] < card_rect[1]) return r;
  }
  return std::nullopt;
}

float centre_x(const Json& rect) { return (rect[0].get<float>() + rect[2].get<float>()) / 2; }

TEST(PagesPanelWindow, APageDraggedUpTheListIsSavedInItsNewPlaceAndOneUndoPutsItBack) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext")) GTEST_SKIP() << "no qpdf or pdftotext";
  testkit::ScratchDir folder;
  const fs::path document = folder / "boxes.pdf";
  fs::copy_file(source, document);
  std::vector<std::string> original;
  for (int page = 1; page <= 8; ++page) original.push_back(page_text(source, page));
  ASSERT_NE(original[1], original[6]);

  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "pages"}}).contains("result"));
  // Going to page 7 brings its thumbnail into the list's view.
  ASSERT_TRUE(client.call("ui.set", {{"key", "page"}, {"value", "7"}}).contains("result"));
  const std::optional<Json> seventh = wait_for_card(client, 7, [](const Json&) { return true; });
  ASSERT_TRUE(seventh);
  const std::optional<Json> close = close_button(client, *seventh);
  ASSERT_TRUE(close) << client.call("ui.inspect", {{"query", "close"}}).dump();
  const float list_top = (*close)[3].get<float>() + 6;
  wait_for_page(client);
  if (const std::optional<Picture> shot = screenshot(client)) {
    fs::create_directories(VL_GOLDEN_OUT);
    write_png(fs::path(VL_GOLDEN_OUT) / "pages_panel.png", *shot);
  }

  // Held at the top of the list, the drag scrolls it back to page 1.
  const float x = centre_x(*seventh);
  const float from_y = ((*seventh)[1].get<float>() + (*seventh)[3].get<float>()) / 2;
  const Json held = client.call(
      "ui.drag", {{"from", Json::array({x, from_y})}, {"to", Json::array({x, list_top + 15})}, {"hold", true}});
  ASSERT_TRUE(held["result"].is_object()) << held.dump();
  ASSERT_TRUE(wait_for_card(client, 1, [&](const Json& r) { return r[1].get<float>() >= list_top - 1; }))
      << "the list scrolls to its start";
  const std::optional<Json> second = card(client, 2);
  ASSERT_TRUE(second);
  // Let go over the upper part of page 2: page 7 goes before it.
  const float drop_y = (*second)[1].get<float>() + 10;
  ASSERT_TRUE(client.call("ui.move", {{"x", x}, {"y", drop_y}})["result"].is_object());
  ASSERT_TRUE(client.call("ui.click", {{"x", x}, {"y", drop_y}})["result"].is_object());
  const Json moved = wait_for(client, [](const Json& a) { return a["selected_pages"] == Json::array({2}); });
  EXPECT_EQ(moved["selected_pages"], Json::array({2})) << "the moved page is picked where it landed";
  EXPECT_EQ(moved["page"], 2) << "the current page went with it";

  const auto saved = [&] {
    EXPECT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
    wait_for_state(client,
                   [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  };
  saved();
  EXPECT_EQ(page_count(document), 8u);
  EXPECT_EQ(page_text(document, 2), original[6]);
  EXPECT_EQ(page_text(document, 3), original[1]);
  EXPECT_EQ(page_text(document, 8), original[7]);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", document.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();

  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.undo"}})["result"].is_object());
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == true; });
  saved();
  for (int page = 1; page <= 8; ++page) EXPECT_EQ(page_text(document, page), original[page - 1]) << "page " << page;
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
