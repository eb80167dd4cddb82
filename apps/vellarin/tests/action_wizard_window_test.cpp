// The Action Wizard in the real window: the preset that rotates every page
// clockwise, run on three files through the file and folder dialogs
// (stand-in zenity), writes three results into the folder, the one whose
// name is there already as " (2)", each with every page at 90 degrees and
// the same objects, apart from /ID and the save's time stamps, as
// vellarin-cli action_run writes; and
// the wizard's list and its editor over a saved action, as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

void type_into(Client& client, const std::string& label, const std::string& text) {
  const Json field = shown_widget(client, "TextInput", label);
  ASSERT_TRUE(field.is_object()) << label;
  ASSERT_TRUE(client.call("ui.focus", {{"id", field["id"]}}).contains("result"));
  ASSERT_TRUE(client.call("ui.type", {{"text", text}}).contains("result"));
}

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The file as qpdf writes it out in full (objects unpacked, a fixed /ID),
// its save's time stamps left out: two saves of the same document made a
// second apart read the same.
std::string normalized(const fs::path& file) {
  const fs::path out = file.string() + ".qdf";
  const testkit::ProcessResult qdf = testkit::run_tool(
      {"qpdf", "--qdf", "--object-streams=disable", "--static-id", file.string(), out.string()}, {.seconds = 120});
  EXPECT_TRUE(qdf.exited_with(0) || qdf.exited_with(3)) << file << qdf.err;
  static const std::regex stamps(R"(/ModDate \(D:[^)]*\)|(<xmp:(ModifyDate|MetadataDate)[^>]*>)[^<]*)");
  std::string text = std::regex_replace(bytes_of(out), stamps, "$1");
  fs::remove(out);
  return text;
}

// A zenity that answers the folder dialog with `folder` and the file
// dialog with the lines of `files`.
void write_dialogs(const fs::path& programs, const fs::path& files, const fs::path& folder) {
  fs::create_directories(programs);
  write_program(programs / "zenity",
                "for a in \"$@\"; do\n"
                "  if [ \"$a\" = --directory ]; then echo '" +
                    folder.string() +
                    "'; exit 0; fi\n"
                    "done\n"
                    "cat '" +
                    files.string() + "'\n");
}

TEST(ActionWizardWindow, ThePresetRotatesThreeFilesAsTheCommandLineDoes) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no pdfinfo";
  const std::vector<std::string> corpus = {"pdfjs__tracemonkey.pdf", "pdfjs__calrgb.pdf", "pdfjs__S2.pdf"};
  for (const std::string& name : corpus) {
    if (!fs::exists(corpus_file(name))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  }
  testkit::ScratchDir dir;
  const fs::path in = dir.path() / "in", results = dir.path() / "results", cli = dir.path() / "cli";
  fs::create_directories(in);
  fs::create_directories(results);
  fs::create_directories(cli);
  const std::vector<std::string> names = {"one.pdf", "two.pdf", "three.pdf"};
  std::ofstream chosen(dir.path() / "files");
  Json paths = Json::array();
  for (std::size_t i = 0; i < names.size(); ++i) {
    fs::copy_file(corpus_file(corpus[i]), in / names[i]);
    chosen << (in / names[i]).string() << "\n";
    paths.push_back("in/" + names[i]);
  }
  chosen.close();
  // Taken already: the window's result for it is "two (2).pdf".
  std::ofstream(results / "two.pdf") << "keep";
  write_dialogs(dir.path() / "programs", dir.path() / "files", results);

  const testkit::ProcessResult run = run_script(
      dir.path(),
      Json::array({{{"tool", "action_run"},
                    {"args", {{"action", "Rotate Scans Clockwise"}, {"folder", "cli"}, {"paths", paths}}}}}));
  ASSERT_TRUE(run.exited_with(0)) << run.describe() << run.err << run.out;

  Window window({}, {.programs = dir.path() / "programs", .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "actions.wizard"}}).contains("result"));
  click_widget(client, "Button", "Rotate Scans Clockwise");
  ASSERT_TRUE(shown_widget(client, "Label", "1. Rotate all pages clockwise").is_object());
  click_widget(client, "Button", "Start");
  const std::string notice = wait_for_notice(client, "Rotate Scans Clockwise: ");
  EXPECT_EQ(notice, "Rotate Scans Clockwise: 3 files done");
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  EXPECT_EQ(bytes_of(results / "two.pdf"), "keep");
  const std::vector<std::pair<std::string, std::string>> outputs = {
      {"one.pdf", "one.pdf"}, {"two (2).pdf", "two.pdf"}, {"three.pdf", "three.pdf"}};
  for (const auto& [written, input] : outputs) {
    SCOPED_TRACE(written);
    ASSERT_TRUE(fs::exists(results / written));
    const std::vector<int> turned = rotations(results / written);
    EXPECT_EQ(turned.size(), page_count(in / input));
    EXPECT_TRUE(std::all_of(turned.begin(), turned.end(), [](int r) { return r == 90; }));
    EXPECT_EQ(normalized(results / written), normalized(cli / input));
    const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", (results / written).string()});
    EXPECT_TRUE(check.exited_with(0) || check.exited_with(3)) << check.out;
  }
}

TEST(ActionWizardWindow, TheListAndTheEditorOverASavedAction) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Window window({}, {.wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "actions.wizard"}}).contains("result"));
  click_widget(client, "Button", "New Action\u2026");
  type_into(client, "Action name:", "Weekly scans");
  type_into(client, "Description:", "Turn the scans and mark them.");
  click_widget(client, "ComboBox", "Step to add");
  click_widget(client, "Option", "Rotate all pages clockwise");
  click_widget(client, "Button", "Add Step");
  click_widget(client, "ComboBox", "Step to add");
  click_widget(client, "Option", "Add watermark");
  click_widget(client, "Button", "Add Step");
  type_into(client, "Add watermark", "SCANNED");
  click_widget(client, "Button", "Save");
  ASSERT_TRUE(shown_widget(client, "Label", "2. Add watermark: SCANNED").is_object());
  expect_dialog_golden(client, "Action Wizard", "Start", "action_wizard_list");
  click_widget(client, "Button", "Edit\u2026");
  expect_dialog_golden(client, "Edit Action", "Save", "action_wizard_editor");
  click_widget(client, "Button", "Cancel");
  click_widget(client, "Button", "Close");
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
