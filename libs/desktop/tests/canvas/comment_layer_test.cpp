// The comment layer's pure logic on a page 200 × 100 points drawn at twice
// its size from (10, 20): which comment the pointer hits, the resize
// handles and their reach, resizing, the rectangle shown while moving or
// resizing, and the pointer rules of selecting, moving, resizing, drawing
// and the keys.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/canvas/comment_input.hpp"
#include "desktop/canvas/comment_layer.hpp"
#include "desktop/comment_styles.hpp"

namespace vl::desktop::comments {
namespace {

namespace inspect = render::inspect;

// The page box stays 200 by 100 whatever the rotation; only width and height, the size as shown,
// change places on a quarter turn. For 90, 90 % 180 is not 0, so the page is 100 wide and 200
// high; for 180 it is 200 by 100 again.
inspect::PageGeometry page_geometry(std::uint16_t rotation = 0) {
  inspect::PageGeometry geometry;
  geometry.page_box = {0, 0, 200, 100};
  geometry.rotation = rotation;
  geometry.width = rotation % 180 == 0 ? 200 : 100;
  geometry.height = rotation % 180 == 0 ? 100 : 200;
  return geometry;
}

// Sets just the fields that hit testing and addressing need and leaves the rest at their defaults,
// so a test that needs a reply, a lock, an intent or quads sets it afterwards. The index is the
// comment's own number on its page, not its position in the test's vector.
AnnotationInfo comment(std::string subtype, render::Rect rect, std::size_t index, std::size_t page = 0) {
  AnnotationInfo info;
  info.subtype = std::move(subtype);
  info.rect = rect;
  info.index = index;
  info.page = page;
  return info;
}

// Owns what a context refers to. The context holds a pointer to this object's geometry, so the
// Page must outlive it, and a test that changes a field calls context() again to have the change
// seen.
struct Page {
  inspect::PageGeometry geometry = page_geometry();
  std::vector<AnnotationInfo> comments;
  QuickTool tool;
  bool can_comment = true;
  PageContext context() const {
    // The page rectangle is 400 by 200 pixels for 200 by 100 points, which gives the 2 pixels a
    // point that the expected numbers in these tests rest on. The last 0 is the view's own
    // rotation.
    return PageContext{tool,      0,        canvas::PagePlacement{{10, 20, 410, 220}, {200, 100}, 0},
                       &geometry, comments, can_comment};
  }
};

// Screen points are single precision.
void expect_near(const annot::Rect& a, const annot::Rect& b) {
  EXPECT_NEAR(a.x0, b.x0, 1e-3);
  EXPECT_NEAR(a.y0, b.y0, 1e-3);
  EXPECT_NEAR(a.x1, b.x1, 1e-3);
  EXPECT_NEAR(a.y1, b.y1, 1e-3);
}

void expect_near(const std::vector<annot::Point>& a, const std::vector<annot::Point>& b) {
  // A failed ASSERT returns from this helper only, which keeps the loop from reading past the
  // shorter list; the calling test goes on.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << i;
  }
}

// PDF (x, y) on this page's screen: (10 + 2x, 20 + 2 (100 - y)).
ScreenPoint at(double x, double y) { return {static_cast<float>(10 + 2 * x), static_cast<float>(20 + 2 * (100 - y))}; }

// Each point is chosen so that one rule alone decides it: the overlap of square and circle spans
// 40 to 60 both ways, while the pop-up, the reply and the highlight are probed where no other
// comment could answer for them.
TEST(CommentLayer, TheLaterCommentUnderThePointerWins) {
  Page page;
  page.comments = {comment("Square", {20, 20, 60, 60}, 0), comment("Circle", {40, 40, 80, 80}, 1),
                   comment("Popup", {0, 0, 200, 100}, 2), comment("Text", {100, 0, 120, 20}, 3),
                   comment("Square", {20, 20, 60, 60}, 0, 1)};
  // An ordinary note apart from in_reply_to, so that field alone keeps it from being hit at (160,
  // 60).
  AnnotationInfo reply = comment("Text", {150, 50, 170, 70}, 4);
  reply.in_reply_to = "parent";
  page.comments.push_back(reply);
  AnnotationInfo highlight = comment("Highlight", {0, 80, 200, 100}, 5);
  // The quad runs top-left, top-right, bottom-left, bottom-right and covers x 10 to 30 and y 90 to
  // 95, a small part of the rectangle. A test against the rectangle alone would wrongly hit at
  // (150, 92).
  highlight.quad_points = {{10, 95, 30, 95, 10, 90, 30, 90}};
  page.comments.push_back(highlight);
  const PageContext context = page.context();
  EXPECT_EQ(page_comments(context).size(), 4u);  // no pop-up, reply or other page
  struct Case {
    const char* what;
    ScreenPoint point;
    std::optional<std::size_t> expected;
  };
  // The edge is at screen x 10 + 2 * 20 = 50, so 47 still hits and 46 does not. The reach is
  // measured in pixels; here 3 pixels are 1.5 points.
  const ScreenPoint square_left = at(20, 30);  // its left edge
  const Case cases[] = {
      {"inside the first only", at(30, 30), 0},
      {"where both overlap: the later", at(50, 50), 1},
      {"3 pixels outside still hits", {square_left[0] - 3, square_left[1]}, 0},
      {"4 pixels outside does not", {square_left[0] - 4, square_left[1]}, std::nullopt},
      {"a pop-up never", at(150, 10), std::nullopt},
      {"a reply never", at(160, 60), std::nullopt},
      {"a note", at(110, 10), 3},
      {"a highlight by its quad", at(20, 92), 5},
      {"not elsewhere in its rectangle", at(150, 92), std::nullopt},
  };
  for (const Case& c : cases) {
    const AnnotationInfo* hit = comment_at_point(context, c.point);
    // Compares the comment's index, since the highlight with index 5 stands at position 6 of the
    // vector. No hit is a null pointer and becomes an empty optional.
    EXPECT_EQ(hit ? std::optional(hit->index) : std::nullopt, c.expected) << c.what;
  }
}

// The first part checks that the two mappings undo each other at every quarter turn; it would not
// notice both turning the wrong way. The second part fixes the direction with known numbers.
TEST(CommentLayer, ScreenAndPdfPointsMapBothWays) {
  for (const std::uint16_t rotation : {0, 90, 180, 270}) {
    Page page;
    page.geometry = page_geometry(rotation);
    PageContext context = page.context();
    // The placement's size has to follow the rotated geometry, 100 by 200 for a quarter turn. The
    // pixel rectangle stays 400 by 200, so the scale then differs across and down, and a mix-up of
    // the two axes would show.
    context.placement.size = {page.geometry.width, page.geometry.height};
    const annot::Point p{37, 61};
    const annot::Point back = screen_to_pdf(context, pdf_to_screen(context, p));
    EXPECT_NEAR(back.x, p.x, 1e-3) << rotation;
    EXPECT_NEAR(back.y, p.y, 1e-3) << rotation;
  }
  Page page;
  const annot::Rect r =
      screen_rect_to_pdf(page.context(), {at(30, 10)[0], at(30, 10)[1], at(10, 40)[0], at(10, 40)[1]});
  // The corners go in as (70, 200) and (30, 140), right before left and bottom before top; the
  // result still has its smaller coordinates first.
  expect_near(r, {10, 10, 30, 40});
}

TEST(CommentLayer, HandlesOfTheSelectedResizableComment) {
  Page page;
  page.comments = {comment("Square", {20, 20, 60, 60}, 0), comment("Line", {100, 20, 140, 60}, 1)};
  AnnotationInfo callout = comment("FreeText", {150, 20, 190, 60}, 2);
  // The intent is what tells a callout from a plain text box, which has the same subtype.
  callout.intent = "FreeTextCallout";
  page.comments.push_back(callout);
  const Rect card = card_screen_rect(page.context(), page.comments[0]);
  // PDF y grows upwards and screen y downwards, so the top edge 60 becomes 20 + 2 * 40 = 100 and
  // the bottom edge 20 becomes 180. The sides 20 and 60 become 50 and 130.
  EXPECT_EQ(card, (Rect{50, 100, 130, 180}));
  // Clockwise from the top-left corner, in the same order as kHandles, because the loop pairs the
  // two by position.
  const ScreenPoint expected[8] = {{50, 100},  {90, 100}, {130, 100}, {130, 140},
                                   {130, 180}, {90, 180}, {50, 180},  {50, 140}};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(handle_position(card, kHandles[i]), expected[i]) << i;

  // A CommentRef is the page first and then the comment's index on it.
  const std::optional<CommentRef> square = CommentRef{0, 0};
  // A handle is a pair of signs, -1 for left or top, 1 for right or bottom and 0 for the middle,
  // so {1, 1} is the bottom-right corner at (130, 180). Its reach of 7 pixels includes the 7
  // itself.
  EXPECT_EQ(handle_at(page.context(), square, {130 + 7, 180}), (Handle{1, 1}));
  EXPECT_EQ(handle_at(page.context(), square, {130 + 7.1f, 180}), std::nullopt);
  EXPECT_EQ(handle_at(page.context(), square, {92, 103}), (Handle{0, -1}));
  EXPECT_EQ(handle_at(page.context(), std::nullopt, {50, 100}), std::nullopt);
  // A line or a callout has no handles; nor has anything where comments
  // may not change, or a selection on another page.
  const Rect line = card_screen_rect(page.context(), page.comments[1]);
  EXPECT_EQ(handle_at(page.context(), CommentRef{0, 1}, {line[0], line[1]}), std::nullopt);
  const Rect box = card_screen_rect(page.context(), page.comments[2]);
  EXPECT_EQ(handle_at(page.context(), CommentRef{0, 2}, {box[0], box[1]}), std::nullopt);
  // The point lies right on the square's top-left handle, so only the page of the selection can
  // make this miss; the same holds for the permission below.
  EXPECT_EQ(handle_at(page.context(), CommentRef{1, 0}, {50, 100}), std::nullopt);
  page.can_comment = false;
  EXPECT_EQ(handle_at(page.context(), square, {50, 100}), std::nullopt);
}

// The start is 100 by 50 pixels. The sides the handle names move with the pointer while the
// opposite ones stay, and a side dragged past its opposite turns the rectangle over: 200 - 130 =
// 70 becomes the new left edge.
TEST(CommentLayer, ResizingFollowsTheHandle) {
  const Rect r{100, 100, 200, 150};
  struct Case {
    const char* what;
    Handle handle;
    // The whole movement since the press, in screen pixels. An edge handle uses one of the two,
    // which is why the 99 down on the right edge changes nothing.
    float dx, dy;
    // Width over height, applied at corners only. With 2, a drag of 100 to the right gives a width
    // of 200 and so a height of 100; a drag of 50 down gives the height 100 and so the width 200.
    // At the smallest size it holds too: 8 by 4, with the opposite corner still at (200, 150).
    std::optional<float> aspect;
    Rect expected;
  };
  const Case cases[] = {
      {"right edge out", {1, 0}, 30, 99, std::nullopt, {100, 100, 230, 150}},
      {"top edge up", {0, -1}, 50, -20, std::nullopt, {100, 80, 200, 150}},
      {"right edge past the left turns over", {1, 0}, -130, 0, std::nullopt, {70, 100, 100, 150}},
      {"bottom-left corner", {-1, 1}, -10, 10, std::nullopt, {90, 100, 200, 160}},
      {"a corner keeps the ratio", {1, 1}, 100, 0, 2.0f, {100, 100, 300, 200}},
      {"the taller way wins", {1, 1}, 0, 50, 2.0f, {100, 100, 300, 200}},
      {"never below 4 pixels", {-1, -1}, 500, 500, 2.0f, {192, 146, 200, 150}},
      {"an edge ignores the ratio", {1, 0}, 10, 0, 2.0f, {100, 100, 210, 150}},
  };
  for (const Case& c : cases) EXPECT_EQ(resize_rect(r, c.handle, c.dx, c.dy, c.aspect), c.expected) << c.what;
}

TEST(CommentLayer, TheLiveRectangleFollowsTheDrag) {
  Page page;
  page.comments = {comment("Square", {20, 20, 60, 60}, 0)};
  const PageContext context = page.context();
  const AnnotationInfo& square = page.comments[0];
  const Rect card{50, 100, 130, 180};
  // Without a drag the pointer's place does not matter and the comment shows where it is.
  EXPECT_EQ(live_rect(context, square, std::nullopt, ScreenPoint{0, 0}), card);
  const std::optional<Drag> move = MoveDrag{{0, 0}, {60, 110}};
  // The pointer went from (60, 110) to (70, 100), so the card moves 10 right and 10 up. The offset
  // counts from the press, not from the card's corner.
  EXPECT_EQ(live_rect(context, square, move, ScreenPoint{70, 100}), (Rect{60, 90, 140, 170}));
  // When the pointer is unknown in a frame the card falls back to its resting place.
  EXPECT_EQ(live_rect(context, square, move, std::nullopt), card);
  const std::optional<Drag> resize = ResizeDrag{{0, 0}, 1, 0, {130, 140}, std::nullopt};
  // The right handle follows the 20 pixels across, and the 140 pixels upwards are ignored.
  EXPECT_EQ(live_rect(context, square, resize, ScreenPoint{150, 0}), (Rect{50, 100, 150, 180}));
}

// One frame of the page's pointer.
struct Frame {
  std::optional<ScreenPoint> pointer;
  // Where the button went down. It stays the same through the frames of a drag while pointer moves
  // on.
  std::optional<ScreenPoint> press;
  bool held = false, started = false, stopped = false, clicked = false, double_clicked = false, escape = false;
};

// A frame without a press gets the default point as its origin, so that origin means something
// only in frames that are part of a press. A secondary click has no field here; the test that
// needs one sets it on the result.
PointerInput input(const Frame& f) {
  return {.pointer = f.pointer,
          .press_origin = f.press.value_or(ScreenPoint{}),
          .held = f.held,
          .drag_started = f.started,
          .drag_stopped = f.stopped,
          .clicked = f.clicked,
          .double_clicked = f.double_clicked,
          .escape = f.escape};
}

PointerInput input(std::optional<ScreenPoint> pointer, std::optional<ScreenPoint> press = std::nullopt,
                   bool held = false, bool started = false, bool stopped = false, bool clicked = false,
                   bool double_clicked = false) {
  // Escape cannot be set through this overload; a frame with Escape is built as a Frame with named
  // fields.
  return input(Frame{pointer, press, held, started, stopped, clicked, double_clicked, false});
}

// One frame of the page's pointer; the edit it makes, if any, goes to pending.
PageOutcome interact(CommentState& state, const PageContext& context, const PointerInput& in,
                     std::optional<engine::Edit>& pending) {
  PageOutcome out = page_interaction(state, context, in);
  // A frame without an edit leaves pending as it was, so an edit from an earlier frame survives
  // the release. A test must therefore reset pending before it checks that nothing was made.
  if (out.edit) pending = out.edit;
  return out;
}

// The keys of one frame; the deletion they make, if any, goes to pending.
bool press_keys(CommentState& state, QuickTool& tool, const KeyInput& keys, std::optional<engine::Edit>& pending) {
  KeyOutcome out = handle_keys(state, tool, keys);
  if (out.edit) pending = out.edit;
  // True when the keys were used up, which is separate from whether they made an edit: Escape is
  // used without one.
  return out.used;
}

// Press at from, drag to to in steps, release; the frames' outcomes.
std::vector<PageOutcome> drag(CommentState& state, const PageContext& context, ScreenPoint from, ScreenPoint to,
                              std::optional<engine::Edit>& pending, int steps = 4) {
  std::vector<PageOutcome> out;
  // Starts at 1, so the first frame already lies a quarter of the way along and is the one that
  // reports the start; the handler has to take the grabbed spot from the press origin. The fourth
  // step reaches the end point itself.
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    const ScreenPoint p{from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t};
    out.push_back(interact(state, context, input(p, from, true, i == 1), pending));
  }
  // The release comes as a fifth frame at the end point, with the button up and no click reported,
  // so a drag is never mistaken for a click.
  out.push_back(interact(state, context, input(to, from, false, false, true), pending));
  return out;
}

// Edits are only recorded here and not applied, so the square stays at 20 to 60 throughout and
// each step starts from the same place.
TEST(CommentInput, MovingAndResizingMakeOneEditAtTheEnd) {
  Page page;
  page.comments = {comment("Square", {20, 20, 60, 60}, 0), comment("Highlight", {100, 20, 140, 60}, 1)};
  const PageContext context = page.context();
  CommentState state;
  std::optional<engine::Edit> pending;
  drag(state, context, at(30, 30), at(40, 25), pending);
  // Nothing was selected before the press; starting the drag on the square selects it as well as
  // moving it.
  EXPECT_EQ(state.selection, (CommentRef{0, 0}));
  EXPECT_TRUE(state.reveal_in_panel);
  EXPECT_FALSE(state.drag);
  ASSERT_TRUE(pending);
  const auto& moved = std::get<engine::MoveComment>(pending->value());
  EXPECT_EQ(moved.comment, (engine::CommentAddress{0, 0}));
  // From (70, 160) to (90, 170) on the screen is 20 pixels right and 10 down, which is 10 points
  // right and, as PDF y grows upwards, 5 points down.
  EXPECT_NEAR(moved.dx, 10, 1e-3);
  EXPECT_NEAR(moved.dy, -5, 1e-3);

  // Less than 2 pixels makes nothing.
  pending.reset();
  drag(state, context, at(30, 30), {at(30, 30)[0] + 1.9f, at(30, 30)[1]}, pending);
  EXPECT_FALSE(pending);

  // The selected square's right handle.
  drag(state, context, {130, 140}, {150, 140}, pending);
  ASSERT_TRUE(pending);
  const auto& resized = std::get<engine::ResizeComment>(pending->value());
  EXPECT_EQ(resized.comment, (engine::CommentAddress{0, 0}));
  // 20 pixels to the right are 10 points, so the right side goes from 60 to 70 and the other three
  // stay.
  expect_near(resized.rect, {20, 20, 70, 60});
  // Resized below 4 pixels: no edit.
  pending.reset();
  // The card's left edge is at 50, so letting go at 53 leaves a width of 3 pixels.
  drag(state, context, {130, 140}, {53, 140}, pending);
  EXPECT_FALSE(pending);

  // A highlight is left to the text selection: no move.
  const ScreenPoint on_highlight = at(120, 40);
  // A pointer that is not owned is free for the text under the highlight, while the square claims
  // it before any button is pressed.
  EXPECT_FALSE(owns_pointer(state, context, input(on_highlight)));
  EXPECT_TRUE(owns_pointer(state, context, input(at(30, 30))));
  drag(state, context, on_highlight, at(130, 30), pending);
  EXPECT_FALSE(pending);
  // A click selects it, and a click on nothing lets go.
  EXPECT_TRUE(interact(state, context, input(on_highlight, on_highlight, false, false, false, true), pending).consumed);
  // A click is enough to select a highlight although a drag on it does nothing here.
  EXPECT_EQ(state.selection, (CommentRef{0, 1}));
  interact(state, context, input(at(180, 90), at(180, 90), false, false, false, true), pending);
  EXPECT_FALSE(state.selection);

  // Where comments may not change, a drag selects without moving.
  page.can_comment = false;
  // Needs a fresh context, since the one built at the top was made while changes were still
  // allowed.
  drag(state, page.context(), at(30, 30), at(60, 30), pending);
  EXPECT_EQ(state.selection, (CommentRef{0, 0}));
  EXPECT_FALSE(pending);
}

// Follows the cancelled flag through its life: Escape during a drag sets it, the release is
// swallowed while it is set, and the key handler clears it once the buttons are up. Clearing it
// before the release would let that release act as the end of a drag.
TEST(CommentInput, EscapeCancelsADragAndTheReleaseDoesNothing) {
  Page page;
  page.comments = {comment("Square", {20, 20, 60, 60}, 0)};
  const PageContext context = page.context();
  CommentState state;
  std::optional<engine::Edit> pending;
  // The first frame of a drag, 4 pixels along with the button down; it selects the square and
  // stores the drag.
  interact(state, context, input(at(32, 30), at(30, 30), true, true), pending);
  ASSERT_TRUE(state.drag);
  interact(state, context, input({.pointer = at(50, 30), .press = at(30, 30), .held = true, .escape = true}), pending);
  EXPECT_FALSE(state.drag);
  EXPECT_TRUE(state.escape_cancelled);
  // The release that follows is swallowed; the keys let go once no button is down.
  EXPECT_TRUE(interact(state, context, input(at(50, 30), at(30, 30), false, false, true), pending).consumed);
  EXPECT_FALSE(pending);
  QuickTool tool;
  // No key was pressed, so nothing is used, yet the call still has to be made for the flag to be
  // cleared.
  EXPECT_FALSE(press_keys(state, tool, {.buttons_down = false}, pending));
  EXPECT_FALSE(state.escape_cancelled);

  // Escape with a selection clears it; with none it puts a comment tool away.
  tool = QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Square)};
  // The selection made when the drag began is still there, so the first Escape takes that and
  // leaves the tool; the second finds no selection and resets the tool.
  EXPECT_TRUE(press_keys(state, tool, {.escape = true}, pending));
  EXPECT_FALSE(state.selection);
  EXPECT_EQ(tool.tag, QuickToolTag::Comment);
  EXPECT_TRUE(press_keys(state, tool, {.escape = true}, pending));
  EXPECT_EQ(tool, QuickTool{});
  // Delete removes the selected comment, not while typing or where not allowed.
  state.selection = CommentRef{0, 0};
  // While typing, Delete belongs to the text being edited, even where deleting is allowed.
  EXPECT_FALSE(press_keys(state, tool, {.typing = true, .delete_pressed = true, .can_delete = true}, pending));
  EXPECT_FALSE(press_keys(state, tool, {.delete_pressed = true, .can_delete = false}, pending));
  EXPECT_FALSE(pending);
  EXPECT_TRUE(press_keys(state, tool, {.delete_pressed = true, .can_delete = true}, pending));
  EXPECT_EQ(pending, engine::Edit(engine::DeleteComment{{0, 0}}));
  // The selection goes together with the deletion, so it does not keep naming a comment that is to
  // be removed.
  EXPECT_FALSE(state.selection);
}

// A finished drawing is left in state.placed, which each part resets first so that an older result
// cannot pass for the new one.
TEST(CommentInput, DrawingToolsCollectTheirPoints) {
  Page page;
  page.tool = QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Ink)};
  CommentState state;
  std::optional<engine::Edit> pending;
  // Ink: steps under 1.5 pixels are dropped; the pointer past the page's
  // edge runs along it.
  interact(state, page.context(), input(at(10, 10), at(10, 10), true, true), pending);
  // One pixel from the last point kept, so it adds nothing. The next step is 20 pixels away and
  // does.
  interact(state, page.context(), input(ScreenPoint{at(10, 10)[0] + 1, at(10, 10)[1]}, at(10, 10), true), pending);
  interact(state, page.context(), input(at(20, 10), at(10, 10), true), pending);
  // Screen y 500 is far below the page's bottom edge at 220 and is held to that edge, PDF y 0,
  // while x stays 20.
  interact(state, page.context(), input(ScreenPoint{at(20, 10)[0], 500}, at(10, 10), true), pending);
  ASSERT_TRUE(state.drag);
  expect_near(std::get<DrawDrag>(*state.drag).points, {{10, 10}, {20, 10}, {20, 0}});
  // Released on the last point collected, so the stroke does not gain a fourth one.
  interact(state, page.context(), input(at(20, 0), at(10, 10), false, false, true), pending);
  ASSERT_TRUE(state.placed);
  const auto& ink = std::get<annot::AnnotKind::Pencil>(state.placed->kind.value());
  ASSERT_EQ(ink.strokes.size(), 1u);
  expect_near(ink.strokes[0], {{10, 10}, {20, 10}, {20, 0}});

  // An arrow keeps only its ends, its head where the drag ended.
  state.placed.reset();
  // The payload names the comment tool and the tag says that it is one, so changing the payload
  // alone switches the tool.
  page.tool.payload = static_cast<std::uint64_t>(CommentTool::Arrow);
  drag(state, page.context(), at(10, 10), at(50, 30), pending);
  ASSERT_TRUE(state.placed);
  const auto& arrow = std::get<annot::AnnotKind::Line>(state.placed->kind.value());
  EXPECT_EQ(arrow.start, annot::LineEnding::None);
  EXPECT_EQ(arrow.end, annot::LineEnding::OpenArrow);
  // The three steps in between are left out although the drag passed through them.
  expect_near({arrow.from, arrow.to}, {{10, 10}, {50, 30}});
  // A polygon left unfinished is not continued by a rectangle.
  state.placed.reset();
  // Two vertices left by another tool. If the new drag continued them, the rectangle would begin
  // at (1, 1) and not at (10, 10).
  state.drag = DrawDrag{0, CommentTool::Polygon, {{1, 1}, {5, 1}}};
  page.tool.payload = static_cast<std::uint64_t>(CommentTool::Square);
  drag(state, page.context(), at(10, 10), at(50, 30), pending);
  ASSERT_TRUE(state.placed);
  EXPECT_EQ(state.placed->tool, CommentTool::Square);
  expect_near(std::get<annot::AnnotKind::Rectangle>(state.placed->kind.value()).rect, {10, 10, 50, 30});
  // Too short a line places nothing.
  state.placed.reset();
  page.tool.payload = static_cast<std::uint64_t>(CommentTool::Line);
  // 1.9 points are 3.8 pixels on this page.
  drag(state, page.context(), at(10, 10), at(11.9, 10), pending);
  EXPECT_FALSE(state.placed);
  // Where comments may not change, the pointer is left alone.
  page.can_comment = false;
  // The very first frame is already left unconsumed.
  EXPECT_FALSE(drag(state, page.context(), at(10, 10), at(50, 30), pending).front().consumed);
  EXPECT_FALSE(state.placed);
}

TEST(CommentInput, PolygonsCloseNearTheFirstVertexPolylinesOnADoubleClick) {
  Page page;
  page.tool = QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Polygon)};
  CommentState state;
  std::optional<engine::Edit> pending;
  // A click is one frame with the pointer on its press origin and the button up. A double click
  // reports both flags in the same frame, so the handler sees a click there too.
  const auto click = [&](ScreenPoint p, bool twice = false) {
    interact(state, page.context(), input(p, p, false, false, false, true, twice), pending);
  };
  click(at(10, 10));
  click(at(50, 10));
  click(at(30, 40));
  ASSERT_FALSE(state.placed);
  // The closing click adds no vertex of its own; otherwise (12, 8) would appear as a fourth one in
  // the list below.
  click({at(10, 10)[0] + 4, at(10, 10)[1] + 4});  // 5.7 pixels from the first
  ASSERT_TRUE(state.placed);
  const auto& polygon = std::get<annot::AnnotKind::Polygon>(state.placed->kind.value());
  EXPECT_FALSE(polygon.cloud);
  expect_near(polygon.vertices, {{10, 10}, {50, 10}, {30, 40}});
  // The collected vertices are dropped with the placement, so the next click starts a new shape.
  EXPECT_FALSE(state.drag);

  // The same clicks with the polyline add a vertex; a double click ends it
  // without a second copy of the last one.
  state.placed.reset();
  page.tool.payload = static_cast<std::uint64_t>(CommentTool::Polyline);
  click(at(10, 10));
  click(at(50, 10));
  click(at(30, 40));
  click({at(10, 10)[0] + 4, at(10, 10)[1] + 4});
  EXPECT_FALSE(state.placed);
  click({at(10, 10)[0] + 4, at(10, 10)[1] + 4}, true);
  ASSERT_TRUE(state.placed);
  const auto& line = std::get<annot::AnnotKind::PolyLine>(state.placed->kind.value());
  // Three clicks and the one near the start, at (12, 8), make four; the double click falls on that
  // last vertex and adds none.
  EXPECT_EQ(line.vertices.size(), 4u);
}

// The square and the locked ink share the rectangle of the first ink, so only the subtype and the
// lock can keep them out, and the ink at 100 is out of reach.
TEST(CommentInput, TheEraserTakesTheUnlockedDrawingsItComesNear) {
  Page page;
  page.comments = {comment("Ink", {10, 10, 30, 30}, 0), comment("Ink", {100, 10, 130, 30}, 1),
                   comment("Square", {10, 10, 30, 30}, 2), comment("Ink", {35, 10, 60, 30}, 3)};
  page.comments[1].locked = false;
  AnnotationInfo locked = comment("Ink", {10, 10, 30, 30}, 4);
  locked.locked = true;
  page.comments.push_back(locked);
  // 2 pixels a point: the reach is 3 points.
  const std::vector<annot::Point> path{{20, 20}, {32, 20}};
  const std::optional<engine::Edit> edit = erase_edit(page.context(), path);
  ASSERT_TRUE(edit);
  const auto& batch = std::get<engine::Batch>(edit->value());
  EXPECT_EQ(batch.label, "Erase");
  ASSERT_EQ(batch.edits.size(), 2u);
  EXPECT_EQ(batch.edits[0], engine::Edit(engine::Erase{path, {0, 3}, 3}));  // the later one first
  EXPECT_EQ(batch.edits[1], engine::Edit(engine::Erase{path, {0, 0}, 3}));
  // Far from every drawing there is no edit at all, rather than an empty batch.
  EXPECT_FALSE(erase_edit(page.context(), std::vector<annot::Point>{{180, 80}}));
}

TEST(CommentInput, SecondaryAndDoubleClicksSelectWhatIsUnderThePointer) {
  Page page;
  page.comments = {comment("Square", {20, 20, 60, 60}, 0)};
  CommentState state;
  std::optional<engine::Edit> pending;
  // Carries no press origin, so the comment must be looked up under the pointer itself.
  PointerInput secondary = input(at(30, 30));
  secondary.secondary_clicked = true;
  interact(state, page.context(), secondary, pending);
  EXPECT_EQ(state.selection, (CommentRef{0, 0}));
  ASSERT_TRUE(state.context_anchor);
  // The anchor is the page and the clicked point in PDF coordinates, not in pixels.
  EXPECT_EQ(state.context_anchor->first, 0u);
  EXPECT_NEAR(state.context_anchor->second.x, 30, 1e-3);
  EXPECT_FALSE(state.reveal_in_panel);
  // On an empty spot it lets go.
  secondary.pointer = at(150, 80);
  interact(state, page.context(), secondary, pending);
  EXPECT_FALSE(state.selection);
  // A double click selects without asking the panel to show it, and opens
  // the composer on the comment's text at its top-right corner.
  page.comments[0].contents = "old text";
  interact(state, page.context(), input(at(30, 30), at(30, 30), false, false, false, true, true), pending);
  EXPECT_EQ(state.selection, (CommentRef{0, 0}));
  EXPECT_FALSE(state.reveal_in_panel);
  EXPECT_FALSE(pending);
  // The anchor is the right and top side of the square in PDF points, independent of where in the
  // square the click fell.
  EXPECT_EQ(state.composer,
            (Composer{.kind = ComposerKind::Edit, .page = 0, .anchor = {60, 60}, .text = "old text", .index = 0}));
  // Where comments may not change it opens none.
  state.composer.reset();
  page.can_comment = false;
  interact(state, page.context(), input(at(30, 30), at(30, 30), false, false, false, true, true), pending);
  EXPECT_EQ(state.selection, (CommentRef{0, 0}));
  EXPECT_FALSE(state.composer);
}

TEST(CommentInput, ClickToolsAndCalloutsOpenTheComposerAndAddNothingYet) {
  const std::pair<CommentTool, ComposerKind> cases[] = {{CommentTool::Note, ComposerKind::Note},
                                                        {CommentTool::FreeText, ComposerKind::TextBox},
                                                        {CommentTool::Caret, ComposerKind::InsertedText}};
  for (const auto& [tool, kind] : cases) {
    Page page;
    page.tool = QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(tool)};
    CommentState state;
    // Stands for a composer left open with text in it, to show that neither its kind nor its text
    // carries over.
    state.composer = Composer{.kind = ComposerKind::Edit, .page = 0, .anchor = {}, .text = "earlier"};
    std::optional<engine::Edit> pending;
    interact(state, page.context(), input(at(30, 40), at(30, 40), false, false, false, true), pending);
    ASSERT_TRUE(state.composer);
    // The new one replaces the open one, with its text.
    EXPECT_EQ(state.composer->kind, kind);
    EXPECT_EQ(state.composer->text, "");
    EXPECT_NEAR(state.composer->anchor.x, 30, 1e-3);
    EXPECT_NEAR(state.composer->anchor.y, 40, 1e-3);
    EXPECT_FALSE(pending);
    EXPECT_FALSE(state.placed);
  }
  Page page;
  page.tool = QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Callout)};
  CommentState state;
  std::optional<engine::Edit> pending;
  drag(state, page.context(), at(20, 20), at(60, 50), pending);
  ASSERT_TRUE(state.composer);
  EXPECT_EQ(state.composer->kind, ComposerKind::Callout);
  // The tip is where the drag began and the anchor where it ended, so the direction of the drag
  // matters.
  EXPECT_NEAR(state.composer->tip.x, 20, 1e-3);
  EXPECT_NEAR(state.composer->anchor.x, 60, 1e-3);
  EXPECT_NEAR(state.composer->anchor.y, 50, 1e-3);
  EXPECT_FALSE(state.placed);
}

TEST(CommentInput, TheEraserReachesSixPixelsAsTheViewTurnsThePage) {
  // Turned a quarter by the view, the page is 200 pixels wide for its 100
  // points of height: 2 pixels a point still, so the reach is 3 points,
  // not the 6 that its width in points would give.
  Page page;
  page.comments = {comment("Ink", {40, 10, 60, 30}, 0)};
  PageContext context = page.context();
  context.placement = canvas::PagePlacement{{10, 20, 210, 420}, {200, 100}, 90};
  // 5 points from the ink's left side at 40: within a reach of 6 but outside one of 3. The next
  // point is 2.5 away and is taken.
  EXPECT_FALSE(erase_edit(context, std::vector<annot::Point>{{35, 20}}));
  const std::optional<engine::Edit> near = erase_edit(context, std::vector<annot::Point>{{37.5, 20}});
  ASSERT_TRUE(near);
  EXPECT_EQ(std::get<engine::Erase>(std::get<engine::Batch>(near->value()).edits[0].value()).width, 3);
}

// The edges belong to the rectangle, and the grown one adds 3 on each side with square corners:
// (33, 43) counts although it is about 4.2 from the corner.
TEST(CommentLayer, SmallHitRules) {
  const Rect box{10, 20, 30, 40};
  struct Case {
    const char* what;
    ScreenPoint point;
    bool in;
    bool in_grown;
  };
  const Case cases[] = {
      {"inside", {20, 30}, true, true},
      {"on the left edge", {10, 30}, true, true},
      {"on the bottom-right corner", {30, 40}, true, true},
      {"3 outside the left edge", {7, 30}, false, true},
      {"3 outside both at a corner", {33, 43}, false, true},
      {"3.01 outside the top", {20, 16.99f}, false, false},
      {"far away", {100, 100}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(in_rect(box, c.point), c.in) << c.what;
    EXPECT_EQ(in_grown_rect(box, c.point), c.in_grown) << c.what;
  }
  // A round distance that must be under 2: (1.4, 1.4) is 1.98 away and near, (1.5, 1.5) is 2.12
  // away and not, and exactly 2 is out as well.
  struct Near {
    ScreenPoint pointer;
    bool near;
  };
  const Near near_cases[] = {{{0, 0}, true},       {{1.99f, 0}, true}, {{2, 0}, false},    {{1.5f, 1.5f}, false},
                             {{1.4f, 1.4f}, true}, {{-1, -1}, true},   {{0, -2.5f}, false}};
  for (const Near& c : near_cases) {
    EXPECT_EQ(near_point({0, 0}, c.pointer), c.near) << c.pointer[0] << ", " << c.pointer[1];
  }
  // A polygon or a cloud can close from its third point, the fewest that enclose an area; a
  // polyline stays open however many it has.
  struct Closing {
    CommentTool tool;
    std::size_t points;
    bool closes;
  };
  const Closing closing[] = {{CommentTool::Polygon, 2, false},  {CommentTool::Polygon, 3, true},
                             {CommentTool::Cloud, 3, true},     {CommentTool::Cloud, 1, false},
                             {CommentTool::Polyline, 3, false}, {CommentTool::Polyline, 10, false}};
  for (const Closing& c : closing) {
    EXPECT_EQ(closes_shape(c.tool, c.points), c.closes) << command_id(c.tool) << " " << c.points;
  }
}

TEST(CommentLayer, ThePointerIsOverACommentNearItsHandlesButNeverOverMarkup) {
  Page page;
  page.comments = {comment("Square", {20, 20, 60, 60}, 0), comment("Highlight", {100, 20, 150, 40}, 1)};
  const PageContext context = page.context();
  // On the screen this is (130, 100). The selected square answers up to 7 pixels from it through
  // its handle; unselected it has only the 3 pixels around its body, so the same point misses.
  const ScreenPoint corner = at(60, 60);  // the square's top-right corner
  struct Case {
    const char* what;
    std::optional<CommentRef> selection;
    ScreenPoint point;
    bool over;
  };
  const Case cases[] = {
      {"on the square", std::nullopt, at(40, 40), true},
      {"on the highlight", std::nullopt, at(120, 30), false},
      {"7 from the selected corner", CommentRef{0, 0}, {corner[0] + 7, corner[1]}, true},
      {"7.5 from the selected corner", CommentRef{0, 0}, {corner[0] + 7.5f, corner[1]}, false},
      {"7 from the corner, not selected", std::nullopt, {corner[0] + 7, corner[1]}, false},
      {"the highlight selected and under", CommentRef{0, 1}, at(120, 30), false},
  };
  for (const Case& c : cases) EXPECT_EQ(pointer_over_comment(context, c.selection, c.point), c.over) << c.what;
}

TEST(CommentInput, TheAttachToolAsksForItsFileWhereItWasClicked) {
  Page page;
  page.tool = QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Attach)};
  CommentState state;
  std::optional<engine::Edit> pending;
  EXPECT_TRUE(
      interact(state, page.context(), input(at(30, 40), at(30, 40), false, false, false, true), pending).consumed);
  // Just the page and the point are kept, in PDF coordinates; neither an edit nor a composer comes
  // from the click.
  ASSERT_TRUE(state.attach_at);
  EXPECT_EQ(state.attach_at->first, 0u);
  EXPECT_NEAR(state.attach_at->second.x, 30, 1e-3);
  EXPECT_NEAR(state.attach_at->second.y, 40, 1e-3);
  EXPECT_FALSE(pending);
  EXPECT_FALSE(state.composer);
  // Where comments may not change, nothing is asked.
  state.attach_at.reset();
  page.can_comment = false;
  // The click is the same as before, so the permission alone makes the difference.
  interact(state, page.context(), input(at(30, 40), at(30, 40), false, false, false, true), pending);
  EXPECT_FALSE(state.attach_at);
}

}  // namespace
}  // namespace vl::desktop::comments
