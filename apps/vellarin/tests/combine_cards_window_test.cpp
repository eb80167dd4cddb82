// The combine grid's cards in the real window: each page drawn at its own
// size, a file added twice flagged on both cards, the page-size control
// and its Ctrl keys stepping the stored size, and a locked file unlocked
// from its card's menu and from its row's menu in the list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "x_window.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLocked = "qpdf__enc-XI-R6,V5,U=view,O=master.pdf";

Json widget(Client& client, const std::string& role, const std::string& label) {
  const Json answer = client.call("ui.inspect", {{"role", role}});
  for (const Json& found : answer["result"]["widgets"]) {
    if (found.value("label", "") == label) return found;
  }
  return nullptr;
}

std::array<float, 2> centre(const Json& found) {
  const Json& r = found["rect"];
  return {(r[0].get<float>() + r[2].get<float>()) / 2, (r[1].get<float>() + r[3].get<float>()) / 2};
}

// The grid's size once the state reports it.
float wait_for_zoom(Client& client, float zoom) {
  const Json state = wait_for_state(client, [&](const Json& s) { return s["combine"]["zoom"] == zoom; });
  return state["combine"]["zoom"].get<float>();
}

void ctrl_key(Client& client, const std::string& key, bool shift = false) {
  const Json modifiers = shift ? Json::array({"ctrl", "shift"}) : Json::array({"ctrl"});
  ASSERT_TRUE(client.call("ui.key", {{"key", key}, {"modifiers", modifiers}}).contains("result"));
}

// Opens the unlock prompt from the context menu of what is at the point,
// and gives the password.
void unlock_from_menu(Client& client, std::array<float, 2> at, const std::string& password) {
  ASSERT_TRUE(client.call("ui.click", {{"x", at[0]}, {"y", at[1]}, {"button", "secondary"}}).contains("result"));
  click_widget(client, "MenuItem", "Unlock\u2026");
  const Json state = wait_for_state(client, [](const Json& s) { return s["combine_unlock"].is_object(); });
  ASSERT_TRUE(state["combine_unlock"].is_object()) << state.dump();
  EXPECT_EQ(state["combine_unlock"]["title"], "Unlock " + std::string(kLocked));
  if (password.empty()) {
    ASSERT_TRUE(client.call("ui.key", {{"key", "Escape"}}).contains("result"));
    wait_for_state(client, [](const Json& s) { return s["combine_unlock"].is_null(); });
    return;
  }
  ASSERT_TRUE(client.call("ui.focus", {{"label", "Password"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.type", {{"text", password}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
}

TEST(CombineCardsWindow, PagesKeepTheirSizesTheSizeControlStepsAndALockedCardUnlocksFromItsMenu) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path book = corpus_file("pdfjs__tracemonkey.pdf");
  const fs::path square = corpus_file("pdfium__rotated_text_90.pdf");
  const fs::path boxes = corpus_file("qpdf__boxes.pdf");
  const fs::path locked = corpus_file(kLocked);
  for (const fs::path& file : {book, square, boxes, locked}) {
    if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  }
  Window window({}, {.path = "", .size = std::array<int, 2>{1400, 900}, .wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.set", {{"key", "combine-view"}, {"value", "grid"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.command", {{"id", "page.combine"}}).contains("result"));
  wait_for_state(client, [](const Json& s) { return s["combine"]["showing"] == true; });
  // The book twice: the same file added more than once.
  EXPECT_EQ(xdnd_drop(window.app->pid(), 700, 500,
                      {book.string(), square.string(), boxes.string(), locked.string(), book.string()}),
            "");
  Json state = wait_for_state(
      client, [](const Json& s) { return s["combine"]["files"].size() == 5 && s["combine"]["grid"]["shown"] == 5; });
  const Json& files = state["combine"]["files"];
  ASSERT_EQ(files.size(), 5u) << state["combine"].dump();
  for (std::size_t index = 0; index < files.size(); ++index) {
    EXPECT_EQ(files[index]["duplicate"], index == 0 || index == 4) << index;
  }
  EXPECT_EQ(state["combine"]["grid"]["shown"], 5) << "every card shows its page or its lock";

  // The size control at the toolbar's right, inside the window.
  const Json larger = shown_widget(client, "Button", "Larger pages");
  const Json smaller = shown_widget(client, "Button", "Smaller pages");
  const Json reset = shown_widget(client, "Button", "Reset page size");
  const Json slider = widget(client, "Slider", "Page size");
  ASSERT_TRUE(larger.is_object() && smaller.is_object() && reset.is_object() && slider.is_object())
      << larger << smaller << reset << slider;
  EXPECT_EQ(slider["value"], "100%");
  EXPECT_LT(smaller["rect"][0].get<float>(), slider["rect"][0].get<float>());
  EXPECT_LT(slider["rect"][0].get<float>(), reset["rect"][0].get<float>());
  EXPECT_LT(reset["rect"][0].get<float>(), larger["rect"][0].get<float>());
  EXPECT_LE(larger["rect"][2].get<float>(), 1400);

  // The cards as they first show, the pointer off them: the book's letter
  // page, the square page, the boxes' cropped page, the lock and the
  // warning corner of the book added twice.
  ASSERT_TRUE(client.call("ui.move", {{"x", 2}, {"y", 2}}).contains("result"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Json heading = shown_widget(client, "Label", "Combine files");
  const Json last = widget(client, "CheckBox", "pdfjs__tracemonkey.pdf");
  ASSERT_TRUE(heading.is_object() && last.is_object());
  const std::optional<Picture> cards = screenshot(
      client,
      Json::array({std::lround(heading["rect"][0].get<float>() - 6), std::lround(heading["rect"][1].get<float>() - 6),
                   1400, std::lround(last["rect"][3].get<float>() + 6)}));
  ASSERT_TRUE(cards);
  EXPECT_EQ(golden_mismatch(*cards, "combine_cards_sizes"), "");

  // Steps of the buttons and of Ctrl with +, =, - and 0.
  click_widget(client, "Button", "Larger pages");
  EXPECT_EQ(wait_for_zoom(client, 1.25f), 1.25f);
  EXPECT_EQ(widget(client, "Slider", "Page size")["value"], "125%");
  ctrl_key(client, "Equals");
  EXPECT_EQ(wait_for_zoom(client, 1.5f), 1.5f);
  ctrl_key(client, "Equals", true);  // Ctrl and +
  EXPECT_EQ(wait_for_zoom(client, 1.75f), 1.75f);
  ctrl_key(client, "Minus");
  EXPECT_EQ(wait_for_zoom(client, 1.5f), 1.5f);
  ctrl_key(client, "0");
  EXPECT_EQ(wait_for_zoom(client, 1.0f), 1.0f);
  click_widget(client, "Button", "Smaller pages");
  EXPECT_EQ(wait_for_zoom(client, 0.8f), 0.8f);
  click_widget(client, "Button", "Reset page size");
  EXPECT_EQ(wait_for_zoom(client, 1.0f), 1.0f);

  // The locked card's menu ends with Unlock…; the prompt is for that file.
  const Json card = widget(client, "CheckBox", kLocked);
  ASSERT_TRUE(card.is_object());
  unlock_from_menu(client, centre(card), "");

  // In the list the keys leave the size alone, and the locked row's menu
  // unlocks it.
  click_widget(client, "Button", "List view");
  wait_for_state(client, [](const Json& s) { return s["combine"]["view"] == "list"; });
  ctrl_key(client, "Equals");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(client.call("ui.state")["result"]["combine"]["zoom"], 1.0f);
  const Json row = shown_widget(client, "ListItem", kLocked);
  ASSERT_TRUE(row.is_object());
  unlock_from_menu(client, centre(row), "view");
  state = wait_for_state(client, [](const Json& s) {
    return s["combine_unlock"].is_null() && s["combine"]["files"][3]["lock"] == "open";
  });
  EXPECT_EQ(state["combine"]["files"][3]["page_count"], 30) << state["combine"].dump();

  // Back in the grid, the size goes to the settings.
  click_widget(client, "Button", "Grid view");
  wait_for_state(client, [](const Json& s) { return s["combine"]["view"] == "grid"; });
  ctrl_key(client, "Equals");
  ctrl_key(client, "Equals");
  EXPECT_EQ(wait_for_zoom(client, 1.5f), 1.5f);
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  std::ifstream stored(window.home.settings_file());
  std::stringstream text;
  text << stored.rdbuf();
  // The store keeps the settings record as one text.
  const Json stored_record = Json::parse(text.str(), nullptr, false);
  ASSERT_TRUE(stored_record.is_object()) << text.str();
  Json settings;
  for (const auto& [key, value] : stored_record.items()) {
    if (value.is_string()) settings = Json::parse(value.get<std::string>(), nullptr, false);
  }
  ASSERT_TRUE(settings.is_object()) << text.str();
  EXPECT_EQ(settings["combine_zoom"], 1.5) << text.str();
}

}  // namespace
}  // namespace vl::gui_test
