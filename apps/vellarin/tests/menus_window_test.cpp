// The main menu, the command palette and the shortcuts dialog in the real
// window, driven over the control channel: Ctrl+K and "rot" list "Rotate
// pages clockwise" first and Enter turns the page (pdfinfo and qpdf read the
// saved file), View sets the two-page layout, Open Recent lists and drops
// recent files, every menu entry is greyed exactly as ui.commands says, and
// the open menu and the palette look as recorded, light and dark, the
// shortcuts the menus show work, an open menu keeps the plain keys but
// lets a command's shortcut through, and Escape closes one menu level at a
// time; a page turned through each way in saves the same turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The program on a copy of a corpus file (or none), in a home of its own.
struct Session {
  explicit Session(const std::string& corpus_name = "") {
    std::vector<std::string> args{"--control", home.control_file().string()};
    if (!corpus_name.empty()) {
      const fs::path source = corpus_file(corpus_name);
      if (!fs::exists(source)) return;
      document = folder / corpus_name;
      fs::copy_file(source, document);
      args.push_back(document.string());
    }
    app.emplace(home, args);
    if (auto control = wait_for_control_file(home.control_file())) {
      if (auto made = Client::authenticated(*control)) client.emplace(std::move(*made));
    }
    if (client && !document.empty()) wait_for_page(*client);
  }
  Json state() { return client->call("ui.state")["result"]; }
  Json click(const std::string& label) { return client->call("ui.click", {{"label", label}}); }
  // A menu's name, which a mode may share ("Edit").
  Json open_menu(const std::string& name) { return client->call("ui.click", {{"label", name}, {"role", "button"}}); }
  Json widgets(const std::string& role) {
    return client->call("ui.inspect", {{"role", role}, {"limit", 400}})["result"]["widgets"];
  }
  std::vector<std::string> labels(const std::string& role) {
    std::vector<std::string> out;
    for (const Json& w : widgets(role)) out.push_back(w.value("label", ""));
    return out;
  }
  void theme(const std::string& name) {
    ASSERT_TRUE(client->call("ui.set", {{"key", "theme"}, {"value", name}}).contains("result"));
    wait_for_state(*client, [&](const Json& s) { return s["theme"] == (name == "dark" ? "Dark" : "Light"); });
  }
  ~Session() {
    if (client) client->call("ui.quit", Json::object());
  }
  testkit::ScratchDir folder;
  fs::path document;
  Home home;
  std::optional<AppProcess> app;
  std::optional<Client> client;
};

std::string rotation_of_first_page(const fs::path& file) {
  const testkit::ProcessResult info =
      testkit::run_tool({"pdfinfo", "-f", "1", "-l", "1", file.string()}, {.seconds = 60});
  const std::size_t at = info.out.find("rot:");
  if (at == std::string::npos) return info.out;
  std::string line = info.out.substr(at + 4, info.out.find('\n', at) - at - 4);
  line.erase(0, line.find_first_not_of(' '));
  return line;
}

TEST(MenusWindow, PaletteFindsRotateAndEnterTurnsThePage) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Session s("pdfjs__two_pages.pdf");
  if (s.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(s.client);
  ASSERT_EQ(rotation_of_first_page(s.document), "0");
  ASSERT_TRUE(s.client->call("ui.key", {{"key", "K"}, {"modifiers", {"ctrl"}}}).contains("result"));
  EXPECT_EQ(s.state()["palette_open"], true);
  ASSERT_TRUE(s.client->call("ui.type", {{"text", "rot"}}).contains("result"));
  const std::vector<std::string> rows = s.labels("listitem");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "Rotate pages clockwise");
  EXPECT_LE(rows.size(), 12u);
  for (const std::string theme : {"light", "dark"}) {
    s.theme(theme);
    const std::optional<Picture> shot = screenshot(*s.client);
    ASSERT_TRUE(shot);
    EXPECT_EQ(golden_mismatch(*shot, "palette_rot_" + theme), "");
  }
  ASSERT_TRUE(s.client->call("ui.key", {{"key", "Enter"}}).contains("result"));
  const Json done = wait_for_state(*s.client, [](const Json& state) { return state["documents"][0]["dirty"] == true; });
  EXPECT_EQ(done["palette_open"], false);
  ASSERT_TRUE(s.client->call("ui.command", {{"id", "file.save"}}).contains("result"));
  wait_for_state(*s.client, [](const Json& state) { return state["documents"][0]["dirty"] == false; });
  EXPECT_EQ(rotation_of_first_page(s.document), "90");
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", s.document.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.describe() << check.out;
}

// The palette opened again after Escape shows the last query chosen whole,
// so what is typed next replaces it; after a click outside it opens empty.
TEST(MenusWindow, PaletteOpenedAgainTakesANewQuery) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Session s("pdfjs__two_pages.pdf");
  if (s.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(s.client);
  const auto query = [&] {
    const Json field = listed_widget(*s.client, "TextInput", "Search tools and commands\xE2\x80\xA6");
    return field.value("value", std::string("(no field)"));
  };
  const auto call = [&](const std::string& method, const Json& params) {
    ASSERT_TRUE(s.client->call(method, params).contains("result")) << method << " " << params.dump();
  };
  const Json ctrl_k{{"key", "K"}, {"modifiers", {"ctrl"}}};
  call("ui.key", ctrl_k);
  call("ui.type", {{"text", "rotate"}});
  call("ui.key", {{"key", "Escape"}});
  ASSERT_EQ(s.state()["palette_open"], false);
  call("ui.key", ctrl_k);
  EXPECT_EQ(query(), "rotate");
  // Typed over two frames: only the first replaces the chosen query.
  call("ui.type", {{"text", "zo"}});
  call("ui.type", {{"text", "om"}});
  EXPECT_EQ(query(), "zoom");
  const std::vector<std::string> rows = s.labels("listitem");
  ASSERT_FALSE(rows.empty());
  std::string first = rows.front();
  std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_NE(first.find("zoom"), std::string::npos) << rows.front();
  const Json field = listed_widget(*s.client, "TextInput", "Search tools and commands\xE2\x80\xA6");
  ASSERT_TRUE(field.contains("rect"));
  call("ui.click", {{"x", field["rect"][0].get<float>() - 60}, {"y", field["rect"][1].get<float>() + 40}});
  ASSERT_EQ(s.state()["palette_open"], false);
  call("ui.key", ctrl_k);
  EXPECT_EQ(query(), "");
}

// One way into page.rotate for each tab: the Pages menu, the palette, the
// page grid's button, and the command table the shortcuts go through.
TEST(MenusWindow, RotatingThroughEachEntryPointSavesTheSameTurn) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const std::vector<std::string> names = {"menu.pdf", "palette.pdf", "grid.pdf", "command.pdf"};
  std::vector<std::string> args;
  for (const std::string& name : names) {
    fs::copy_file(source, folder / name);
    ASSERT_EQ(rotation_of_first_page(folder / name), "0");
    args.push_back((folder / name).string());
  }
  Window window(args);
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json opened = wait_for_state(client, [](const Json& s) { return s["documents"].size() == 4; });
  ASSERT_EQ(opened["documents"].size(), 4u);
  const auto call = [&](const std::string& method, const Json& params) {
    const Json answer = client.call(method, params);
    EXPECT_TRUE(answer.contains("result")) << method << " " << params.dump() << " " << answer.dump();
  };
  const std::vector<std::function<void()>> ways = {
      [&] {
        call("ui.click", {{"label", "Pages"}, {"role", "button"}});
        call("ui.click", {{"label", "Rotate pages clockwise"}});
      },
      [&] {
        call("ui.key", {{"key", "K"}, {"modifiers", {"ctrl"}}});
        call("ui.type", {{"text", "rot"}});
        call("ui.key", {{"key", "Enter"}});
      },
      [&] {
        call("ui.command", {{"id", "page.organize"}});
        wait_for(client, [](const Json& a) { return a["organize"] == true; });
        call("ui.click", {{"label", "Page 1"}});
        call("ui.click", {{"label", "Rotate clockwise"}});
      },
      [&] {
        call("ui.command", {{"id", "page.rotate"}});
      },
  };
  for (std::size_t i = 0; i < ways.size(); ++i) {
    SCOPED_TRACE(names[i]);
    call("ui.click", {{"label", names[i]}, {"role", "tab"}});
    const Json doc = opened["documents"][i]["doc"];
    wait_for_state(client, [&](const Json& s) { return s["active"].is_object() && s["active"]["doc"] == doc; });
    ways[i]();
    const Json turned = wait_for_state(client, [&](const Json& s) { return s["documents"][i]["dirty"] == true; });
    ASSERT_EQ(turned["documents"][i]["dirty"], true);
    call("ui.command", {{"id", "file.save"}});
    const Json saved = wait_for_state(client, [&](const Json& s) { return s["documents"][i]["dirty"] == false; });
    ASSERT_EQ(saved["documents"][i]["dirty"], false);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(rotation_of_first_page(folder / name), "90");
    const testkit::ProcessResult check =
        testkit::run_tool({"qpdf", "--check", (folder / name).string()}, {.seconds = 60});
    EXPECT_TRUE(check.exited_with(0)) << check.describe() << check.out;
  }
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(MenusWindow, ViewMenuSetsTwoPageViewAndLooksAsRecorded) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Session s("pdfjs__two_pages.pdf");
  if (s.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(s.client);
  ASSERT_TRUE(s.click("View").contains("result"));
  for (const std::string theme : {"light", "dark"}) {
    s.theme(theme);
    const std::optional<Picture> shot = screenshot(*s.client);
    ASSERT_TRUE(shot);
    EXPECT_EQ(golden_mismatch(*shot, "main_menu_view_" + theme), "");
  }
  ASSERT_TRUE(s.click("Two-page view").contains("result"));
  const Json state = wait_for_state(
      *s.client, [](const Json& st) { return st["active"].is_object() && st["active"]["layout"] == "TwoUp"; });
  EXPECT_EQ(state["active"]["layout"], "TwoUp");
}

TEST(MenusWindow, EveryMenuEntryIsGreyedAsUiCommandsSays) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Session s("pdfjs__two_pages.pdf");
  if (s.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(s.client);
  const Json listed = s.client->call("ui.commands")["result"]["commands"];
  std::size_t compared = 0;
  for (const std::string menu : {"File", "Edit", "Pages", "View", "Help"}) {
    SCOPED_TRACE(menu);
    ASSERT_TRUE(s.open_menu(menu).contains("result"));
    std::map<std::string, bool> shown;
    for (const Json& item : s.widgets("menuitem")) shown[item.value("label", "")] = item.value("enabled", true);
    for (const Json& command : listed) {
      if (command["menu"] != menu || command["id"] == "file.open_recent") continue;  // a submenu of its own
      const std::string label = command["label"];
      ASSERT_TRUE(shown.contains(label)) << label;
      EXPECT_EQ(shown[label], command["enabled"].get<bool>()) << command["id"];
      ++compared;
    }
    ASSERT_TRUE(s.client->call("ui.key", {{"key", "Escape"}}).contains("result"));
  }
  EXPECT_GT(compared, 60u);
}

// Ctrl+, and Ctrl+H, pressed as a user presses them, do what the Edit
// and View menus say.
TEST(MenusWindow, ShortcutsWorkAsTheMenusShowThem) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Session s("pdfjs__two_pages.pdf");
  if (s.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(s.client);
  const auto ctrl = [&](const std::string& key) {
    ASSERT_TRUE(s.client->call("ui.key", {{"key", key}, {"modifiers", Json::array({"ctrl"})}}).contains("result"));
  };
  ctrl("Comma");
  EXPECT_EQ(s.state()["dialog"], "Preferences");
  ASSERT_TRUE(s.client->call("ui.set", {{"key", "dialog"}, {"value", "none"}}).contains("result"));
  ctrl("H");
  EXPECT_EQ(s.state()["mode"], "Read");
  ctrl("H");
  EXPECT_EQ(s.state()["mode"], "AllTools");
}

// With the File menu open (by a click) a plain key does nothing and Escape
// closes only the menu; Ctrl+W under it closes the menu and the tab, and
// Ctrl+K the menu and opens the palette. A click on a mode tab closes the
// menu it went past.
TEST(MenusWindow, AnOpenMenuKeepsPlainKeysAndLetsCommandShortcutsThrough) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Session s("pdfjs__two_pages.pdf");
  if (s.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(s.client);
  const auto key = [&](const std::string& name, bool ctrl) {
    Json params{{"key", name}};
    if (ctrl) params["modifiers"] = Json::array({"ctrl"});
    ASSERT_TRUE(s.client->call("ui.key", params).contains("result")) << name;
  };
  ASSERT_TRUE(s.open_menu("File").contains("result"));
  ASSERT_FALSE(s.labels("menuitem").empty());
  key("End", false);
  EXPECT_EQ(s.state()["active"]["page"], 1);
  EXPECT_FALSE(s.labels("menuitem").empty());
  key("Escape", false);
  EXPECT_TRUE(s.labels("menuitem").empty());
  EXPECT_EQ(s.state()["documents"].size(), 1u);

  ASSERT_TRUE(s.open_menu("File").contains("result"));
  key("K", true);
  EXPECT_TRUE(s.labels("menuitem").empty());
  EXPECT_EQ(s.state()["palette_open"], true);
  key("Escape", false);
  EXPECT_EQ(s.state()["palette_open"], false);

  ASSERT_TRUE(s.open_menu("View").contains("result"));
  ASSERT_TRUE(s.client->call("ui.click", {{"label", "Edit"}, {"role", "tab"}}).contains("result"));
  EXPECT_EQ(s.state()["mode"], "Edit");
  EXPECT_TRUE(s.labels("menuitem").empty());

  ASSERT_TRUE(s.open_menu("File").contains("result"));
  key("W", true);
  EXPECT_TRUE(s.labels("menuitem").empty());
  EXPECT_TRUE(s.state()["documents"].empty());
}

// The entries of the open menus, submenus' entries among them, in order.
struct MenuRow {
  std::string label;
  bool enabled = false;
  bool focused = false;
};

std::vector<MenuRow> menu_rows(Client& client) {
  std::vector<MenuRow> rows;
  const Json listed = client.call("ui.inspect", {{"limit", 2000}});
  for (const Json& w : listed["result"]["widgets"]) {
    const std::string role = w.value("role", "");
    if (role == "MenuItem" || role == "Menu")
      rows.push_back({w.value("label", ""), w.value("enabled", false), w.value("focused", false)});
  }
  return rows;
}

std::string focused_row(Client& client) {
  for (const MenuRow& row : menu_rows(client))
    if (row.focused) return row.label;
  return "(none)";
}

// The enabled entry after `from` going round, whose label begins with the
// letter when one is given: where Down and a letter should go.
std::string next_enabled(const std::vector<MenuRow>& rows, const std::string& from, char letter = 0) {
  const auto at = std::find_if(rows.begin(), rows.end(), [&](const MenuRow& r) { return r.label == from; });
  const std::size_t start = at == rows.end() ? rows.size() - 1 : static_cast<std::size_t>(at - rows.begin());
  for (std::size_t i = 1; i <= rows.size(); ++i) {
    const MenuRow& row = rows[(start + i) % rows.size()];
    if (row.enabled && (letter == 0 || std::tolower(static_cast<unsigned char>(row.label[0])) == letter))
      return row.label;
  }
  return "(none)";
}

// A menu opened by the pointer is worked by the keys alone: Up and Down,
// Home and End, a letter, Right into a submenu and Left out of it, Left
// and Right to the menus beside, Enter to run the lit entry.
TEST(MenusWindow, MenusWorkFromTheKeyboard) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Session s("pdfjs__two_pages.pdf");
  if (s.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(s.client);
  Client& client = *s.client;
  const auto key = [&](const std::string& name) {
    ASSERT_TRUE(client.call("ui.key", {{"key", name}}).contains("result")) << name;
  };
  const auto type = [&](char letter) {
    ASSERT_TRUE(client.call("ui.type", {{"text", std::string(1, letter)}}).contains("result")) << letter;
  };
  ASSERT_TRUE(s.open_menu("File").contains("result"));
  const std::vector<MenuRow> file = menu_rows(client);
  ASSERT_GT(file.size(), 3u);
  std::vector<std::string> enabled;
  for (const MenuRow& row : file)
    if (row.enabled) enabled.push_back(row.label);
  ASSERT_GT(enabled.size(), 2u);
  EXPECT_EQ(focused_row(client), "(none)");
  const struct {
    const char* key;
    std::string lit;
  } moves[] = {
      {"ArrowDown", enabled[0]}, {"ArrowDown", enabled[1]}, {"ArrowUp", enabled[0]},   {"ArrowUp", enabled.back()},
      {"Home", enabled[0]},      {"End", enabled.back()},   {"ArrowDown", enabled[0]},
  };
  for (const auto& move : moves) {
    key(move.key);
    EXPECT_EQ(focused_row(client), move.lit) << move.key;
  }
  // Each letter goes to the next entry it begins, passing greyed ones.
  for (const char letter : {'c', 'c', 's', 'o'}) {
    const std::string expected = next_enabled(file, focused_row(client), letter);
    type(letter);
    EXPECT_EQ(focused_row(client), expected) << letter;
  }

  // Right from an entry with no submenu opens the next menu, Left the one
  // before, going round; each lights its first entry.
  const auto first_enabled = [&] { return next_enabled(menu_rows(client), "(none)"); };
  key("ArrowRight");
  EXPECT_TRUE(shown_widget(client, "MenuItem", "Undo", false).is_object());
  EXPECT_EQ(focused_row(client), first_enabled());
  key("ArrowLeft");
  key("ArrowLeft");
  EXPECT_TRUE(shown_widget(client, "MenuItem", "About Vellarin", false).is_object()) << focused_row(client);
  key("ArrowLeft");
  ASSERT_TRUE(shown_widget(client, "Menu", "Display theme", false).is_object());

  // Into a submenu with Right, out with Left, in again with Enter.
  for (int i = 0; i < 40 && focused_row(client) != "Display theme"; ++i) type('d');
  ASSERT_EQ(focused_row(client), "Display theme");
  const std::size_t view_rows = menu_rows(client).size();
  key("ArrowRight");
  ASSERT_GT(menu_rows(client).size(), view_rows);
  EXPECT_EQ(focused_row(client), "Use system setting");
  key("ArrowLeft");
  EXPECT_EQ(menu_rows(client).size(), view_rows);
  EXPECT_EQ(focused_row(client), "Display theme");
  key("Enter");
  ASSERT_GT(menu_rows(client).size(), view_rows);
  key("End");
  EXPECT_EQ(focused_row(client), "Dark gray");
  key("Enter");
  EXPECT_EQ(wait_for_state(client, [](const Json& st) { return st["theme_preference"] == "Dark"; })["theme_preference"],
            "Dark");
  EXPECT_TRUE(menu_rows(client).empty());

  // Enter runs the lit entry as a click does.
  ASSERT_TRUE(s.open_menu("Pages").contains("result"));
  for (int i = 0; i < 40 && focused_row(client) != "Rotate pages clockwise"; ++i) type('r');
  ASSERT_EQ(focused_row(client), "Rotate pages clockwise");
  key("Enter");
  const Json done = wait_for_state(client, [](const Json& st) { return st["documents"][0]["dirty"] == true; });
  EXPECT_EQ(done["documents"][0]["dirty"], true);
  EXPECT_TRUE(menu_rows(client).empty());
  // Opened again, nothing is lit until a key lights it.
  ASSERT_TRUE(s.open_menu("Pages").contains("result"));
  EXPECT_EQ(focused_row(client), "(none)");
}

// With View > Side panels opened by the pointer resting on its entry,
// Escape closes the submenu alone, though the pointer stays there, and then
// the View menu.
TEST(MenusWindow, EscapeClosesOneMenuLevelUnderTheRestingPointer) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Session s("pdfjs__two_pages.pdf");
  if (s.document.empty()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(s.client);
  ASSERT_TRUE(s.open_menu("View").contains("result"));
  const Json entry = listed_widget(*s.client, "Menu", "Side panels");
  ASSERT_TRUE(entry.contains("rect")) << entry.dump();
  const Json& rect = entry["rect"];
  const float x = (rect[0].get<float>() + rect[2].get<float>()) / 2;
  const float y = (rect[1].get<float>() + rect[3].get<float>()) / 2;
  ASSERT_TRUE(s.client->call("ui.move", {{"x", x}, {"y", y}}).contains("result"));
  const auto side_panel_entries = [&] {
    const std::vector<std::string> items = s.labels("menuitem");
    return std::count(items.begin(), items.end(), "Bookmarks");
  };
  wait_for_state(*s.client, [&](const Json&) { return side_panel_entries() == 1; });
  ASSERT_EQ(side_panel_entries(), 1);
  ASSERT_TRUE(s.client->call("ui.key", {{"key", "Escape"}}).contains("result"));
  EXPECT_EQ(side_panel_entries(), 0);
  EXPECT_FALSE(s.labels("menu").empty());
  ASSERT_TRUE(s.client->call("ui.key", {{"key", "Escape"}}).contains("result"));
  EXPECT_TRUE(s.labels("menu").empty());
  EXPECT_TRUE(s.labels("menuitem").empty());
}

TEST(MenusWindow, OpenRecentListsTwelveAndRemoveFromRecentDropsOne) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Session s;
  ASSERT_TRUE(s.client);
  const base::SharedBytes bytes = testkit::pdf(testkit::document("", 1));
  for (int i = 0; i < 14; ++i) {
    const fs::path file = s.folder / ("file" + std::to_string(i) + ".pdf");
    ASSERT_TRUE(testkit::write_file(file, bytes->span()));
    ASSERT_TRUE(s.client->call("ui.open", {{"path", file.string()}}).contains("result"));
  }
  // Each file is remembered once it has opened.
  wait_for_state(*s.client, [](const Json& state) { return state["documents"].size() == 14; });
  ASSERT_TRUE(s.click("File").contains("result"));
  ASSERT_TRUE(s.click("Open Recent").contains("result"));
  const auto recent = [&] {
    std::vector<std::string> files;
    for (const std::string& label : s.labels("menuitem"))
      if (label.ends_with(".pdf") && !label.starts_with("Remove")) files.push_back(label);
    return files;
  };
  std::vector<std::string> files = recent();
  ASSERT_EQ(files.size(), 12u);
  EXPECT_EQ(files.front(), "file13.pdf");  // newest first
  ASSERT_TRUE(s.click("Remove from Recent").contains("result"));
  ASSERT_TRUE(s.click("Remove file12.pdf").contains("result"));
  ASSERT_TRUE(s.click("File").contains("result"));
  ASSERT_TRUE(s.click("Open Recent").contains("result"));
  files = recent();
  EXPECT_EQ(files.size(), 11u);
  EXPECT_EQ(std::find(files.begin(), files.end(), "file12.pdf"), files.end());
  EXPECT_EQ(files[1], "file11.pdf");
}

TEST(MenusWindow, ShortcutsDialogListsTheRegistrysShortcuts) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Session s;
  ASSERT_TRUE(s.client);
  ASSERT_TRUE(s.client->call("ui.command", {{"id", "help.shortcuts"}}).contains("result"));
  EXPECT_EQ(s.state()["dialog"], "Shortcuts");
  const std::vector<std::string> labels = s.labels("label");
  for (const std::string keys : {"Ctrl+O", "Ctrl+Shift+S", "Ctrl+K", "Ctrl+G / Ctrl+Shift+G"}) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), keys), labels.end()) << keys;
  }
  ASSERT_TRUE(s.click("Close").contains("result"));
  EXPECT_EQ(s.state()["dialog"], nullptr);
}

}  // namespace
}  // namespace vl::gui_test
