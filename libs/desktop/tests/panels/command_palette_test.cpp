// The command palette in headless frames: opening and closing (the
// command, Escape keeping the query, a click outside emptying it), the
// ranked rows, Enter and a click running a command through the command
// table, the query's limit and the "No matching tools" row.
#include "panels/command_palette/command_palette.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "desktop/models/command_search.hpp"
#include "support/tree_rows.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using test::labels_of;
using test::UnitHarness;

struct PaletteFixture : ::testing::Test {
  PaletteFixture() {
    palette = h.add<CommandPalette>();
    // Stands in for the page unit: counts the turns it was asked for.
    h.commands().add("page.rotate", {[this](Ctx&) { ++rotations; }, nullptr});
    EXPECT_TRUE(h.open("two.pdf", testkit::pdf(testkit::document("", 2))));
  }
  // Opens it and types into its field, which has the keyboard.
  void type(std::string_view query) {
    ASSERT_TRUE(h.run("view.palette").ok());
    h.frame();
    h.frame();
    h.send({shell::TextEvent{std::string(query)}});
    h.frame();
  }
  nlohmann::json state() {
    nlohmann::json out;
    palette->state(out, h.ctx());
    return out;
  }

  UnitHarness h;
  CommandPalette* palette = nullptr;
  int rotations = 0;
};

TEST_F(PaletteFixture, TheCommandOpensItAndOpenItReportsInState) {
  EXPECT_EQ(state()["palette_open"], false);
  ASSERT_TRUE(h.run("view.palette").ok());
  h.frame();
  EXPECT_EQ(state()["palette_open"], true);
  EXPECT_EQ(labels_of(h.tree(), "ListItem").size(), search::kShownEntries);  // the empty query lists all, cut
  ASSERT_TRUE(h.run("view.palette").ok());                                   // again: it closes
  h.frame();
  EXPECT_EQ(state()["palette_open"], false);
  EXPECT_TRUE(labels_of(h.tree(), "ListItem").empty());
}

TEST_F(PaletteFixture, TheSettingOpensItWithItsValueAsTheQueryCutAtTheLimit) {
  const struct {
    std::string value;
    std::string query;
  } kCases[] = {
      {"rot", "rot"},
      {"", ""},
      {std::string(10000, 'x'), std::string(search::kQueryLimit, 'x')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value.size());
    const std::optional<base::Status<std::string>> set = h.setting_table().set(h.ctx(), "palette", c.value);
    ASSERT_TRUE(set && set->ok());
    h.frame();
    EXPECT_EQ(state()["palette_open"], true);
    EXPECT_EQ(palette->query(), c.query);
    h.press(shell::Key::Escape);
    EXPECT_FALSE(palette->open());
  }
  ASSERT_TRUE(h.setting_table().set(h.ctx(), "palette", "rot"));
  h.frame();
  const std::vector<std::string> rows = labels_of(h.tree(), "ListItem");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "Rotate pages clockwise");
}

TEST_F(PaletteFixture, RotListsRotatePagesClockwiseFirstAndEnterRunsIt) {
  type("rot");
  const std::vector<std::string> rows = labels_of(h.tree(), "ListItem");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "Rotate pages clockwise");
  EXPECT_LE(rows.size(), search::kShownEntries);
  h.press(shell::Key::Enter);
  h.frame();
  EXPECT_EQ(rotations, 1);
  EXPECT_FALSE(palette->open());
  EXPECT_EQ(palette->query(), "");  // a choice empties it
}

// The tools that list page.rotate do not add rows of their own.
TEST_F(PaletteFixture, ACommandShowsOnceHoweverManyToolsListIt) {
  type("rotate");
  const std::vector<std::string> rows = labels_of(h.tree(), "ListItem");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Rotate pages clockwise"), 1) << ::testing::PrintToString(rows);
  EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size()) << ::testing::PrintToString(rows);
}

TEST_F(PaletteFixture, ClickingARowRunsThatRow) {
  type("rotate pages clockwise");
  ASSERT_TRUE(test::click(h, "ListItem", "Rotate pages clockwise"));
  h.frame();
  EXPECT_EQ(rotations, 1);
  EXPECT_FALSE(palette->open());
}

TEST_F(PaletteFixture, EscapeClosesKeepingTheQueryAndAClickOutsideEmptiesIt) {
  type("rot");
  h.press(shell::Key::Escape);
  EXPECT_FALSE(palette->open());
  EXPECT_EQ(palette->query(), "rot");
  ASSERT_TRUE(h.run("view.palette").ok());
  h.frame();
  EXPECT_TRUE(palette->open());
  EXPECT_EQ(palette->query(), "rot");
  h.send({shell::PointerMoved{8, 900}, shell::PointerButtonEvent{8, 900, shell::PointerButton::Primary, true, {}}});
  h.send({shell::PointerButtonEvent{8, 900, shell::PointerButton::Primary, false, {}}});
  EXPECT_FALSE(palette->open());
  EXPECT_EQ(palette->query(), "");
  EXPECT_EQ(rotations, 0);
}

TEST_F(PaletteFixture, NothingMatchingShowsTheNoteAndEnterDoesNothing) {
  type("qqqqzzzz");
  EXPECT_TRUE(labels_of(h.tree(), "ListItem").empty());
  EXPECT_TRUE(test::node_of(h.tree(), "Label", "No matching tools"));
  h.press(shell::Key::Enter);
  EXPECT_TRUE(palette->open());
  EXPECT_EQ(rotations, 0);
}

TEST_F(PaletteFixture, ALongQueryIsCutAtTheFieldsLimit) {
  type(std::string(10'000, 'r'));
  EXPECT_EQ(palette->query().size(), search::kQueryLimit);
  EXPECT_TRUE(palette->open());
}

}  // namespace
}  // namespace vl::desktop
