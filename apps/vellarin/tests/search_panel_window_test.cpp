// The Inspector's Search tab end to end on real papers: the count it
// shows for a word is the count of that word in pdftotext's text, and
// clicking a result takes the canvas to that result's page; the box has
// the keys however the tab opens; a match inside a word shows that word
// whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// pdftotext's text of the file, white space collapsed and lower-cased;
// empty when it could not be read.
std::string oracle_text(const fs::path& file, bool layout) {
  std::vector<std::string> argv{"pdftotext"};
  if (layout) argv.push_back("-layout");
  argv.insert(argv.end(), {file.string(), "-"});
  const testkit::ProcessResult text = testkit::run_tool(argv);
  if (!text.ok()) return {};
  std::istringstream words(text.out);
  std::string collapsed, word;
  while (words >> word) collapsed += (collapsed.empty() ? "" : " ") + word;
  std::transform(collapsed.begin(), collapsed.end(), collapsed.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return collapsed;
}

std::size_t occurrences(const std::string& text, std::string query) {
  std::transform(query.begin(), query.end(), query.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t count = 0;
  for (std::size_t at = text.find(query); at != std::string::npos; at = text.find(query, at + query.size())) ++count;
  return count;
}

// Asks ui.state until the search of that query has searched every page
// (at most about 2 minutes); the last "find" member.
Json wait_for_search(Client& client, const std::string& query) {
  Json find;
  for (int attempt = 0; attempt < 1200; ++attempt) {
    find = client.call("ui.state")["result"]["active"]["find"];
    if (find.is_object() && find["query"] == query && find["pages_to_search"] > 0 &&
        find["pages_searched"] == find["pages_to_search"]) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return find;
}

// The widgets of that role whose text holds query, as ui.inspect lists them.
Json widgets(Client& client, const std::string& role, const std::string& query) {
  return client.call("ui.inspect", {{"role", role}, {"query", query}, {"limit", 5000}})["result"]["widgets"];
}

// The status line once it reads "… instances"; empty when it never did.
std::string status_line(Client& client) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (const Json& label : widgets(client, "label", "instance")) {
      const std::string text = label["label"];
      if (text.find("searching") == std::string::npos) return text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

TEST(SearchPanelWindow, TheCountIsPdftotextsAndAResultTakesTheCanvasToItsPage) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::string text = oracle_text(file, false);
  if (text.empty()) GTEST_SKIP() << "no pdftotext";
  Window window({file.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;

  // Advanced search opens the tab with the box taking the keys.
  ASSERT_TRUE(client.call("ui.key", {{"key", "F"}, {"modifiers", {"ctrl", "shift"}}})["result"].is_object());
  ASSERT_TRUE(client.call("ui.type", {{"text", "JavaScript"}})["result"].is_object());
  const Json find = wait_for_search(client, "JavaScript");
  ASSERT_TRUE(find.is_object());
  const std::size_t expected = occurrences(text, "JavaScript");
  ASSERT_GT(expected, 10u);
  EXPECT_EQ(find["matches"], expected);
  EXPECT_EQ(status_line(client), std::to_string(expected) + " instances");
  if (const std::optional<Picture> shot = screenshot(client)) {
    fs::create_directories(VL_GOLDEN_OUT);
    write_png(fs::path(VL_GOLDEN_OUT) / "search_panel.png", *shot);
  }

  // The rows in list order; the last one lies on a later page.
  Json rows = widgets(client, "listitem", "javascript");
  ASSERT_EQ(rows.size(), expected);
  std::sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) { return a["rect"][1] < b["rect"][1]; });
  for (const Json& row : rows) EXPECT_EQ(row["description"], "Go to this result");
  ASSERT_TRUE(client.call("ui.click", {{"id", rows.back()["id"]}})["result"].is_object());
  const Json active = wait_for(client, [&](const Json& a) { return a["find"]["current"]["index"] == expected; });
  const int page = active["find"]["current"]["page"];
  EXPECT_GT(page, 1);
  EXPECT_EQ(active["page"], page);
  // The canvas drew that page with the current match on it.
  const Json shown = wait_for(client, [](const Json& a) { return !a["find"]["current"]["rects"].empty(); });
  EXPECT_EQ(shown["find"]["current"]["rects"].size(), 1u);
}

// A match inside a word shows the whole word in its row: "trace" in
// "Trace-based" and "traces" reads as pdftotext spells those words.
TEST(SearchPanelWindow, AResultRowShowsTheMatchedWordWhole) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  // The words of pdftotext's layout text, which joins no word broken at a
  // line's end, without their stops and commas.
  const auto bare = [](std::string word) {
    while (!word.empty() && std::string_view(".,;:").find(word.back()) != std::string_view::npos) word.pop_back();
    return word;
  };
  std::set<std::string> text_words;
  std::istringstream layout(oracle_text(file, true));
  for (std::string word; layout >> word;) text_words.insert(bare(word));
  if (text_words.empty()) GTEST_SKIP() << "no pdftotext";
  ASSERT_TRUE(text_words.contains("trace-based") && text_words.contains("traces"));
  Window window({file.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.key", {{"key", "F"}, {"modifiers", {"ctrl", "shift"}}})["result"].is_object());
  ASSERT_TRUE(client.call("ui.type", {{"text", "trace"}})["result"].is_object());
  ASSERT_TRUE(wait_for_search(client, "trace").is_object());
  // No row parts a word holding "trace" from its end: that word run into
  // the word after it is never one of pdftotext's ("trace" "s", "trace"
  // "-based").
  const Json rows = widgets(client, "listitem", "trace");
  ASSERT_GT(rows.size(), 20u);
  std::set<std::string> split;
  for (const Json& row : rows) {
    std::string label = row["label"];
    std::transform(label.begin(), label.end(), label.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::istringstream in(label);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i].find("trace") != std::string::npos && text_words.contains(bare(words[i] + words[i + 1]))) {
        split.insert(words[i] + " " + words[i + 1]);
      }
    }
  }
  EXPECT_EQ(split, std::set<std::string>{});
}

// However the tab opens, its box has the keys: what is typed next is the
// query, and the canvas does not move for it.
TEST(SearchPanelWindow, TheBoxHasTheKeysHoweverTheTabOpens) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({file.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::vector<std::pair<std::string, std::function<void()>>> routes = {
      {"the panel setting",
       [&] {
         ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "search"}}).contains("result"));
       }},
      {"View > Side panels",
       [&] {
         ASSERT_TRUE(client.call("ui.click", {{"label", "View"}, {"role", "button"}}).contains("result"));
         ASSERT_TRUE(client.call("ui.click", {{"label", "Side panels"}}).contains("result"));
         ASSERT_TRUE(client.call("ui.click", {{"label", "Search"}, {"role", "menuitem"}}).contains("result"));
       }},
  };
  for (const auto& [route, open] : routes) {
    SCOPED_TRACE(route);
    ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "none"}}).contains("result"));
    open();
    EXPECT_EQ(wait_for_state(client, [](const Json& s) { return s["right_panel"] == "Search"; })["right_panel"],
              "Search");
    ASSERT_TRUE(client.call("ui.type", {{"text", "JavaScript"}}).contains("result"));
    const Json find = wait_for_search(client, "JavaScript");
    EXPECT_EQ(find["query"], "JavaScript");
    if (route == routes.front().first) {
      if (const std::optional<Picture> shot = screenshot(client)) {
        fs::create_directories(VL_GOLDEN_OUT);
        write_png(fs::path(VL_GOLDEN_OUT) / "search_panel_opened.png", *shot);
      }
    }
  }
}

// pdftotext -layout leaves a word broken by a hyphen at a line end in two
// pieces ("copy- right"). The search joins the pieces whatever the case of
// the next line, and reads past the line numbers this book prints in the
// margin between them, so it finds every broken word as well; pdftotext
// without -layout reads 552 "culture"s and 866 "copyright"s.
struct Difference {
  std::string_view query;
  std::ptrdiff_t more;  // found by the search beyond pdftotext -layout's count
};
constexpr Difference kHyphenBreaks[] = {
    {"culture", 11},
    {"copyright", 53},
    {"Lessig", 0},
};

TEST(SearchPanelWindow, CountsOfABookAgreeWithPdftotextLayoutBarHyphenatedBreaks) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path file = corpus_file("pdfjs__freeculture.pdf");
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::string text = oracle_text(file, true);
  if (text.empty()) GTEST_SKIP() << "no pdftotext";
  Window window({file.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.key", {{"key", "F"}, {"modifiers", {"ctrl", "shift"}}})["result"].is_object());
  for (const Difference& difference : kHyphenBreaks) {
    const std::string query(difference.query);
    // Each query replaces the last in the box, as a user types it.
    ASSERT_TRUE(client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}})["result"].is_object());
    ASSERT_TRUE(client.call("ui.type", {{"text", query}})["result"].is_object());
    const Json find = wait_for_search(client, query);
    ASSERT_TRUE(find.is_object()) << query;
    const auto expected = static_cast<std::ptrdiff_t>(occurrences(text, query)) + difference.more;
    EXPECT_EQ(find["matches"].get<std::ptrdiff_t>(), expected) << query;
    EXPECT_EQ(status_line(client), std::to_string(expected) + " instances") << query;
  }
}

}  // namespace
}  // namespace vl::gui_test
