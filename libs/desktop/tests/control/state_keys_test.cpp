// The members ui.state reports, which automation scripts read: pinned for
// the home view, a document and an open dialog; the comment composer and
// the selected comment as they come and go, and the composer's box known
// by its title; whether each page on screen shows its own image.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "desktop/canvas/canvas.hpp"
#include "desktop/control/methods.hpp"

#include "control_test_support.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using control::Json;
using test::ControlFixture;
using Keys = std::set<std::string>;

Keys keys_of(const Json& object) {
  Keys keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

const Keys kTop = {"active",
                   "autosave_enabled",
                   "autosave_minutes",
                   "close_prompt",
                   "combine",
                   "combine_unlock",
                   "compare",
                   "default_mode",
                   "dialog",
                   "docking",
                   "documents",
                   "home",
                   "language",
                   "left_panel",
                   "mode",
                   "notice",
                   "palette_open",
                   "password_prompt",
                   "picker",
                   "progress",
                   "quick_tool",
                   "right_panel",
                   "theme",
                   "theme_preference",
                   "tools_expanded",
                   "window"};
const Keys kCombine = {"expanded", "files", "grid", "preview", "selected", "showing", "thumbnails", "view", "zoom"};
const Keys kActive = {"auto_scrolling",
                      "comment_composer_open",
                      "doc",
                      "document_notice",
                      "drop_slot",
                      "find",
                      "find_open",
                      "fit",
                      "grid_requests",
                      "grid_zoom",
                      "highlight_fields",
                      "hover_tip",
                      "layout",
                      "notice_dismissed",
                      "organize",
                      "page",
                      "page_errors",
                      "pages_on_screen",
                      "preview_requests",
                      "raster_memory",
                      "selected_comment",
                      "selected_pages",
                      "text_selection",
                      "viewport",
                      "zoom_percent"};
const Keys kDocument = {"active", "dirty", "doc", "name", "pages", "path", "tab"};
const Keys kOnScreen = {"drawn", "page", "rect"};

TEST_F(ControlFixture, StateKeysAtHomeWithADocumentAndWithADialogOpen) {
  Json state = ok("ui.state");
  EXPECT_EQ(keys_of(state), kTop);
  EXPECT_EQ(keys_of(state["combine"]), kCombine);
  EXPECT_TRUE(state["active"].is_null());
  EXPECT_TRUE(state["dialog"].is_null());
  EXPECT_TRUE(state["progress"].is_null());

  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "two.pdf", std::nullopt, testkit::pdf(testkit::document("", 2)), std::nullopt).ok());
  state = ok("ui.state");
  EXPECT_EQ(keys_of(state), kTop);
  EXPECT_EQ(keys_of(state["active"]), kActive);
  ASSERT_EQ(state["documents"].size(), 1u);
  EXPECT_EQ(keys_of(state["documents"][0]), kDocument);

  ok("ui.command", {{"id", "page.split"}});
  state = ok("ui.state");
  EXPECT_EQ(keys_of(state), kTop);
  EXPECT_EQ(keys_of(state["active"]), kActive);
  EXPECT_EQ(state["dialog"], "Split");
}

// Both were reported as none whatever showed.
TEST_F(ControlFixture, TheCommentComposerAndTheSelectedCommentAreReported) {
  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "one.pdf", std::nullopt, testkit::pdf(testkit::document("")), std::nullopt).ok());
  shell_.request_repaint();
  shell_.pump_until_idle(app_);
  Json active = ok("ui.state")["active"];
  EXPECT_EQ(active["comment_composer_open"], false);
  EXPECT_TRUE(active["selected_comment"].is_null());
  const Json page = active["pages_on_screen"][0]["rect"];
  const float x = (page[0].get<float>() + page[2].get<float>()) / 2;
  const float y = (page[1].get<float>() + page[3].get<float>()) / 2;

  ok("ui.command", {{"id", "comment.note"}});
  ok("ui.click", {{"x", x}, {"y", y}});
  EXPECT_EQ(ok("ui.state")["active"]["comment_composer_open"], true);
  // The page number's box and the composer's, known by its title.
  std::set<std::string> boxes;
  const Json inspected = ok("ui.inspect", {{"role", "TextInput"}});
  for (const Json& box : inspected["widgets"]) boxes.insert(box.value("label", ""));
  EXPECT_EQ(boxes, (std::set<std::string>{"Page number", "Sticky note"}));
  ok("ui.type", {{"text", "Hello"}});
  ok("ui.click", {{"label", "OK"}});
  active = ok("ui.state")["active"];
  EXPECT_EQ(active["comment_composer_open"], false);

  // The note selected with the arrow, by a click on it.
  ok("ui.click", {{"label", "Select (V)"}});
  ok("ui.click", {{"x", x + 4}, {"y", y + 4}});
  EXPECT_EQ(ok("ui.state")["active"]["selected_comment"], (Json{{"page", 1}, {"index", 1}}));
}

// Scripts wait for "drawn" to know the page's pixels are on screen: the
// pending requests also count the next page and the page's text.
TEST_F(ControlFixture, EachPageOnScreenSaysWhetherItsOwnImageShows) {
  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "one.pdf", std::nullopt, testkit::pdf(testkit::document("")), std::nullopt).ok());
  const auto drawn_after_a_frame = [&] {
    shell_.request_repaint();
    shell_.pump(app_);
    const Json pages = control::state_json(app_)["active"]["pages_on_screen"];
    return pages.size() == 1 && pages[0].value("drawn", false);
  };
  const auto wait_for_drawn = [&] {
    for (int wait = 0; wait < 1000; ++wait) {
      if (drawn_after_a_frame()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  };
  ASSERT_TRUE(wait_for_drawn());
  EXPECT_EQ(keys_of(control::state_json(app_)["active"]["pages_on_screen"][0]), kOnScreen);
  // The new zoom's image is asked for at the end of the frame that first
  // lays it out, which shows the old one stretched meanwhile.
  canvas::step_zoom(*app_.active_view(), true);
  EXPECT_FALSE(drawn_after_a_frame());
  EXPECT_TRUE(wait_for_drawn());
}

}  // namespace
}  // namespace vl::desktop
