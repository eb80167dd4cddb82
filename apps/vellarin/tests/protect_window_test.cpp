// Protect Using Password in the real window: a Viewing password typed,
// applied and saved gives a file that qpdf reads as AES-256 (R6) and that
// pdfinfo opens only with the password; reopened through the password
// prompt and saved again after Remove security, the file is plain again.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "Tr0ub4dor&3x";

// Focus comes first because the typing names no field; the label must be the one shown in the
// dialog.
void type_into(Client& client, const std::string& field, const std::string& text) {
  ASSERT_TRUE(client.call("ui.focus", {{"label", field}}).contains("result")) << field;
  ASSERT_TRUE(client.call("ui.type", {{"text", text}}).contains("result")) << field;
}

void save(Client& client) {
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  // Waits until the single open document is no longer dirty, so the callers can read the file from
  // disk afterwards. With two documents open this would not succeed.
  const Json saved = wait_for_state(
      client, [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  ASSERT_EQ(saved["documents"][0]["dirty"], false);
}

std::string show_encryption(const fs::path& file, const std::string& password) {
  std::vector<std::string> argv = {"qpdf", "--show-encryption"};
  // An empty password leaves the option out, which is how the file is read once its protection is
  // removed.
  if (!password.empty()) argv.push_back("--password=" + password);
  argv.push_back(file.string());
  const testkit::ProcessResult shown = testkit::run_tool(argv);
  EXPECT_TRUE(shown.ok()) << shown.describe() << shown.err;
  return shown.out;
}

// One file goes through the whole cycle: protected, checked with outside tools, closed, reopened
// by password, unprotected and checked again. Each stage needs the file the stage before it saved.
TEST(ProtectWindow, AViewingPasswordIsSavedAsAes256AndRemovedAgain) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  for (const char* tool : {"qpdf", "pdfinfo"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({}, WindowStart{.wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  // A copy, since the test saves over it twice.
  const fs::path file = window.home.path() / "paper.pdf";
  fs::copy_file(source, file);
  ASSERT_TRUE(client.call("ui.open", {{"path", file.string()}}).contains("result"));
  wait_for_page(client);

  ASSERT_TRUE(client.call("ui.command", {{"id", "protect.password"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "Protect"; })["dialog"], "Protect");
  type_into(client, "Type Password", kPassword);
  // The same text again: the Apply button is waited for below until it is enabled.
  type_into(client, "Re-type Password", kPassword);
  ASSERT_TRUE(client.call("ui.click", {{"label", "Advanced Options"}}).contains("result"));
  // The state passed in is not used; the condition asks for the widgets itself, and holds once the
  // Compatibility option is there. Measuring before the section has opened would give a picture
  // without it.
  wait_for_state(client, [&client](const Json&) {
    return !client.call("ui.inspect", {{"query", "Compatibility"}})["result"]["widgets"].empty();
  });
  // The dialog as it is drawn, from its title to its buttons.
  const Json heading = client.call("ui.inspect", {{"query", "Protect Using Password"}})["result"]["widgets"];
  Json found;
  Json apply;
  // Looks up to 50 times, 100 ms apart, for a widget with exactly this label that is a button and
  // enabled. Until then apply stays null, which the assertion after the loop reports with the last
  // reply.
  for (int attempt = 0; attempt < 50 && !apply.is_object(); ++attempt) {
    found = client.call("ui.inspect", {{"query", "Apply"}});
    for (const Json& w : found["result"]["widgets"]) {
      if (w["label"] == "Apply" && w["role"] == "Button" && w["enabled"] == true) apply = w;
    }
    if (!apply.is_object()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(heading.size(), 1u);
  ASSERT_TRUE(apply.is_object()) << found.dump();
  // From the heading's top left corner to the button's bottom right one, 6 wider on each side: a
  // heading that starts at 100 gives 94, a button that ends at 500 gives 506.
  const Json region = {std::lround(heading[0]["rect"][0].get<float>() - 6),
                       std::lround(heading[0]["rect"][1].get<float>() - 6),
                       std::lround(apply["rect"][2].get<float>() + 6), std::lround(apply["rect"][3].get<float>() + 6)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "protect_dialog_advanced"), "");

  ASSERT_TRUE(client.call("ui.click", {{"label", "Apply"}, {"role", "Button"}}).contains("result"));
  // Applying only marks the document; the file on disk changes with the save that follows.
  EXPECT_EQ(wait_for_notice(client, "Password"), "Password protection will be applied when you save");
  save(client);
  const std::string encryption = show_encryption(file, kPassword);
  EXPECT_NE(encryption.find("R = 6"), std::string::npos) << encryption;
  EXPECT_NE(encryption.find("AESv3"), std::string::npos) << encryption;
  // The failure is expected here: without a password the file must not open.
  EXPECT_FALSE(testkit::run_tool({"pdfinfo", file.string()}).ok());
  // This is the user password option, the one that a Viewing password has to satisfy.
  const testkit::ProcessResult info = testkit::run_tool({"pdfinfo", "-upw", kPassword, file.string()});
  ASSERT_TRUE(info.ok()) << info.describe() << info.err;
  // The page count shows that the content was really read; the newline after it keeps 140 from
  // passing as 14.
  EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(Pages:\s+14\n)"))) << info.out;

  // Back through the password prompt, then the protection comes off.
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.close"}})["result"].is_object());
  // The document must be closed before the file is opened again, so that it is read from disk and
  // asks for its password.
  wait_for_state(client, [](const Json& s) { return s["documents"].empty(); });
  const Json reopened = client.call("ui.open", {{"path", file.string()}});
  ASSERT_EQ(reopened["result"]["password_prompt"], true) << reopened.dump();
  ASSERT_TRUE(client.call("ui.type", {{"text", kPassword}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  // A page on show means the password was accepted, and the removal has an open document to act
  // on.
  wait_for_page(client);
  ASSERT_TRUE(client.call("ui.command", {{"id", "protect.remove"}})["result"].is_object());
  EXPECT_EQ(wait_for_notice(client, "Security"), "Security will be removed when you save");
  save(client);
  client.call("ui.quit", Json::object());
  // The tools look at the file only after the application has ended, and it must have ended
  // normally.
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  EXPECT_NE(show_encryption(file, "").find("File is not encrypted"), std::string::npos);
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", file.string()}).ok());
}

}  // namespace
}  // namespace vl::gui_test
