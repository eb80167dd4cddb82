// The find bar in the application on a real paper: Ctrl+F and typing
// search every page, Enter and Shift+Enter step and wrap, Ctrl+G steps
// once the box lets go of the keys, an option searches anew and Escape
// lets go of a text selection before it closes the bar.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desktop/app.hpp"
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
  const canvas::FindBar* bar() { return app.active_view()->find_bar ? &*app.active_view()->find_bar : nullptr; }
  // Frames until every page has been searched (a generous bound for the
  // sanitizer build); whether it got there.
  bool searched() {
    for (int attempt = 0; attempt < 3000; ++attempt) {
      frames(1);
      const DocView& view = *app.active_view();
      if (view.search && view.search->pages_to_search() > 0 &&
          view.search->pages_searched() == view.search->pages_to_search() && !view.search_stale) {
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
  ASSERT_TRUE(view.jump_flash);
  EXPECT_EQ(view.jump_flash->page, bar()->matches.back().page);

  // A click on the pages takes the keys from the box; Ctrl+G wraps to the first.
  send({shell::PointerButtonEvent{700, 600, shell::PointerButton::Primary, true, {}},
        shell::PointerButtonEvent{700, 600, shell::PointerButton::Primary, false, {}}});
  send(Tap{shell::Key::G, kCtrl});
  EXPECT_EQ(bar()->current, 0u);
  send(Tap{shell::Key::G, {.ctrl = true, .shift = true}});
  EXPECT_EQ(bar()->current, count - 1);

  // An option changed as its menu changes it: the search starts again.
  canvas::FindBar& open = *app.active_view()->find_bar;
  open.case_sensitive = true;
  open.searched_query.clear();
  ASSERT_TRUE(searched());
  EXPECT_LT(bar()->matches.size(), count);  // "Trace" no longer counts
  EXPECT_GT(bar()->matches.size(), 0u);

  // Escape lets go of a text selection first and leaves the bar open; then,
  // with no text selection, it closes the bar and its search.
  app.active_view()->text_selection = canvas::TextSelection{};
  send(Tap{shell::Key::Escape});
  EXPECT_FALSE(app.active_view()->text_selection);
  ASSERT_TRUE(bar());
  send(Tap{shell::Key::Escape});
  EXPECT_FALSE(bar());
  EXPECT_FALSE(app.active_view()->search);
}

TEST_F(FindFlow, AWordThePaperLacksSaysNoMatches) {
  ASSERT_TRUE(app.apply_setting_override("find", "qwxzv").ok());
  ASSERT_TRUE(searched());
  EXPECT_TRUE(bar()->matches.empty());
  EXPECT_FALSE(bar()->current);
  EXPECT_EQ(app.active_view()->search->pages_searched(), 14u);
  App empty{register_units};
  EXPECT_EQ(empty.apply_setting_override("find", "x").error(), "`find` needs an open document");
}

}  // namespace
}  // namespace vl::desktop
