// The Inspector's Search tab: its status line, the grouping and layout
// of its result rows, and the tab in the application on a real paper:
// typing searches the whole document, a blank query asks for no page
// texts, an option restarts the search, a click goes to the match, the
// floating find bar hides while the tab shows the search, and closing the
// tab ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "app_window_fixture.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/find_overlay.hpp"
#include "panels/search/result_rows.hpp"
#include "panels/search/search_status.hpp"
#include "panels/search/snippet_layout.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

TEST(SearchStatus, FollowsTheQueryTheMatchesAndTheProgress) {
  const struct {
    std::string_view query;
    std::size_t matches;
    std::uint64_t searched, pages;
    std::string_view status;
  } cases[] = {
      {"", 0, 0, 10, ""},
      {" \t ", 4, 3, 10, ""},
      {"word", 0, 3, 10, "Searching\u2026 3 of 10 pages"},
      {"word", 5, 3, 10, "5 instances (searching\u2026 3 of 10 pages)"},
      {"word", 1, 3, 10, "1 instance (searching\u2026 3 of 10 pages)"},
      {"word", 1, 10, 10, "1 instance"},
      {"word", 0, 10, 10, "0 instances"},
      {" two words ", 2500, 14, 14, "2500 instances"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(search_status(c.query, c.matches, c.searched, c.pages), c.status) << c.query << " " << c.matches;
  }
}

canvas::FindMatch on_page(std::uint64_t page) { return {page, 0, 1, {}, {}}; }

TEST(SearchResultRows, EachPageIsHeadedOnceAndTheListStopsAtItsLimit) {
  const std::vector<canvas::FindMatch> few{on_page(0), on_page(0), on_page(2), on_page(2), on_page(2), on_page(5)};
  const std::vector<ResultRow> all{{0, {}}, {0, 0}, {0, 1}, {2, {}}, {2, 2}, {2, 3}, {2, 4}, {5, {}}, {5, 5}};
  EXPECT_EQ(result_rows(few), all);
  EXPECT_EQ(result_rows(few, 4), std::vector<ResultRow>(all.begin(), all.begin() + 6));
  EXPECT_TRUE(result_rows({}).empty());

  // 2,500 matches, 100 on each of 25 pages: the first 2000 under 20 headings.
  std::vector<canvas::FindMatch> many;
  for (std::uint64_t i = 0; i < 2500; ++i) many.push_back(on_page(i / 100));
  const std::vector<ResultRow> rows = result_rows(many);
  ASSERT_EQ(rows.size(), 2020u);
  EXPECT_EQ(rows.back(), (ResultRow{19, 1999}));
  std::vector<std::uint64_t> headings;
  for (const ResultRow& row : rows) {
    if (!row.match) headings.push_back(row.page);
  }
  EXPECT_EQ(headings.size(), 20u);
  EXPECT_TRUE(std::is_sorted(headings.begin(), headings.end()));
}

TEST(SnippetLayout, WordsWrapWholeAndOnlyAnOverlongWordIsBroken) {
  // Each byte is one unit wide, two in the middle (bold) run.
  const RunMeasure measure = [](std::size_t run, std::string_view text) {
    return static_cast<float>(text.size() * (run == 1 ? 2 : 1));
  };
  const struct {
    std::vector<std::string_view> runs;
    float width;
    std::vector<PlacedPiece> pieces;
  } cases[] = {
      {{"<a ", "hit", " b>"}, 100, {{0, "<a ", 0, 3, 0}, {1, "hit", 3, 6, 0}, {2, " b>", 9, 3, 0}}},
      // The hit does not fit after "bb ": it starts the next line, and the
      // space after it stays with it.
      {{"aa bb ", "cc", " dd"}, 7, {{0, "aa bb ", 0, 6, 0}, {1, "cc", 0, 4, 1}, {2, " dd", 4, 3, 1}}},
      // Spaces never start a line: they hang past its end.
      {{"abc ", "", "  d"}, 3, {{0, "abc ", 0, 4, 0}, {2, "  ", 4, 2, 0}, {2, "d", 0, 1, 1}}},
      {{"abcdefghij"}, 4, {{0, "abcd", 0, 4, 0}, {0, "efgh", 0, 4, 1}, {0, "ij", 0, 2, 2}}},
      {{"", "", ""}, 10, {}},
      // A word the hit ends in the middle of wraps whole, its end with it.
      {{"aa ", "bb", "cc d"}, 8, {{0, "aa ", 0, 3, 0}, {1, "bb", 0, 4, 1}, {2, "cc d", 4, 4, 1}}},
      {{"aa b", "cc", " d"}, 7, {{0, "aa ", 0, 3, 0}, {0, "b", 0, 1, 1}, {1, "cc", 1, 4, 1}, {2, " d", 5, 2, 1}}},
  };
  for (const auto& c : cases) {
    const std::vector<PlacedPiece> pieces = lay_out_runs(c.runs, c.width, measure);
    EXPECT_EQ(pieces, c.pieces) << c.runs[0] << "|" << c.width;
    const std::size_t lines = c.pieces.empty() ? 1 : c.pieces.back().line + 1;
    EXPECT_EQ(line_count(pieces), lines);
  }
}

class SearchPanelTest : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    const auto file = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
    test::open_file(app_, file.string());
    ASSERT_TRUE(app_.active_view());
    settle();
  }
  DocView& view() { return *app_.active_view(); }
  canvas::FindBar* bar() { return canvas_state(view()).find_bar ? &*canvas_state(view()).find_bar : nullptr; }
  // Frames until every page has been searched; whether it got there.
  bool searched() {
    for (int attempt = 0; attempt < 3000; ++attempt) {
      settle();
      const DocView& shown = view();
      if (canvas_state(shown).search && !canvas_state(shown).search_stale &&
          canvas_state(shown).search->pages_to_search() > 0 &&
          canvas_state(shown).search->pages_searched() == canvas_state(shown).search->pages_to_search()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::optional<a11y::NodeId> query_box() {
    return enabled_widget(app_, "TextInput", "What word or phrase would you like to search for?");
  }
  void type(const std::string& text) {
    const auto box = query_box();
    ASSERT_TRUE(box);
    send({shell::WidgetAction{shell::WidgetActionKind::Focus, *box}});
    send({shell::TextEvent{text}});
  }
  // The result rows as drawn, in the tree's order, and the page headings.
  std::vector<const a11y::Node*> rows() {
    std::vector<const a11y::Node*> found;
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "ListItem" && node.description == "Go to this result") found.push_back(&node);
    }
    std::sort(found.begin(), found.end(),
              [](const a11y::Node* a, const a11y::Node* b) { return (*a->rect)[1] < (*b->rect)[1]; });
    return found;
  }
  std::size_t headings() {
    std::size_t count = 0;
    for (const auto& [id, node] : app_.tree().nodes) {
      count += node.role == "Label" && node.label && node.label->starts_with("Page ");
    }
    return count;
  }
  // Text requests for pages that are not on screen (the search's own).
  std::size_t search_text_requests() {
    std::set<std::uint64_t> shown;
    for (const PageOnScreen& page : view().pages_on_screen) shown.insert(page.page);
    return static_cast<std::size_t>(
        std::count_if(canvas_state(view()).submitted.begin(), canvas_state(view()).submitted.end(),
                      [&](const auto& r) { return r.text_only && !shown.contains(r.page); }));
  }
};

TEST_F(SearchPanelTest, TypingSearchesTheDocumentAndListsTheMatchesByPage) {
  app_.ctx().settings().docking.right_panel = RightPanel::Search;
  settle();
  // Chosen without a command: an empty box, no search yet.
  ASSERT_TRUE(query_box());
  EXPECT_FALSE(bar());

  // Blanks only: the search exists but asks for no page texts.
  type("   ");
  ASSERT_TRUE(bar());
  EXPECT_EQ(bar()->searched_query, "   ");
  for (int i = 0; i < 5; ++i) settle();
  ASSERT_TRUE(canvas_state(view()).search);
  EXPECT_EQ(canvas_state(view()).search->pages_to_search(), 0u);
  EXPECT_EQ(search_text_requests(), 0u);
  EXPECT_TRUE(rows().empty());

  type("trace");
  ASSERT_TRUE(searched());
  const std::size_t count = bar()->matches.size();
  ASSERT_GT(count, 100u);
  EXPECT_TRUE(shows_label(app_, std::to_string(count) + " instances"));
  std::set<std::uint64_t> pages;
  for (const canvas::FindMatch& match : bar()->matches) pages.insert(match.page);
  EXPECT_EQ(headings(), pages.size());
  const std::vector<const a11y::Node*> listed = rows();
  ASSERT_EQ(listed.size(), count);
  // Each row reads the words around its match, the match in the middle.
  const canvas::MatchContext& first = bar()->matches.front().context;
  EXPECT_EQ(*listed.front()->label, first.before + first.hit + first.after);
  EXPECT_EQ(first.hit.size(), 5u);
  // The tab shows the search: the floating bar is not drawn.
  EXPECT_FALSE(enabled_widget(app_, "TextInput", "Find text"));

  // The last row: its match becomes current, drawn selected, and the
  // canvas goes to its page.
  send({shell::WidgetAction{shell::WidgetActionKind::Click, listed.back()->id}});
  EXPECT_EQ(bar()->current, count - 1);
  EXPECT_EQ(view().canvas.current_page, bar()->matches.back().page);
  EXPECT_GT(view().canvas.current_page, 10u);
  EXPECT_EQ(rows().back()->selected, true);

  // Ticking an option restarts the search in the same frame.
  const auto case_box = enabled_widget(app_, "CheckBox", "Case-sensitive");
  ASSERT_TRUE(case_box);
  shell_.send({shell::WidgetAction{shell::WidgetActionKind::Click, *case_box}});
  shell_.pump(app_);
  EXPECT_TRUE(bar()->case_sensitive);
  EXPECT_EQ(bar()->searched_query, "   trace");
  ASSERT_TRUE(searched());
  EXPECT_LT(bar()->matches.size(), count);  // "Trace" no longer counts

  // Closing the tab ends its search: no floating bar takes it over.
  app_.ctx().settings().docking.right_panel.reset();
  settle();
  EXPECT_FALSE(bar());
  EXPECT_FALSE(canvas_state(view()).search);
  EXPECT_FALSE(enabled_widget(app_, "TextInput", "Find text"));
}

TEST_F(SearchPanelTest, AdvancedSearchOpensTheTabOnAFocusedBoxAndClosingTheSearchEmptiesIt) {
  ASSERT_TRUE(app_.ctx().commands().run(app_.ctx(), "edit.advanced_search").ok());
  // The box asks for the keys in one frame and has them in the next.
  shell_.request_repaint();
  shell_.pump(app_);
  settle();
  EXPECT_EQ(app_.ctx().settings().docking.right_panel, RightPanel::Search);
  ASSERT_TRUE(bar());
  const auto box = query_box();
  ASSERT_TRUE(box);
  EXPECT_EQ(app_.tree().focus, box);
  send({shell::TextEvent{"JavaScript"}});
  ASSERT_TRUE(searched());
  EXPECT_FALSE(rows().empty());

  // A click on the pages takes the keys from the box; Escape there then
  // drops the search and the tab starts afresh.
  const Rect& pages = view().viewport;
  const float x = (pages[0] + pages[2]) / 2, y = (pages[1] + pages[3]) / 2;
  send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, true, {}},
        shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, false, {}}});
  send({shell::KeyEvent{shell::Key::Escape, true, false, {}}});
  send({shell::KeyEvent{shell::Key::Escape, false, false, {}}});
  EXPECT_FALSE(bar());
  EXPECT_TRUE(rows().empty());
  ASSERT_TRUE(query_box());
  const a11y::Node& empty = app_.tree().nodes.at(*query_box());
  EXPECT_EQ(empty.value, "");
}

}  // namespace
}  // namespace vl::desktop
