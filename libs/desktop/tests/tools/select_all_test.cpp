// Command + A selects what the tab shows: the current page's text, every
// page of the organise grid, or every field while the form tools are on;
// nothing while a text field has the keyboard.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app_window_fixture.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/requests/tools.hpp"
#include "forms/author/look.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/form_fields/form_fields_tool.hpp"

namespace vl::desktop {
namespace {

constexpr shell::Modifiers kCtrl{.ctrl = true};

class SelectAll : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::text_pdf({"Every word here", "Second page"}));
    ASSERT_TRUE(test::open_pdf_bytes(app_, "two.pdf", std::nullopt, bytes, std::nullopt).ok());
    wait_for_text();
  }
  // The text of the page in view is read in the background, again after
  // each edit.
  void wait_for_text() {
    for (int wait = 0; wait < 500 && !canvas_state(view()).texts.find(0); ++wait) {
      settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(canvas_state(view()).texts.find(0));
  }
  DocView& view() { return *app_.active_view(); }
  void press(shell::Key key, shell::Modifiers modifiers = {}) {
    send({shell::KeyEvent{key, true, false, modifiers}});
    send({shell::KeyEvent{key, false, false, modifiers}});
  }
  std::string selected_text() {
    const render::text::PageText* text = canvas_state(view()).texts.find(0);
    return canvas_state(view()).text_selection && text ? canvas_state(view()).text_selection->text(*text) : "";
  }
};

TEST_F(SelectAll, TakesThePagesTextAndNotWhileTyping) {
  press(shell::Key::A);  // without the command key it is no select-all
  EXPECT_FALSE(canvas_state(view()).text_selection);
  press(shell::Key::A, kCtrl);
  ASSERT_TRUE(canvas_state(view()).text_selection);
  EXPECT_EQ(canvas_state(view()).text_selection->page, 0u);
  EXPECT_EQ(selected_text(), "Every word here");

  canvas_state(view()).text_selection.reset();
  press(shell::Key::F, kCtrl);
  ASSERT_TRUE(canvas_state(view()).find_bar);
  settle();  // the find box takes the keyboard
  press(shell::Key::A, kCtrl);
  EXPECT_FALSE(canvas_state(view()).text_selection);
}

TEST_F(SelectAll, TakesEveryPageOfTheGridAndEveryFieldOfTheFormTools) {
  ASSERT_TRUE(app_.run_command("page.organize").ok());
  settle();
  ASSERT_TRUE(organise_of(view()).shown);
  press(shell::Key::A, kCtrl);
  EXPECT_EQ(organise_of(view()).selected_pages, (std::set<std::uint64_t>{0, 1}));
  EXPECT_FALSE(canvas_state(view()).text_selection);
  ASSERT_TRUE(app_.run_command("page.organize").ok());
  settle();

  for (const auto& [name, y] : {std::pair{"first", 100.0}, std::pair{"second", 140.0}}) {
    ASSERT_TRUE(app_.engine()
                    .apply(view().id, engine::AddField{name, forms::author::new_kinds::Text{}, 0, {50, y, 250, y + 20}})
                    .ok());
  }
  ASSERT_TRUE(app_.run_command("form.prepare").ok());
  settle();
  press(shell::Key::A, kCtrl);
  const prepare::PrepareState* picked = app_.unit<FormFieldsTool>().selection(view().id);
  ASSERT_TRUE(picked);
  EXPECT_EQ(prepare::unique_names(*picked), (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(canvas_state(view()).text_selection);
  // With the form tools off again it is the page's text once more.
  ASSERT_TRUE(app_.run_command("form.prepare").ok());
  wait_for_text();
  press(shell::Key::A, kCtrl);
  EXPECT_EQ(selected_text(), "Every word here");
}

}  // namespace
}  // namespace vl::desktop
