// The combine view end to end in the real window: two corpus files added
// through the typed file choice, put in another order, one cut to some of
// its pages, combined and saved
// over the control channel; qpdf counts and checks what was written and
// pdftotext tells which file's page came first.
#include <gtest/gtest.h>

#include <thread>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Saves the active tab as `out` through the typed file choice and quits;
// qpdf counts the file's pages and checks it.
void save_quit_and_check(Window& window, const fs::path& out, std::uint64_t pages) {
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  type_file_choice(client, out, "Save");
  const Json state = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  EXPECT_EQ(state["documents"][0]["dirty"], false) << state.dump();
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  EXPECT_EQ(page_count(out), pages);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", out.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.describe() << check.out;
}

TEST(CombineWindow, TwoFilesAddedReorderedAndCombinedAreSavedWithTheChosenPages) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path book = corpus_file("pdfjs__tracemonkey.pdf");
  const fs::path boxes = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(book) || !fs::exists(boxes)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::uint64_t book_pages = page_count(book);
  const std::uint64_t boxes_pages = page_count(boxes);
  ASSERT_GT(book_pages, 0u);
  ASSERT_GT(boxes_pages, 0u);
  testkit::ScratchDir folder;
  // No file dialog program on PATH: the paths are typed into the program's own window.
  Window window({}, {.path = "", .wait_for_page = false});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);

  // The list with its page fields; the grid has a test of its own.
  ASSERT_TRUE(client->call("ui.set", {{"key", "combine-view"}, {"value", "list"}}).contains("result"));
  ASSERT_TRUE(client->call("ui.command", {{"id", "page.combine"}}).contains("result"));
  Json state = client->call("ui.state")["result"];
  EXPECT_EQ(state["combine"]["showing"], true);
  // One file is not enough.
  for (const fs::path& file : {book, boxes}) {
    ASSERT_TRUE(client->call("ui.click", {{"label", "Add files…"}}).contains("result"));
    type_file_choice(*client, file, "Add");
    if (file == book) {
      const Json refused = client->call("ui.click", {{"label", "Combine"}});
      EXPECT_TRUE(refused.contains("error")) << "Combine waits for a second file: " << refused.dump();
    }
  }
  state = wait_for_state(*client, [](const Json& s) {
    const Json& thumbnails = s["combine"]["thumbnails"];
    return thumbnails.size() == 2 && thumbnails[0].is_object() && thumbnails[1].is_object();
  });
  const Json& combine = state["combine"];
  ASSERT_EQ(combine["files"].size(), 2u) << combine.dump();
  EXPECT_EQ(combine["files"][0]["name"], "pdfjs__tracemonkey.pdf");
  EXPECT_EQ(combine["thumbnails"][0],
            (Json{{"state", "loaded"}, {"pages", book_pages}, {"selected_pages", book_pages}}));
  EXPECT_EQ(combine["thumbnails"][1],
            (Json{{"state", "loaded"}, {"pages", boxes_pages}, {"selected_pages", boxes_pages}}));

  // The boxes picked and moved before the book.
  ASSERT_TRUE(client->call("ui.click", {{"label", "qpdf__boxes.pdf"}}).contains("result"));
  // Move up is enabled once a frame drew the pick.
  state = wait_for_state(*client, [](const Json& s) { return s["combine"]["selected"] == Json::array({1}); });
  ASSERT_EQ(state["combine"]["selected"], Json::array({1}));
  const Json moved = wait_for_click(*client, "Move up");
  ASSERT_TRUE(moved.contains("result")) << moved.dump();
  state = wait_for_state(*client, [](const Json& s) { return s["combine"]["selected"] == Json::array({0}); });
  ASSERT_EQ(state["combine"]["files"][0]["name"], "qpdf__boxes.pdf") << state["combine"].dump();
  ASSERT_EQ(state["combine"]["thumbnails"][0]["pages"], boxes_pages);

  // Only the boxes' pages 2 to 4: the state reports the three it takes.
  // Each entry has its pages field; the first on screen is the first entry's.
  Json field;
  const Json fields = client->call("ui.inspect", {{"role", "TextInput"}});
  for (const Json& widget : fields["result"]["widgets"]) {
    if (widget["role"] == "TextInput" && widget.value("label", "") == "Pages") {
      field = widget["id"];
      break;
    }
  }
  ASSERT_FALSE(field.is_null()) << fields.dump();
  const Json focused = client->call("ui.focus", {{"id", field}});
  ASSERT_TRUE(focused.contains("result")) << focused.dump();
  ASSERT_TRUE(client->call("ui.type", {{"text", "2-4"}}).contains("result"));
  state = wait_for_state(*client, [](const Json& s) {
    const Json& first = s["combine"]["thumbnails"][0];
    return first.is_object() && first["selected_pages"] == 3;
  });
  ASSERT_EQ(state["combine"]["files"][0]["pages"], "2-4") << state["combine"].dump();
  ASSERT_EQ(state["combine"]["thumbnails"][0]["selected_pages"], 3) << state["combine"].dump();
  const std::uint64_t total = 3 + book_pages;

  const Json combined = client->call("ui.click", {{"label", "Combine"}});
  ASSERT_TRUE(combined.contains("result")) << combined.dump();
  state = wait_for_state(*client, [](const Json& s) { return s["documents"].size() == 1; });
  ASSERT_EQ(state["documents"].size(), 1u) << state.dump();
  EXPECT_EQ(state["documents"][0]["name"], "Combined.pdf");
  EXPECT_EQ(state["documents"][0]["pages"], total);
  EXPECT_EQ(state["documents"][0]["dirty"], true);
  EXPECT_EQ(state["notice"], "Combined 2 files");
  EXPECT_EQ(state["combine"]["showing"], false);
  EXPECT_EQ(state["combine"]["files"], Json::array());

  const fs::path out = folder / "combined.pdf";
  save_quit_and_check(window, out, total);
  // The boxes' chosen pages first, then the book's.
  for (int page = 1; page <= 3; ++page) EXPECT_EQ(page_text(out, page), page_text(boxes, page + 1)) << page;
  EXPECT_EQ(page_text(out, 4), page_text(book, 1));
  EXPECT_NE(page_text(boxes, 2), page_text(boxes, 1));
}

// Twenty well-formed corpus files, the first the largest.
const char* const kTwenty[] = {
    "pdfjs__tracemonkey.pdf",
    "pdfjs__personwithdog.pdf",
    "pdfjs__S2.pdf",
    "pdfjs__issue6068.pdf",
    "pdfjs__transparency_group.pdf",
    "pdfjs__calrgb.pdf",
    "pdfjs__prefilled_f1040.pdf",
    "pdfjs__issue13931.pdf",
    "pdfium__resolve_nodes_0.pdf",
    "pdfjs__issue15096.pdf",
    "pdfjs__issue19182.pdf",
    "pdfjs__issue15629.pdf",
    "pdfjs__file_pdfjs_test.pdf",
    "pdfjs__issue14438.pdf",
    "pdfjs__issue15012.pdf",
    "pdfjs__bug854315.pdf",
    "pdfjs__annotation-squiggly.pdf",
    "pdfjs__annotation-strikeout.pdf",
    "pdfjs__annotation-freetext.pdf",
    "pypdf__mistitled_outlines_example.pdf",
};

// Each file's pages again and again, about this many pages an entry, so
// that the combining lasts long enough to be watched.
constexpr std::uint64_t kPagesPerEntry = 60;

// "1-n, 1-n, …": the file's pages repeated to about kPagesPerEntry; how
// many pages that gives.
std::pair<std::string, std::uint64_t> repeated_pages(std::uint64_t pages) {
  const std::string run = pages == 1 ? "1" : "1-" + std::to_string(pages);
  std::string text = run;
  std::uint64_t chosen = pages;
  for (; chosen + pages <= kPagesPerEntry; chosen += pages) text += ", " + run;
  return {text, chosen};
}

// The twenty files, each entry its pages repeated; the pages they give.
struct Entries {
  std::vector<fs::path> files;
  std::vector<std::string> ranges;
  std::uint64_t total = 0;
};
std::optional<Entries> twenty_entries() {
  Entries entries;
  for (const char* name : kTwenty) {
    entries.files.push_back(corpus_file(name));
    if (!fs::exists(entries.files.back())) return std::nullopt;
    const std::uint64_t pages = page_count(entries.files.back());
    EXPECT_GT(pages, 0u) << name;
    const auto [text, chosen] = repeated_pages(pages);
    entries.ranges.push_back(text);
    entries.total += chosen;
  }
  return entries;
}

// Opens the combine view and adds the entries, each cut to its pages.
void add_entries(Client& client, const Entries& entries) {
  ASSERT_TRUE(client.call("ui.set", {{"key", "combine-view"}, {"value", "list"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.command", {{"id", "page.combine"}}).contains("result"));
  for (const fs::path& file : entries.files) {
    ASSERT_TRUE(client.call("ui.click", {{"label", "Add files…"}}).contains("result"));
    type_file_choice(client, file, "Add");
  }
  Json state = wait_for_state(client, [](const Json& s) { return s["combine"]["files"].size() == 20; });
  ASSERT_EQ(state["combine"]["files"].size(), 20u) << state["combine"].dump();
  ASSERT_TRUE(state["progress"].is_null()) << state["progress"].dump();
  // Each entry's pages field, in list order.
  std::vector<Json> fields;
  const Json inputs = client.call("ui.inspect", {{"role", "TextInput"}});
  for (const Json& widget : inputs["result"]["widgets"]) {
    if (widget["role"] == "TextInput" && widget.value("label", "") == "Pages") fields.push_back(widget["id"]);
  }
  ASSERT_EQ(fields.size(), 20u) << inputs.dump();
  for (std::size_t entry = 0; entry < fields.size(); ++entry) {
    ASSERT_TRUE(client.call("ui.focus", {{"id", fields[entry]}}).contains("result")) << entry;
    ASSERT_TRUE(client.call("ui.type", {{"text", entries.ranges[entry]}}).contains("result")) << entry;
  }
  state =
      wait_for_state(client, [&](const Json& s) { return s["combine"]["files"][19]["pages"] == entries.ranges[19]; });
  for (std::size_t entry = 0; entry < fields.size(); ++entry) {
    ASSERT_EQ(state["combine"]["files"][entry]["pages"], entries.ranges[entry]) << entry;
  }
}

// Combining runs beside the window: while ui.state reports the job's
// progress the window goes on answering over the control channel, once
// each frame (a pointer move only once two more frames were drawn), and
// the file it makes is sound.
TEST(CombineWindow, TwentyFilesCombineWhileTheWindowKeepsDrawing) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::optional<Entries> entries = twenty_entries();
  if (!entries) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::uint64_t total = entries->total;
  testkit::ScratchDir folder;
  // Tall enough that the list shows all twenty rows, each with its pages field.
  Window window({}, {.path = "", .size = {{1440, 1100}}, .wait_for_page = false});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  add_entries(*client, *entries);
  if (HasFatalFailure()) return;
  Json state;

  const Json combined = wait_for_click(*client, "Combine");
  ASSERT_TRUE(combined.contains("result")) << combined.dump();
  // Answers while the job runs: each ui.state is answered in a frame of
  // its own, as the next is asked only once the last was answered.
  int answered_while_running = 0;
  int moves_while_running = 0;
  std::uint64_t last_done = 0;
  bool counted = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    state = client->call("ui.state")["result"];
    if (state["documents"].size() == 1) break;
    const Json& progress = state["progress"];
    if (progress.is_null()) continue;
    ++answered_while_running;
    EXPECT_EQ(progress["name"], "combine");
    // No total until the engine counted the files to read.
    const std::uint64_t steps = progress["total"].get<std::uint64_t>();
    if (steps != 0) {
      EXPECT_EQ(steps, 21u) << "each file read, then the writing";
    }
    counted = counted || steps != 0;
    const std::uint64_t done = progress["done"].get<std::uint64_t>();
    EXPECT_GE(done, last_done) << "progress never goes back";
    EXPECT_LE(done, 21u);
    last_done = done;
    if (!client->call("ui.move", {{"x", 400}, {"y", 300}}).contains("result")) continue;
    if (!client->call("ui.state")["result"]["progress"].is_null()) ++moves_while_running;
  }
  RecordProperty("answered_while_running", answered_while_running);
  RecordProperty("moves_while_running", moves_while_running);
  EXPECT_GE(answered_while_running, 3) << "ui.state was not answered while the files were combined";
  EXPECT_GE(moves_while_running, 1) << "no frame was drawn while the files were combined";
  EXPECT_TRUE(counted) << "the progress never had its total";
  ASSERT_EQ(state["documents"].size(), 1u) << state.dump();
  EXPECT_EQ(state["documents"][0]["name"], "Combined.pdf");
  EXPECT_EQ(state["documents"][0]["pages"], total);
  EXPECT_EQ(state["notice"], "Combined 20 files");
  EXPECT_TRUE(state["progress"].is_null()) << state["progress"].dump();

  save_quit_and_check(window, folder / "Combined.pdf", total);
}

// While the files are combined the card at the bottom shows the job's
// share done as a bar, and its Cancel stops the job: no document opens, the
// notice says why and the card goes.
TEST(CombineWindow, TheProgressCardsCancelStopsTheCombining) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::optional<Entries> entries = twenty_entries();
  if (!entries) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  // Tall enough that the list shows all twenty rows, each with its pages field.
  Window window({}, {.path = "", .size = {{1440, 1100}}, .wait_for_page = false});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  add_entries(*client, *entries);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_for_click(*client, "Combine").contains("result"));
  // The job as ui.state saw it while no card was found, to tell a card
  // that never shows from a job that never ran.
  Json bar, seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (bar.is_null() && std::chrono::steady_clock::now() < deadline) {
    const Json inspected = client->call("ui.inspect", {{"role", "ProgressBar"}});
    for (const Json& widget : inspected["result"]["widgets"]) {
      if (widget["role"] == "ProgressBar") bar = widget;
    }
    if (seen.is_null()) seen = client->call("ui.state")["result"]["progress"];
    if (!seen.is_null() && bar.is_null()) seen["inspected"] = inspected;
  }
  ASSERT_FALSE(bar.is_null()) << "no progress card while combining; " << seen.dump();
  EXPECT_EQ(bar["label"].get<std::string>().rfind("Combining files", 0), 0u) << bar.dump();
  const Json cancelled = client->call("ui.click", {{"label", "Cancel"}});
  ASSERT_TRUE(cancelled.contains("result")) << cancelled.dump();
  const Json state = wait_for_state(*client, [](const Json& s) { return s["progress"].is_null(); });
  EXPECT_TRUE(state["progress"].is_null()) << state.dump();
  EXPECT_EQ(state["documents"].size(), 0u) << state.dump();
  EXPECT_EQ(state["notice"].get<std::string>().rfind("Couldn't combine files", 0), 0u) << state.dump();
  bool card = false;
  for (const Json& widget : client->call("ui.inspect", {{"role", "ProgressBar"}})["result"]["widgets"]) {
    card = card || widget["role"] == "ProgressBar";
  }
  EXPECT_FALSE(card);
}

}  // namespace
}  // namespace vl::gui_test
