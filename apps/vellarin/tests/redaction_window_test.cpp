// Find text and redact in the real window on a paper from the corpus:
// every "JavaScript" marked, the marks applied and the document saved, the
// word is gone from the file's text and from its decompressed bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The label that starts so, once the window shows it.
std::string wait_for_label(Client& client, const std::string& start) {
  for (int attempt = 0; attempt < 600; ++attempt) {
    const Json found = client.call("ui.inspect", {{"query", start}})["result"]["widgets"];
    for (const Json& w : found) {
      const std::string label = w.value("label", "");
      if (label.find(start) != std::string::npos) return label;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

TEST(RedactionWindow, FoundWordsAppliedAndSavedAreGoneFromTheFile) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__tracemonkey.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("pdfjs__tracemonkey.pdf", "tracemonkey.pdf");
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  wait_for_page(client);

  ASSERT_TRUE(client.call("ui.command", {{"id", "redact.search"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "RedactSearch"; })["dialog"],
            "RedactSearch");
  Json field;
  for (int attempt = 0; attempt < 50 && !field.is_object(); ++attempt) {
    const Json found = client.call("ui.inspect", {{"role", "TextInput"}})["result"]["widgets"];
    for (const Json& w : found) {
      if (w["label"] == "Text to find") field = w;
    }
    if (!field.is_object()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(field.is_object());
  const Json focused = client.call("ui.focus", {{"id", field["id"]}});
  ASSERT_TRUE(focused.contains("result")) << focused.dump();
  ASSERT_TRUE(client.call("ui.type", {{"text", "JavaScript"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "Mark all"}}).contains("result"));
  const std::string marked = wait_for_label(client, "match(es) marked for redaction.");
  ASSERT_FALSE(marked.empty());
  EXPECT_GT(std::stoul(marked), 10u) << marked;
  ASSERT_TRUE(client.call("ui.click", {{"label", "Cancel"}}).contains("result"));

  ASSERT_TRUE(client.call("ui.command", {{"id", "redact.apply"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "RedactApply"; })["dialog"],
            "RedactApply");
  ASSERT_TRUE(client.call("ui.click", {{"label", "Apply"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Applied"), "Applied " + std::to_string(std::stoul(marked)) +
                                                    " redaction marks. Save to remove the content from the file.");

  const fs::path copy = dialog.folder / "redacted.pdf";
  std::ofstream(dialog.answer) << copy.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved redacted.pdf");

  std::string text = testkit::run_tool({"pdftotext", copy.string(), "-"}, {.seconds = 60}).out;
  ASSERT_FALSE(text.empty());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(text.find("javascript"), std::string::npos);
  const fs::path qdf = dialog.folder / "qdf.pdf";
  testkit::run_tool({"qpdf", "--qdf", "--object-streams=disable", copy.string(), qdf.string()}, {.seconds = 60});
  const std::string decompressed = bytes_of(qdf);
  ASSERT_FALSE(decompressed.empty());
  EXPECT_EQ(decompressed.find("JavaScript"), std::string::npos);
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", copy.string()}, {.seconds = 60}).exited_with(0));
}

}  // namespace
}  // namespace vl::gui_test
