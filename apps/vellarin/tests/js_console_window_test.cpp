// The JavaScript Console in the real window on a form from the corpus:
// two runs typed into its input leave their lines in order in the output
// above it, the second reading the field the first one changed; document
// scripts in the text encodings of strings.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "golden.hpp"
#include "gui_support.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

void run_script(Client& client, const std::string& script) {
  // The console's input: the text field of the dialog, not the page number's.
  Json input;
  for (int attempt = 0; attempt < 50 && !input.is_object(); ++attempt) {
    const Json found = client.call("ui.inspect", {{"role", "TextInput"}})["result"]["widgets"];
    for (const Json& w : found) {
      if (w["label"] == "JavaScript, e.g. getField(\"total\").value") input = w;
    }
    if (!input.is_object()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(input.is_object());
  ASSERT_TRUE(client.call("ui.focus", {{"id", input["id"]}}).contains("result"));
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  ASSERT_TRUE(client.call("ui.type", {{"text", script}}).contains("result"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "Run"}}).contains("result"));
}

// The widget of that role labelled so, once it shows (about 5 s at most).
Json exact(Client& client, const std::string& label, const std::string& role) {
  Json hit;
  for (int attempt = 0; attempt < 50 && hit.is_null(); ++attempt) {
    const Json found = client.call("ui.inspect", {{"query", label}});
    for (const Json& w : found["result"]["widgets"]) {
      if (w["label"] == label && w["role"] == role) hit = w;
    }
    if (hit.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return hit;
}

void open_console(Client& client) {
  ASSERT_TRUE(client.call("ui.command", {{"id", "tools.js_console"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "JsConsole"; })["dialog"], "JsConsole");
}

TEST(JsConsoleWindow, TwoRunsLeaveTheirLinesInTheOutput) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path form = corpus_file("qpdf__field-types.pdf");
  if (!fs::exists(form)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({form.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  open_console(client);
  run_script(client, "getField(\"text\").value = \"typed\"; console.println(1+1)");
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == true; });
  run_script(client, "console.println(getField(\"text\").value)");
  // The output lines, each once and in order, between the heading and the input.
  const std::string first = "> getField(\"text\").value = \"typed\"; console.println(1+1)";
  const std::vector<std::string> expected = {first, "2", "> console.println(getField(\"text\").value)", "typed"};
  float above = 0;
  for (const std::string& line : expected) {
    const Json w = exact(client, line, "Label");
    ASSERT_TRUE(w.is_object()) << line;
    EXPECT_GT(w["rect"][1].get<float>(), above) << line;
    above = w["rect"][1].get<float>();
  }

  const Json heading = client.call("ui.inspect", {{"query", "JavaScript Console"}})["result"]["widgets"];
  ASSERT_EQ(heading.size(), 1u);
  const Json run_button = exact(client, "Run", "Button");
  ASSERT_TRUE(run_button.is_object());
  const float left = heading[0]["rect"][0].get<float>();
  const Json region = {std::lround(left - 12), std::lround(heading[0]["rect"][1].get<float>() - 12),
                       std::lround(run_button["rect"][2].get<float>() + 12),
                       std::lround(run_button["rect"][3].get<float>() + 12)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "js_console_two_runs"), "");
}

// A document script held as UTF-16 with its byte order mark, or in
// PDFDocEncoding, reads as its text: the function it defines returns its
// accented string, and the console runs what is typed after it.
TEST(JsConsoleWindow, DocumentScriptsReadInTheirEncoding) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  for (const char* name : {"doc-script-utf16.pdf", "doc-script-pdfdocencoding.pdf"}) {
    const fs::path file = fs::path(VL_FIXTURES_DIR) / "forms-depth" / name;
    if (!fs::exists(file)) GTEST_SKIP() << "no fixture " << file;
    Window window({file.string()});
    ASSERT_TRUE(window.client) << name;
    Client& client = *window.client;
    open_console(client);
    run_script(client, "console.println(f()); console.println(6*7)");
    EXPECT_TRUE(exact(client, "caf\xC3\xA9 42", "Label").is_object()) << name;
    EXPECT_TRUE(exact(client, "42", "Label").is_object()) << name;
    client.call("ui.quit", Json::object());
    EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0) << name;
  }
}

}  // namespace
}  // namespace vl::gui_test
