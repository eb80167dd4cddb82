// The Inspector's Pages tab in the application: keys over the list act on
// the picked pages and never empty the document, a thumbnail dragged down
// the list moves its page as one undo step with the picked page and the
// current page going with it, and a document that forbids page changes
// keeps its pages whatever the list is asked.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>

#include "app_window_fixture.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/models/organise_state.hpp"
#include "engine/engine.hpp"
#include "support/open_save.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

base::ByteVec four_pages() { return testkit::text_pdf({"one", "two", "three", "four"}); }

// The same pages under a permissions password that allows no change.
base::ByteVec locked(const base::ByteVec& plain) {
  engine::Engine maker;
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(plain);
  const engine::DocumentId made = maker.open("plain.pdf", std::nullopt, bytes, std::nullopt).value();
  engine::ProtectionSettings settings;
  settings.permissions_password = "owner";
  EXPECT_TRUE(maker.apply(made, engine::ProtectWithPassword{settings}).ok());
  return maker.save_full_bytes(made).value()->to_vec();
}

class PagesPanelTest : public test::AppWindowFixture {
 protected:
  void open(const base::ByteVec& pdf) {
    ASSERT_TRUE(testkit::write_file(document_, pdf));
    test::open_file(app_, document_.string());
    ASSERT_TRUE(app_.active_view());
    app_.ctx().settings().docking.right_panel = RightPanel::Pages;
    settle();
  }
  DocView& view() { return *app_.active_view(); }
  std::size_t page_count() { return app_.engine().document(view().id)->view().pages.size(); }
  std::size_t undo_steps() { return app_.engine().document(view().id)->parsed()->undo.size(); }
  // The centre of the page's thumbnail, a fraction `down` of its height.
  std::array<float, 2> thumbnail(int page, float down = 0.5f) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "CheckBox" && node.label == "Page " + std::to_string(page) && node.rect) {
        const auto& r = *node.rect;
        return {(r[0] + r[2]) / 2, r[1] + (r[3] - r[1]) * down};
      }
    }
    ADD_FAILURE() << "no thumbnail of page " << page;
    return {0, 0};
  }
  void press(shell::Key key, std::array<float, 2> at) {
    send({shell::PointerMoved{at[0], at[1]}, shell::KeyEvent{key, true, false, {}}});
    send({shell::KeyEvent{key, false, false, {}}});
  }
  void pick(std::set<std::uint64_t> pages) {
    organise_of(view()).selected_pages = std::move(pages);
    settle();
  }

  testkit::ScratchDir folder_;
  const fs::path document_ = folder_ / "pages.pdf";
};

TEST_F(PagesPanelTest, KeysOverTheListDeleteOrLetGoOfThePickedPagesButNeverEmptyTheDocument) {
  open(four_pages());
  pick({1, 2});
  EXPECT_TRUE(shows_label(app_, "2 pages selected"));
  const std::array<float, 2> over = thumbnail(1);

  // Away from the list the keys are not the list's.
  press(shell::Key::Delete, {300, 400});
  EXPECT_EQ(page_count(), 4u);

  canvas::go_to_page(view(), 3, 4);
  settle();
  press(shell::Key::Backspace, over);
  EXPECT_EQ(page_count(), 2u);
  EXPECT_EQ(undo_steps(), 1u);
  EXPECT_TRUE(organise_of(view()).selected_pages.empty());
  EXPECT_EQ(view().canvas.current_page, 1u) << "the page shown stays shown";

  pick({0, 1});
  press(shell::Key::Delete, thumbnail(1));
  EXPECT_EQ(page_count(), 2u) << "a document keeps one page";
  press(shell::Key::Escape, thumbnail(1));
  EXPECT_TRUE(organise_of(view()).selected_pages.empty());
  EXPECT_EQ(undo_steps(), 1u);
}

TEST_F(PagesPanelTest, AThumbnailDraggedDownTheListMovesItsPageAsOneUndoStep) {
  open(four_pages());
  // Page 1 let go over the lower half of page 2: it lands after it.
  drag(thumbnail(1), thumbnail(2, 0.8f));
  EXPECT_EQ(undo_steps(), 1u);
  EXPECT_EQ(organise_of(view()).selected_pages, (std::set<std::uint64_t>{1}));
  EXPECT_EQ(view().canvas.current_page, 1u) << "the current page went with it";
  const auto undone = app_.engine().undo(view().id);
  ASSERT_TRUE(undone.ok());
  EXPECT_EQ(undone.value(), "Move page");

  // Let go over its own upper half: nothing moves.
  settle();
  drag(thumbnail(2), thumbnail(2, 0.3f));
  EXPECT_EQ(undo_steps(), 0u);
}

TEST_F(PagesPanelTest, OnceItsThumbnailsAreDrawnTheWindowRests) {
  open(four_pages());
  const organise::GridThumbnails& thumbnails = organise_of(view()).thumbnails;
  for (int wait = 0; wait < 3000 && !(thumbnails.find(0) && thumbnails.pending() == 0); ++wait) {
    if (!shell_.pump(app_)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(thumbnails.find(0)) << "the first thumbnail is drawn";
  settle();
  EXPECT_FALSE(shell_.frame_due());
  EXPECT_EQ(thumbnails.pending(), 0u);
}

TEST_F(PagesPanelTest, ADocumentThatForbidsPageChangesKeepsItsPages) {
  open(locked(four_pages()));
  ASSERT_FALSE(app_.engine().document(view().id)->can_change_pages());
  pick({0});
  press(shell::Key::Delete, thumbnail(1));
  drag(thumbnail(1), thumbnail(3, 0.8f));
  EXPECT_EQ(page_count(), 4u);
  EXPECT_EQ(undo_steps(), 0u);
}

}  // namespace
}  // namespace vl::desktop
