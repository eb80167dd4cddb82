// The organise grid in the application under a test window: clicks pick
// pages, keys delete, clear and cut them, a drag moves them, and the picked
// pages follow the edits.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "app_window_fixture.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/file_choice.hpp"
#include "desktop/models/organise_state.hpp"
#include "locked_pdf.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "support/tree_rows.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

constexpr shell::Modifiers kCtrl{.ctrl = true};

class OrganiseInput : public test::AppWindowFixture {
 protected:
  void SetUp() override { open(5); }
  void open(int pages) {
    const std::string name = pages == 5 ? "five.pdf" : "pages.pdf";
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, name, std::nullopt, testkit::pdf(testkit::document("", pages)), std::nullopt).ok());
    ASSERT_TRUE(app_.run_command("page.organize").ok());
    settle();
  }
  // The middle of a page's thumbnail, or a point across it.
  std::array<float, 2> on_page(std::uint64_t page, float across = 0.5f) {
    for (const PageOnScreen& shown : view().pages_on_screen) {
      if (shown.page == page) {
        return {shown.rect[0] + (shown.rect[2] - shown.rect[0]) * across, (shown.rect[1] + shown.rect[3]) / 2};
      }
    }
    ADD_FAILURE() << "page " << page << " is not on screen";
    return {0, 0};
  }
  void click(std::uint64_t page, shell::Modifiers modifiers = {}) {
    const auto [x, y] = on_page(page);
    send({shell::PointerMoved{x, y}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, true, modifiers}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, false, modifiers}});
  }
  void press(shell::Key key, shell::Modifiers modifiers = {}) {
    send({shell::KeyEvent{key, true, false, modifiers}});
    send({shell::KeyEvent{key, false, false, modifiers}});
  }
  void right_click(std::uint64_t page) {
    const auto [x, y] = on_page(page);
    send({shell::PointerMoved{x, y}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Secondary, true, {}}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Secondary, false, {}}});
  }
  // Clicks the button or menu entry of that label through the accessibility tree.
  void choose(std::string_view label) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if ((node.role == "Button" || node.role == "MenuItem") && node.label == label && !node.disabled) {
        send({shell::WidgetAction{shell::WidgetActionKind::Click, id}});
        return;
      }
    }
    ADD_FAILURE() << "no enabled entry " << label;
  }
  // Whether the button or menu entry of that label is enabled; none when it
  // is not shown.
  std::optional<bool> enabled(std::string_view label) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if ((node.role == "Button" || node.role == "MenuItem") && node.label == label) return !node.disabled;
    }
    return std::nullopt;
  }
  const DocView& view() { return app_.documents().back(); }
  std::vector<std::uint64_t> selected() {
    return {organise_of(view()).selected_pages.begin(), organise_of(view()).selected_pages.end()};
  }
  std::uint64_t pages() { return app_.engine().document(view().id)->view().pages.size(); }
};

TEST_F(OrganiseInput, ClicksPickPagesAndKeysDeleteClearAndCutThem) {
  ASSERT_EQ(view().pages_on_screen.size(), 5u);
  click(1);
  EXPECT_EQ(selected(), std::vector<std::uint64_t>{1});
  EXPECT_EQ(view().canvas.current_page, 1u);
  send({shell::KeyEvent{shell::Key::LeftControl, true, false, kCtrl}});
  click(3, kCtrl);
  send({shell::KeyEvent{shell::Key::LeftControl, false, false, {}}});
  EXPECT_EQ(selected(), (std::vector<std::uint64_t>{1, 3}));
  press(shell::Key::Delete);
  EXPECT_EQ(pages(), 3u);
  EXPECT_TRUE(selected().empty()) << "the deleted pages are let go";
  EXPECT_EQ(view().canvas.current_page, 2u) << "the current page stays, held within the pages left";
  click(0);
  send({shell::KeyEvent{shell::Key::LeftControl, true, false, kCtrl}});
  press(shell::Key::X, kCtrl);
  send({shell::KeyEvent{shell::Key::LeftControl, false, false, {}}});
  EXPECT_EQ(pages(), 2u);
  // Every page picked: Delete keeps them.
  organise_of(*app_.active_view()).selected_pages = {0, 1};
  press(shell::Key::Backspace);
  EXPECT_EQ(pages(), 2u);
}

// Escape lets go of the picked pages, and then leaves the grid for the
// document as the bar's Close does; an open menu takes its own Escape.
TEST_F(OrganiseInput, EscapeLetsGoOfThePickedPagesThenLeavesTheGrid) {
  click(2);
  ASSERT_EQ(selected(), std::vector<std::uint64_t>{2});
  press(shell::Key::Escape);
  EXPECT_TRUE(selected().empty());
  ASSERT_TRUE(organise_of(view()).shown);
  right_click(1);
  ASSERT_TRUE(enabled("Copy"));
  press(shell::Key::Escape);
  EXPECT_FALSE(enabled("Copy"));
  ASSERT_TRUE(organise_of(view()).shown);
  organise_of(*app_.active_view()).selected_pages.clear();
  press(shell::Key::Escape);
  EXPECT_FALSE(organise_of(view()).shown);
  // A document whose pages may not change leaves its grid the same way.
  ASSERT_TRUE(test::open_pdf_bytes(app_, "locked.pdf", std::nullopt, test::locked_pdf(), std::nullopt).ok());
  ASSERT_TRUE(app_.run_command("page.organize").ok());
  settle();
  ASSERT_TRUE(organise_of(view()).shown);
  press(shell::Key::Escape);
  EXPECT_FALSE(organise_of(view()).shown);
}

TEST_F(OrganiseInput, APageDraggedPastAnotherLandsThereAndStaysPicked) {
  click(3);  // picked pages other than the dragged one are let go
  const auto [x0, y0] = on_page(0);
  const auto [x1, y1] = on_page(2, 0.8f);
  send({shell::PointerMoved{x0, y0}});
  send({shell::PointerButtonEvent{x0, y0, shell::PointerButton::Primary, true, {}}});
  for (int step = 1; step <= 8; ++step) {
    const float t = static_cast<float>(step) / 8;
    send({shell::PointerMoved{x0 + (x1 - x0) * t, y0 + (y1 - y0) * t}});
  }
  EXPECT_EQ(organise_of(view()).dragged_pages, std::vector<std::uint64_t>{0});
  send({shell::PointerButtonEvent{x1, y1, shell::PointerButton::Primary, false, {}}});
  EXPECT_FALSE(organise_of(view()).dragged_pages);
  EXPECT_EQ(selected(), std::vector<std::uint64_t>{2});
  const engine::Document* document = app_.engine().document(view().id);
  ASSERT_TRUE(document->undo_label());
  EXPECT_EQ(*document->undo_label(), "Move page");
}

TEST_F(OrganiseInput, TheThumbnailMenuPicksItsPageAndCopiesAndPastesPages) {
  organise_of(*app_.active_view()).selected_pages = {0, 1};
  right_click(4);  // outside the selection: the page alone
  EXPECT_EQ(selected(), std::vector<std::uint64_t>{4});
  choose("Copy");
  EXPECT_EQ(pages(), 5u);
  organise_of(*app_.active_view()).selected_pages = {0, 1};
  right_click(1);  // inside: the selection stays
  EXPECT_EQ(selected(), (std::vector<std::uint64_t>{0, 1}));
  choose("Paste after");
  EXPECT_EQ(pages(), 6u);
  EXPECT_EQ(*app_.engine().document(view().id)->undo_label(), "Insert pages from five.pdf");
}

// Pages that may not change can still be copied, never cut or pasted into.
TEST_F(OrganiseInput, TheThumbnailMenuOfALockedDocumentOnlyCopies) {
  ASSERT_TRUE(test::open_pdf_bytes(app_, "locked.pdf", std::nullopt, test::locked_pdf(), std::nullopt).ok());
  ASSERT_TRUE(app_.run_command("page.organize").ok());
  settle();
  ASSERT_FALSE(app_.engine().document(view().id)->can_change_pages());
  right_click(0);
  EXPECT_EQ(enabled("Cut"), false);
  EXPECT_EQ(enabled("Paste after"), false);
  EXPECT_EQ(enabled("Copy"), true);
  choose("Copy");
  EXPECT_EQ(pages(), 1u);
  EXPECT_FALSE(app_.engine().document(view().id)->undo_label());
}

TEST_F(OrganiseInput, GridThumbnailsAreTexturesUntilTheTabCloses) {
  // The renderer's threads answer; each answer wakes the window.
  for (int wait = 0; wait < 1000 && organise_of(view()).thumbnails.size() < 5; ++wait) {
    if (!shell_.pump(app_)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(organise_of(view()).thumbnails.size(), 5u);
  EXPECT_EQ(organise_of(view()).thumbnails.pending(), 0u);
  EXPECT_EQ(shell_.texture_count(), 5u + canvas_state(view()).images.pages().size());
  test::close_document_at(app_, 0);
  settle();
  EXPECT_EQ(shell_.texture_count(), 0u);
}

TEST_F(OrganiseInput, TheSelectPagesMenuPicksByNumberAndShape) {
  const struct {
    const char* entry;
    std::vector<std::uint64_t> picked;
  } cases[] = {
      {"Odd pages", {0, 2, 4}},
      {"Even pages", {1, 3}},
      {"Landscape pages", {}},  // the test pages are portrait
      {"Portrait pages", {0, 1, 2, 3, 4}},
      {"None", {}},
      {"All pages", {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    choose("Select pages");
    // Above its button wherever the pointer is, as the bar is at the bottom.
    const a11y::Node* button = test::node_of(app_.tree(), "Button", "Select pages");
    const a11y::Node* last = test::node_of(app_.tree(), "MenuItem", "None");
    ASSERT_TRUE(button && last && button->rect && last->rect);
    EXPECT_LE((*last->rect)[3], (*button->rect)[1]);
    EXPECT_GT((*last->rect)[3], (*button->rect)[1] - 30);
    choose(c.entry);
    EXPECT_EQ(selected(), c.picked) << c.entry;
  }
}

TEST_F(OrganiseInput, ANewThumbnailSizeKeepsThePageUnderThePointerWhereItWas) {
  open(40);
  const auto top_of = [&](std::uint64_t page) -> std::optional<float> {
    for (const PageOnScreen& shown : view().pages_on_screen) {
      if (shown.page == page) return shown.rect[1];
    }
    return std::nullopt;
  };
  // Scrolled down to page 14, so that the view can keep page 21 in place
  // without passing the ends of the content.
  organise_of(*app_.active_view()).scroll_to = organise::GridScrollTo{14, 0};
  settle();
  const auto [px, py] = on_page(21);
  send({shell::PointerMoved{px, py}});
  // Each step keeps page 21 within the one point the scroll view rounds to.
  float last = *top_of(21);
  const auto kept = [&](const char* step) {
    ASSERT_TRUE(top_of(21)) << step;
    EXPECT_NEAR(*top_of(21), last, 1.0f) << step;
    last = *top_of(21);
  };
  choose("Larger pages");
  EXPECT_FLOAT_EQ(organise_of(view()).grid_zoom, 1.25f);
  kept("Larger pages");
  // The cells moved across: the pointer goes onto page 21 again, and two
  // notches of Ctrl + wheel make them 1.1 × 1.1 larger.
  const auto [wx, wy] = on_page(21);
  send({shell::PointerMoved{wx, wy}});
  send({shell::KeyEvent{shell::Key::LeftControl, true, false, kCtrl}, shell::ScrollEvent{0, 2}});
  send({shell::KeyEvent{shell::Key::LeftControl, false, false, {}}});
  EXPECT_NEAR(organise_of(view()).grid_zoom, 1.25f * 1.21f, 1e-4);
  kept("Ctrl + wheel");
  const auto [qx, qy] = on_page(21);
  send({shell::PointerMoved{qx, qy}});
  choose("Reset page size");
  EXPECT_FLOAT_EQ(organise_of(view()).grid_zoom, 1.0f);
  kept("Reset page size");
}

// Five pages, the second turned by 90 degrees so that it can be told
// from the others wherever it goes.
engine::FileBytes five_with_the_second_turned() {
  engine::Engine maker;
  const engine::DocumentId made =
      maker.open("five.pdf", std::nullopt, testkit::pdf(testkit::document("", 5)), std::nullopt).value();
  EXPECT_TRUE(maker.apply(made, engine::RotatePages{{1}, 90}).ok());
  return maker.save_full_bytes(made).value();
}

// The picked pages and the current page after each kind of page edit, and
// after it is undone, as the grid's controls, keys and commands apply it.
class PickedPages : public OrganiseInput {
 protected:
  void SetUp() override { ASSERT_TRUE(testkit::write_file(two_, *testkit::pdf(testkit::document("", 2)))); }
  void open_marked() {
    while (!app_.documents().empty()) test::close_document_at(app_, 0);
    ASSERT_TRUE(test::open_pdf_bytes(app_, "five.pdf", std::nullopt, marked_, std::nullopt).ok());
    ASSERT_TRUE(app_.run_command("page.organize").ok());
    // The last case's click is long past: the next is no double click.
    shell_.advance(1);
    settle();
  }
  const DocView& shown() { return *app_.active_view(); }
  std::vector<std::uint64_t> picked() {
    return {organise_of(shown()).selected_pages.begin(), organise_of(shown()).selected_pages.end()};
  }
  void pick(std::set<std::uint64_t> pages, std::uint64_t current) {
    organise_of(*app_.active_view()).selected_pages = std::move(pages);
    app_.active_view()->canvas.current_page = current;
    settle();
  }
  void run(std::string_view command) {
    ASSERT_TRUE(app_.run_command(command).ok()) << command;
    settle();
  }
  void click_widget(const std::string& role, const std::string& label) {
    const std::optional<a11y::NodeId> widget = enabled_widget(app_, role, label);
    ASSERT_TRUE(widget) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *widget}});
  }
  std::vector<std::uint16_t> rotations() {
    std::vector<std::uint16_t> found;
    for (const auto& page : app_.engine().document(shown().id)->view().pages) found.push_back(page.rotation);
    return found;
  }

  const engine::FileBytes marked_ = five_with_the_second_turned();
  testkit::ScratchDir scratch_;
  const std::filesystem::path two_ = scratch_ / "two.pdf";
};

TEST_F(PickedPages, ThePickedPagesFollowEachPageEditAndAreLetGoWhenItIsUndone) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::uint64_t> picked;
    std::uint64_t current;
    std::vector<std::uint16_t> rotations;
  };
  const Case cases[] = {
      {"the Delete key",
       [this] {
         click(1);
         press(shell::Key::Delete);
       },
       {},
       1,
       {0, 0, 0, 0}},
      {"Move later twice",
       [this] {
         click(1);
         choose("Move later");
         choose("Move later");
       },
       {3},
       3,
       {0, 0, 0, 90, 0}},
      {"Move earlier",
       [this] {
         click(1);
         choose("Move earlier");
       },
       {0},
       0,
       {90, 0, 0, 0, 0}},
      {"a blank page, then its copy",
       [this] {
         click(1);
         choose("Insert a blank page after the selection");
         EXPECT_EQ(picked(), std::vector<std::uint64_t>{2});
         run("page.duplicate");
       },
       {3},
       3,
       {0, 90, 0, 0, 0, 0, 0}},
      {"copies of two pages",
       [this] {
         pick({1, 3}, 3);
         run("page.duplicate");
       },
       {4, 5},
       4,
       {0, 90, 0, 0, 90, 0, 0}},
      {"a file inserted",
       [this] {
         pick({1}, 1);
         choose("Insert pages from a file\u2026");
         app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {two_});
         settle();
       },
       {2, 3},
       2,
       {0, 90, 0, 0, 0, 0, 0}},
      {"pages extracted and deleted",
       [this] {
         pick({1, 3}, 3);
         run("page.extract");
         click_widget("CheckBox", "Delete pages after extracting");
         click_widget("Button", "Extract");
       },
       {},
       2,
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open_marked();
    c.act();
    ASSERT_EQ(shown().id, app_.documents()[0].id) << "the edited document is shown";
    EXPECT_EQ(rotations(), c.rotations);
    EXPECT_EQ(picked(), c.picked);
    EXPECT_EQ(organise_of(shown()).selection_anchor,
              c.picked.empty() ? std::nullopt : std::optional<std::uint64_t>(c.picked.front()));
    EXPECT_EQ(shown().canvas.current_page, c.current);
    // Whatever is picked when the step is undone is let go: other pages
    // may stand there now.
    organise_of(*app_.active_view()).selected_pages = {0};
    run("edit.undo");
    EXPECT_NE(rotations(), c.rotations);
    EXPECT_TRUE(picked().empty());
    EXPECT_FALSE(organise_of(shown()).selection_anchor);
  }
}

TEST_F(PickedPages, ARedoLetsGoOfThePickedPagesAndAnUndoOfTheTitleKeepsThem) {
  open_marked();
  click(1);
  choose("Move later");
  run("edit.undo");
  pick({2}, 2);
  run("edit.redo");
  EXPECT_EQ(rotations(), (std::vector<std::uint16_t>{0, 0, 90, 0, 0}));
  EXPECT_TRUE(picked().empty());

  pick({1, 3}, 3);
  ASSERT_TRUE(app_.ctx().edits().apply(shown().id, engine::SetInfo{"Title", "Pages"}));
  EXPECT_EQ(picked(), (std::vector<std::uint64_t>{1, 3}));
  run("edit.undo");
  EXPECT_EQ(picked(), (std::vector<std::uint64_t>{1, 3})) << "the pages stayed where they were";
}

// "Save pages" waits for a change to the file and then saves it in place.
class OrganiseSave : public test::AppWindowFixture {};

TEST_F(OrganiseSave, SavePagesWaitsForAChangeAndThenWritesTheFile) {
  testkit::ScratchDir folder;
  const std::filesystem::path file = folder / "three.pdf";
  ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 3))));
  test::open_file(app_, file.string());
  settle();
  ASSERT_TRUE(app_.run_command("page.organize").ok());
  settle();
  const auto save_button = [&]() -> const a11y::Node* {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "Button" && node.label == "Save pages") return &node;
    }
    return nullptr;
  };
  ASSERT_TRUE(save_button());
  EXPECT_TRUE(save_button()->disabled) << "no changes to save";
  send({shell::WidgetAction{shell::WidgetActionKind::Click, save_button()->id}});
  EXPECT_FALSE(organise_of(app_.documents()[0]).page_action);

  ASSERT_TRUE(app_.run_command("page.rotate").ok());
  settle();
  ASSERT_TRUE(save_button());
  ASSERT_FALSE(save_button()->disabled);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, save_button()->id}});
  EXPECT_FALSE(app_.engine().document(app_.documents()[0].id)->changed());
  // The current page turned, as the saved file has it.
  const testkit::ProcessResult info = testkit::run_tool({"pdfinfo", "-f", "1", "-l", "3", file.string()});
  ASSERT_TRUE(info.ok()) << info.describe();
  EXPECT_NE(info.out.find("Page    1 rot:   90"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Page    2 rot:   0"), std::string::npos) << info.out;
}

}  // namespace
}  // namespace vl::desktop
