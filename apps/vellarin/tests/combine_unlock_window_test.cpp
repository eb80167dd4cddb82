// A password-protected file in the combine view, in the real window: it is
// marked, the unlock prompt refuses a wrong password and takes the right
// one, the three files combine in order, and the result matches what
// vellarin-cli's doc_combine makes of the same list. No password typed is
// found afterwards in any state reply, the log or the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLocked = "qpdf__enc-XI-R6,V5,U=view,O=master.pdf";

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Every text value in the reply (keys are names, not what was typed).
void text_values(const Json& json, std::vector<std::string>& out) {
  if (json.is_string()) out.push_back(json.get<std::string>());
  if (json.is_structured()) {
    for (const Json& item : json) text_values(item, out);
  }
}

// The state replies seen during the test, to be searched for passwords.
struct Replies {
  std::vector<Json> seen;
  Json state(Client& client) {
    seen.push_back(client.call("ui.state")["result"]);
    return seen.back();
  }
  template <typename Predicate>
  Json wait(Client& client, Predicate holds) {
    seen.push_back(wait_for_state(client, holds));
    return seen.back();
  }
  // The text values that hold the password, or, for one that is also an
  // ordinary word, that are it.
  std::size_t count(const std::string& password, bool whole = false) const {
    std::size_t found = 0;
    for (const Json& reply : seen) {
      std::vector<std::string> values;
      text_values(reply, values);
      for (const std::string& value : values) found += whole ? value == password : occurrences(value, password) > 0;
    }
    return found;
  }
};

void clear_field(Client& client) {
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  client.call("ui.key", {{"key", "Backspace"}});
}

TEST(CombineUnlockWindow, AProtectedFileIsUnlockedCombinedAndItsPasswordKeptNowhere) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path book = corpus_file("pdfjs__tracemonkey.pdf");
  const fs::path two = corpus_file("pdfjs__two_pages.pdf");
  const fs::path locked = corpus_file(kLocked);
  for (const fs::path& file : {book, two, locked}) {
    if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  }
  ASSERT_EQ(page_count(book), 14u);
  ASSERT_EQ(page_count(two), 2u);
  testkit::ScratchDir folder;
  // The locked file's pages as pdftotext reads them, from a plain copy.
  const fs::path plain = folder / "plain.pdf";
  ASSERT_TRUE(
      testkit::run_tool({"qpdf", "--password=view", "--decrypt", locked.string(), plain.string()}, {.seconds = 60})
          .exited_with(0));
  ASSERT_EQ(page_count(plain), 30u);
  const std::string wrong = "Wr0ng-guess-5hq";
  // Far past what the field takes.
  std::string endless;
  while (endless.size() < 10000) endless += "Zq7";
  endless.resize(10000);

  Replies replies;
  Window window({}, {.path = "", .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "page.combine"}}).contains("result"));
  for (const fs::path& file : {book, two, locked}) {
    ASSERT_TRUE(wait_for_click(client, "Add files…").contains("result"));
    type_file_choice(client, file, "Add");
  }
  Json state = replies.wait(client, [](const Json& s) { return s["combine"]["files"].size() == 3; });
  const Json& files = state["combine"]["files"];
  ASSERT_EQ(files.size(), 3u) << state["combine"].dump();
  EXPECT_EQ(files[0]["page_count"], 14);
  EXPECT_EQ(files[1]["page_count"], 2);
  EXPECT_EQ(files[2]["problem"], "Password-protected");
  EXPECT_EQ(files[2]["lock"], "locked");
  EXPECT_TRUE(client.call("ui.click", {{"label", "Combine"}}).contains("error")) << "a locked file blocks Combine";

  ASSERT_TRUE(client.call("ui.click", {{"label", kLocked}}).contains("result"));
  replies.wait(client, [](const Json& s) { return s["combine"]["selected"] == Json::array({2}); });
  ASSERT_TRUE(wait_for_click(client, "Unlock…").contains("result"));
  state = replies.wait(client, [](const Json& s) { return s["combine_unlock"].is_object(); });
  ASSERT_TRUE(state["combine_unlock"].is_object()) << state.dump();
  const std::string title = "Unlock " + std::string(kLocked);
  EXPECT_EQ(state["combine_unlock"]["title"], title);
  EXPECT_TRUE(shown_widget(client, "Label", "Enter the password that opens it").is_object());
  EXPECT_FALSE(shown_widget(client, "Label", "The same password is tried on each file.", false).is_object())
      << "one file: no note on several";
  EXPECT_FALSE(shown_widget(client, "Button", "Unlock").is_object()) << "nothing typed yet";

  // The prompt as it first shows, pointer off it.
  ASSERT_TRUE(client.call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Json heading = shown_widget(client, "Label", title);
  const Json cancel = shown_widget(client, "Button", "Cancel");
  ASSERT_TRUE(heading.is_object() && cancel.is_object());
  // The title follows the lock icon; the Unlock button ends the body.
  const Json unlock = shown_widget(client, "Button", "Unlock", false);
  ASSERT_TRUE(unlock.is_object());
  const Json region = {
      std::lround(heading["rect"][0].get<float>() - 44), std::lround(heading["rect"][1].get<float>() - 18),
      std::lround(unlock["rect"][2].get<float>() + 16), std::lround(unlock["rect"][3].get<float>() + 16)};
  const std::optional<Picture> prompt = screenshot(client, region);
  ASSERT_TRUE(prompt);
  EXPECT_EQ(golden_mismatch(*prompt, "combine_unlock_prompt"), "");

  // A wrong password: the prompt stays with "Wrong password".
  ASSERT_TRUE(client.call("ui.focus", {{"label", "Password"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.type", {{"text", wrong}}).contains("result"));
  replies.state(client);
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  state = replies.wait(client, [](const Json& s) {
    return s["combine_unlock"].is_object() && s["combine_unlock"]["error"] == "Wrong password";
  });
  EXPECT_EQ(state["combine_unlock"]["error"], "Wrong password") << state.dump();
  EXPECT_TRUE(shown_widget(client, "Label", "Wrong password").is_object());

  // Ten thousand characters: the field stops at its limit, and what it
  // holds is tried and refused like any wrong password.
  ASSERT_TRUE(client.call("ui.focus", {{"label", "Password"}}).contains("result"));
  clear_field(client);
  ASSERT_TRUE(client.call("ui.type", {{"text", endless}}).contains("result"));
  state = replies.wait(client, [](const Json& s) {
    return s["combine_unlock"].is_object() && s["combine_unlock"]["typed"] == true &&
           s["combine_unlock"]["error"].is_null();
  });
  ASSERT_TRUE(wait_for_click(client, "Unlock").contains("result"));
  state = replies.wait(client, [](const Json& s) { return s["combine_unlock"]["error"] == "Wrong password"; });
  EXPECT_EQ(state["combine"]["files"][2]["lock"], "locked");

  // The right one.
  ASSERT_TRUE(client.call("ui.focus", {{"label", "Password"}}).contains("result"));
  clear_field(client);
  ASSERT_TRUE(client.call("ui.type", {{"text", "view"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  state = replies.wait(client, [](const Json& s) {
    return s["combine_unlock"].is_null() && s["combine"]["files"][2]["lock"] == "open";
  });
  ASSERT_EQ(state["combine"]["files"][2]["page_count"], 30) << state["combine"].dump();
  EXPECT_TRUE(state["combine"]["files"][2]["problem"].is_null());
  EXPECT_EQ(state["combine"]["files"][2]["notes"][0], "Unlocked: the combined file won't be password-protected");

  ASSERT_TRUE(wait_for_click(client, "Combine").contains("result"));
  state = replies.wait(client, [](const Json& s) { return s["documents"].size() == 1; });
  ASSERT_EQ(state["documents"].size(), 1u) << state.dump();
  EXPECT_EQ(state["documents"][0]["name"], "Combined.pdf");
  EXPECT_EQ(state["documents"][0]["pages"], 46);
  EXPECT_EQ(state["notice"], "Combined 3 files. 1 protected file was unlocked; the combined file has no password");
  EXPECT_EQ(state["combine"]["files"], Json::array());

  const fs::path out = folder / "window.pdf";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  type_file_choice(client, out, "Save");
  replies.wait(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  // The password only read the locked file: the combined file is a new
  // document without one.
  const auto security = [](const fs::path& file) {
    return testkit::run_tool({"qpdf", "--show-encryption", file.string()}, {.seconds = 60}).out;
  };
  EXPECT_EQ(security(out), "File is not encrypted\n");
  const fs::path& window_plain = out;
  ASSERT_EQ(page_count(window_plain), 14u + 2u + 30u);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", out.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.describe() << check.out;

  // The same list through the command line.
  for (const fs::path& file : {book, two, locked}) fs::copy_file(file, folder.path() / file.filename());
  const Json combine = {{"tool", "doc_combine"},
                        {"args",
                         {{"paths", {book.filename().string(), two.filename().string(), kLocked}},
                          {"passwords", {nullptr, nullptr, "view"}},
                          {"out", "cli.pdf"}}}};
  const testkit::ProcessResult cli = run_script(folder.path(), Json::array({combine}));
  ASSERT_TRUE(cli.ok()) << cli.describe() << cli.err;
  EXPECT_EQ(security(folder / "cli.pdf"), "File is not encrypted\n");
  EXPECT_NE(cli.out.find("1 protected file was unlocked; the combined file has no password"), std::string::npos)
      << cli.out;
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", (folder / "cli.pdf").string()}, {.seconds = 60}).exited_with(0));
  const fs::path by_cli = folder / "cli.pdf";
  ASSERT_EQ(page_count(by_cli), page_count(window_plain));
  struct Source {
    fs::path file;
    int first;  // its first page in the result
    int pages;
  };
  for (const Source& source : {Source{book, 1, 14}, Source{two, 15, 2}, Source{plain, 17, 30}}) {
    for (int page = 1; page <= source.pages; ++page) {
      const std::string expected = page_text(source.file, page);
      EXPECT_EQ(page_text(window_plain, source.first + page - 1), expected) << source.file << " page " << page;
      EXPECT_EQ(page_text(by_cli, source.first + page - 1), expected) << "cli: " << source.file << " page " << page;
    }
  }
  EXPECT_NE(page_text(plain, 1), page_text(book, 1));

  // No password typed is kept anywhere the program writes or answers.
  const std::string log = file_text(window.home.log_file());
  const std::string settings = file_text(window.home.settings_file());
  EXPECT_FALSE(settings.empty());
  EXPECT_GT(replies.seen.size(), 8u);
  for (const std::string& password : {wrong, endless.substr(0, 24)}) EXPECT_EQ(replies.count(password), 0u) << password;
  EXPECT_EQ(replies.count("view", true), 0u);
  for (const std::string& password : {wrong, endless.substr(0, 24)}) {
    EXPECT_EQ(occurrences(log, password), 0u) << password;
    EXPECT_EQ(occurrences(settings, password), 0u) << password;
  }
  // "view" is also an ordinary word (a setting's name, a log line's); as a
  // typed password it would show as a whole value.
  EXPECT_EQ(occurrences(settings, "\"view\""), occurrences(settings, "\"view\":")) << settings;
  EXPECT_EQ(occurrences(log, "\"view\""), 0u);
  EXPECT_EQ(occurrences(log, "=view"), 0u);
}

}  // namespace
}  // namespace vl::gui_test
