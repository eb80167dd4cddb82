// Finding commands by typed letters: the score of a label, of a command
// (its translation, its English label, its id), the ranked and cut list
// over the whole command table and tool hub, the query's length limit, and
// the shortcut texts menus show.
#include "desktop/models/command_search.hpp"

#include <gtest/gtest.h>

#include <set>

#include "command_table/tool_hub.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::search {
namespace {

struct LabelCase {
  std::string_view label;
  std::string_view query;
  bool words;
  std::optional<std::uint64_t> score;
};

TEST(LabelMatches, ScoresByOffsetThenWordsThenLettersInOrder) {
  const LabelCase cases[] = {
      {"Rotate pages clockwise", "rot", false, 0},
      {"Auto - rotate", "rot", false, 7},
      {"Rotate pages clockwise", "", false, 0},
      {"Open Recent", "opr", false, 100},  // scattered letters in order, each piece a word's start
      {"Rotate pages clockwise", "rot pag", false, 100},
      {"Rotate pages clockwise", "rpc", false, 100},
      {"Export all comments to data file\xE2\x80\xA6", "rotate", false, std::nullopt},  // strewn through words
      {"Open Recent", "pen", false, 1},
      {"Open Recent", "pr", false, std::nullopt},  // "p" begins no word
      {"\xE9\xA1\xB5\xE9\x9D\xA2\xE6\x97\x8B\xE8\xBD\xAC", "\xE9\xA1\xB5\xE6\x97\x8B", false,
       100},  // CJK: each character
      {"Open Recent", "rpo", false, std::nullopt},
      {"Open Recent", "xyz", false, std::nullopt},
      {"Save as\xE2\x80\xA6", "as save", true, 0},  // both words; the smallest offset
      {"Save as\xE2\x80\xA6", "as save", false, std::nullopt},
      {"Save as\xE2\x80\xA6", "as print", true, std::nullopt},  // every word must occur
      {"\xC3\x84NDERN", "\xC3\xA4nd", false, 0},                // lower case beyond ASCII
      {"Export \xE2\x80\xA6 PDF", "pdf", false, 11},            // offsets count bytes
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(label_matches(c.label, c.query, c.words), c.score) << c.label << " / " << c.query;
  }
}

TEST(CommandScore, TranslatedLabelThenEnglishThenIdPlusFifty) {
  EXPECT_EQ(command_score("Drehen", "Rotate pages", "page.rotate", "dreh", false), 0u);
  EXPECT_EQ(command_score("Drehen", "Rotate pages", "page.rotate", "pages", false), 7u);
  EXPECT_EQ(command_score("Clear Recent Files", "Clear Recent Files", "file.clear_recent", "clear_recent", false), 55u);
  EXPECT_EQ(command_score("Open", "Open", "file.open", "zzz", false), std::nullopt);
}

TEST(Query, CutAtTheLimitByCharactersThenTrimmedAndLowered) {
  EXPECT_EQ(cut_query(std::string(10'000, 'a')), std::string(kQueryLimit, 'a'));
  std::string accented;
  for (int i = 0; i < 300; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(cut_query(accented), accented.substr(0, 2 * kQueryLimit));  // never inside a character
  EXPECT_EQ(cut_query("short"), "short");
  EXPECT_EQ(query_of("  ROT\t "), "rot");
  EXPECT_EQ(query_of(std::string(10'000, 'X')).size(), kQueryLimit);
}

// The command table as it reads in English, every command available
// except those `unavailable` names.
Sources english(std::set<std::string_view> unavailable = {}) {
  return {
      .label = [](const command_table::Command& c) { return std::string(c.label); },
      .available = [unavailable](const command_table::Command& c) { return !unavailable.contains(c.id); },
      .translate = [](std::string_view text) { return text; },
      .shortcut = [](const command_table::Shortcut& s) { return commands::shortcut_label(s); },
  };
}

TEST(Rank, RotPutsRotatePagesClockwiseFirst) {
  const std::vector<Entry> entries = rank("rot", english());
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().label, "Rotate pages clockwise");
  EXPECT_EQ(entries.front().score, 0u);
  EXPECT_EQ(entries.front().command, "page.rotate");
  EXPECT_EQ(entries.front().secondary, "Pages");  // no shortcut: its menu
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LE(entries[i - 1].score, entries[i].score);
}

TEST(Rank, EmptyQueryListsTwelveCommandsInTableOrder) {
  const std::vector<Entry> entries = rank("", english());
  ASSERT_EQ(entries.size(), kShownEntries);
  EXPECT_EQ(entries.front().command, command_table::all().front().id);
  for (const Entry& entry : entries) EXPECT_EQ(entry.score, 0u);
}

TEST(Rank, AvailableEntriesComeFirstAmongEqualScores) {
  // "Rotate pages clockwise", "… counterclockwise" and "Rotate pages…" all
  // score 0; the first of them cannot run.
  const std::vector<Entry> entries = rank("rotate pages", english({"page.rotate"}));
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0].command, "page.rotate_ccw");
  EXPECT_EQ(entries[1].command, "page.rotate_dialog");
  EXPECT_EQ(entries[2].command, "page.rotate");  // after the available ones, before any worse score
  EXPECT_FALSE(entries[2].available);
  EXPECT_EQ(entries[2].score, 0u);
  EXPECT_FALSE(entries[2].tool);
  for (std::size_t i = 3; i < entries.size(); ++i) EXPECT_GT(entries[i].score, 0u) << entries[i].label;
}

// The tools list page.rotate twice more; the palette offers it once, and
// only rows whose label, English label or id the query finds.
TEST(Rank, EachCommandOnceAndOnlyRowsTheQueryFinds) {
  for (const std::string_view query : {"rotate", "rotate pages clockwise", "delete", "export", "sign"}) {
    SCOPED_TRACE(query);
    const std::vector<Entry> entries = rank(query, english({"page.rotate"}));
    ASSERT_FALSE(entries.empty());
    std::set<std::string_view> commands;
    std::set<std::string> labels;
    for (const Entry& entry : entries) {
      if (entry.command) {
        EXPECT_TRUE(commands.insert(*entry.command).second) << *entry.command;
        EXPECT_TRUE(labels.insert(entry.label).second) << entry.label;
      }
      const std::string id(entry.command.value_or(entry.tool.value_or("")));
      EXPECT_TRUE(label_matches(entry.label, query, false) || label_matches(id, query, false)) << entry.label;
    }
  }
  const std::vector<Entry> rotate = rank("rotate", english());
  EXPECT_EQ(std::count_if(rotate.begin(), rotate.end(), [](const Entry& e) { return e.command == "page.rotate"; }), 1);
  for (const Entry& entry : rotate) EXPECT_NE(entry.label, "Export all comments to data file\xE2\x80\xA6");
}

TEST(Rank, IdOnlyMatchesScoreFiftyPlusTheirPosition) {
  const std::vector<Entry> entries = rank("clear_recent", english());
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().label, "Clear Recent Files");
  EXPECT_EQ(entries.front().score, 55u);
  EXPECT_EQ(entries.front().secondary, "Command");  // neither shortcut nor menu
}

TEST(Rank, ShortcutIsTheSecondaryTextAndNothingMatchesNothing) {
  const std::vector<Entry> entries = rank("save as", english());
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().command, "file.save_as");
  EXPECT_EQ(entries.front().secondary, "Ctrl+Shift+S");
  EXPECT_TRUE(rank("qqqqzzzz", english()).empty());
}

TEST(Rank, ToolsMatchByTitle) {
  const command_table::ToolHubEntry& tool = command_table::tools().front();
  const std::vector<Entry> entries = rank(lower(tool.title), english());
  const auto found =
      std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.tool == tool.id && !e.command; });
  ASSERT_NE(found, entries.end()) << tool.title;
  EXPECT_EQ(found->label, tool.title);
  EXPECT_EQ(found->secondary, "Tool");
}

struct ShortcutCase {
  std::string_view id;
  std::optional<std::string> text;
};

TEST(ShortcutLabel, CtrlAndShiftJoinedByPlusNeverTheMacSymbols) {
  i18n::set_current(i18n::english());
  const ShortcutCase cases[] = {
      {"file.save_as", "Ctrl+Shift+S"},
      {"view.read_mode", "Ctrl+H"},  // the primary and the Control flags are one "Ctrl"
      {"app.preferences", "Ctrl+,"},
      {"view.palette", "Ctrl+K"},
      {"file.open_recent", std::nullopt},  // no shortcut
      {"no.such.command", std::nullopt},
      {"view.fit_visible", "Ctrl+3"},  // a digit, not the third tab
  };
  for (const ShortcutCase& c : cases) EXPECT_EQ(commands::shortcut_for_id(c.id), c.text) << c.id;
  EXPECT_EQ(commands::ctrl_label(), "Ctrl");
}

TEST(Rank, ACommandWithADigitKeyShowsItsKeys) {
  const std::vector<Entry> entries = rank("fit visible", english());
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().command, "view.fit_visible");
  EXPECT_EQ(entries.front().secondary, "Ctrl+3");
}

}  // namespace
}  // namespace vl::desktop::search
