// Closing with unsaved changes and the page dialogs in the real window,
// driven over the control channel: the save prompt's answers leave the
// file as it was or write the edit into it, quitting asks first, also in
// view over an open dialog, and waits for the answer while an undo takes
// the change back, and the Split and Extract dialogs write files qpdf
// reads with the right pages.
#include <gtest/gtest.h>

#include <thread>

#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The program with one copy of a corpus file open, driven over the channel.
struct Window {
  explicit Window(const std::string& corpus_name) {
    const fs::path source = corpus_file(corpus_name);
    if (!fs::exists(source)) return;
    document = folder / corpus_name;
    fs::copy_file(source, document);
    // No file dialog program on PATH: the folder is typed into the program's own window.
    home.add_environment("PATH=");
    app.emplace(home, std::vector<std::string>{"--control", home.control_file().string(), document.string()});
    if (auto control = wait_for_control_file(home.control_file())) {
      if (auto made = Client::authenticated(*control)) client.emplace(std::move(*made));
    }
    if (client) wait_for_page(*client);
  }
  Json state() { return client->call("ui.state")["result"]; }
  Json command(const std::string& id) { return client->call("ui.command", {{"id", id}}); }
  Json click(const std::string& label) { return client->call("ui.click", {{"label", label}}); }
  // Turns the pages a quarter turn through the Rotate pages dialog.
  void rotate_all() {
    ASSERT_TRUE(command("page.rotate_dialog").contains("result"));
    ASSERT_EQ(state()["dialog"], "RotatePages");
    ASSERT_TRUE(click("OK").contains("result"));
    ASSERT_EQ(state()["documents"][0]["dirty"], true);
  }
  testkit::ScratchDir folder;
  fs::path document;
  Home home;
  std::optional<AppProcess> app;
  std::optional<Client> client;
};

TEST(ClosingWindow, DontSaveClosesTheTabAndLeavesTheFile) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Window window("qpdf__boxes.pdf");
  if (window.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(window.client);
  const std::string before = testkit::read_text(window.document);
  window.rotate_all();
  ASSERT_TRUE(window.command("file.close").contains("result"));
  Json state = window.state();
  EXPECT_EQ(state["close_prompt"], true);
  EXPECT_EQ(state["documents"].size(), 1u);
  // Cancel keeps everything; closing again asks again.
  ASSERT_TRUE(window.click("Cancel").contains("result"));
  state = window.state();
  EXPECT_EQ(state["close_prompt"], false);
  EXPECT_EQ(state["documents"][0]["dirty"], true);
  ASSERT_TRUE(window.command("file.close").contains("result"));
  EXPECT_EQ(window.state()["close_prompt"], true);
  ASSERT_TRUE(window.click("Don't save").contains("result"));
  state = window.state();
  EXPECT_EQ(state["close_prompt"], false);
  EXPECT_EQ(state["documents"], Json::array());
  EXPECT_EQ(testkit::read_text(window.document), before);
  window.client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(ClosingWindow, SaveWritesTheEditAndQuittingAsksFirst) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Window window("qpdf__boxes.pdf");
  if (window.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(window.client);
  window.rotate_all();
  // Quitting asks; Escape answers Cancel and the window stays.
  EXPECT_EQ(window.client->call("ui.quit", Json::object())["result"],
            (Json{{"needs_confirmation", true}, {"quitting", false}}));
  EXPECT_EQ(window.state()["close_prompt"], true);
  ASSERT_TRUE(window.client->call("ui.key", {{"key", "Escape"}}).contains("result"));
  EXPECT_EQ(window.state()["close_prompt"], false);
  EXPECT_TRUE(window.app->running());
  // Save from the prompt writes over the file, then the window closes.
  EXPECT_EQ(window.client->call("ui.quit", Json::object())["result"]["needs_confirmation"], true);
  EXPECT_EQ(window.state()["close_prompt"], true);  // drawn, so it can be clicked
  window.click("Save");                             // the window closes before it can answer
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  const testkit::ProcessResult check =
      testkit::run_tool({"qpdf", "--check", window.document.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.describe() << check.out;
  const testkit::ProcessResult info =
      testkit::run_tool({"pdfinfo", "-f", "1", "-l", "1", window.document.string()}, {.seconds = 60});
  const std::size_t rotation = info.out.find("rot:");
  ASSERT_NE(rotation, std::string::npos) << info.out;
  const std::string line = info.out.substr(rotation, info.out.find('\n', rotation) - rotation);
  EXPECT_TRUE(line.ends_with(" 90")) << line;
}

// A quit waiting behind the save prompt waits for its answer: an undo that
// takes the last change back while the prompt shows does not close the
// window under it; Cancel keeps the window, and the next quit, with nothing
// unsaved, asks nothing.
TEST(ClosingWindow, AnUndoWhileTheQuitAsksDoesNotCloseTheWindow) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Window window("qpdf__boxes.pdf");
  if (window.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(window.client);
  const std::string before = testkit::read_text(window.document);
  window.rotate_all();
  EXPECT_EQ(window.client->call("ui.quit", Json::object())["result"]["needs_confirmation"], true);
  ASSERT_TRUE(window.command("edit.undo").contains("result"));
  EXPECT_EQ(window.state()["documents"][0]["dirty"], false);
  // Frames go by; the prompt still waits.
  for (int frame = 0; frame < 10; ++frame) {
    window.client->call("ui.move", {{"x", 100 + frame}, {"y", 100}});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(window.app->running());
  EXPECT_EQ(window.state()["close_prompt"], true);
  ASSERT_TRUE(window.click("Cancel").contains("result"));
  EXPECT_EQ(window.state()["close_prompt"], false);
  EXPECT_TRUE(window.app->running());
  EXPECT_EQ(window.client->call("ui.quit", Json::object())["result"]["needs_confirmation"], false);
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  EXPECT_EQ(testkit::read_text(window.document), before);
}

// How many widgets of the last frame carry that text.
std::uint64_t widgets_reading(Client& client, const std::string& text) {
  return client.call("ui.inspect", {{"query", text}})["result"]["count"].get<std::uint64_t>();
}

TEST(ClosingWindow, QuittingOverADialogAsksInViewAndCancelBringsTheDialogBack) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Window window("pdfjs__tracemonkey.pdf");
  if (window.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(window.command("page.rotate").contains("result"));
  ASSERT_TRUE(window.command("standards.pdfa").contains("result"));
  ASSERT_TRUE(shown_widget(client, "Button", "Verify").is_object());
  EXPECT_EQ(client.call("ui.quit", Json::object())["result"]["needs_confirmation"], true);
  Json state = window.state();
  EXPECT_EQ(state["close_prompt"], true);
  EXPECT_EQ(state["dialog"], "PdfA");
  const Json save = shown_widget(client, "Button", "Save");
  ASSERT_TRUE(save.is_object());
  // The dialog steps aside while the question is asked.
  EXPECT_EQ(widgets_reading(client, "Verify"), 0u);
  // The question is painted: its primary button shows in the accent colour.
  const Json& rect = save["rect"];
  const int x = static_cast<int>(rect[0].get<float>()) + 4,
            y = static_cast<int>(rect[1].get<float>() + rect[3].get<float>()) / 2;
  const std::optional<Picture> shot = screenshot(client, Json{x, y, x + 1, y + 1});
  ASSERT_TRUE(shot && !shot->rgba.empty());
  EXPECT_EQ((std::array<int, 3>{shot->rgba[0], shot->rgba[1], shot->rgba[2]}), (std::array<int, 3>{27, 99, 224}));
  ASSERT_TRUE(window.click("Cancel").contains("result"));
  state = window.state();
  EXPECT_EQ(state["close_prompt"], false);
  EXPECT_EQ(state["dialog"], "PdfA");
  EXPECT_TRUE(shown_widget(client, "Button", "Verify").is_object());
  EXPECT_EQ(state["documents"][0]["dirty"], true);
  client.call("ui.quit", Json::object());
  ASSERT_TRUE(shown_widget(client, "Button", "Don't save").is_object());
  client.call("ui.click", {{"label", "Don't save"}});  // the window closes before it can answer
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(ClosingWindow, SplitAndExtractWriteFilesIntoTheChosenFolder) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Window window("pdfjs__tracemonkey.pdf");
  if (window.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(window.client);
  const std::uint64_t pages = page_count(window.document);
  ASSERT_GT(pages, 2u);
  const fs::path out = window.folder / "out";
  fs::create_directory(out);
  // The folder field is a text field: focused, emptied and typed into.
  const auto choose = [&] {
    ASSERT_TRUE(window.client->call("ui.focus", {{"label", "Folder"}}).contains("result"));
    window.client->call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
    window.client->call("ui.key", {{"key", "Backspace"}});
    ASSERT_TRUE(window.client->call("ui.type", {{"text", out.string()}}).contains("result"));
    ASSERT_TRUE(window.click("Choose").contains("result"));
  };

  ASSERT_TRUE(window.command("page.split").contains("result"));
  EXPECT_EQ(window.state()["dialog"], "Split");
  ASSERT_TRUE(window.click("Split").contains("result"));
  // The parts are cut on a worker; the folder is asked for once they are.
  ASSERT_TRUE(shown_widget(*window.client, "TextInput", "Folder").is_object());
  choose();
  EXPECT_EQ(window.state()["notice"], "Wrote " + std::to_string(pages) + " files to " + out.string());
  for (std::uint64_t page = 1; page <= pages; ++page) {
    EXPECT_EQ(page_count(out / ("pdfjs__tracemonkey (page " + std::to_string(page) + ").pdf")), 1u) << page;
  }

  // The current page extracted as a file of its own, named by its page.
  ASSERT_TRUE(window.command("page.extract").contains("result"));
  EXPECT_EQ(window.state()["dialog"], "Extract");
  ASSERT_TRUE(window.click("Extract pages as separate files").contains("result"));
  ASSERT_TRUE(window.click("Extract").contains("result"));
  fs::remove(out / "pdfjs__tracemonkey (page 1).pdf");
  choose();
  EXPECT_EQ(window.state()["notice"], "Wrote 1 file to " + out.string());
  EXPECT_EQ(page_count(out / "pdfjs__tracemonkey (page 1).pdf"), 1u);

  // All in one document: a new unsaved tab.
  ASSERT_TRUE(window.command("page.extract").contains("result"));
  EXPECT_EQ(window.state()["dialog"], "Extract");
  ASSERT_TRUE(window.click("Extract pages as separate files").contains("result"));
  ASSERT_TRUE(window.click("Extract").contains("result"));
  const Json state = window.state();
  ASSERT_EQ(state["documents"].size(), 2u);
  EXPECT_EQ(state["documents"][1]["name"], "pdfjs__tracemonkey (extract).pdf");
  EXPECT_EQ(state["documents"][1]["pages"], 1);
  EXPECT_EQ(state["documents"][1]["dirty"], true);
  EXPECT_EQ(state["notice"], "Extracted 1 page");
  EXPECT_EQ(window.client->call("ui.quit", Json::object())["result"]["needs_confirmation"], true);
  EXPECT_EQ(window.state()["close_prompt"], true);
  window.click("Don't save");  // the window closes before it can answer
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
