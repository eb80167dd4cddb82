// The combine grid over a whole book in the real window: pdfjs__freeculture
// (352 pages) dropped on the view at twice the card size, its pages
// expanded, the grid scrolled from top to bottom by clicks on its scroll
// bar and back to the top. The grid's thumbnail counts in ui.state hold its
// rules at every look: at most 3 render services and no more than the
// 32 MiB cache, which the book's textures overrun; and once the grid
// settles at each stop, every card on screen shows its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "gui_support.hpp"
#include "x_window.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;
using Rect = std::array<float, 4>;

constexpr std::uint64_t kPages = 352;
// The grid's texture cache.
constexpr std::uint64_t kCacheLimit = 32ull << 20;
// The grid's measures at 100 %: the gap above its first row, its inset in
// the view's frame, the scroll bar's width, its track's end gaps and the
// least grab.
constexpr float kGridTop = 12, kInset = 8, kBar = 14, kTrackGap = 3, kGrabMin = 10;

// The page cards on screen by page number.
std::map<std::uint64_t, Rect> page_cards(Client& client) {
  const std::string prefix = "Page ", suffix = " · pdfjs__freeculture.pdf";
  std::map<std::uint64_t, Rect> cards;
  const Json found = client.call("ui.inspect", {{"role", "CheckBox"}});
  for (const Json& widget : found["result"]["widgets"]) {
    const std::string label = widget.value("label", "");
    if (label.starts_with(prefix) && label.ends_with(suffix)) {
      cards[std::stoull(label.substr(prefix.size()))] = widget["rect"].get<Rect>();
    }
  }
  return cards;
}

Rect widget_rect(Client& client, const std::string& role, const std::string& starts) {
  const Json found = client.call("ui.inspect", {{"role", role}});
  for (const Json& widget : found["result"]["widgets"]) {
    if (widget.value("label", "").starts_with(starts)) return widget["rect"].get<Rect>();
  }
  ADD_FAILURE() << "no " << role << " \"" << starts << "\" on screen";
  return {};
}

// Looks at the grid until every card drawn shows its page, keeping the
// most render services and cached bytes of any look; the grid's counts then.
struct Budget {
  int most_services = 0;
  std::uint64_t most_bytes = 0;

  Json settle(Client& client) {
    Json grid;
    for (int look = 0; look < 1500; ++look) {
      grid = client.call("ui.state")["result"]["combine"]["grid"];
      most_services = std::max(most_services, grid["services"].get<int>());
      most_bytes = std::max(most_bytes, grid["bytes"].get<std::uint64_t>());
      if (grid["drawn"].get<int>() > 1 && grid["shown"] == grid["drawn"]) return grid;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the grid never showed every card's page: " << grid.dump();
    return grid;
  }
};

TEST(CombineScrollWindow, AnExpandedBookScrolledToItsEndAndBackKeepsTheThumbnailBudgetsAndShowsEveryCard) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path book = corpus_file("pdfjs__freeculture.pdf");
  if (!fs::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({}, {.path = "", .size = std::array<int, 2>{1440, 1000}, .wait_for_page = false});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  // Cards twice the size: the book's thumbnails are more than the cache holds.
  ok(*client, "ui.set", {{"key", "combine-view"}, {"value", "grid"}});
  ok(*client, "ui.set", {{"key", "combine-zoom"}, {"value", "200"}});
  ok(*client, "ui.command", {{"id", "page.combine"}});
  wait_for_state(*client, [](const Json& s) { return s["combine"]["showing"] == true; });
  EXPECT_EQ(xdnd_drop(window.app->pid(), 700, 500, {book.string()}), "");
  Json state = wait_for_state(*client, [](const Json& s) { return s["combine"]["grid"]["shown"] == 1; });
  ASSERT_EQ(state["combine"]["files"].size(), 1u) << state["combine"].dump();
  ASSERT_EQ(state["combine"]["files"][0]["page_count"], kPages);

  click_widget(*client, "Button", "Expand all");
  Budget budget;
  Json grid = budget.settle(*client);
  std::map<std::uint64_t, Rect> cards = page_cards(*client);
  ASSERT_TRUE(cards.contains(1)) << grid.dump();
  // Every card on screen is drawn, and shows its page.
  EXPECT_EQ(grid["drawn"], cards.size());

  // Where a click on the scroll bar brings the grid: ImGui centres the
  // grab on a click outside it.
  const Rect combine = widget_rect(*client, "Button", "Combine");
  const Rect summary = widget_rect(*client, "Label", "1 file · ");
  float top = 1e9f;
  std::set<float> columns;
  for (const auto& [page, rect] : cards) {
    top = std::min(top, rect[1] - kGridTop);
    columns.insert(rect[0]);
  }
  const float bottom = summary[1] - kInset - 6, view = bottom - top;
  const float cell = cards.begin()->second[3] - cards.begin()->second[1];
  const float content = kGridTop + std::ceil(static_cast<float>(kPages) / static_cast<float>(columns.size())) * cell;
  const float bar_x = combine[2] - kInset - kBar / 2;
  const float track_top = top + kTrackGap, track = view - 2 * kTrackGap;
  const float grab = std::clamp(track * view / content, kGrabMin, track);
  const float most = content - view;
  ASSERT_GT(most, 20 * view) << "a book of many screens";
  const auto click_at_scroll = [&](float scroll) {
    ok(*client, "ui.click", {{"x", bar_x}, {"y", track_top + grab / 2 + scroll / most * (track - grab)}});
  };

  // Down a little less than a screen at a time, so that no row is skipped.
  std::set<std::uint64_t> seen;
  for (const auto& [page, rect] : cards) seen.insert(page);
  for (float scroll = 0.9f * view; scroll < most + 0.9f * view; scroll += 0.9f * view) {
    click_at_scroll(std::min(scroll, most));
    grid = budget.settle(*client);
    cards = page_cards(*client);
    EXPECT_EQ(grid["drawn"], cards.size()) << "at " << scroll;
    for (const auto& [page, rect] : cards) seen.insert(page);
  }
  EXPECT_EQ(seen.size(), kPages) << "pages " << *seen.begin() << " to " << *seen.rbegin();
  EXPECT_TRUE(cards.contains(kPages)) << "the last page shows at the end";
  // The book's textures ran the cache up to its limit (never past it, below),
  // and the first pages' textures left it.
  EXPECT_GT(budget.most_bytes, kCacheLimit * 3 / 4);
  EXPECT_LT(grid["cached"].get<std::uint64_t>(), kPages);

  // Back at the top, the first pages are drawn again.
  click_at_scroll(0);
  grid = budget.settle(*client);
  cards = page_cards(*client);
  EXPECT_TRUE(cards.contains(1));
  EXPECT_EQ(grid["drawn"], cards.size());
  EXPECT_EQ(grid["shown"], grid["drawn"]);
  EXPECT_LE(budget.most_bytes, kCacheLimit);
  EXPECT_LE(budget.most_services, 3);
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
