// Saving, reverting and closing in the real window, driven over the
// control channel with a fake zenity first on PATH: Save as writes the
// answered file and renames the tab, Revert brings back exactly the saved
// bytes, Save in the close prompt writes before the tab goes; the password
// prompt takes typing without a click; and an idle window writes its
// recovery copy on time by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The rotation pdfinfo reads for page 1 of the file; -1 when it reads none.
int first_page_rotation(const fs::path& file) {
  const testkit::ProcessResult info =
      testkit::run_tool({"pdfinfo", "-f", "1", "-l", "1", file.string()}, {.seconds = 60});
  const std::size_t at = info.out.find(" rot:");
  if (!info.exited_with(0) || at == std::string::npos) return -1;
  return std::stoi(info.out.substr(at + 5));
}

void expect_qpdf_check(const fs::path& file) {
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << file << ": " << check.describe() << check.out;
}

// The window's picture, kept for a look in the build's golden-diffs folder.
void keep_picture(Client& client, const std::string& name) {
  fs::create_directories(VL_GOLDEN_OUT);
  if (const auto shot = screenshot(client)) write_png(fs::path(VL_GOLDEN_OUT) / (name + ".png"), *shot);
}

// Turns every page a quarter turn through the Rotate pages dialog.
void rotate_all(Client& client) {
  ASSERT_TRUE(client.call("ui.command", {{"id", "page.rotate_dialog"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "OK"}}).contains("result"));
  const Json state = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ASSERT_EQ(state["documents"][0]["dirty"], true) << state.dump();
}

TEST(SaveRevertWindow, SaveAsRevertAndSaveOnCloseWriteWhatTheWindowShows) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("pdfjs__tracemonkey.pdf", "tracemonkey.pdf");
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::uint64_t pages = page_count(dialog.document);

  // Save as: the answered file holds the turned pages, the tab takes its name.
  rotate_all(client);
  const fs::path copy = dialog.folder / "copy.pdf";
  std::ofstream(dialog.answer) << copy.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved copy.pdf");
  Json state = client.call("ui.state")["result"];
  EXPECT_EQ(state["documents"][0]["name"], "copy.pdf") << state.dump();
  EXPECT_EQ(state["documents"][0]["dirty"], false);
  EXPECT_EQ(recorded_arguments(dialog.argv).at(4), "--filename=" + dialog.document.string());
  expect_qpdf_check(copy);
  EXPECT_EQ(page_count(copy), pages);
  EXPECT_EQ(first_page_rotation(copy), 90);
  const std::string saved = testkit::read_text(copy);

  // Revert after another turn: the dialog asks, the pages come back, and
  // what the document then holds is the saved file byte for byte.
  rotate_all(client);
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.revert"}}).contains("result"));
  EXPECT_EQ(client.call("ui.state")["result"]["dialog"], "Revert");
  keep_picture(client, "revert_dialog");
  ASSERT_TRUE(client.call("ui.click", {{"label", "Revert"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Reverted"), "Reverted to the last saved version");
  state = client.call("ui.state")["result"];
  EXPECT_EQ(state["dialog"], nullptr) << state.dump();
  EXPECT_EQ(state["documents"][0]["dirty"], false);
  const fs::path reverted = dialog.folder / "reverted.pdf";
  std::ofstream(dialog.answer) << reverted.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved reverted.pdf");
  EXPECT_TRUE(testkit::read_text(reverted) == saved) << "the reverted document is not the saved file";
  expect_qpdf_check(reverted);

  // Save in the close prompt writes the tab's own file, then the tab goes.
  rotate_all(client);
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.close"}}).contains("result"));
  state = client.call("ui.state")["result"];
  EXPECT_EQ(state["close_prompt"], true);
  const Json question = client.call(
      "ui.inspect", {{"role", "Label"}, {"query", "Save changes to \u201creverted.pdf\u201d before closing?"}});
  EXPECT_EQ(question["result"]["count"], 1) << question.dump();
  keep_picture(client, "save_prompt");
  ASSERT_TRUE(client.call("ui.click", {{"label", "Save"}}).contains("result"));
  state = wait_for_state(client, [](const Json& s) { return s["documents"].empty(); });
  EXPECT_EQ(state["documents"], Json::array()) << state.dump();
  EXPECT_EQ(state["close_prompt"], false);
  expect_qpdf_check(reverted);
  EXPECT_EQ(page_count(reverted), pages);
  EXPECT_EQ(first_page_rotation(reverted), 180);
  EXPECT_EQ(first_page_rotation(copy), 90) << "the earlier copy was touched";
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

bool shows_label(Client& client, const std::string& text) {
  const Json labels = client.call("ui.inspect", {{"role", "Label"}, {"query", text}})["result"]["widgets"];
  return std::any_of(labels.begin(), labels.end(), [&text](const Json& l) { return l.value("label", "") == text; });
}

// Whether the field's frame shows against the dialog around it: a pixel of
// its left edge differs from the fill just outside it.
bool frame_shows(Client& client, const Json& rect) {
  const float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
  const std::optional<Picture> shot = screenshot(client, Json::array({x0 - 4, y0, x1, y1}));
  if (!shot || shot->width < 8) return false;
  const std::size_t row = shot->height / 2;
  const auto pixel = [&](std::size_t x) { return &shot->rgba[(row * shot->width + x) * 4]; };
  const std::uint8_t* outside = pixel(0);
  int most = 0;
  for (std::size_t x = 3; x < 8; ++x) {
    int off = 0;
    for (int c = 0; c < 3; ++c) off += std::abs(pixel(x)[c] - outside[c]);
    most = std::max(most, off);
  }
  return most > 30;
}

TEST(SaveRevertWindow, PasswordPromptTakesTypingWithoutAClickAlsoAfterAWrongPassword) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path locked = corpus_file("pdfium__encrypted.pdf");  // user password 1234
  if (!fs::exists(locked)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({}, {.wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json opened = client.call("ui.open", {{"path", locked.string()}});
  ASSERT_EQ(opened["result"]["password_prompt"], true) << opened.dump();
  const auto field = [&client] {
    const Json inputs = client.call("ui.inspect", {{"role", "TextInput"}, {"query", "Password"}})["result"]["widgets"];
    return inputs.size() == 1 ? inputs[0] : Json();
  };
  ASSERT_FALSE(field().is_null());
  EXPECT_TRUE(shows_label(client, "Password required"));
  EXPECT_TRUE(frame_shows(client, field()["rect"])) << "the password box does not show";
  keep_picture(client, "password_prompt");

  // Typed straight away, no click and no focus call.
  ASSERT_TRUE(client.call("ui.type", {{"text", "wrong"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  for (int attempt = 0; attempt < 100 && !shows_label(client, "Incorrect password. Try again."); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(shows_label(client, "Incorrect password. Try again."));
  EXPECT_EQ(client.call("ui.state")["result"]["password_prompt"], true);
  keep_picture(client, "password_prompt_wrong");
  EXPECT_EQ(field()["focused"], true) << field().dump();
  ASSERT_TRUE(client.call("ui.type", {{"text", "1234"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  const Json state = wait_for_state(client, [](const Json& s) { return s["documents"].size() == 1; });
  ASSERT_EQ(state["documents"].size(), 1u) << state.dump();
  EXPECT_EQ(state["password_prompt"], false);
  EXPECT_EQ(state["documents"][0]["pages"], 1);
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(SaveRevertWindow, AnIdleWindowWritesItsRecoveryCopyWithinTheInterval) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__boxes.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path document = folder / "boxes.pdf";
  fs::copy_file(source, document);
  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  // The shortest interval; setting it starts the timer afresh.
  ASSERT_TRUE(client.call("ui.set", {{"key", "autosave"}, {"value", "on"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.set", {{"key", "autosave-minutes"}, {"value", "1"}}).contains("result"));
  const auto set_at = std::chrono::steady_clock::now();
  rotate_all(client);
  ASSERT_TRUE(recovery_copies(window.home).empty());
  // From here on nothing reaches the window: no call, no input.
  const auto limit = set_at + std::chrono::seconds(60 + 20);
  while (recovery_copies(window.home).empty() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_EQ(recovery_copies(window.home).size(), 1u) << "no copy within the interval and 20 s";
  client.call("ui.quit", Json::object());
  client.call("ui.click", {{"label", "Don't save"}});
  window.app->wait_exit(std::chrono::seconds(30));
}

}  // namespace
}  // namespace vl::gui_test
