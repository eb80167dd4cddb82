// The signature drag preview in the application: a picture signature
// placed with Fill & Sign and selected gets its pictures (its own and the
// page without it); a move keeps them until the page's new image arrives;
// an undo reads them again; a corner resize keeps the picture's
// proportions; other comments get none.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app_window_fixture.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/models/comment_state.hpp"
#include "engine/engine.hpp"
#include "engine/signature_image.hpp"
#include "imaging/straight_png.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

class SignatureDragApp : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, "form.pdf", std::nullopt, testkit::pdf(testkit::document("")), std::nullopt).ok());
    settle();
    ASSERT_FALSE(view().placements.empty());
  }
  DocView& view() { return *app_.active_view(); }
  const engine::Document& document() { return *app_.engine().document(view().id); }
  SignatureDrag& drag_state() { return canvas_state(view()).signature_drag; }
  // A 60 × 20 picture placed at (100, 700) and then selected with no tool:
  // 96 × 32 points, its centre at (148, 700).
  void place_and_select_signature() {
    const std::vector<std::uint8_t> rgba(60 * 20 * 4, 40);
    auto png = imaging::encode_png_straight(60, 20, rgba);
    ASSERT_TRUE(png.ok()) << png.error();
    auto picture = engine::signature_image::load(png.value());
    ASSERT_TRUE(picture.ok()) << picture.error().message();
    app_.settings().signature = SavedSig{SavedSig::Image{picture.value()}};
    ASSERT_TRUE(app_.run_command("sign.fill.signature").ok());
    click_page(100, 700);
    ASSERT_EQ(document().view().annotations.size(), 1u);
    app_.ctx().tools().current() = QuickTool{};
    click_page(148, 700);
    ASSERT_EQ(comments_of(view()).selection, (comments::CommentRef{0, 0}));
  }
  // Frames until the background of the page without the signature is held.
  bool background_ready() {
    for (int wait = 0; wait < 1000; ++wait) {
      if (drag_state().preview && drag_state().preview->background) return true;
      shell_.request_repaint();
      if (!shell_.pump(app_)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

TEST_F(SignatureDragApp, AMovedSignatureIsPaintedFromItsPicturesUntilThePageIsDrawnAgain) {
  place_and_select_signature();
  ASSERT_TRUE(background_ready());
  const SignatureDrag& state = drag_state();
  EXPECT_EQ(state.key, (SignatureDragKey{document().revision(), 0, 0}));
  EXPECT_FLOAT_EQ(*state.aspect, 3);
  EXPECT_EQ(state.preview->shown, state.preview->requested);
  EXPECT_FALSE(state.preview->moved);

  const auto from = on_page(148, 700), to = on_page(248, 600);
  send({shell::PointerMoved{from[0], from[1]}});
  send({shell::PointerButtonEvent{from[0], from[1], shell::PointerButton::Primary, true, {}}});
  send({shell::PointerMoved{from[0] + 50, from[1] + 50}});
  send({shell::PointerMoved{to[0], to[1]}});
  ASSERT_TRUE(comments_of(view()).drag);
  EXPECT_TRUE(std::holds_alternative<comments::MoveDrag>(*comments_of(view()).drag));
  ASSERT_TRUE(state.preview);
  send({shell::PointerButtonEvent{to[0], to[1], shell::PointerButton::Primary, false, {}}});

  const render::inspect::Rect& moved = document().view().annotations[0].rect;
  EXPECT_NEAR(moved.x0, 200, 2);
  EXPECT_NEAR(moved.y0, 584, 2);
  EXPECT_EQ(document().undo_label(), "Move comment");
  // Kept through the edit, with the new revision.
  ASSERT_TRUE(state.preview);
  EXPECT_EQ(state.key, (SignatureDragKey{document().revision(), 0, 0}));
  ASSERT_TRUE(test::pump_until_drawn(shell_, app_));
  ASSERT_TRUE(state.preview);
  EXPECT_FALSE(state.preview->moved);

  // An undo is a new revision: the pictures are read again for the
  // comment, still selected, at its old place.
  const std::uint64_t before_undo = document().revision();
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  ASSERT_NE(document().revision(), before_undo);
  ASSERT_EQ(comments_of(view()).selection, (comments::CommentRef{0, 0}));
  ASSERT_TRUE(background_ready());
  EXPECT_EQ(state.key, (SignatureDragKey{document().revision(), 0, 0}));
  EXPECT_FALSE(state.preview->moved);
}

TEST_F(SignatureDragApp, EachZoomWithAnotherScaleKeyAsksForAnotherBackground) {
  place_and_select_signature();
  ASSERT_TRUE(background_ready());
  const std::uint64_t first = *drag_state().preview->requested;
  for (const char* percent : {"40", "60"}) {
    SCOPED_TRACE(percent);
    const std::optional<std::uint64_t> before = drag_state().preview->requested;
    ASSERT_TRUE(canvas::set_zoom_percent(view(), percent).ok());
    settle();
    ASSERT_TRUE(drag_state().preview);
    EXPECT_NE(drag_state().preview->requested, before);
    for (int wait = 0; wait < 1000 && drag_state().preview->shown != drag_state().preview->requested; ++wait) {
      shell_.request_repaint();
      if (!shell_.pump(app_)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(drag_state().preview->shown, drag_state().preview->requested);
  }
  EXPECT_NE(drag_state().preview->requested, first);
}

TEST_F(SignatureDragApp, ACornerResizeKeepsThePicturesProportions) {
  place_and_select_signature();
  ASSERT_TRUE(background_ready());
  // The bottom-right handle of the 96 × 32 box at (100, 684)..(196, 716).
  const auto corner = on_page(196, 684);
  send({shell::PointerMoved{corner[0], corner[1]}});
  send({shell::PointerButtonEvent{corner[0], corner[1], shell::PointerButton::Primary, true, {}}});
  send({shell::PointerMoved{corner[0] + 30, corner[1] + 2}});
  send({shell::PointerMoved{corner[0] + 60, corner[1] + 4}});
  ASSERT_TRUE(comments_of(view()).drag);
  const auto* resize = std::get_if<comments::ResizeDrag>(&*comments_of(view()).drag);
  ASSERT_NE(resize, nullptr);
  EXPECT_EQ(resize->aspect, 3);
  send({shell::PointerButtonEvent{corner[0] + 60, corner[1] + 4, shell::PointerButton::Primary, false, {}}});
  const render::inspect::Rect& r = document().view().annotations[0].rect;
  EXPECT_EQ(document().undo_label(), "Resize comment");
  EXPECT_GT(r.x1 - r.x0, 100);
  EXPECT_NEAR((r.x1 - r.x0) / (r.y1 - r.y0), 3, 0.05);
}

TEST_F(SignatureDragApp, CommentsWithoutAPlacedPictureGetNoPreview) {
  ASSERT_TRUE(app_.run_command("sign.fill.check").ok());
  click_page(300, 700);
  ASSERT_EQ(document().view().annotations.size(), 1u);
  ASSERT_EQ(document().view().annotations[0].subtype, "Stamp");
  app_.ctx().tools().current() = QuickTool{};
  click_page(300, 700);
  ASSERT_EQ(comments_of(view()).selection, (comments::CommentRef{0, 0}));
  settle();
  EXPECT_EQ(drag_state().key, (SignatureDragKey{document().revision(), 0, 0}));
  EXPECT_FALSE(drag_state().preview);
  EXPECT_FALSE(drag_state().aspect);
  // Deselected, the state is empty.
  click_page(400, 300);
  EXPECT_FALSE(drag_state().key);
}

}  // namespace
}  // namespace vl::desktop
