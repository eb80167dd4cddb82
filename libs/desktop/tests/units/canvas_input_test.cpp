// The canvas in the application: wheel, Ctrl + wheel, keys and view
// commands move and zoom the pages of a real document; a fit follows the
// canvas's width without losing the page, clear of the tool strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"

namespace vl::desktop {
namespace {

constexpr shell::Modifiers kCtrl{.ctrl = true};

shell::Batch press(shell::Key key, shell::Modifiers modifiers = {}) {
  return {shell::KeyEvent{key, true, false, modifiers}};
}

struct Step {
  const char* what;
  shell::Batch events;
  std::function<void(const canvas::ViewState& before, const canvas::ViewState& after)> check;
  const char* command = nullptr;  // run first
};

// tracemonkey open in a window, its first frames drawn.
struct Opened {
  shell::TestShell shell;
  App app{register_units};
  Opened() {
    test::open_file(app, (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
    settle();
  }
  void settle() {
    shell.request_repaint();
    shell.pump_until_idle(app, 20);
  }
};

TEST(CanvasInput, WheelKeysAndCommandsMoveAndZoomThePages) {
  VL_SKIP_WITHOUT_CORPUS();
  Opened window;
  shell::TestShell& shell = window.shell;
  App& app = window.app;
  const auto settle = [&] { window.settle(); };
  using canvas::FitMode;
  const Step steps[] = {
      {"wheel scrolls three notches",
       {shell::PointerMoved{700, 500}, shell::ScrollEvent{0, -3}},
       [](auto& b, auto& a) { EXPECT_FLOAT_EQ(a.scroll_y - b.scroll_y, 120); }},
      {"wheel over the toolbar does nothing",
       {shell::PointerMoved{700, 10}, shell::ScrollEvent{0, -3}},
       [](auto& b, auto& a) { EXPECT_FLOAT_EQ(a.scroll_y, b.scroll_y); }},
      {"Ctrl + wheel zooms about the pointer",
       {shell::PointerMoved{700, 500}, shell::KeyEvent{shell::Key::LeftControl, true, false, kCtrl},
        shell::ScrollEvent{0, 2}, shell::KeyEvent{shell::Key::LeftControl, false, false, {}}},
       [](auto& b, auto& a) {
         EXPECT_NEAR(a.zoom, b.zoom * 1.21f, 1e-4);
         EXPECT_EQ(a.fit, FitMode::None);
       }},
      {"Ctrl + Equals steps in", press(shell::Key::Equals, kCtrl),
       [](auto& b, auto& a) { EXPECT_EQ(a.zoom, canvas::zoom_step(b.zoom, true).value()); }},
      {"Ctrl + Minus steps out", press(shell::Key::Minus, kCtrl),
       [](auto& b, auto& a) { EXPECT_EQ(a.zoom, canvas::zoom_step(b.zoom, false).value()); }},
      // Ctrl + 1 to 9 pick tabs, also when only one is open.
      {"Ctrl + 1 leaves the zoom", press(shell::Key::Num1, kCtrl), [](auto& b, auto& a) { EXPECT_EQ(a.zoom, b.zoom); }},
      {"Fitting the width", {}, [](auto&, auto& a) { EXPECT_EQ(a.fit, FitMode::Width); }, "view.fit_width_scrolling"},
      {"Ctrl + 0 fits the page", press(shell::Key::Num0, kCtrl),
       [](auto&, auto& a) { EXPECT_EQ(a.fit, FitMode::Page); }},
      {"Right turns a page", press(shell::Key::ArrowRight), [](auto&, auto& a) { EXPECT_EQ(a.current_page, 1u); }},
      {"End goes to the last page", press(shell::Key::End), [](auto&, auto& a) { EXPECT_EQ(a.current_page, 13u); }},
      {"Page Up scrolls a screen back", press(shell::Key::PageUp),
       // The viewport under the two top bars, 920 - 86 - 2 x 8 high.
       [](auto& b, auto& a) { EXPECT_FLOAT_EQ(b.scroll_y - a.scroll_y, 818 - 40); }},
      {"Home goes to the first page", press(shell::Key::Home),
       [](auto&, auto& a) {
         EXPECT_EQ(a.current_page, 0u);
         EXPECT_EQ(a.scroll_y, canvas::kTopMargin);  // the page's top at the viewport's
       }},
      {"Single page fitted: the wheel turns it",
       {shell::PointerMoved{700, 500}, shell::ScrollEvent{0, -1}},
       [](auto&, auto& a) {
         EXPECT_EQ(a.current_page, 1u);
         EXPECT_EQ(a.scroll_y, 0);
       },
       "view.layout.single"},
      {"Single page fitted to the width",
       {},
       [](auto&, auto& a) {
         EXPECT_EQ(a.fit, FitMode::Width);
         EXPECT_EQ(a.scroll_y, 0);
       },
       "view.fit_width_scrolling"},
      {"Single page wider than the canvas: Down scrolls",
       {shell::KeyEvent{shell::Key::ArrowDown, true, false, {}}},
       [](auto& b, auto& a) {
         EXPECT_EQ(a.current_page, 1u);
         EXPECT_FALSE(a.wheel_turns_pages);
         EXPECT_EQ(a.scroll_y - b.scroll_y, 40);
       }},
      {"Single page: Up scrolls back to its top",
       {shell::KeyEvent{shell::Key::ArrowUp, true, false, {}}},
       [](auto&, auto& a) {
         EXPECT_EQ(a.current_page, 1u);
         EXPECT_EQ(a.scroll_y, 0);
       }},
      {"Single page: Up at its top shows the previous page's bottom",
       {shell::KeyEvent{shell::Key::ArrowUp, true, false, {}}},
       [](auto&, auto& a) {
         EXPECT_EQ(a.current_page, 0u);
         ASSERT_TRUE(a.page_edge);
         EXPECT_TRUE(a.page_edge->at_bottom);
         EXPECT_FALSE(a.page_edge->at_top);
       }},
      {"Single page: Down at its bottom shows the next page's top",
       {shell::KeyEvent{shell::Key::ArrowDown, true, false, {}}},
       [](auto&, auto& a) {
         EXPECT_EQ(a.current_page, 1u);
         ASSERT_TRUE(a.page_edge);
         EXPECT_TRUE(a.page_edge->at_top);
       }},
  };
  for (const Step& step : steps) {
    if (step.command) {
      ASSERT_TRUE(app.run_command(step.command).ok());
      settle();
    }
    const canvas::ViewState before = app.documents()[0].canvas;
    shell.send(step.events);
    settle();
    // Keys held down stay down: let every key go again.
    for (const shell::Event& event : step.events) {
      if (const auto* key = std::get_if<shell::KeyEvent>(&event); key && key->pressed) {
        shell.send({shell::KeyEvent{key->key, false, false, {}}});
      }
    }
    settle();
    SCOPED_TRACE(step.what);
    step.check(before, app.documents()[0].canvas);
  }
}

// With the hand tool a drag moves the pages with the pointer, and selects
// no text on its way.
TEST(CanvasInput, HandToolDragsThePages) {
  VL_SKIP_WITHOUT_CORPUS();
  Opened window;
  shell::TestShell& shell = window.shell;
  App& app = window.app;
  const auto settle = [&] { window.settle(); };
  const auto frame = [&](shell::Event event) {
    shell.send({std::move(event)});
    shell.pump_until_idle(app);
  };
  // One pointer event a frame, as a hand moves.
  const auto drag = [&](float from_y, float to_y) {
    frame(shell::PointerMoved{600, from_y});
    frame(shell::PointerButtonEvent{600, from_y, shell::PointerButton::Primary, true, {}});
    for (float y = from_y; y != to_y; y += (to_y > from_y ? 20 : -20)) frame(shell::PointerMoved{600, y});
    frame(shell::PointerMoved{600, to_y});
    frame(shell::PointerButtonEvent{600, to_y, shell::PointerButton::Primary, false, {}});
    settle();
  };
  shell.send({shell::KeyEvent{shell::Key::H, true, false, {}}, shell::KeyEvent{shell::Key::H, false, false, {}}});
  settle();
  ASSERT_EQ(app.ctx().tools().current().tag, QuickToolTag::Hand);
  drag(500, 300);  // up: the pages follow, so the view moves down
  const float scrolled = app.documents()[0].canvas.scroll_y;
  EXPECT_GT(scrolled, 150);
  EXPECT_FALSE(canvas_state(app.documents()[0]).text_selection);
  drag(300, 400);
  EXPECT_NEAR(app.documents()[0].canvas.scroll_y, scrolled - 100, 25);
}

// Alt + arrows and Command + brackets step back and forward through the
// pages the view jumped between, and never turn the page as the plain
// arrows do.
TEST(CanvasInput, HistoryKeysStepThroughJumps) {
  VL_SKIP_WITHOUT_CORPUS();
  Opened window;
  constexpr shell::Modifiers kAlt{.alt = true};
  const auto key = [&](shell::Key key, shell::Modifiers modifiers = {}) {
    window.shell.send({shell::KeyEvent{key, true, false, modifiers}});
    window.settle();
    window.shell.send({shell::KeyEvent{key, false, false, {}}});
    window.settle();
    return window.app.documents()[0].canvas.current_page;
  };
  const struct {
    const char* what;
    shell::Key key;
    shell::Modifiers modifiers;
    std::uint64_t page;
  } steps[] = {
      {"End jumps to the last page", shell::Key::End, {}, 13},
      {"Left turns back a page", shell::Key::ArrowLeft, {}, 12},
      {"Alt + Left goes back to where Left came from", shell::Key::ArrowLeft, kAlt, 13},
      {"again, to where End came from", shell::Key::ArrowLeft, kAlt, 0},
      {"with nothing further back it stays", shell::Key::ArrowLeft, kAlt, 0},
      {"Alt + Right goes forward", shell::Key::ArrowRight, kAlt, 13},
      {"Command + [ goes back", shell::Key::OpenBracket, kCtrl, 0},
      {"Command + ] goes forward", shell::Key::CloseBracket, kCtrl, 13},
      {"Home is a jump that forgets the way forward", shell::Key::Home, {}, 0},
      {"so forward stays", shell::Key::ArrowRight, kAlt, 0},
  };
  for (const auto& step : steps) EXPECT_EQ(key(step.key, step.modifiers), step.page) << step.what;
}

// The middle button grabs the pages where the canvas shows them, and only
// there; the state reports the grab while it lasts.
TEST(CanvasInput, MiddleButtonDragsThePages) {
  VL_SKIP_WITHOUT_CORPUS();
  Opened window;
  App& app = window.app;
  const auto frame = [&](shell::Event event) {
    window.shell.send({std::move(event)});
    window.shell.pump_until_idle(app);
  };
  const auto middle = [](float y, bool down) {
    return shell::PointerButtonEvent{600, y, shell::PointerButton::Middle, down, {}};
  };
  ASSERT_TRUE(app.run_command("view.fit_width_scrolling").ok());
  window.settle();
  const float start = app.documents()[0].canvas.scroll_y;
  frame(shell::PointerMoved{600, 600});
  frame(middle(600, true));
  EXPECT_TRUE(app.documents()[0].canvas.auto_scroll.grabbing());
  for (float y = 580; y >= 400; y -= 20) frame(shell::PointerMoved{600, y});
  frame(middle(400, false));
  window.settle();
  EXPECT_FALSE(app.documents()[0].canvas.auto_scroll.grabbing());
  // Pulled up by 200 points: the view moved down as far.
  EXPECT_NEAR(app.documents()[0].canvas.scroll_y - start, 200, 1);

  // Over the bars above the canvas the press grabs nothing.
  const float before = app.documents()[0].canvas.scroll_y;
  frame(shell::PointerMoved{600, 10});
  frame(middle(10, true));
  EXPECT_FALSE(app.documents()[0].canvas.auto_scroll.grabbing());
  frame(shell::PointerMoved{600, 300});
  frame(middle(300, false));
  window.settle();
  EXPECT_EQ(app.documents()[0].canvas.scroll_y, before);

  // The window losing the focus ends the grab; the move after it counts for nothing.
  frame(shell::PointerMoved{600, 600});
  frame(middle(600, true));
  ASSERT_TRUE(app.documents()[0].canvas.auto_scroll.grabbing());
  frame(shell::FocusChanged{false});
  EXPECT_FALSE(app.documents()[0].canvas.auto_scroll.grabbing());
  const float unfocused = app.documents()[0].canvas.scroll_y;
  frame(shell::PointerMoved{600, 500});
  window.settle();
  EXPECT_EQ(app.documents()[0].canvas.scroll_y, unfocused);
}

TEST(CanvasInput, ViewCommandsChangeLayoutAndFit) {
  VL_SKIP_WITHOUT_CORPUS();
  shell::TestShell shell;
  App app{register_units};
  app.settings().default_zoom = {1, canvas::FitMode::Page};
  test::open_file(app, (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
  struct Case {
    const char* id;
    canvas::PageLayout layout;
    bool cover;
    canvas::FitMode fit;
    std::size_t on_screen;  // pages
  } cases[] = {
      {"view.layout.two_up", canvas::PageLayout::TwoUp, false, canvas::FitMode::Page, 4},
      {"view.layout.cover", canvas::PageLayout::TwoUp, true, canvas::FitMode::Page, 3},
      {"view.layout.single", canvas::PageLayout::Single, true, canvas::FitMode::Page, 1},
      {"view.fit_width_scrolling", canvas::PageLayout::Single, true, canvas::FitMode::Width, 1},
      // As wide as the canvas, a page is taller than it.
      {"view.layout.continuous", canvas::PageLayout::Continuous, true, canvas::FitMode::Width, 1},
      {"view.fit_one_page", canvas::PageLayout::Continuous, true, canvas::FitMode::Page, 2},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(app.command_enabled(c.id)) << c.id;
    ASSERT_TRUE(app.run_command(c.id).ok()) << c.id;
    shell.request_repaint();
    shell.pump_until_idle(app, 20);
    const DocView& view = app.documents()[0];
    EXPECT_EQ(view.canvas.layout, c.layout) << c.id;
    EXPECT_EQ(view.canvas.cover, c.cover) << c.id;
    EXPECT_EQ(view.canvas.fit, c.fit) << c.id;
    EXPECT_EQ(view.pages_on_screen.size(), c.on_screen) << c.id;
  }
}

// In fit width a side panel opening or closing, or the window narrowing or
// widening, changes the canvas's width: the zoom follows it and the page
// the reader went to stays at the top.
TEST(CanvasInput, TheCanvasChangingWidthInFitWidthKeepsThePageInView) {
  VL_SKIP_WITHOUT_CORPUS();
  Opened window;
  App& app = window.app;
  ASSERT_TRUE(app.run_command("view.fit_width_scrolling").ok());
  window.settle();
  canvas::go_to_page(*app.active_view(), 8, 14);
  window.settle();
  const auto top_of_page_nine = [&]() -> std::optional<float> {
    const DocView& view = *app.active_view();
    for (const canvas::PageOnScreen& page : view.pages_on_screen) {
      if (page.page == 8) return page.rect[1] - view.viewport[1];
    }
    return std::nullopt;
  };
  ASSERT_EQ(top_of_page_nine(), 0.0f);
  const float zoom = app.active_view()->canvas.zoom;
  const struct {
    const char* what;
    bool panel;  // the Comments panel open
    shell::Size window;
    bool narrower;
  } steps[] = {
      {"the Comments panel opens", true, {1440, 920}, true},
      {"it closes", false, {1440, 920}, false},
      {"the window narrows", false, {1000, 920}, true},
      {"it widens again", false, {1440, 920}, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.panel) {
      ASSERT_TRUE(app.run_command("comment.list").ok());
    } else {
      app.settings().docking.right_panel.reset();
    }
    window.shell.set_inner_size(step.window);
    window.settle();
    const canvas::ViewState& view = app.active_view()->canvas;
    EXPECT_EQ(step.narrower, view.zoom < zoom) << view.zoom;
    EXPECT_EQ(view.current_page, 8u);
    const std::optional<float> top = top_of_page_nine();
    ASSERT_TRUE(top);
    EXPECT_NEAR(*top, 0, 1);
  }
  EXPECT_FLOAT_EQ(app.active_view()->canvas.zoom, zoom);
}

// The tool strip grows with the interface scale and the pages' side
// margin does not: fitted to the width, the pages start right of the
// strip, at 200 and 300 % as at 100 %, and keep the margin at the right.
TEST(CanvasInput, PagesFittedToTheWidthKeepClearOfTheToolStrip) {
  VL_SKIP_WITHOUT_CORPUS();
  Opened window;
  App& app = window.app;
  ASSERT_TRUE(app.run_command("view.fit_width_scrolling").ok());
  const std::set<std::string> strip = {"Select (V)", "Hand (H)", "Add a sticky note",
                                       "Highlight",  "Draw",     "Fill & Sign"};
  for (const char* scale : {"100", "200", "300"}) {
    SCOPED_TRACE(std::string(scale) + " %");
    ASSERT_TRUE(app.apply_setting_override("ui-scale", scale).ok());
    window.settle();
    window.settle();
    float strip_right = 0;
    std::size_t buttons = 0;
    for (const auto& [id, node] : app.tree().nodes) {
      if (node.role != "Button" || !node.rect || !strip.contains(node.label.value_or(""))) continue;
      ++buttons;
      strip_right = std::max(strip_right, (*node.rect)[2]);
    }
    EXPECT_EQ(buttons, strip.size());
    const DocView& view = *app.active_view();
    ASSERT_FALSE(view.pages_on_screen.empty());
    for (const canvas::PageOnScreen& page : view.pages_on_screen) {
      EXPECT_GE(page.rect[0], strip_right) << "page " << page.page + 1 << " under the strip";
      EXPECT_NEAR(view.viewport[2] - page.rect[2], canvas::kSideMargin, 1) << "page " << page.page + 1;
    }
  }
}

}  // namespace
}  // namespace vl::desktop
