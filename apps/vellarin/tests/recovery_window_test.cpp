// Recovery copies in the real window. One ended without its close (the
// session's SIGTERM, a terminal's SIGHUP, the X server going away) writes
// its unsaved document to a recovery copy on the way out, well before the
// next autosave; pdfinfo reads the edit in the copy, and the next start
// offers it as after a crash; restored over a file changed since, it asks
// before it writes over that file. An autosave that cannot write its copy
// says so, and says so again once a later interval's copy is written.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <thread>

#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// A one-page document written to path.
void write_document(const fs::path& path) {
  ASSERT_TRUE(testkit::write_file(path, testkit::pdf(testkit::document("", 1))->span()));
}

// Turns every page a quarter turn through the Rotate pages dialog.
void rotate_all(Client& client) {
  ok(client, "ui.command", {{"id", "page.rotate_dialog"}});
  ok(client, "ui.click", {{"label", "OK"}});
  const Json rotated = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ASSERT_EQ(rotated["documents"][0]["dirty"], true) << rotated.dump();
}

// The notice once it starts so, asking every quarter second for at most
// `seconds`; the last notice.
std::string notice_within(Client& client, const std::string& start, int seconds) {
  std::string notice;
  for (int attempt = 0; attempt < seconds * 4; ++attempt) {
    const Json value = client.call("ui.state")["result"]["notice"];
    notice = value.is_string() ? value.get<std::string>() : "";
    if (notice.rfind(start, 0) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return notice;
}

struct Ending {
  const char* what;
  int signal;  // 0: the display goes away
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.what; }

class EndingWindow : public ::testing::TestWithParam<Ending> {};

TEST_P(EndingWindow, TheUnsavedDocumentIsKeptAndOfferedAtTheNextStart) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const Ending& ending = GetParam();
  testkit::ScratchDir scratch;
  const fs::path document = scratch / "plain.pdf";
  write_document(document);
  Home home;
  std::optional<OwnDisplay> display;
  if (ending.signal == 0) {
    display.emplace(std::vector<std::string>{"-screen", "0", "1440x920x24"});
    ASSERT_FALSE(display->name().empty()) << "no Xvfb of the test's own";
    home.add_environment("DISPLAY=" + display->name());
  }
  {
    AppProcess app(home, {"--control", home.control_file().string(), document.string()});
    std::optional<Client> client = connect(home);
    ASSERT_TRUE(client) << ending.what;
    wait_for_page(*client);
    // The next autosave is minutes away.
    ok(*client, "ui.set", {{"key", "autosave"}, {"value", "on"}});
    ok(*client, "ui.set", {{"key", "autosave-minutes"}, {"value", "10"}});
    rotate_all(*client);
    ASSERT_TRUE(recovery_copies(home).empty()) << ending.what;

    if (ending.signal != 0) {
      ASSERT_EQ(::kill(app.pid(), ending.signal), 0);
    } else {
      display.reset();
    }
    EXPECT_TRUE(app.wait_exit(std::chrono::seconds(20)).has_value()) << ending.what << ": still running";
  }
  const std::vector<fs::path> copies = recovery_copies(home);
  ASSERT_EQ(copies.size(), 1u) << ending.what << ": no recovery copy written on the way out";
  EXPECT_EQ(rotations(copies.front()), std::vector<int>{90}) << ending.what;

  // The next start, on the tests' display, offers the copy.
  if (const char* shared = std::getenv("DISPLAY")) home.add_environment(std::string("DISPLAY=") + shared);
  fs::remove(home.control_file());
  AppProcess again(home, {"--control", home.control_file().string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client) << ending.what;
  const Json offered = wait_for_state(*client, [](const Json& s) { return s["dialog"] == "Recovery"; });
  EXPECT_EQ(offered["dialog"], "Recovery") << ending.what << ": " << offered.dump();
  client->call("ui.quit", Json::object());
  again.wait_exit(std::chrono::seconds(30));
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingWindow,
                         ::testing::Values(Ending{"SIGTERM", SIGTERM}, Ending{"SIGHUP", SIGHUP},
                                           Ending{"the display gone", 0}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return info.param.signal == SIGTERM  ? std::string("Terminated")
                                  : info.param.signal == SIGHUP ? std::string("HungUp")
                                                                : std::string("DisplayGone");
                         });

// A copy restored after another program wrote its own version of the
// file: the tab says so and offers Save As…, Save asks before it writes
// over that version (Cancel leaves it), and Save As… keeps both (qpdf, pdfinfo and pdftotext
// read them).
TEST(RecoveryWindow, ACopyRestoredOverAFileChangedSinceSaysSoAndSaveAsksFirst) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path ours = corpus_file("qpdf__boxes.pdf"), theirs_file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(ours) || !fs::exists(theirs_file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir scratch;
  const fs::path document = scratch / "plain.pdf";
  fs::copy_file(ours, document);
  const std::uint64_t our_pages = page_count(document);
  std::vector<int> turned = rotations(document);
  for (int& turn : turned) turn = (turn + 90) % 360;
  Home home;
  {
    AppProcess app(home, {"--control", home.control_file().string(), document.string()});
    std::optional<Client> client = connect(home);
    ASSERT_TRUE(client);
    wait_for_page(*client);
    ok(*client, "ui.set", {{"key", "autosave"}, {"value", "on"}});
    rotate_all(*client);
    ASSERT_EQ(::kill(app.pid(), SIGTERM), 0);
    ASSERT_TRUE(app.wait_exit(std::chrono::seconds(20)).has_value());
  }
  ASSERT_EQ(recovery_copies(home).size(), 1u);
  // Another program's version.
  fs::copy_file(theirs_file, document, fs::copy_options::overwrite_existing);
  const std::string theirs = testkit::read_text(document);
  const std::string their_text = page_text(document, 1);

  fs::remove(home.control_file());
  // No file chooser of the desktop's: the window's own takes the typed name.
  home.add_environment("PATH=");
  AppProcess again(home, {"--control", home.control_file().string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  wait_for_state(*client, [](const Json& s) { return s["dialog"] == "Recovery"; });
  click_widget(*client, "Button", "Recover");
  const Json notice = wait_for(*client, [](const Json& active) { return active["document_notice"].is_object(); });
  ASSERT_TRUE(notice.is_object() && notice["document_notice"].is_object()) << "nothing said: " << notice.dump();
  EXPECT_EQ(notice["document_notice"]["kind"], "changed_on_disk") << notice.dump();
  EXPECT_EQ(notice["document_notice"]["text"], "plain.pdf was changed by another program since you opened it.");
  EXPECT_EQ(notice["document_notice"]["buttons"], (Json{"Dismiss", "Save As\u2026"}));

  ok(*client, "ui.command", {{"id", "file.save"}});
  ASSERT_TRUE(shown_widget(*client, "Button", "Save anyway").is_object()) << "Save did not ask";
  EXPECT_EQ(testkit::read_text(document), theirs);
  click_widget(*client, "Button", "Cancel");
  EXPECT_EQ(testkit::read_text(document), theirs);
  // The notice bar's Save As…, once the question is gone.
  click_widget(*client, "Button", "Save As\u2026");
  const fs::path kept = scratch / "kept.pdf";
  type_file_choice(*client, kept, "Save");
  EXPECT_EQ(wait_for_notice(*client, "Saved"), "Saved kept.pdf");
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", kept.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.out << check.err;
  EXPECT_EQ(page_count(kept), our_pages);
  EXPECT_EQ(rotations(kept), turned);
  EXPECT_EQ(page_text(kept, 1), page_text(ours, 1));
  EXPECT_EQ(testkit::read_text(document), theirs);
  EXPECT_EQ(page_text(document, 1), their_text);
  client->call("ui.quit", Json::object());
  again.wait_exit(std::chrono::seconds(30));
}

TEST(RecoveryWindow, AnAutosaveThatCannotWriteSaysSoAndSaysWhenItWorksAgain) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  testkit::ScratchDir scratch;
  const fs::path document = scratch / "plain.pdf";
  write_document(document);
  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  // A file where the recovery folder goes: no copy can be written there,
  // as on a full disk.
  const fs::path folder = window.home.path() / ".local" / "state" / "Vellarin" / "Recovery";
  fs::remove_all(folder);
  fs::create_directories(folder.parent_path());
  std::ofstream(folder) << "not a folder";
  // The shortest interval; setting it starts the timer afresh.
  ok(client, "ui.set", {{"key", "autosave"}, {"value", "on"}});
  ok(client, "ui.set", {{"key", "autosave-minutes"}, {"value", "1"}});
  rotate_all(client);
  const std::string failed = notice_within(client, "Unsaved changes can't be kept for recovery: ", 60 + 30);
  EXPECT_EQ(failed.rfind("Unsaved changes can't be kept for recovery: ", 0), 0u) << failed;
  EXPECT_NE(failed.find(folder.string()), std::string::npos) << "the reason names the folder: " << failed;

  // Space again: the next interval writes the copy, unchanged since.
  fs::remove(folder);
  const std::string back = notice_within(client, "Unsaved changes are kept for recovery again.", 60 + 30);
  EXPECT_EQ(back, "Unsaved changes are kept for recovery again.");
  const std::vector<fs::path> copies = recovery_copies(window.home);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(rotations(copies.front()), std::vector<int>{90});
  client.call("ui.quit", Json::object());
  client.call("ui.click", {{"label", "Don't save"}});
  window.app->wait_exit(std::chrono::seconds(30));
}

}  // namespace
}  // namespace vl::gui_test
