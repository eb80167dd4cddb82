// The accessibility checker in the real window. a11y.check through the
// Checker Options (as drawn) on a PDF/UA test file: the Accessibility tab
// lists every rule with the status vellarin-cli accessibility_check gives
// it, as drawn (golden). On an untagged paper the failed rules are listed,
// and the Title's quick fix from the row's menu is one undo step whose
// saved file qpdf reads with the title shown. a11y.report on a file not yet
// checked checks it, then writes "{name} Accessibility Report.html" into
// the folder the (stand-in) folder dialog answers, listing every rule with
// the command line's status, and a second report never replaces the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

// The widgets of that role and label once one shows; empty when none does.
Json widgets_labelled(Client& client, const std::string& role, const std::string& label, int attempts = 50) {
  Json found = Json::array();
  for (int attempt = 0; attempt < attempts && found.empty(); ++attempt) {
    // Kept whole: a loop over a part of the temporary answer would dangle.
    const Json answer = client.call("ui.inspect", {{"query", label}});
    for (const Json& w : answer["result"]["widgets"]) {
      if (w["label"] == label && w["role"] == role) found.push_back(w);
    }
    if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return found;
}

void click(Client& client, const std::string& role, const std::string& label) {
  ASSERT_FALSE(widgets_labelled(client, role, label).empty()) << label;
  const Json clicked = client.call("ui.click", {{"label", label}, {"role", role}});
  ASSERT_TRUE(clicked.contains("result")) << label << ": " << clicked.dump();
}

// The results vellarin-cli accessibility_check gives for the file with its
// rules as they start (colour contrast skipped), as the options dialog
// starts.
struct CommandLineCheck {
  Json results;
  std::size_t failed = 0;
};

CommandLineCheck command_line_check(const fs::path& file, const fs::path& folder) {
  fs::copy_file(file, folder / "in.pdf", fs::copy_options::overwrite_existing);
  const Json open = {{"tool", "doc_open"}, {"args", {{"path", "in.pdf"}}}};
  const Json check = {{"tool", "accessibility_check"}, {"args", {{"doc", 1}}}};
  const testkit::ProcessResult run = run_script(folder, Json::array({open, check}));
  EXPECT_TRUE(run.ok()) << run.describe() << run.err;
  // The answers are printed one after the other: the last is the check's.
  Json last;
  std::istringstream answers(run.out);
  while ((answers >> std::ws) && answers.peek() != EOF) answers >> last;
  EXPECT_TRUE(last.is_object() && last.contains("results")) << run.out;
  return {last["results"], last.value("failed", std::size_t{0})};
}

std::string status_label(const std::string& status) {
  if (status == "failed") return "Failed";
  if (status == "manual") return "Needs manual check";
  if (status == "skipped") return "Skipped";
  return "Passed";
}

// a11y.check, then "Start Checking" in the options; the notice it gives.
std::string check_through_options(Client& client) {
  EXPECT_TRUE(client.call("ui.command", {{"id", "a11y.check"}}).contains("result"));
  const Json open = wait_for_state(client, [](const Json& s) { return s["dialog"] == "AccessibilityOptions"; });
  EXPECT_EQ(open["dialog"], "AccessibilityOptions");
  click(client, "Button", "Start Checking");
  return wait_for_notice(client, "The checker found");
}

TEST(AccessibilityWindow, TheTabListsEveryRuleAsTheCommandLineChecksIt) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::string name = "vera-UA1__7.18.1-t01-fail-a.pdf";
  if (!fs::exists(corpus_file(name))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const CommandLineCheck expected = command_line_check(corpus_file(name), folder.path());
  ASSERT_EQ(expected.results.size(), 32u);

  Window window({corpus_file(name).string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  // The options as they first show, from the heading to "Start Checking".
  ASSERT_TRUE(client.call("ui.command", {{"id", "a11y.check"}}).contains("result"));
  const Json heading = widgets_labelled(client, "Label", "Accessibility Checker Options");
  ASSERT_FALSE(heading.empty());
  // The dialog is placed a frame or two after it first shows.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(client.call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  const Json title = widgets_labelled(client, "Label", "Accessibility Checker Options");
  const Json start = widgets_labelled(client, "Button", "Start Checking");
  ASSERT_FALSE(title.empty() || start.empty());
  const Json dialog_area = {
      std::lround(title[0]["rect"][0].get<float>() - 6), std::lround(title[0]["rect"][1].get<float>() - 6),
      std::lround(start[0]["rect"][2].get<float>() + 6), std::lround(start[0]["rect"][3].get<float>() + 6)};
  const std::optional<Picture> options = screenshot(client, dialog_area);
  ASSERT_TRUE(options);
  EXPECT_EQ(golden_mismatch(*options, "accessibility_options"), "");
  ASSERT_TRUE(client.call("ui.key", {{"key", "Escape"}}).contains("result"));
  const std::string notice = check_through_options(client);
  EXPECT_TRUE(notice.starts_with("The checker found")) << notice;
  const std::string count = expected.failed == 0   ? "No issues found"
                            : expected.failed == 1 ? "1 issue"
                                                   : std::to_string(expected.failed) + " issues";
  ASSERT_FALSE(widgets_labelled(client, "Label", count).empty()) << count;
  Json last_row;
  for (const Json& result : expected.results) {
    const std::string row = result["name"].get<std::string>() + " - " + status_label(result["status"]);
    const Json rows = widgets_labelled(client, "ListItem", row, 5);
    EXPECT_EQ(rows.size(), 1u) << row;
    if (!rows.empty() && (last_row.is_null() || rows[0]["rect"][3] > last_row["rect"][3])) last_row = rows[0];
  }

  // From the tab's header down to its last row or the window's foot,
  // across the whole panel.
  const Json header = widgets_labelled(client, "Label", "Accessibility Checker");
  ASSERT_FALSE(header.empty());
  ASSERT_TRUE(last_row.is_object());
  ASSERT_TRUE(client.call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Json size = client.call("ui.state")["result"]["window"];
  const Json area = {std::lround(header[0]["rect"][0].get<float>() - 8),
                     std::lround(header[0]["rect"][1].get<float>() - 8), std::lround(size["width"].get<float>() - 2),
                     std::lround(std::min(last_row["rect"][3].get<float>() + 8, size["height"].get<float>() - 2))};
  const std::optional<Picture> picture = screenshot(client, area);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "accessibility_tab_7_18_1"), "");
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// The first object qpdf lists under that reference, resolved when given
// as one.
Json resolved(const Json& objects, const Json& value) {
  if (value.is_string() && objects.contains(value.get<std::string>())) return objects[value.get<std::string>()];
  return value;
}

Json objects_of(const fs::path& file) {
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json=1", "--json-key=objects", file.string()}, {.seconds = 60});
  EXPECT_TRUE(json.exited_with(0) || json.exited_with(3)) << json.describe() << json.err;
  return Json::parse(json.out, nullptr, false)["objects"];
}

// Whether the file's viewer shows its title in the title bar, and the
// title it has.
std::pair<bool, std::string> shown_title(const fs::path& file) {
  const Json objects = objects_of(file);
  const Json trailer = objects["trailer"];
  const Json root = resolved(objects, trailer["/Root"]);
  const Json preferences = resolved(objects, root.value("/ViewerPreferences", Json()));
  const Json info = resolved(objects, trailer.value("/Info", Json()));
  const bool shown = preferences.is_object() && preferences.value("/DisplayDocTitle", false);
  const Json title = info.is_object() ? info.value("/Title", Json()) : Json();
  return {shown, title.is_string() ? title.get<std::string>() : std::string()};
}

void save(Client& client) {
  ASSERT_TRUE(wait_for_state(
      client, [](const Json& s) { return s["documents"][0]["dirty"] == true; })["documents"][0]["dirty"]);
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
}

TEST(AccessibilityWindow, TheTitlesQuickFixIsOneUndoStepAndTheSavedFileShowsIt) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__tracemonkey.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  AnsweringDialog dialog("pdfjs__tracemonkey.pdf", "paper.pdf");
  ASSERT_FALSE(shown_title(dialog.document).first);
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::string notice = check_through_options(client);
  EXPECT_EQ(notice, "The checker found 4 problems which may prevent the document from being fully accessible.");
  for (const std::string row :
       {"Tagged PDF - Failed", "Primary language - Failed", "Title - Failed", "Tagged content - Failed"}) {
    EXPECT_FALSE(widgets_labelled(client, "ListItem", row).empty()) << row;
  }
  ASSERT_FALSE(widgets_labelled(client, "Label", "4 issues").empty());

  // Fix from the Title row's menu.
  const Json row = widgets_labelled(client, "ListItem", "Title - Failed");
  ASSERT_FALSE(row.empty());
  const float x = (row[0]["rect"][0].get<float>() + row[0]["rect"][2].get<float>()) / 2;
  const float y = (row[0]["rect"][1].get<float>() + row[0]["rect"][3].get<float>()) / 2;
  ASSERT_TRUE(client.call("ui.click", {{"x", x}, {"y", y}, {"button", "secondary"}}).contains("result"));
  click(client, "MenuItem", "Fix");
  // The title set is shown for review.
  const Json reviewed = wait_for_state(client, [](const Json& s) { return s["dialog"].is_string(); });
  EXPECT_EQ(reviewed["dialog"], "Properties(Description)");
  ASSERT_TRUE(client.call("ui.key", {{"key", "Escape"}}).contains("result"));
  EXPECT_FALSE(widgets_labelled(client, "ListItem", "Title - Passed").empty());
  save(client);
  const auto [shown, title] = shown_title(dialog.document);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(title.empty());

  // One undo takes the whole fix back.
  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.undo"}})["result"].is_object());
  save(client);
  EXPECT_FALSE(shown_title(dialog.document).first);
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// The (rule name, status label) rows of an HTML report, in its order.
std::vector<std::pair<std::string, std::string>> report_rows(const fs::path& file) {
  std::ifstream in(file);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::regex row(R"re(<tr><td>([^<]*)</td><td class="[A-Za-z]+">([^<]*)</td>)re");
  std::vector<std::pair<std::string, std::string>> rows;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator(); ++it) {
    rows.emplace_back((*it)[1], (*it)[2]);
  }
  return rows;
}

TEST(AccessibilityWindow, TheReportCommandChecksFirstAndWritesTheReportIntoTheChosenFolder) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("vera-UA1__7.18.5-t01-pass-a.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("vera-UA1__7.18.5-t01-pass-a.pdf", "Links.pdf");
  const fs::path reports = dialog.folder / "reports";
  fs::create_directory(reports);
  const CommandLineCheck expected = command_line_check(dialog.document, dialog.folder.path());
  ASSERT_EQ(expected.results.size(), 32u);
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Json& result : expected.results) rows.emplace_back(result["name"], status_label(result["status"]));

  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  std::ofstream(dialog.answer) << reports.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "a11y.report"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Wrote"), "Wrote 1 file to " + reports.string());
  const std::vector<std::string> asked = recorded_arguments(dialog.argv);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "--title=Save the accessibility report"), asked.end());
  const fs::path report = reports / "Links Accessibility Report.html";
  ASSERT_TRUE(fs::exists(report));
  EXPECT_EQ(report_rows(report), rows);
  // The check it made first shows in the tab.
  EXPECT_FALSE(widgets_labelled(client, "ListItem", "Tagged annotations - Passed").empty());

  // Asked again, the report goes beside the first.
  ASSERT_TRUE(client.call("ui.command", {{"id", "a11y.report"}}).contains("result"));
  for (int attempt = 0; attempt < 100 && !fs::exists(reports / "Links Accessibility Report (2).html"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(report_rows(reports / "Links Accessibility Report (2).html"), rows);
  EXPECT_EQ(report_rows(report), rows);
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
