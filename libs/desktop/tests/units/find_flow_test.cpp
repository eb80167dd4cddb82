// The find bar in the application on a real paper: Ctrl+F and typing
// search every page, Enter and Shift+Enter step and wrap, Ctrl+G steps
// once the box lets go of the keys, an option searches anew, Escape lets
// go of a text selection or the options menu before it closes the bar,
// the options menu opens under its button, and the bar stays inside the
// canvas at any scale, its controls in place as the count changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"

namespace vl::desktop {
namespace {

constexpr shell::Modifiers kCtrl{.ctrl = true};
constexpr shell::Modifiers kShift{.shift = true};

struct Tap {
  shell::Key key;
  shell::Modifiers modifiers{};
};

class FindFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus";
    test::open_file(app, (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
    frames(3);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      shell.request_repaint();
      shell.pump(app);
    }
  }
  void send(const shell::Batch& events) {
    shell.send(events);
    frames(2);
  }
  // A press in one frame and the release in a later one, as a keyboard gives them.
  void send(Tap tap) {
    send({shell::KeyEvent{tap.key, true, false, tap.modifiers}});
    send({shell::KeyEvent{tap.key, false, false, {}}});
  }
  // A click through the control channel on the widget the last frame drew;
  // the frames it runs rebuild the tree, so the search ends first.
  void click(const std::string& role, const std::string& label) {
    for (const auto& [id, node] : app.tree().nodes) {
      if (node.role == role && node.label == label)
        return send({shell::WidgetAction{shell::WidgetActionKind::Click, id}});
    }
    ADD_FAILURE() << "no " << label;
  }
  const canvas::FindBar* bar() {
    return canvas_state(*app.active_view()).find_bar ? &*canvas_state(*app.active_view()).find_bar : nullptr;
  }
  // Frames until every page has been searched (a generous bound for the
  // sanitizer build); whether it got there.
  bool searched() {
    for (int attempt = 0; attempt < 3000; ++attempt) {
      frames(1);
      const DocView& view = *app.active_view();
      const canvas::CanvasState& state = canvas_state(view);
      if (state.search && state.search->pages_to_search() > 0 &&
          state.search->pages_searched() == state.search->pages_to_search() && !state.search_stale) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  shell::TestShell shell;
  App app{register_units};
};

TEST_F(FindFlow, TypingSearchesEveryPageAndTheKeysStepThroughTheMatches) {
  send(Tap{shell::Key::F, kCtrl});
  ASSERT_TRUE(bar());
  frames(2);  // the box takes the keyboard
  send({shell::TextEvent{"trace"}});
  EXPECT_EQ(bar()->query, "trace");
  ASSERT_TRUE(searched());
  const std::size_t count = bar()->matches.size();
  ASSERT_GT(count, 10u);
  EXPECT_EQ(bar()->current, 0u);
  EXPECT_EQ(bar()->matches.front().page, 0u);
  for (std::size_t i = 1; i < count; ++i) {
    const canvas::FindMatch &a = bar()->matches[i - 1], &b = bar()->matches[i];
    ASSERT_TRUE(a.page < b.page || (a.page == b.page && a.start < b.start)) << i;
  }

  send(Tap{shell::Key::Enter});
  EXPECT_EQ(bar()->current, 1u);
  send(Tap{shell::Key::Enter, kShift});
  EXPECT_EQ(bar()->current, 0u);
  send(Tap{shell::Key::Enter, kShift});  // before the first: the last
  EXPECT_EQ(bar()->current, count - 1);
  const DocView& view = *app.active_view();
  EXPECT_EQ(view.canvas.current_page, bar()->matches.back().page);
  ASSERT_TRUE(canvas_state(view).jump_flash);
  EXPECT_EQ(canvas_state(view).jump_flash->page, bar()->matches.back().page);

  // A click on the pages takes the keys from the box; Ctrl+G wraps to the first.
  send({shell::PointerButtonEvent{700, 600, shell::PointerButton::Primary, true, {}},
        shell::PointerButtonEvent{700, 600, shell::PointerButton::Primary, false, {}}});
  send(Tap{shell::Key::G, kCtrl});
  EXPECT_EQ(bar()->current, 0u);
  send(Tap{shell::Key::G, {.ctrl = true, .shift = true}});
  EXPECT_EQ(bar()->current, count - 1);

  // An option changed as its menu changes it: the search starts again.
  canvas::FindBar& open = *canvas_state(*app.active_view()).find_bar;
  open.case_sensitive = true;
  open.searched_query.clear();
  ASSERT_TRUE(searched());
  EXPECT_LT(bar()->matches.size(), count);  // "Trace" no longer counts
  EXPECT_GT(bar()->matches.size(), 0u);

  // Escape lets go of a text selection first and leaves the bar open; then,
  // with no text selection, it closes the bar and its search.
  canvas_state(*app.active_view()).text_selection = canvas::TextSelection{};
  send(Tap{shell::Key::Escape});
  EXPECT_FALSE(canvas_state(*app.active_view()).text_selection);
  ASSERT_TRUE(bar());
  send(Tap{shell::Key::Escape});
  EXPECT_FALSE(bar());
  EXPECT_FALSE(canvas_state(*app.active_view()).search);
}

// The rectangle of the widget of that role and label the last frame drew.
std::optional<std::array<float, 4>> rect_of(const App& app, const std::string& role, const std::string& label) {
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.role == role && node.label == label && node.rect) return *node.rect;
  }
  return std::nullopt;
}

// How far right the quick tool strip's buttons reach.
float strip_right(const App& app) {
  static const std::set<std::string> strip = {"Select (V)", "Hand (H)", "Add a sticky note",
                                              "Highlight",  "Draw",     "Fill & Sign"};
  float right = 0;
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.role == "Button" && node.rect && strip.contains(node.label.value_or(""))) {
      right = std::max(right, (*node.rect)[2]);
    }
  }
  return right;
}

// However narrow the canvas (a large interface scale, a small window), the
// bar's controls stay inside it, on one row and clear of the tool strip at
// its left while there is room for that, and the box is never cut to
// nothing.
TEST_F(FindFlow, TheBarStaysInsideTheCanvas) {
  const struct {
    const char* scale;
    shell::Size window;
    bool one_row;  // and beside the strip
  } cases[] = {
      {"100", {1440, 920}, true},  {"200", {1920, 1200}, true},
      {"200", {1440, 920}, false},                                // the counter's room leaves the box too little
      {"100", {840, 700}, true},                                  // the box narrowed
      {"100", {700, 700}, false},  {"300", {1440, 920}, false}};  // the strip in two columns fills half the canvas
  send(Tap{shell::Key::F, kCtrl});
  frames(2);
  send({shell::TextEvent{"Trace"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scale) + " % in " + std::to_string(c.window.width));
    ASSERT_TRUE(app.apply_setting_override("ui-scale", c.scale).ok());
    shell.set_inner_size(c.window);
    frames(4);
    const DocView& view = *app.active_view();
    const float left = c.one_row ? strip_right(app) : view.viewport[0];
    ASSERT_GT(left, 0);
    const std::pair<const char*, const char*> controls[] = {{"TextInput", "Find text"},
                                                            {"Button", "Previous (Ctrl+Shift+G)"},
                                                            {"Button", "Next (Ctrl+G)"},
                                                            {"Button", "Find options"},
                                                            {"Button", "Close (Esc)"}};
    const std::array<float, 4> box = rect_of(app, "TextInput", "Find text").value_or(std::array<float, 4>{});
    for (const auto& [role, label] : controls) {
      const std::optional<std::array<float, 4>> r = rect_of(app, role, label);
      ASSERT_TRUE(r) << label;
      EXPECT_GE((*r)[0], left) << label;
      EXPECT_LE((*r)[2], view.viewport[2]) << label;
      EXPECT_GE((*r)[1], view.viewport[1]) << label;
      if (c.one_row) {
        EXPECT_FLOAT_EQ((*r)[1], box[1]) << label << " off the box's row";
      }
    }
    const float scale = std::stof(c.scale) / 100;
    if (std::string_view(c.scale) == "100" && c.window.width == 1440) {
      EXPECT_FLOAT_EQ(box[2] - box[0], 220) << "as wide as it is meant to be while there is room";
    }
    if (c.window.width == 840) {
      EXPECT_LT(box[2] - box[0], 220) << "narrowed to keep one row";
    }
    EXPECT_GE(box[2] - box[0], 60 * scale) << "never narrower than a few letters";
  }
}

// The counter keeps room for its widest text, so the box and the buttons
// stay where they are from a blank query through "Searching… s/p" to the
// count of matches: they once moved, and wrapped to a second row and back,
// as the text changed.
TEST_F(FindFlow, TheControlsKeepTheirPlacesAsTheCountChanges) {
  send(Tap{shell::Key::F, kCtrl});
  frames(2);
  const auto places = [&] {
    std::vector<std::optional<std::array<float, 4>>> out;
    for (const char* label : {"Find text", "Previous (Ctrl+Shift+G)", "Next (Ctrl+G)", "Close (Esc)"}) {
      out.push_back(rect_of(app, label == std::string_view("Find text") ? "TextInput" : "Button", label));
    }
    return out;
  };
  const auto blank = places();
  ASSERT_TRUE(blank.back());
  send({shell::TextEvent{"Trace"}});
  ASSERT_TRUE(searched());
  frames(2);
  EXPECT_EQ(places(), blank);
}

// Escape in the options menu closes the menu alone: the bar, its query and
// the option ticked stay; the next Escape closes the bar.
TEST_F(FindFlow, EscapeClosesTheOptionsMenuBeforeTheBar) {
  send(Tap{shell::Key::F, kCtrl});
  frames(2);
  send({shell::TextEvent{"Trace"}});
  click("Button", "Find options");
  frames(2);
  click("CheckBox", "Case-sensitive");
  ASSERT_TRUE(bar());
  ASSERT_TRUE(bar()->case_sensitive);
  send(Tap{shell::Key::Escape});
  ASSERT_TRUE(bar());
  EXPECT_EQ(bar()->query, "Trace");
  EXPECT_TRUE(bar()->case_sensitive);
  EXPECT_FALSE(rect_of(app, "CheckBox", "Case-sensitive")) << "the menu closed";
  send(Tap{shell::Key::Escape});
  EXPECT_FALSE(bar());
}

// The options menu hangs under its button, whatever the pointer's place
// (a click from the keyboard or from automation leaves it elsewhere); it
// once opened at the pointer, far from the bar.
TEST_F(FindFlow, TheOptionsMenuOpensUnderItsButton) {
  send(Tap{shell::Key::F, kCtrl});
  frames(2);
  for (const std::array<float, 2> pointer : {std::array<float, 2>{40, 880}, std::array<float, 2>{700, 500}}) {
    SCOPED_TRACE(testing::PrintToString(pointer));
    send({shell::PointerMoved{pointer[0], pointer[1]}});
    const std::optional<std::array<float, 4>> button = rect_of(app, "Button", "Find options");
    ASSERT_TRUE(button);
    click("Button", "Find options");
    frames(2);
    const std::optional<std::array<float, 4>> first = rect_of(app, "CheckBox", "Whole words only");
    ASSERT_TRUE(first) << "the menu opened";
    EXPECT_GE((*first)[1], (*button)[3]);
    EXPECT_LT((*first)[1], (*button)[3] + 30) << "just under the button";
    EXPECT_LE((*first)[2], (*button)[2]) << "its right edge at the button's";
    EXPECT_GT((*first)[2], (*button)[2] - 200);
    send(Tap{shell::Key::Escape});
    ASSERT_FALSE(rect_of(app, "CheckBox", "Whole words only")) << "the menu closed";
  }
}

// A second click on the button closes its menu, whether it comes from the
// pointer or from the control channel, which clicks without pressing.
TEST_F(FindFlow, ASecondClickOnTheOptionsButtonClosesTheMenu) {
  send(Tap{shell::Key::F, kCtrl});
  const std::optional<std::array<float, 4>> button = rect_of(app, "Button", "Find options");
  ASSERT_TRUE(button);
  const float x = ((*button)[0] + (*button)[2]) / 2, y = ((*button)[1] + (*button)[3]) / 2;
  const auto pointer_click = [&] {
    send({shell::PointerMoved{x, y}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, false, {}}});
  };
  const auto action_click = [&] { click("Button", "Find options"); };
  for (const bool by_pointer : {true, false}) {
    SCOPED_TRACE(by_pointer ? "pointer" : "control channel");
    by_pointer ? pointer_click() : action_click();
    ASSERT_TRUE(rect_of(app, "CheckBox", "Whole words only")) << "the first click opened the menu";
    by_pointer ? pointer_click() : action_click();
    EXPECT_FALSE(rect_of(app, "CheckBox", "Whole words only")) << "the second closed it";
    by_pointer ? pointer_click() : action_click();
    EXPECT_TRUE(rect_of(app, "CheckBox", "Whole words only")) << "and a third opens it again";
    send(Tap{shell::Key::Escape});
  }
}

TEST_F(FindFlow, AWordThePaperLacksSaysNoMatches) {
  ASSERT_TRUE(app.apply_setting_override("find", "qwxzv").ok());
  ASSERT_TRUE(searched());
  EXPECT_TRUE(bar()->matches.empty());
  EXPECT_FALSE(bar()->current);
  EXPECT_EQ(canvas_state(*app.active_view()).search->pages_searched(), 14u);
  App empty{register_units};
  EXPECT_EQ(empty.apply_setting_override("find", "x").error(), "`find` needs an open document");
}

}  // namespace
}  // namespace vl::desktop
