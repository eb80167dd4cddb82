// A file another program changed while a tab showed it, in the real
// program over the control channel: Save asks before it writes over the
// other program's version, Cancel leaves that version as it is, "Save
// anyway" writes the tab's document (qpdf, pdfinfo and pdftotext read it);
// a tab shown again says its file changed and, having no changes of its
// own, reads the file again with Reload.
#include <gtest/gtest.h>

#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

const std::string kOurs = "qpdf__boxes.pdf";
const std::string kTheirs = "pdfjs__tracemonkey.pdf";

const std::string kChanged = "a.pdf was changed by another program since you opened it.";

// A copy of one corpus file in a folder of its own, which another corpus
// file stands in for as another program's version.
struct ChangedOnDiskWindow : ::testing::Test {
  void SetUp() override {
    if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!fs::exists(corpus_file(kOurs)) || !fs::exists(corpus_file(kTheirs))) {
      GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
    }
    fs::copy_file(corpus_file(kOurs), file);
  }
  // Another program writes its own document there.
  void write_theirs() { fs::copy_file(corpus_file(kTheirs), file, fs::copy_options::overwrite_existing); }
  testkit::ScratchDir folder;
  fs::path file = folder / "a.pdf";
};

TEST_F(ChangedOnDiskWindow, SaveAsksBeforeWritingOverAnotherProgramsVersion) {
  const std::uint64_t our_pages = page_count(file);
  const std::string our_text = page_text(file, 1);
  Window window({file.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ok(client, "ui.command", {{"id", "page.rotate"}});
  write_theirs();
  const std::string theirs = testkit::read_text(file);

  ok(client, "ui.command", {{"id", "file.save"}});
  ASSERT_TRUE(shown_widget(client, "Button", "Save anyway").is_object()) << "Save did not ask";
  EXPECT_TRUE(shown_widget(client, "Label", kChanged, false).is_object());
  EXPECT_TRUE(shown_widget(client, "Button", "Save As\u2026").is_object());
  click_widget(client, "Button", "Cancel");
  EXPECT_TRUE(listed_widget(client, "Button", "Save anyway").is_null());
  EXPECT_EQ(testkit::read_text(file), theirs);
  EXPECT_EQ(client.call("ui.state")["result"]["documents"][0]["dirty"], true);

  ok(client, "ui.command", {{"id", "file.save"}});
  click_widget(client, "Button", "Save anyway");
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved a.pdf");
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.out << check.err;
  EXPECT_EQ(page_count(file), our_pages);
  EXPECT_EQ(rotations(file).front(), 90);
  EXPECT_EQ(page_text(file, 1), our_text);
  // Written by the window, the file is the tab's again: Save asks nothing.
  ok(client, "ui.command", {{"id", "page.rotate"}});
  ok(client, "ui.command", {{"id", "file.save"}});
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved a.pdf");
  EXPECT_TRUE(listed_widget(client, "Button", "Save anyway").is_null());
  EXPECT_EQ(rotations(file).front(), 180);
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST_F(ChangedOnDiskWindow, ATabShownAgainSaysSoAndReloadsTheFile) {
  fs::copy_file(corpus_file(kOurs), folder / "b.pdf");
  Window window({file.string(), (folder / "b.pdf").string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  write_theirs();
  const std::uint64_t their_pages = page_count(file);
  ok(client, "ui.open", {{"path", file.string()}});
  const Json notice = wait_for(client, [](const Json& active) { return active["document_notice"].is_object(); });
  EXPECT_EQ(notice["document_notice"]["kind"], "changed_on_disk");
  EXPECT_EQ(notice["document_notice"]["text"], kChanged);
  EXPECT_EQ(notice["document_notice"]["buttons"], (Json{"Dismiss", "Reload"}));
  click_widget(client, "Button", "Reload");
  const Json state = wait_for_state(
      client, [&](const Json& s) { return s["documents"].size() == 2 && s["documents"][0]["pages"] == their_pages; });
  EXPECT_EQ(state["documents"][0]["pages"], their_pages);
  EXPECT_EQ(state["documents"][0]["active"], true);
  EXPECT_EQ(state["documents"][0]["dirty"], false);
  EXPECT_EQ(state["documents"][1]["name"], "b.pdf");
  EXPECT_TRUE(
      wait_for(client, [](const Json& active) { return active["document_notice"].is_null(); })["document_notice"]
          .is_null());
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
