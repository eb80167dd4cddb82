// Home, with no file open: the recent files, a folder pinned through the
// folder dialog listing its newest PDFs in the order `ls -t` gives, the
// rest shown on request, and a folder that goes away and comes back.
#include <gtest/gtest.h>

#include <algorithm>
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

const char* const kUnavailable =
    "This folder isn't available right now. It may have moved, or its drive or cloud sync is offline.";

std::vector<std::string> labels_of(Client& client, const std::string& role) {
  std::vector<std::string> labels;
  const Json inspected = client.call("ui.inspect", {{"role", role}});
  for (const Json& w : inspected["result"]["widgets"]) {
    // The order of the widgets is kept because the tests compare whole lists. A widget without a
    // label counts as an empty string.
    if (w["role"] == role) labels.push_back(w.value("label", ""));
  }
  return labels;
}

bool shows(Client& client, const std::string& role, const std::string& label) {
  const std::vector<std::string> labels = labels_of(client, role);
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Asks until the predicate holds of the list items drawn (about 15 s).
template <typename Predicate>
std::vector<std::string> wait_for_items(Client& client, Predicate holds) {
  // The last list read is returned even when the predicate never held, so the caller's comparison
  // fails with the names that were shown and not just with a timeout.
  std::vector<std::string> items;
  for (int attempt = 0; attempt < 150; ++attempt) {
    items = labels_of(client, "ListItem");
    if (holds(items)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return items;
}

bool wait_for_label(Client& client, const std::string& label) {
  for (int attempt = 0; attempt < 150; ++attempt) {
    if (shows(client, "Label", label)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The names `ls -t` lists first among the folder's PDFs.
std::vector<std::string> newest_by_ls(const fs::path& folder, std::size_t count) {
  // With its output going to a pipe or file, `ls` writes one name a line. Names that do not end in
  // .pdf are passed over before counting, so they take no place among the first `count`; a folder
  // with fewer PDFs gives a shorter list.
  const testkit::ProcessResult listed = testkit::run_tool({"ls", "-t", folder.string()});
  EXPECT_TRUE(listed.exited_with(0)) << listed.describe();
  std::vector<std::string> names;
  std::istringstream lines(listed.out);
  for (std::string name; std::getline(lines, name) && names.size() < count;) {
    if (name.ends_with(".pdf")) names.push_back(name);
  }
  return names;
}

// A copy of the PDF changed at that many minutes before now.
void dated_copy(const fs::path& source, const fs::path& copy, int minutes_ago) {
  fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
  fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::minutes(minutes_ago));
}

Json home_state(Client& client) {
  return wait_for_state(client, [](const Json& s) { return s["home"] == true; });
}

TEST(HomeWindow, RecentFilesThenAPinnedFoldersNewestPdfsAsLsOrdersThem) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("pdfjs__two_pages.pdf", "first.pdf");
  fs::copy_file(source, dialog.folder / "second.pdf");
  fs::copy_file(corpus_file("qpdf__boxes.pdf"), dialog.folder / "third.pdf");
  // No file is given, so there is no page whose drawing the window could wait for.
  Window window({}, {.programs = dialog.programs, .size = {{1280, 900}}, .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  EXPECT_EQ(home_state(client)["home"], true);
  EXPECT_TRUE(wait_for_label(client, "Files you open in Vellarin appear here. Drop a PDF anywhere to open it."));

  for (const char* name : {"first.pdf", "second.pdf", "third.pdf"}) {
    ASSERT_TRUE(client.call("ui.open", {{"path", (dialog.folder / name).string()}}).contains("result")) << name;
  }
  EXPECT_EQ(client.call("ui.state")["result"]["home"], false);
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.close_all"}}).contains("result"));
  EXPECT_EQ(home_state(client)["home"], true);
  // The file opened last comes first, the reverse of the order in the loop above.
  std::vector<std::string> recent = {"third.pdf", "second.pdf", "first.pdf"};
  EXPECT_EQ(wait_for_items(client, [&](const auto& items) { return items == recent; }), recent);

  // 120 PDFs a minute apart, and files that are not PDFs.
  const fs::path scans = dialog.folder / "scans";
  fs::create_directory(scans);
  // As 7 and 120 share no factor, (i * 7) % 120 gives each minute from 0 to 119 once, in an order
  // unlike that of the names. scan-1000 is the newest and scan-1103 comes next, since 103 * 7 =
  // 721 leaves 1. A list sorted by name would therefore not pass.
  for (int i = 0; i < 120; ++i)
    dated_copy(source, scans / ("scan-" + std::to_string(1000 + i) + ".pdf"), (i * 7) % 120);
  // Written last and dated now, this is the newest file in the folder, and its content is a PDF's.
  // It must neither appear in the list nor raise the count of 120.
  dated_copy(source, scans / "notes.txt", 0);
  std::ofstream(dialog.answer) << scans.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.pin_folder"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Pinned"), "Pinned scans to Home");
  EXPECT_EQ(recorded_arguments(dialog.argv).at(1), "--title=Pin a folder to Home");
  std::vector<std::string> expected = newest_by_ls(scans, 8);
  ASSERT_EQ(expected.size(), 8u);
  // Home puts the pinned folder above the recent files and both are made of list items, so one
  // list of 8 + 3 = 11 names checks the content and the order of the two together.
  expected.insert(expected.end(), recent.begin(), recent.end());
  EXPECT_EQ(wait_for_items(client, [&](const auto& items) { return items == expected; }), expected);

  // The rest of the newest hundred, and how many there are in all.
  ASSERT_TRUE(client.call("ui.click", {{"label", "Show 92 more"}}).contains("result"));
  // The folder shows 8 names at first and 100 at most, hence "Show 92 more". The label still
  // counts the 20 PDFs that stay unlisted.
  EXPECT_TRUE(wait_for_label(client, "The newest 100 of 120 PDFs"));
  std::vector<std::string> hundred = newest_by_ls(scans, 100);
  hundred.insert(hundred.end(), recent.begin(), recent.end());
  EXPECT_EQ(wait_for_items(client, [&](const auto& items) { return items.size() == hundred.size(); }), hundred);
  ASSERT_TRUE(client.call("ui.click", {{"label", "Show less"}}).contains("result"));
  EXPECT_EQ(wait_for_items(client, [&](const auto& items) { return items == expected; }), expected);

  // A click opens the PDF as a tab; `ui set key=home` shows Home again, with
  // that file first among the recent ones.
  const std::string newest = expected.front();
  ASSERT_TRUE(client.call("ui.click", {{"label", newest}, {"role", "ListItem"}}).contains("result"));
  const Json opened = wait_for_state(client, [](const Json& s) { return s["documents"].size() == 1; });
  EXPECT_EQ(opened["documents"].size(), 1u);
  EXPECT_EQ(opened["home"], false);
  ASSERT_TRUE(client.call("ui.set", {{"key", "home"}, {"value", "on"}}).contains("result"));
  EXPECT_EQ(home_state(client)["home"], true);
  recent.insert(recent.begin(), newest);
  // Index 8 is the first place after the folder's eight names, where the recent files begin. The
  // opened file is now listed twice, once in its folder and once as the latest recent file.
  expected.insert(expected.begin() + 8, newest);
  EXPECT_EQ(wait_for_items(client, [&](const auto& items) { return items == expected; }), expected);

  // Gone, then back at the next rescan; a link in its place is not followed.
  fs::rename(scans, dialog.folder / "moved");
  EXPECT_TRUE(wait_for_label(client, kUnavailable));
  // The folder's names go, but the recent files stay, including the one opened from the folder,
  // whose path has just moved away.
  EXPECT_EQ(wait_for_items(client, [&](const auto& items) { return items == recent; }), recent);
  fs::rename(dialog.folder / "moved", scans);
  EXPECT_EQ(wait_for_items(client, [&](const auto& items) { return items == expected; }), expected);
  fs::rename(scans, dialog.folder / "moved");
  // The link leads to the very folder that was listed before, with the same PDFs and dates, so
  // following it would bring the full list back.
  fs::create_directory_symlink(dialog.folder / "moved", scans);
  EXPECT_TRUE(wait_for_label(client, kUnavailable));
  EXPECT_EQ(wait_for_items(client, [&](const auto& items) { return items == recent; }), recent);

  // Unpinned, the folder's hint is back.
  ASSERT_TRUE(client.call("ui.click", {{"label", "Unpin scans"}}).contains("result"));
  EXPECT_TRUE(wait_for_label(client,
                             "Pin a folder to list its newest PDFs here, such as where your scanner or a "
                             "synced cloud drive saves them."));
}

TEST(HomeWindow, GoldenWithThreeRecentFilesAndOnePinnedFolder) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  // A fixed place, so the paths shown are the same on every run.
  const fs::path base = "/tmp/vellarin-home-golden";
  fs::remove_all(base);
  fs::create_directories(base / "Scans");
  // The destructor also runs when a failed ASSERT returns early. It is declared before the window
  // and so destroyed after it, which keeps the files in place while the window exists. The
  // remove_all above covers what an interrupted run left behind.
  struct Cleanup {
    fs::path path;
    ~Cleanup() { fs::remove_all(path); }
  } cleanup{base};
  fs::create_directory(base / "programs");
  write_program(base / "programs" / "zenity", "echo '" + (base / "Scans").string() + "'\n");
  fs::copy_file(source, base / "Quarterly report.pdf");
  fs::copy_file(corpus_file("qpdf__boxes.pdf"), base / "Boxes.pdf");
  fs::copy_file(corpus_file("pdfjs__tracemonkey.pdf"), base / "Trace trees.pdf");
  // Dated long ago at fixed days, so that each shows the same date.
  using std::chrono::day, std::chrono::month, std::chrono::year;
  // Noon UTC falls on the same calendar day in time zones from 12 hours behind UTC to less than 12
  // ahead, so the date shown does not hang on the machine's zone there. from_sys turns the system
  // time into the file clock's.
  const auto on = [](int y, unsigned m, unsigned d) {
    const std::chrono::sys_seconds noon = std::chrono::sys_days(year(y) / month(m) / day(d)) + std::chrono::hours(12);
    return fs::file_time_type(fs::file_time_type::clock::from_sys(noon));
  };
  for (const auto& [name, date] : {std::pair{"Invoice 0412.pdf", on(2024, 4, 12)},
                                   {"Scan 0003.pdf", on(2024, 3, 3)},
                                   {"Receipt.pdf", on(2023, 11, 30)}}) {
    fs::copy_file(source, base / "Scans" / name);
    fs::last_write_time(base / "Scans" / name, date);
  }

  Window window({}, {.programs = base / "programs", .size = {{1280, 900}}, .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  for (const char* name : {"Trace trees.pdf", "Boxes.pdf", "Quarterly report.pdf"}) {
    ASSERT_TRUE(client.call("ui.open", {{"path", (base / name).string()}}).contains("result")) << name;
  }
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.close_all"}}).contains("result"));
  home_state(client);
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.pin_folder"}}).contains("result"));
  // Three scans and three recent files make the six items, so the picture is not taken before the
  // folder is listed.
  wait_for_items(client, [](const auto& items) { return items.size() == 6; });
  // The pointer is parked 10 pixels in from the bottom right corner of the 1280 by 900 window, so
  // that the picture does not depend on where it was before.
  ASSERT_TRUE(client.call("ui.move", {{"x", 1270}, {"y", 890}})["result"].is_object());
  // Pinning a folder raises a notice, which has to be gone before the picture is taken.
  wait_for_state(client, [](const Json& s) { return s["notice"].is_null(); });
  Json heading;
  const Json labels = client.call("ui.inspect", {{"role", "Label"}});
  for (const Json& w : labels["result"]["widgets"]) {
    if (w.value("label", "") == "Welcome to Vellarin") heading = w;
  }
  ASSERT_TRUE(heading.is_object()) << client.call("ui.inspect").dump();
  // The region runs from 12 pixels above and left of the heading to the window's bottom right
  // corner. A heading at (300, 80) gives 288, 68, 1280, 900, which leaves out what lies further
  // left or higher up.
  const Json region = {float(heading["rect"][0]) - 12, float(heading["rect"][1]) - 12, 1280, 900};
  expect_goldens_in_both_looks(client, region, "home", false);
}

}  // namespace
}  // namespace vl::gui_test
