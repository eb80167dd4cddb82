// What the window says after the form and comment commands that change
// every page at once: Clear form and Flatten form fields name how many
// fields they changed, Flatten comments how many comments went into the
// pages, each flattening saying the next save writes the file anew; with
// nothing of the kind left they are refused. qpdf reads the saved file: no
// field and no comment is left.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The annotations (objects with a /Subtype and a /Rect) and the form
// fields qpdf reads in the file.
std::pair<std::size_t, std::size_t> annotations_and_fields(const fs::path& file) {
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json", "--json-key=qpdf", "--json-key=acroform", file.string()}, {.seconds = 60});
  if (!json.ok()) {
    ADD_FAILURE() << "qpdf --json: " << json.describe() << " " << json.err;
    return {0, 0};
  }
  const Json read = Json::parse(json.out);
  std::size_t annotations = 0;
  for (const auto& [name, object] : read["qpdf"][1].items()) {
    const Json& value = object.contains("value") ? object["value"] : object["stream"]["dict"];
    annotations += value.is_object() && value.contains("/Subtype") && value.contains("/Rect");
  }
  return {annotations, read["acroform"]["fields"].size()};
}

// The notice once it reads other than `before` (about 30 s at most).
std::string next_notice(Client& client, const std::string& before) {
  std::string notice;
  for (int attempt = 0; attempt < 300 && (notice.empty() || notice == before); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Json value = client.call("ui.state")["result"]["notice"];
    notice = value.is_string() ? value.get<std::string>() : "";
  }
  return notice;
}

TEST(FormNoticesWindow, EachFormCommandSaysWhatItDid) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__field-types.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path form = folder / "form.pdf";
  // The script reads only inside its folder.
  const fs::path copy = folder / "source.pdf";
  fs::copy_file(source, copy);
  // Two notes on the form, added by the command line.
  const testkit::ProcessResult cli = run_script(
      folder.path(),
      Json::array({{{"tool", "doc_open"}, {"args", {{"path", copy.string()}}}},
                   {{"tool", "form_fill"}, {"args", {{"doc", 1}, {"values", {{"text", "Hello"}}}}}},
                   {{"tool", "comment_add"},
                    {"args", {{"doc", 1}, {"page", 1}, {"type", "note"}, {"at", {400, 60}}, {"contents", "one"}}}},
                   {{"tool", "comment_add"},
                    {"args", {{"doc", 1}, {"page", 1}, {"type", "note"}, {"at", {450, 60}}, {"contents", "two"}}}},
                   {{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", form.string()}}}}}));
  ASSERT_TRUE(cli.exited_with(0)) << cli.describe() << cli.err;
  const auto [annotations_before, fields_before] = annotations_and_fields(form);
  ASSERT_GT(fields_before, 0u);
  ASSERT_GE(annotations_before, fields_before + 2);

  Window window({form.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  wait_for_page(client);
  ok(client, "ui.command", {{"id", "form.clear"}});
  const std::string cleared = next_notice(client, "");
  EXPECT_TRUE(std::regex_match(cleared, std::regex("Cleared [1-9][0-9]* fields?"))) << cleared;
  ok(client, "ui.command", {{"id", "comment.flatten"}});
  const std::string comments = next_notice(client, cleared);
  EXPECT_EQ(comments, "Flattened 2 comments; the next save writes the file anew");
  ok(client, "ui.command", {{"id", "form.flatten"}});
  const std::string fields = next_notice(client, comments);
  EXPECT_TRUE(std::regex_match(fields, std::regex("Flattened [1-9][0-9]* fields; the next save writes the file anew")))
      << fields;
  // Nothing is left of either: the commands are refused.
  for (const char* id : {"comment.flatten", "form.flatten", "form.clear"}) {
    EXPECT_TRUE(client.call("ui.command", {{"id", id}}).contains("error")) << id;
  }

  ok(client, "ui.command", {{"id", "file.save"}});
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved form.pdf; the file was written anew, with no earlier revisions");
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  EXPECT_EQ(annotations_and_fields(form), (std::pair<std::size_t, std::size_t>{0, 0}));
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", form.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
}

}  // namespace
}  // namespace vl::gui_test
