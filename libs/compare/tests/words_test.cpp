/*
 * Tests the word comparison from the edit script up to the printed report. The compare_words tests
 * build their word lists by hand or with line_of, so that text, page and box are known, and check
 * grouping, anchors and boxes. The diff tests work on bare keys: expect_valid replays a script
 * over both lists, and the number of edits is checked against a longest common subsequence table
 * for small inputs and against the installed diff tool for larger ones. The random generators have
 * fixed seeds, so each run sees the same inputs.
 */
#include "compare/words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace vl::compare {
namespace {

// One word per page position: words on one line, 10 units apart.
std::vector<Word> line_of(const std::string& text, std::uint64_t page = 0) {
  std::vector<Word> out;
  std::istringstream in(text);
  double x = 0;
  // Each box is 20 wide and 10 high. The gap of 10 is below twice the height, so neighbouring
  // words of a run merge into one box. An empty text gives an empty list.
  for (std::string w; in >> w; x += 30) out.push_back({w, page, {x, 100, x + 20, 110}});
  return out;
}

// Writes each change as Kind[old|new] with nothing between changes; no changes give an empty
// string.
std::string summary(const Comparison& c) {
  std::string out;
  for (const Change& change : c.changes) {
    out += std::string(kind_name(change.kind)) + "[" + change.old_side.text + "|" + change.new_side.text + "]";
  }
  return out;
}

TEST(CompareWords, GroupsRunsIntoChanges) {
  // In the moved-run case, keeping "p q r" would be just as short as keeping "s t u", so the
  // expected text also pins which of the two diff keeps.
  struct Case {
    const char* old_text;
    const char* new_text;
    const char* changes;
  } const cases[] = {
      {"a b c", "a b c", ""},
      {"a b c", "a x c", "Replaced[b|x]"},
      {"", "a b c", "Inserted[|a b c]"},
      {"a b c", "", "Deleted[a b c|]"},
      {"a b", "a b c d", "Inserted[|c d]"},
      // Two changes one unchanged word apart stay two.
      {"a b c d e", "a x c y e", "Replaced[b|x]Replaced[d|y]"},
      // A moved run is a deletion and an insertion: no move detection.
      {"p q r s t u", "s t u p q r", "Deleted[p q r|]Inserted[|p q r]"},
      // Case and punctuation matter.
      {"Word word.", "word word", "Replaced[Word word.|word word]"},
  };
  for (const Case& c : cases) {
    const auto old_words = line_of(c.old_text);
    const auto new_words = line_of(c.new_text);
    const Comparison result = compare_words(old_words, new_words);
    EXPECT_EQ(summary(result), c.changes) << c.old_text << " -> " << c.new_text;
    // The totals count all words of each list, not just the changed ones.
    EXPECT_EQ(result.old_words, old_words.size());
    EXPECT_EQ(result.new_words, new_words.size());
  }
}

TEST(CompareWords, SidesCarryPagesAnchorsAndBoxes) {
  // Replaced words on different pages keep both pages.
  std::vector<Word> old_words = line_of("a b c");
  std::vector<Word> new_words = line_of("a x c");
  // Pages play no part in matching words: "a" and "c" still pair up, and only the middle word
  // changes.
  old_words[1].page = 3;
  new_words[1].page = 5;
  Comparison replaced = compare_words(old_words, new_words);
  ASSERT_EQ(replaced.changes.size(), 1u);
  EXPECT_EQ(replaced.changes[0].old_side.page, 3u);
  EXPECT_EQ(replaced.changes[0].new_side.page, 5u);
  // Both sides have words here, so neither needs an anchor.
  EXPECT_FALSE(replaced.changes[0].old_side.anchor);
  EXPECT_EQ(replaced.changes[0].new_side.boxes, (std::vector<Box>{new_words[1].rect}));

  // Inserted at the end: the old side anchors to its last word.
  old_words = line_of("a b", 2);
  new_words = line_of("a b c", 4);
  Comparison at_end = compare_words(old_words, new_words);
  ASSERT_EQ(at_end.changes.size(), 1u);
  // After "a" and "b" match, the old index is 2, past the end, and is brought back to word 1.
  EXPECT_EQ(at_end.changes[0].old_side.anchor, old_words[1].rect);
  EXPECT_EQ(at_end.changes[0].old_side.page, 2u);
  EXPECT_TRUE(at_end.changes[0].old_side.boxes.empty());

  // Deleted in the middle: the new side anchors to the word that follows.
  Comparison middle = compare_words(line_of("a b c"), line_of("a c"));
  ASSERT_EQ(middle.changes.size(), 1u);
  // When the deletion of "b" is closed, the new index is 1, which is "c".
  EXPECT_EQ(middle.changes[0].new_side.anchor, line_of("a c")[1].rect);

  // An empty old list gives no anchor and page 0.
  Comparison from_nothing = compare_words({}, line_of("a b c", 7));
  ASSERT_EQ(from_nothing.changes.size(), 1u);
  EXPECT_FALSE(from_nothing.changes[0].old_side.anchor);
  EXPECT_EQ(from_nothing.changes[0].old_side.page, 0u);
  EXPECT_EQ(from_nothing.changes[0].new_side.page, 7u);
}

TEST(CompareWords, MergesBoxesLineByLine) {
  struct Case {
    const char* what;
    // The second word's box. The gap is its left edge less 20, so 39 gives 19 and joins, while 40
    // gives 20 and does not. The tops must be less than 5 apart, so 104.9 joins and 105 does not.
    // To the left, -1 is the last value allowed.
    Box second;
    std::size_t boxes;
  } const cases[] = {
      // The first word is (0, 100)-(20, 110), h = 10.
      {"gap below twice the height joins", {39, 100, 50, 110}, 1},
      {"gap of twice the height starts anew", {40, 100, 50, 110}, 2},
      {"overlap joins", {10, 100, 30, 110}, 1},
      {"next line starts anew", {25, 105, 40, 115}, 2},
      {"slightly lower still joins", {25, 104.9, 40, 114.9}, 1},
      {"one unit to the left joins", {-1, 100, 5, 110}, 1},
      {"more than one unit to the left starts anew", {-1.5, 100, 5, 110}, 2},
  };
  for (const Case& c : cases) {
    // "z" matches neither new word, so "a" and "b" fall into one change and their boxes can merge.
    const std::vector<Word> old_words = {{"z", 0, {0, 0, 1, 1}}};
    const std::vector<Word> new_words = {{"a", 0, {0, 100, 20, 110}}, {"b", 0, c.second}};
    const Comparison result = compare_words(old_words, new_words);
    ASSERT_EQ(result.changes.size(), 1u) << c.what;
    EXPECT_EQ(result.changes[0].new_side.boxes.size(), c.boxes) << c.what;
  }
  // The second word is taller and starts one unit higher. The tops still agree within half its
  // height of 13, and the merged box takes the outer edge on all four sides.
  const std::vector<Word> words = {{"a", 0, {0, 100, 20, 110}}, {"b", 0, {25, 99, 40, 112}}};
  const Comparison joined = compare_words({}, words);
  EXPECT_EQ(joined.changes[0].new_side.boxes, (std::vector<Box>{{0, 99, 40, 112}}));
}

TEST(CompareWords, BoxesKeepThePageTheyStandOn) {
  // The same place on two pages never merges: each box keeps its page.
  struct Case {
    const char* what;
    std::vector<std::uint64_t> pages;  // of the changed words "b c d"
    std::vector<std::uint64_t> box_pages;
  } const cases[] = {
      {"one page", {0, 0, 0}, {0}},
      {"over a page break", {0, 1, 1}, {0, 1}},
      {"over three pages", {2, 3, 4}, {2, 3, 4}},
      {"back and forth", {0, 1, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    // The same words are once deleted and once inserted, so the old and the new side are held to
    // the same rules.
    for (const bool deleted : {true, false}) {
      std::vector<Word> changed = line_of("a b c d e");
      // Every changed word at the same spot of its page.
      for (std::size_t i = 0; i < 3; ++i) changed[i + 1] = {changed[i + 1].text, c.pages[i], {30, 100, 50, 110}};
      changed[4].page = c.pages.back();
      // The other document holds only the unchanged words around them.
      const std::vector<Word> other = {changed[0], changed[4]};
      const Comparison result = deleted ? compare_words(changed, other) : compare_words(other, changed);
      ASSERT_EQ(result.changes.size(), 1u) << c.what;
      const ChangeSide& side = deleted ? result.changes[0].old_side : result.changes[0].new_side;
      EXPECT_EQ(side.box_pages, c.box_pages) << c.what << (deleted ? " (deleted)" : " (inserted)");
      EXPECT_EQ(side.boxes.size(), side.box_pages.size()) << c.what;
      // The side's page is that of its first word, however many pages the run covers.
      EXPECT_EQ(side.page, c.pages.front()) << c.what;
      // The side without words has an anchor to show its place, but that anchor is not listed
      // among its boxes.
      const ChangeSide& empty = deleted ? result.changes[0].new_side : result.changes[0].old_side;
      EXPECT_TRUE(empty.boxes.empty() && empty.box_pages.empty()) << c.what;
    }
  }
}

TEST(CompareReport, ListsEveryChangeWithBothPages) {
  std::vector<Word> old_words = line_of("a b c d e");
  std::vector<Word> new_words = line_of("a x c e f");
  // Page index 1 is printed as page 2.
  new_words[4].page = 1;
  const Comparison result = compare_words(old_words, new_words);
  // The deleted "d" shows the new page of "e", the word after the gap. The inserted "f" comes
  // after the last old word, so it shows the page of the old "e".
  EXPECT_EQ(report_text(result, "old.pdf", "new.pdf"),
            "Compare Report\n\nOld file: old.pdf\nNew file: new.pdf\n\n"
            "3 changes: 1 replaced, 1 inserted, 1 deleted.\n"
            "\n1. Replaced (old page 1, new page 1)\n   Old: b\n   New: x\n"
            "\n2. Deleted (old page 1, new page 1)\n   Old: d\n"
            "\n3. Inserted (old page 1, new page 2)\n   New: f\n");
  EXPECT_EQ(report_text(compare_words(old_words, old_words), "a", "b"),
            "Compare Report\n\nOld file: a\nNew file: b\n\n0 changes: 0 replaced, 0 inserted, 0 deleted.\n"
            "\nThe documents' text is identical.\n");
}

// The script turns the old list into the new one.
void expect_valid(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b,
                  const std::vector<DiffOp>& script) {
  // i and j count the keys used up in each list. A failed ASSERT leaves only this helper, so the
  // calling test goes on.
  std::size_t i = 0, j = 0;
  for (const DiffOp op : script) {
    if (op == DiffOp::Equal) {
      ASSERT_TRUE(i < a.size() && j < b.size() && a[i] == b[j]);
      ++i, ++j;
    } else if (op == DiffOp::Delete) {
      // Compares the index before the increment, so a deletion past the end of the old list fails.
      ASSERT_LT(i++, a.size());
    } else {
      ASSERT_LT(j++, b.size());
    }
  }
  // Without these two checks, a script that stops early would pass.
  EXPECT_EQ(i, a.size());
  EXPECT_EQ(j, b.size());
}

// Counts deletions and insertions; a replaced word counts as two edits.
std::size_t edits(const std::vector<DiffOp>& script) {
  return static_cast<std::size_t>(
      std::count_if(script.begin(), script.end(), [](DiffOp op) { return op != DiffOp::Equal; }));
}

// The shortest script's length from the longest common subsequence.
std::size_t shortest_edits(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  // lcs[i][j] is the longest common subsequence of the first i keys of a and the first j of b. Row
  // 0 and column 0 stand for empty prefixes and stay 0, so the loops can look back from index 1.
  std::vector<std::vector<std::size_t>> lcs(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Equal keys extend the best result of both shorter prefixes; otherwise the better result of
      // dropping one key is kept.
      lcs[i][j] = a[i - 1] == b[j - 1] ? lcs[i - 1][j - 1] + 1 : std::max(lcs[i - 1][j], lcs[i][j - 1]);
    }
  }
  // Each kept key is counted once in a and once in b, hence twice the length. For "a b c" and "a x
  // c" this is 3 + 3 - 2 * 2 = 2, one deletion and one insertion.
  return a.size() + b.size() - 2 * lcs[a.size()][b.size()];
}

TEST(Diff, SmallMiddlesGetTheShortestScript) {
  std::mt19937 random(44);
  for (int round = 0; round < 300; ++round) {
    // Two to seven different keys in lists of 0 to 39 give many repeats, and now and then an empty
    // list.
    const std::size_t alphabet = 2 + random() % 6;
    std::vector<std::uint64_t> a(random() % 40), b(random() % 40);
    for (auto& k : a) k = random() % alphabet;
    for (auto& k : b) k = random() % alphabet;
    const auto script = diff(a, b);
    expect_valid(a, b, script);
    // Several shortest scripts can exist, so the test compares the number of edits and not the
    // steps.
    EXPECT_EQ(edits(script), shortest_edits(a, b)) << "round " << round;
  }
}

TEST(Diff, LargeInputsStayValidAndBounded) {
  std::mt19937 random(7);
  // 200,000 words with many repeats, edited in scattered places: the split
  // at unique words must still produce a valid script.
  std::vector<std::uint64_t> a(200000);
  // Every fifth key is one of 50 repeated values; the others are their own index, which makes
  // nearly all of them unique.
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = i % 5 == 0 ? random() % 50 : i;
  std::vector<std::uint64_t> b = a;
  // The shift binds before the |, so bit 30 is set in each new key. That puts it far above every
  // key in a, and it can match none of them.
  for (int n = 0; n < 300; ++n) b[random() % b.size()] = 1u << 30 | random();
  // A block of 5,000 equal keys moves everything after it, so the lists no longer line up by
  // index.
  b.insert(b.begin() + 1000, 5000, 9);
  // Only validity is asked for at this size, not the shortest script.
  expect_valid(a, b, diff(a, b));
  // No unique word in common: one deletion and one insertion.
  const std::vector<std::uint64_t> same(100000, 1), other(100000, 2);
  const auto replaced = diff(same, other);
  expect_valid(same, other, replaced);
  // The lists share no key, so the deletions have to come first and the insertions last.
  EXPECT_EQ(replaced.front(), DiffOp::Delete);
  EXPECT_EQ(replaced.back(), DiffOp::Insert);
}

// diff --minimal on one word per line agrees on how many words go and come.
TEST(Diff, CountsMatchDiffMinimal) {
  if (std::system("command -v diff >/dev/null 2>&1") != 0) GTEST_SKIP() << "diff is not installed";
  std::mt19937 random(3);
  // The process id keeps test processes running at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("compare_diff_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (int round = 0; round < 5; ++round) {
    std::vector<std::string> a(1200), b;
    for (auto& w : a) w = "w" + std::to_string(random() % 300);
    for (const auto& w : a) {
      // About one word in twenty is dropped, and one in twenty gets a new word before it. New
      // words start with "n" and old ones with "w", so an inserted word never matches an old one.
      const unsigned r = random() % 20;
      if (r == 0) continue;                                          // deleted
      if (r == 1) b.push_back("n" + std::to_string(random() % 30));  // inserted
      b.push_back(w);
    }
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before diff reads it.
    std::ofstream(dir / "a") << [&] {
      std::string s;
      for (auto& w : a) s += w + "\n";
      return s;
    }();
    std::ofstream(dir / "b") << [&] {
      std::string s;
      for (auto& w : b) s += w + "\n";
      return s;
    }();
    const std::string command = "diff --minimal " + (dir / "a").string() + " " + (dir / "b").string();
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::size_t gone = 0, come = 0;
    char line[256];
    // In diff's default output, lines starting with '<' are only in the first file and lines
    // starting with '>' only in the second; line numbers and "---" add nothing. The words are
    // short, so each line fits the buffer and is counted once.
    while (std::fgets(line, sizeof line, pipe)) {
      gone += line[0] == '<';
      come += line[0] == '>';
    }
    ::pclose(pipe);
    std::vector<std::uint64_t> ka, kb;
    // The same key function as in compare_words, so equal words get equal keys.
    for (auto& w : a) ka.push_back(word_key(w));
    for (auto& w : b) kb.push_back(word_key(w));
    const auto script = diff(ka, kb);
    // The tool may keep other words than diff() does in an equally short script, so only the
    // totals are compared. The casts match the signed type that std::count returns.
    EXPECT_EQ(std::count(script.begin(), script.end(), DiffOp::Delete), static_cast<std::ptrdiff_t>(gone));
    EXPECT_EQ(std::count(script.begin(), script.end(), DiffOp::Insert), static_cast<std::ptrdiff_t>(come));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vl::compare
