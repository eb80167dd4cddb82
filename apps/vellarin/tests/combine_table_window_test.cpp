// The combine view's list in the real window: five corpus files (one
// locked, one whose permissions forbid copying) added through the file
// choice; every toolbar button and the Combine button lie inside the
// window at 100 and 200 %, and at 100 % so do the column headings and
// each file's row, named by its file; the list looks as its golden does.
// A click on a heading sorts by that column, and undo through the command
// takes back a move; the keyboard moves, removes and picks rows.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;
using Rect = std::array<float, 4>;

const std::vector<std::string> kFiles = {"pdfjs__tracemonkey.pdf", "pdfjs__two_pages.pdf",
                                         "qpdf__enc-XI-R6,V5,U=view,O=master.pdf", "qpdf__20-pages.pdf",
                                         "opf__encryption_nocopy.pdf"};

// The enabled or disabled widget of that label; null when none shows.
Json widget_labelled(const Json& widgets, const std::string& label) {
  for (const Json& widget : widgets) {
    if (widget.value("label", "") == label && widget.contains("rect")) return widget;
  }
  return nullptr;
}

bool inside(const Rect& r, float width, float height) {
  return r[0] >= -0.5f && r[1] >= -0.5f && r[2] <= width + 0.5f && r[3] <= height + 0.5f && r[2] > r[0] && r[3] > r[1];
}

// A home whose file choice (a stand-in zenity) answers with the five
// corpus files at once.
struct FiveFiles {
  FiveFiles() {
    // Copies with one fixed modified time, so the Modified column shows the
    // same date wherever the corpus was unpacked and whenever this runs.
    const auto modified =
        fs::file_time_type::clock::from_sys(std::chrono::time_point_cast<fs::file_time_type::duration>(
            std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{12}));
    fs::create_directories(files);
    std::string answer = "printf '%s\\n'";
    for (const std::string& name : kFiles) {
      fs::copy_file(corpus_file(name), files / name);
      fs::permissions(files / name, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
      fs::last_write_time(files / name, modified);
      answer += " '" + (files / name).string() + "'";
    }
    fs::create_directories(programs);
    write_recording_program(programs / "zenity", folder / "argv", answer + "\n");
  }
  testkit::ScratchDir folder;
  fs::path files = folder / "files";
  fs::path programs = folder / "programs";
};

// Opens the combine view, adds the five files and waits until the state
// reports the pages of the three it can open.
Json add_five(Client& client) {
  EXPECT_TRUE(client.call("ui.command", {{"id", "page.combine"}}).contains("result"));
  EXPECT_TRUE(client.call("ui.set", {{"key", "combine-view"}, {"value", "list"}}).contains("result"));
  const Json added = client.call("ui.click", {{"label", "Add files…"}});
  EXPECT_TRUE(added.contains("result")) << added.dump();
  return wait_for_state(client, [](const Json& s) {
    const Json& thumbnails = s["combine"]["thumbnails"];
    return thumbnails.size() == 5 && thumbnails[0].is_object() && thumbnails[1].is_object() &&
           thumbnails[3].is_object();
  })["combine"];
}

std::vector<std::string> names_of(const Json& combine) {
  std::vector<std::string> names;
  for (const Json& file : combine["files"]) names.push_back(file["name"]);
  return names;
}

// Waits for the list to hold the names in that order; the last order.
std::vector<std::string> wait_for_order(Client& client, const std::vector<std::string>& names) {
  return names_of(wait_for_state(client, [&](const Json& s) { return names_of(s["combine"]) == names; })["combine"]);
}

TEST(CombineTableWindow, AHeadingClickSortsByItsColumnAndUndoTakesBackAMove) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  for (const std::string& name : kFiles) {
    if (!fs::exists(corpus_file(name))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  }
  FiveFiles home;
  Window window({}, {.programs = home.programs, .size = {{1280, 800}}, .wait_for_page = false});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  ASSERT_EQ(names_of(add_five(*client)), kFiles);

  // By name in natural order, then the other way round; the heading says which.
  const std::vector<std::string> by_name = {"opf__encryption_nocopy.pdf", "pdfjs__tracemonkey.pdf",
                                            "pdfjs__two_pages.pdf", "qpdf__20-pages.pdf",
                                            "qpdf__enc-XI-R6,V5,U=view,O=master.pdf"};
  ASSERT_TRUE(client->call("ui.click", {{"label", "File name"}}).contains("result"));
  EXPECT_EQ(wait_for_order(*client, by_name), by_name);
  EXPECT_FALSE(shown_widget(*client, "ListItem", "File name, sorted ascending").is_null());
  ASSERT_TRUE(client->call("ui.click", {{"label", "File name, sorted ascending"}}).contains("result"));
  const std::vector<std::string> backwards(by_name.rbegin(), by_name.rend());
  EXPECT_EQ(wait_for_order(*client, backwards), backwards);
  EXPECT_FALSE(shown_widget(*client, "ListItem", "File name, sorted descending").is_null());

  // A row picked and moved up; undo through the command puts it back.
  ASSERT_TRUE(client->call("ui.click", {{"label", "pdfjs__two_pages.pdf"}}).contains("result"));
  click_widget(*client, "Button", "Move up");
  std::vector<std::string> moved = backwards;
  std::swap(moved[1], moved[2]);
  EXPECT_EQ(wait_for_order(*client, moved), moved);
  ASSERT_TRUE(client->call("ui.command", {{"id", "edit.undo"}}).contains("result"));
  EXPECT_EQ(wait_for_order(*client, backwards), backwards);
  ASSERT_TRUE(client->call("ui.command", {{"id", "edit.redo"}}).contains("result"));
  EXPECT_EQ(wait_for_order(*client, moved), moved);

  // The keyboard: Alt+Down moves the picked row back, Delete removes it,
  // Ctrl+A picks every row.
  ASSERT_TRUE(client->call("ui.key", {{"key", "ArrowDown"}, {"modifiers", {"alt"}}}).contains("result"));
  EXPECT_EQ(wait_for_order(*client, backwards), backwards);
  ASSERT_TRUE(client->call("ui.key", {{"key", "Delete"}}).contains("result"));
  std::vector<std::string> removed = backwards;
  removed.erase(removed.begin() + 2);
  EXPECT_EQ(wait_for_order(*client, removed), removed);
  ASSERT_TRUE(client->call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}}).contains("result"));
  const Json all = wait_for_state(*client, [](const Json& s) { return s["combine"]["selected"].size() == 4; });
  EXPECT_EQ(all["combine"]["selected"], Json::array({0, 1, 2, 3}));
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(CombineTableWindow, ToolbarAndEveryRowFitTheWindowAndTheListMatchesItsGolden) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  for (const std::string& name : kFiles) {
    if (!fs::exists(corpus_file(name))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  }
  for (const char* scale : {"100", "200"}) {
    SCOPED_TRACE(scale);
    FiveFiles home;
    Window window({"--ui-scale", scale}, {.programs = home.programs, .size = {{1280, 800}}, .wait_for_page = false});
    std::optional<Client>& client = window.client;
    ASSERT_TRUE(client);
    const Json combine = add_five(*client);
    ASSERT_EQ(combine["files"].size(), kFiles.size()) << combine.dump();
    for (std::size_t i = 0; i < kFiles.size(); ++i) EXPECT_EQ(combine["files"][i]["name"], kFiles[i]);
    // The locked file's row shows why it can't be combined.
    EXPECT_TRUE(combine["files"][2]["problem"].is_string()) << combine.dump();

    const Json frame = client->call("ui.state")["result"]["window"];
    const float width = frame["width"].get<float>(), height = frame["height"].get<float>();
    const Json widgets = client->call("ui.inspect", Json::object())["result"]["widgets"];
    std::vector<std::string> wanted = {"Combine files", "Add files…", "Move up", "Move down", "Remove", "Combine"};
    // At 200 % the list scrolls within its frame; at 100 % all of it shows.
    if (std::string(scale) == "100") {
      wanted.insert(wanted.end(), {"File name", "Pages", "Size", "Modified", "Warnings"});
      wanted.insert(wanted.end(), kFiles.begin(), kFiles.end());
    }
    for (const std::string& label : wanted) {
      const Json widget = widget_labelled(widgets, label);
      EXPECT_FALSE(widget.is_null()) << label << " not found";
      if (widget.is_null()) continue;
      EXPECT_TRUE(inside(widget["rect"].get<Rect>(), width, height))
          << label << " at " << widget["rect"].dump() << " outside " << width << " x " << height;
    }
    if (std::string(scale) == "100") {
      EXPECT_EQ(widget_labelled(widgets, "Size").value("description", ""),
                "Click to sort, drag to move the column. Drag its edge to resize it.");
    }
    // Nothing but the Combine button names Combine; its title is whole.
    EXPECT_EQ(widget_labelled(widgets, "Combine")["role"], "Button");

    if (std::string(scale) == "100") {
      // The pointer off the list, so no row or heading is hovered.
      client->call("ui.move", {{"x", 2}, {"y", 2}});
      const std::optional<Picture> shot = screenshot(*client);
      ASSERT_TRUE(shot);
      EXPECT_EQ(golden_mismatch(*shot, "combine-table"), "");
    } else {
      const std::optional<Picture> shot = screenshot(*client);
      ASSERT_TRUE(shot);
      fs::create_directories(VL_GOLDEN_OUT);
      write_png(fs::path(VL_GOLDEN_OUT) / "combine-table-200.png", *shot);
    }
    client->call("ui.quit", Json::object());
    EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  }
}

}  // namespace
}  // namespace vl::gui_test
