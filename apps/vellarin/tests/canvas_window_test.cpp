// The page canvas under the pointer, end to end: text dragged across on a
// real page is the text pdftotext finds there, and a click beside the
// text lets it go; text goes both ways between the window and another
// program through the system's clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

TEST(CanvasWindow, DraggedTextIsWhatPdftotextFindsThereAndAClickBesideLetsItGo) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({file.string()});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  const Json state = window.state;
  const Json& page = state["active"]["pages_on_screen"][0];
  ASSERT_EQ(page["page"], 1);
  const float left = page["rect"][0], top = page["rect"][1];
  const float scale = (page["rect"][2].get<float>() - left) / 612;  // a US Letter page

  // The title's first three words, from inside the first glyph to inside the last.
  const std::vector<Word> words = words_of(file, 1);
  ASSERT_GE(words.size(), 3u);
  const float middle = (words[0].y0 + words[0].y1) / 2;
  const Json from = {left + (words[0].x0 + 1.5f) * scale, top + middle * scale};
  const Json to = {left + (words[2].x1 - 1.5f) * scale, top + middle * scale};
  const std::string expected = words[0].text + " " + words[1].text + " " + words[2].text;

  // The page's text arrives after its picture: drag until it is there.
  Json selection;
  for (int attempt = 0; attempt < 50 && selection.is_null(); ++attempt) {
    ASSERT_TRUE(client->call("ui.drag", {{"from", from}, {"to", to}})["result"].is_object());
    selection = client->call("ui.state")["result"]["active"]["text_selection"];
    if (selection.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(selection.is_object());
  EXPECT_EQ(selection["page"], 1);
  EXPECT_EQ(selection["mode"], "glyphs");
  EXPECT_EQ(selection["text"], expected);
  // One line: one rectangle, spanning the words as pdftotext measures them.
  ASSERT_EQ(selection["rects"].size(), 1u);
  const Json& rect = selection["rects"][0];
  EXPECT_NEAR(rect[0].get<float>(), left + words[0].x0 * scale, 2 * scale);
  EXPECT_NEAR(rect[2].get<float>(), left + words[2].x1 * scale, 2 * scale);
  EXPECT_LT(rect[1].get<float>(), top + middle * scale);
  EXPECT_GT(rect[3].get<float>(), top + middle * scale);

  // A click in the left margin, beside any text.
  ASSERT_TRUE(client->call("ui.click", {{"x", left + 20 * scale}, {"y", top + middle * scale}})["result"].is_object());
  EXPECT_TRUE(client->call("ui.state")["result"]["active"]["text_selection"].is_null());

  // The column tool draws a rectangle: around the three words it holds them.
  ASSERT_TRUE(client->call("ui.command", {{"id", "edit.column_select"}})["result"].is_object());
  EXPECT_EQ(client->call("ui.state")["result"]["quick_tool"], "column-select");
  const Json corner = {left + (words[0].x0 - 2) * scale, top + (words[0].y0 - 2) * scale};
  const Json other = {left + (words[2].x1 + 1) * scale, top + (words[2].y1 + 1) * scale};
  ASSERT_TRUE(client->call("ui.drag", {{"from", corner}, {"to", other}})["result"].is_object());
  const Json column = client->call("ui.state")["result"]["active"]["text_selection"];
  ASSERT_TRUE(column.is_object());
  EXPECT_EQ(column["mode"], "column");
  std::string flat = column["text"];
  std::replace(flat.begin(), flat.end(), '\t', ' ');
  EXPECT_EQ(flat, expected);
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// What another program (xclip) reads from the clipboard, or puts there.
std::string clipboard_text() {
  const testkit::ProcessResult read = testkit::run_tool({"xclip", "-selection", "clipboard", "-o"}, {.seconds = 10});
  return read.ok() ? read.out : "xclip failed: " + read.err;
}
// The clipboard's text once it is `text`, or what it holds after waiting
// for that: a new owner takes the clipboard some time after it is asked
// to (xclip once it has forked, the window on its next frame).
std::string clipboard_once(const std::string& text) {
  std::string held = clipboard_text();
  for (int attempt = 0; attempt < 100 && held != text; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    held = clipboard_text();
  }
  return held;
}
void put_on_clipboard(const std::string& text) {
  // xclip stays behind to serve it: its output must not hold the pipes.
  ASSERT_TRUE(
      testkit::run_tool({"sh", "-c", "printf '%s' \"$0\" | xclip -selection clipboard -i >/dev/null 2>&1", text}).ok());
  ASSERT_EQ(clipboard_once(text), text);
}

TEST(CanvasWindow, TextGoesBothWaysThroughTheSystemClipboard) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!testkit::tool_available("xclip")) GTEST_SKIP() << "no xclip";
  Window window({}, {.wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::string words = "Words another program copied";
  put_on_clipboard(words);
  ASSERT_TRUE(client.call("ui.command", {{"id", "create.clipboard"}}).contains("result"));
  wait_for_state(client, [](const Json& s) {
    return s["active"].is_object() && !s["documents"].empty() && s["documents"][0]["name"] == "Clipboard.pdf";
  });

  // The new page holds the words: all of its text, selected.
  put_on_clipboard("something else");
  Json selection;
  for (int attempt = 0; attempt < 50 && selection.is_null(); ++attempt) {
    client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
    selection = client.call("ui.state")["result"]["active"]["text_selection"];
    if (selection.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(selection.is_object());
  EXPECT_EQ(selection["text"], words);

  // Command + C hands the selection to the clipboard, for the other program.
  ASSERT_TRUE(client.call("ui.key", {{"key", "C"}, {"modifiers", {"ctrl"}}}).contains("result"));
  EXPECT_EQ(clipboard_once(words), words);
}

}  // namespace
}  // namespace vl::gui_test
