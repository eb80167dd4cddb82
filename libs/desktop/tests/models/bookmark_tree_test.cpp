// The Bookmarks tab's rules over a small outline: which rows a search
// keeps, which rows are open before and after the expand choices, which
// moves the context menu offers at each place, and the engine edit each
// action becomes.
#include <gtest/gtest.h>

#include <limits>

#include "desktop/models/bookmark_actions.hpp"
#include "desktop/models/bookmark_filter.hpp"
#include "desktop/models/bookmark_open_state.hpp"
#include "desktop/models/command_search.hpp"

namespace vl::desktop {
namespace {

using render::inspect::OutlineItem;
using Path = engine::BookmarkPath;
using Kind = BookmarkActionKind;

OutlineItem item(std::string title, std::vector<OutlineItem> children = {}, bool open = false) {
  return {std::move(title), render::inspect::Destination{0, {}}, open, std::move(children)};
}

// [0] Chapter One: [0,0] Introduction, [0,1] Details (open): [0,1,0] Deep
// Dive; [0,2] Summary. [1] Chapter Two: [1,0] Ärger. [2] Appendix.
std::vector<OutlineItem> outline() {
  return {item("Chapter One", {item("Introduction"), item("Details", {item("Deep Dive")}, true), item("Summary")}),
          item("Chapter Two", {item("\u00c4rger")}), item("Appendix")};
}

TEST(BookmarkFilter, KeepsMatchesWithTheirAncestorsButNotTheirSiblings) {
  struct Case {
    std::string typed;
    BookmarkPaths kept;  // in document order
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"deep", {{0}, {0, 1}, {0, 1, 0}}},
      {"  DEEP dive ", {{0}, {0, 1}, {0, 1, 0}}},
      {"chapter", {{0}, {1}}},
      {"e", {{0}, {0, 1}, {0, 1, 0}, {1}, {1, 0}, {2}}},  // not Introduction, Summary
      {"\u00e4rg", {{1}, {1, 0}}},                        // case ignored beyond ASCII
      {"appendix", {{2}}},
      {"nothing like it", {}},
  };
  const std::vector<OutlineItem> tree = outline();
  for (const Case& c : cases) {
    EXPECT_EQ(bookmark_filter(tree, search::query_of(c.typed)), c.kept) << '"' << c.typed << '"';
  }
}

TEST(BookmarkOpenState, TopLevelAndMarkedRowsOpenUntilAnExpandChoiceSetsEveryRow) {
  BookmarkOpenState state;
  EXPECT_TRUE(state.open({0}, false));
  EXPECT_FALSE(state.open({0, 0}, false));
  EXPECT_TRUE(state.open({0, 1}, true));
  state.toggle({0}, false);
  EXPECT_FALSE(state.open({0}, false));

  struct Case {
    std::size_t limit;
    bool top, nested_marked, deep;
  };
  const Case cases[] = {
      {std::numeric_limits<std::size_t>::max(), true, true, true},
      {1, true, false, false},
      {0, false, false, false},
  };
  for (const Case& c : cases) {
    state.toggle({0, 1}, true);
    state.expand_to(c.limit);
    EXPECT_EQ(state.open({0}, false), c.top) << c.limit;
    EXPECT_EQ(state.open({0, 1}, true), c.nested_marked) << c.limit;
    EXPECT_EQ(state.open({0, 1, 0}, false), c.deep) << c.limit;
  }
  // A row the user flips afterwards keeps the user's choice.
  state.toggle({0, 1}, true);
  EXPECT_TRUE(state.open({0, 1}, true));
  EXPECT_FALSE(state.open({0, 2}, true));
}

TEST(BookmarkMoves, GreysWhatThePlaceAmongSiblingsDoesNotAllow) {
  struct Case {
    Path path;
    std::size_t siblings;
    BookmarkMoves moves;
  };
  const Case cases[] = {
      {{0}, 3, {.up = false, .down = true, .indent = false, .outdent = false}},        // first, top level
      {{2}, 3, {.up = true, .down = false, .indent = true, .outdent = false}},         // last, top level
      {{0}, 1, {.up = false, .down = false, .indent = false, .outdent = false}},       // alone
      {{0, 1}, 3, {.up = true, .down = true, .indent = true, .outdent = true}},        // nested, middle
      {{0, 1, 0}, 1, {.up = false, .down = false, .indent = false, .outdent = true}},  // nested, alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bookmark_moves(c.path, c.siblings), c.moves) << testing::PrintToString(c.path);
  }
}

TEST(BookmarkEdit, EachActionIsOneEngineEditAtTheRightPlace) {
  struct Case {
    BookmarkAction action;
    std::optional<engine::Edit> edit;
  };
  const Case cases[] = {
      {{Kind::Add, {}, {}}, engine::AddBookmark{{}, "Untitled", 3, 4}},
      {{Kind::FromStructure, {}, {}}, engine::BookmarksFromStructure{}},
      {{Kind::StartRename, {0}, {}}, std::nullopt},
      {{Kind::Rename, {0, 1}, "Intro"}, engine::RenameBookmark{{0, 1}, "Intro"}},
      {{Kind::Rename, {0, 1}, ""}, std::nullopt},
      {{Kind::SetDestination, {1, 0}, {}}, engine::SetBookmarkPage{{1, 0}, 4}},
      {{Kind::Delete, {1}, {}}, engine::DeleteBookmark{{1}}},
      {{Kind::MoveUp, {0, 1}, {}}, engine::MoveBookmark{{0, 1}, {0}, 0}},
      {{Kind::MoveUp, {0, 0}, {}}, std::nullopt},
      // Counted after the bookmark left: right after its next sibling.
      {{Kind::MoveDown, {0, 1}, {}}, engine::MoveBookmark{{0, 1}, {0}, 2}},
      {{Kind::MoveDown, {2}, {}}, std::nullopt},
      // The last child of the previous sibling, which holds one or three.
      {{Kind::Indent, {0, 2}, {}}, engine::MoveBookmark{{0, 2}, {0, 1}, 1}},
      {{Kind::Indent, {1}, {}}, engine::MoveBookmark{{1}, {0}, 3}},
      {{Kind::Indent, {0, 0}, {}}, std::nullopt},
      // Right after the former parent.
      {{Kind::Outdent, {0, 1, 0}, {}}, engine::MoveBookmark{{0, 1, 0}, {0}, 2}},
      {{Kind::Outdent, {1, 0}, {}}, engine::MoveBookmark{{1, 0}, {}, 2}},
      {{Kind::Outdent, {2}, {}}, std::nullopt},
      // A path the outline no longer holds.
      {{Kind::Delete, {3}, {}}, std::nullopt},
      {{Kind::Rename, {0, 5}, "Lost"}, std::nullopt},
      {{Kind::MoveUp, {}, {}}, std::nullopt},
  };
  const std::vector<OutlineItem> tree = outline();
  for (const Case& c : cases) {
    EXPECT_EQ(bookmark_edit(c.action, tree, 4), c.edit)
        << static_cast<int>(c.action.kind) << ' ' << testing::PrintToString(c.action.path);
  }
}

}  // namespace
}  // namespace vl::desktop
