// The combine grid in the real window: three corpus files dropped on the
// view, the first shown with its pages, a card's picture checked against
// mutool's drawing of the same page, a page dragged behind the second file,
// the preview stepped to its next page, and the combined file's pages told
// apart with pdftotext.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "x_window.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

std::string page_text(const fs::path& file, int page) {
  return testkit::run_tool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), "-"},
                           {.seconds = 60})
      .out;
}

// The card of that title as ui.inspect finds it (a check box), null when
// none is on screen.
Json card(Client& client, const std::string& title) {
  const Json found = client.call("ui.inspect", {{"role", "CheckBox"}});
  for (const Json& widget : found["result"]["widgets"]) {
    if (widget.value("label", "") == title) return widget;
  }
  return nullptr;
}

std::array<float, 2> centre(const Json& widget) {
  const Json& r = widget["rect"];
  return {(r[0].get<float>() + r[2].get<float>()) / 2, (r[1].get<float>() + r[3].get<float>()) / 2};
}

// The least mean grey difference of the picture laid anywhere inside the
// larger one (every second pixel compared).
double best_fit(const Picture& inside, const Picture& page) {
  const auto grey = [](const Picture& p, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
    return (px[0] * 3 + px[1] * 6 + px[2]) / 10;
  };
  double best = std::numeric_limits<double>::infinity();
  for (std::uint32_t dy = 0; dy + page.height <= inside.height; ++dy) {
    for (std::uint32_t dx = 0; dx + page.width <= inside.width; ++dx) {
      long total = 0, count = 0;
      for (std::uint32_t y = 0; y < page.height; y += 2) {
        for (std::uint32_t x = 0; x < page.width; x += 2) {
          total += std::abs(grey(inside, dx + x, dy + y) - grey(page, x, y));
          ++count;
        }
      }
      best = std::min(best, static_cast<double>(total) / static_cast<double>(count));
    }
  }
  return best;
}

TEST(CombineGridWindow, ExpandedFileShowsItsPagesAndADraggedPageIsCombinedBehindTheSecondFile) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path book = corpus_file("pdfjs__tracemonkey.pdf");
  const fs::path pair = corpus_file("pdfjs__two_pages.pdf");
  const fs::path boxes = corpus_file("qpdf__boxes.pdf");
  for (const fs::path& file : {book, pair, boxes}) {
    if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  }
  testkit::ScratchDir folder;
  Window window({}, {.path = "", .size = std::array<int, 2>{1500, 1100}, .wait_for_page = false});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->call("ui.set", {{"key", "combine-view"}, {"value", "grid"}}).contains("result"));
  ASSERT_TRUE(client->call("ui.command", {{"id", "page.combine"}}).contains("result"));
  wait_for_state(*client, [](const Json& s) { return s["combine"]["showing"] == true; });
  EXPECT_EQ(xdnd_drop(window.app->pid(), 700, 500, {book.string(), pair.string(), boxes.string()}), "");
  Json state = wait_for_state(*client, [](const Json& s) { return s["combine"]["files"].size() == 3; });
  ASSERT_EQ(state["combine"]["files"].size(), 3u) << state["combine"].dump();

  // The first file shows its 14 pages: its card's hover strip has Expand.
  const Json first = card(*client, "pdfjs__tracemonkey.pdf");
  ASSERT_TRUE(first.is_object());
  const auto [fx, fy] = centre(first);
  ASSERT_TRUE(client->call("ui.move", {{"x", fx}, {"y", fy}}).contains("result"));
  click_widget(*client, "Button", "Expand");
  state = wait_for_state(*client, [](const Json& s) {
    const Json& grid = s["combine"]["grid"];
    return s["combine"]["expanded"].size() == 1 && grid["drawn"] == 16 && grid["shown"] == 16;
  });
  ASSERT_EQ(state["combine"]["grid"]["drawn"], 16) << state["combine"].dump();
  // Every card on screen shows its page.
  ASSERT_EQ(state["combine"]["grid"]["shown"], 16) << state["combine"].dump();
  EXPECT_LE(state["combine"]["grid"]["services"].get<int>(), 3);
  ASSERT_TRUE(client->call("ui.move", {{"x", 2}, {"y", 2}}).contains("result"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The view from its heading to the last row of cards, clear of the
  // notices at the window's foot.
  const Json heading = shown_widget(*client, "Label", "Combine files");
  const Json last = card(*client, "qpdf__boxes.pdf");
  ASSERT_TRUE(heading.is_object() && last.is_object());
  const std::optional<Picture> grid_picture = screenshot(
      *client,
      Json::array({std::lround(heading["rect"][0].get<float>() - 6), std::lround(heading["rect"][1].get<float>() - 6),
                   1500, std::lround(last["rect"][3].get<float>() + 6)}));
  ASSERT_TRUE(grid_picture);
  EXPECT_EQ(golden_mismatch(*grid_picture, "combine_grid_expanded"), "");

  // Page 3's card shows page 3 as mutool draws it at the card's size, and
  // closer than page 1 would be.
  const std::string third = "Page 3 · pdfjs__tracemonkey.pdf";
  const Json page_card = card(*client, third);
  ASSERT_TRUE(page_card.is_object());
  const Json& r = page_card["rect"];
  const std::optional<Picture> cell =
      screenshot(*client, Json::array({std::lround(r[0].get<float>()), std::lround(r[1].get<float>()),
                                       std::lround(r[2].get<float>()), std::lround(r[3].get<float>())}));
  ASSERT_TRUE(cell);
  const auto drawn_page = [&](int page) {
    const fs::path png = folder / ("page" + std::to_string(page) + ".png");
    const testkit::ProcessResult drawn = testkit::run_tool(
        {"mutool", "draw", "-q", "-w", "132", "-o", png.string(), book.string(), std::to_string(page)},
        {.seconds = 60});
    EXPECT_TRUE(drawn.exited_with(0)) << drawn.describe();
    return read_png(png);
  };
  const std::optional<Picture> own = drawn_page(3), other = drawn_page(1);
  ASSERT_TRUE(own && other);
  const double own_fit = best_fit(*cell, *own), other_fit = best_fit(*cell, *other);
  EXPECT_LT(own_fit, 12) << "page 3's card against mutool's page 3";
  EXPECT_LT(own_fit, other_fit);

  // Page 3 dragged onto the right half of the second file's card: it comes
  // after that file, as an entry of its own.
  const Json second = card(*client, "pdfjs__two_pages.pdf");
  ASSERT_TRUE(second.is_object());
  const auto [px, py] = centre(page_card);
  const Json& s2 = second["rect"];
  const float to_x = s2[2].get<float>() - 20, to_y = (s2[1].get<float>() + s2[3].get<float>()) / 2;
  ASSERT_TRUE(client->call("ui.drag", {{"from", {px, py}}, {"to", {to_x, to_y}}, {"steps", 12}})["result"].is_object());
  state = wait_for_state(*client, [](const Json& s) { return s["combine"]["files"].size() == 4; });
  const Json& files = state["combine"]["files"];
  ASSERT_EQ(files.size(), 4u) << state["combine"].dump();
  EXPECT_EQ(files[0]["name"], "pdfjs__tracemonkey.pdf");
  EXPECT_EQ(files[0]["pages"], "1-2, 4-14");
  EXPECT_EQ(files[1]["name"], "pdfjs__two_pages.pdf");
  EXPECT_EQ(files[2]["name"], "pdfjs__tracemonkey.pdf");
  EXPECT_EQ(files[2]["pages"], "3");
  EXPECT_EQ(files[3]["name"], "qpdf__boxes.pdf");
  // The count beside the pointer went with the release.
  EXPECT_EQ(state["combine"]["grid"]["dragging"], false);

  // The second file's preview, from its card's menu, steps to its second page.
  const auto [sx, sy] = centre(card(*client, "pdfjs__two_pages.pdf"));
  ASSERT_TRUE(client->call("ui.click", {{"x", sx}, {"y", sy}, {"button", "secondary"}}).contains("result"));
  click_widget(*client, "MenuItem", "Preview");
  state = wait_for_state(*client, [](const Json& s) { return s["combine"]["preview"].is_object(); });
  ASSERT_EQ(state["combine"]["preview"]["name"], "pdfjs__two_pages.pdf") << state["combine"].dump();
  ASSERT_TRUE(shown_widget(*client, "Label", "Page 1 of 2").is_object());
  click_widget(*client, "Button", "Next page");
  state = wait_for_state(*client, [](const Json& s) { return s["combine"]["grid"]["preview_page"] == 1; });
  EXPECT_EQ(state["combine"]["grid"]["preview_page"], 1);
  EXPECT_TRUE(shown_widget(*client, "Label", "Page 2 of 2").is_object());
  click_widget(*client, "Button", "Close");
  wait_for_state(*client, [](const Json& s) { return s["combine"]["preview"].is_null(); });

  // Combined: 13 pages of the book, the pair, page 3, the boxes' 8.
  click_widget(*client, "Button", "Combine");
  wait_for_state(*client, [](const Json& s) { return s["documents"].size() == 1; });
  const fs::path out = folder / "combined.pdf";
  ASSERT_TRUE(client->call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  type_file_choice(*client, out, "Save");
  wait_for_state(*client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  ASSERT_EQ(page_count(out), 13u + 2 + 1 + 8);
  std::vector<std::pair<fs::path, int>> sources;
  for (int page : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) sources.emplace_back(book, page);
  sources.emplace_back(pair, 1);
  sources.emplace_back(pair, 2);
  sources.emplace_back(book, 3);
  for (int page = 1; page <= 8; ++page) sources.emplace_back(boxes, page);
  for (std::size_t index = 0; index < sources.size(); ++index) {
    EXPECT_EQ(page_text(out, static_cast<int>(index) + 1), page_text(sources[index].first, sources[index].second))
        << "page " << index + 1;
  }
}

}  // namespace
}  // namespace vl::gui_test
