// Rotating a page of a signed file through the window's command: the
// prompt names the signer and waits; Cancel leaves the document untouched,
// "Apply anyway" applies the turn, and the save appends it as an update
// after the signed bytes, which stay as they were (pdfsig's verdict and
// pdfinfo's page rotation agree).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes and their offsets exact, which the prefix comparison at the end
// needs. A file that can't be opened gives an empty string.
std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a tool's output that hold that text.
std::vector<std::string> lines_with(const std::vector<std::string>& command, const std::string& text) {
  // The tool's exit status isn't looked at: a failed run that printed no matching line gives an
  // empty list, so callers check the size or compare with a known list.
  std::istringstream out(testkit::run_tool(command, {.seconds = 60}).out);
  std::vector<std::string> found;
  for (std::string line; std::getline(out, line);) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

TEST(SignedEditWindow, RotatingAPageOfASignedFileWaitsForApplyAnyway) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__signed_verified.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::run_tool({"pdfsig", "-v"}, {.seconds = 20}).ok()) GTEST_SKIP() << "no pdfsig";
  testkit::ScratchDir folder;
  const fs::path file = folder / "signed.pdf";
  // The window edits this copy, so the source stays as the reference for the bytes compared at the
  // end.
  fs::copy_file(source, file);
  // Taken before the window touches the file. It must not be empty, or the comparison after the
  // save could pass with two empty lists.
  const std::vector<std::string> verdicts = lines_with({"pdfsig", file.string()}, "Signature Validation:");
  ASSERT_FALSE(verdicts.empty());

  Window window({file.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  // The key's presence in the state stands for an open prompt, so the same test serves to wait for
  // it and, negated, for its closing.
  const auto asked = [](const Json& s) { return s.contains("signed_edit"); };
  ASSERT_TRUE(client.call("ui.command", {{"id", "page.rotate"}}).contains("result"));
  const Json prompt = wait_for_state(client, asked)["signed_edit"];
  ASSERT_TRUE(prompt.is_object());
  EXPECT_EQ(prompt["edit"], "Rotate page");
  ASSERT_EQ(prompt["warnings"].size(), 1u);
  EXPECT_NE(prompt["warnings"][0].get<std::string>().find("test-pdf-signer"), std::string::npos) << prompt.dump();
  click_widget(client, "Button", "Cancel");
  Json state = wait_for_state(client, [&](const Json& s) { return !asked(s); });
  EXPECT_FALSE(asked(state));
  EXPECT_EQ(state["documents"][0]["dirty"], false);

  ASSERT_TRUE(client.call("ui.command", {{"id", "page.rotate"}}).contains("result"));
  ASSERT_TRUE(asked(wait_for_state(client, asked)));
  click_widget(client, "Button", "Apply anyway");
  state = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ASSERT_EQ(state["documents"][0]["dirty"], true) << state.dump();
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  // The save has to clear the dirty mark before the quit, since quitting with unsaved changes
  // brings up the close prompt instead of ending the program.
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  const std::string original = file_text(source), saved = file_text(file);
  // Growth shows that something was appended; it also ensures the prefix comparison below spans
  // the whole original.
  ASSERT_GT(saved.size(), original.size());
  EXPECT_EQ(saved.compare(0, original.size(), original), 0);
  EXPECT_EQ(lines_with({"pdfsig", file.string()}, "Signature Validation:"), verdicts);
  const std::vector<std::string> rotation = lines_with({"pdfinfo", "-f", "1", "-l", "1", file.string()}, "rot:");
  ASSERT_EQ(rotation.size(), 1u);
  // A turn from 0 gives a line ending in "rot:  90"; one still ending in " 0" fails.
  EXPECT_TRUE(rotation[0].ends_with(" 90")) << rotation[0];
}

}  // namespace
}  // namespace vl::gui_test
