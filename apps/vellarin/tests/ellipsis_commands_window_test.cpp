// Every enabled command whose label ends in "…" promises more to come: on
// a plain document each one, run in turn in one window, opens a dialog, a
// file choice, the palette, the find bar or a side panel; Escape closes
// what takes the keys, and after it End and Home move the page again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "gui_support.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEllipsis = "\u2026";

// The label of the text field that has the keyboard or had it last (the
// toolkit keeps that after Escape); empty when none had.
std::string field_with_keys(Client& client) {
  const Json focused = client.call("ui.inspect", {{"focused", true}, {"role", "textinput"}})["result"]["widgets"];
  return focused.empty() ? std::string() : "the field " + focused.front().value("label", std::string("(unnamed)"));
}

// What running a command opened, read from the state before and after it
// and from the text field given the keyboard (another than had it before);
// empty while nothing did.
std::string opened(Client& client, const Json& before, const std::string& field_before, const Json& now) {
  if (!now["dialog"].is_null()) return "the dialog " + now["dialog"].dump();
  if (!now["picker"].is_null()) return "the file choice " + now["picker"].dump();
  if (now["palette_open"] == true) return "the palette";
  if (now["combine"]["showing"] == true) return "the combine view";
  if (now["right_panel"] != before["right_panel"]) return "the side panel " + now["right_panel"].dump();
  if (now["left_panel"] != before["left_panel"]) return "the tool panel " + now["left_panel"].dump();
  if (now["active"].is_object() && now["active"]["find_open"] == true && before["active"]["find_open"] != true)
    return "the find bar";
  const std::string field = field_with_keys(client);
  return field == field_before ? std::string() : field;
}

// Whatever still shows over the page after Escape; empty when nothing
// does. The Search panel's search is its own, not the find bar's. Whether
// a text field kept the keys, End and Home tell.
std::string still_open(const Json& now) {
  if (!now["dialog"].is_null()) return "the dialog " + now["dialog"].dump();
  if (!now["picker"].is_null()) return "the file choice " + now["picker"].dump();
  if (now["palette_open"] == true) return "the palette";
  if (now["combine"]["showing"] == true) return "the combine view";
  if (now["active"].is_object() && now["active"]["find_open"] == true && now["right_panel"] != "Search")
    return "the find bar";
  return {};
}

bool ends_in_ellipsis(const std::string& label) {
  return label.size() >= kEllipsis.size() &&
         label.compare(label.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis.data(), kEllipsis.size()) == 0;
}

TEST(EllipsisCommandsWindow, EachOpensSomethingEscapeClosesAndThePageTakesTheKeysAfter) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path document = folder / "tracemonkey.pdf";
  fs::copy_file(source, document);
  const Json pages = page_count(document);
  ASSERT_GT(pages, 1);
  // No system file dialog on the path: a file choice shows in the window.
  Window window({document.string()}, {.path = ""});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json initial = client.call("ui.state")["result"];

  std::vector<std::pair<std::string, std::string>> commands;
  const Json listed = client.call("ui.commands")["result"]["commands"];
  for (const Json& command : listed) {
    const std::string label = command.value("label", "");
    if (command.value("enabled", false) && ends_in_ellipsis(label)) commands.emplace_back(command["id"], label);
  }
  ASSERT_FALSE(commands.empty());
  const auto key = [&](const std::string& name) {
    ASSERT_TRUE(client.call("ui.key", {{"key", name}}).contains("result")) << name;
  };
  for (const auto& [id, label] : commands) {
    SCOPED_TRACE(id + " (" + label + ")");
    const Json before = client.call("ui.state")["result"];
    const std::string field_before = field_with_keys(client);
    const Json ran = client.call("ui.command", {{"id", id}});
    ASSERT_TRUE(ran.contains("result")) << ran.dump();
    const Json after =
        wait_for_state(client, [&](const Json& s) { return !opened(client, before, field_before, s).empty(); });
    const std::string shown = opened(client, before, field_before, after);
    EXPECT_FALSE(shown.empty()) << "opened nothing";
    key("Escape");
    const Json closed = wait_for_state(client, [](const Json& s) { return still_open(s).empty(); });
    EXPECT_EQ(still_open(closed), "") << "after " << shown;
    key("End");
    EXPECT_EQ(wait_for(client, [&](const Json& a) { return a["page"] == pages; })["page"], pages) << shown;
    key("Home");
    EXPECT_EQ(wait_for(client, [](const Json& a) { return a["page"] == 1; })["page"], 1) << shown;
    // A side panel stays open, as it does for a click on its tab: the next
    // command starts from the window as it first was.
    if (closed["right_panel"] != initial["right_panel"]) {
      std::string panel = initial["right_panel"].is_null() ? "none" : initial["right_panel"].get<std::string>();
      std::transform(panel.begin(), panel.end(), panel.begin(), [](unsigned char c) { return std::tolower(c); });
      ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", panel}}).contains("result"));
    }
  }
}

}  // namespace
}  // namespace vl::gui_test
