/*
 * Checks how rectangles travel between page units, PDF user space and the screen, and what a
 * pointer over a page brings up. Small builders supply a 200 × 100 page, its placement at double
 * size and a two-page document with links and comments, so expected positions can be worked out by
 * hand. The hover cases turn PDF points into screen points, pass them to hover_feedback with a set
 * of flags, and read the tip, the link to follow and the hand cursor from the outcome. The last
 * tests compare two routes to the screen and follow the fading of the jump flash.
 */
#include "desktop/canvas/page_overlays.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::canvas {
namespace {

namespace inspect = render::inspect;

// The page box stays 200 × 100 in PDF space whatever the rotation, while width and height are the
// size as shown. A quarter turn therefore swaps them to 100 × 200.
inspect::PageGeometry page(std::string label, std::uint16_t rotation = 0) {
  inspect::PageGeometry geometry;
  geometry.label = std::move(label);
  geometry.page_box = {0, 0, 200, 100};
  geometry.rotation = rotation;
  geometry.width = rotation % 180 == 0 ? 200 : 100;
  geometry.height = rotation % 180 == 0 ? 100 : 200;
  return geometry;
}

// Drawn at twice its size from (10, 20).
PagePlacement placed(const inspect::PageGeometry& geometry, std::uint16_t view_rotation = 0) {
  // The view's turn comes on top of the page's own. A page turned by 90 has geometry 100 × 200,
  // and a view turn of 90 makes it 400 wide and 200 high on the screen. The placement still
  // receives the page size from before the view's turn.
  const bool turned = view_rotation % 180 != 0;
  const float w = 2 * (turned ? geometry.height : geometry.width), h = 2 * (turned ? geometry.width : geometry.height);
  return PagePlacement{{10, 20, 10 + w, 20 + h}, {geometry.width, geometry.height}, view_rotation};
}

// PDF y runs up and screen y runs down. Unturned, the rectangle's top at y 10 lands at 20 + 2 *
// (100 - 10) = 200 and its bottom at 220. After a quarter turn its 20 × 10 points become 20 wide
// and 40 high on the screen.
TEST(PageOverlays, PdfRectanglesLandWhereTheRotationsPutThem) {
  struct Case {
    std::uint16_t page_rotation;
    std::uint16_t view_rotation;
    Rect expected;
  };
  // The PDF rectangle (0, 0)-(20, 10): the bottom-left corner of the page.
  const Case cases[] = {
      {0, 0, {10, 200, 50, 220}},      // bottom left
      {90, 0, {10, 20, 30, 60}},       // turned clockwise: top left
      {180, 0, {370, 20, 410, 40}},    // top right
      {270, 0, {190, 380, 210, 420}},  // bottom right
      {0, 90, {10, 20, 30, 60}},       // the view's turn does the same as the page's
  };
  for (const Case& c : cases) {
    const inspect::PageGeometry geometry = page("1", c.page_rotation);
    const Rect got = pdf_rect_to_screen(placed(geometry, c.view_rotation), geometry, {0, 0, 20, 10});
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-3) << c.page_rotation << " " << c.view_rotation;
  }
}

// Links are given as target, rectangle and page index counted from 0. The order in which they are
// added matters, because the hover test expects the later of two overlapping links to win.
inspect::OpenedDocument two_pages() {
  inspect::OpenedDocument document;
  document.pages = {page("i"), page("ii")};
  // Two overlapping links on page 1 around PDF (50, 50), one on page 2.
  document.links.push_back({inspect::link::GoTo{{1}}, {40, 40, 60, 60}, 0});
  // This rectangle overlaps the first link from 45 to 60 both ways, so (50, 50) hits both links
  // and (42, 42) only the first.
  document.links.push_back({inspect::link::Uri{"https://example.org/a"}, {45, 45, 70, 70}, 0});
  // Target 7 lies beyond the two pages, so there is no label to show and the tip reads "Go to page
  // ?".
  document.links.push_back({inspect::link::GoTo{{7}}, {0, 0, 200, 100}, 1});
  inspect::AnnotationInfo note;
  note.subtype = "Text";
  note.author = "Ann";
  note.contents = "Check this";
  note.rect = {40, 40, 120, 90};
  document.annotations.push_back(note);
  // The reply copies the note's rectangle and so lies under the same pointer positions. A tip that
  // still reads "Ann" shows that the reply was passed over.
  inspect::AnnotationInfo reply = note;
  reply.author = "Bob";
  reply.in_reply_to = "n1";
  document.annotations.push_back(reply);
  // With neither author nor contents, the subtype is all that is left for the tip.
  inspect::AnnotationInfo unsigned_note = note;
  unsigned_note.author.reset();
  unsigned_note.contents = "";
  unsigned_note.subtype = "Square";
  unsigned_note.page = 1;
  document.annotations.push_back(unsigned_note);
  return document;
}

// The screen point of a PDF point of a page placed as above.
std::array<float, 2> screen(float x, float y) { return {10 + 2 * x, 20 + 2 * (100 - y)}; }

// The point (100, 80) lies in the note but outside both links of that page, so the comment speaks
// there. At (42, 42) link and note overlap, and the link wins unless the fill-and-sign tool is
// active.
TEST(PageOverlays, TheLaterLinkWinsAndLinksOutspeakComments) {
  const inspect::OpenedDocument document = two_pages();
  struct Case {
    const char* what;
    std::uint64_t page;
    std::array<float, 2> hover;
    HoverInput flags;
    std::optional<std::string> tip;
    bool follows;
    bool hand;
  };
  const auto clicked = [] {
    HoverInput in;
    in.clicked = true;
    return in;
  };
  // A quick tool and a consumed click both stop the link from being followed, yet the tip and the
  // hand stay. The fill-and-sign flag takes the links out altogether.
  const auto with_tool = [] {
    HoverInput in;
    in.clicked = in.quick_tool_active = true;
    return in;
  };
  const auto fill_sign = [] {
    HoverInput in;
    in.clicked = in.fill_sign_tool = true;
    return in;
  };
  const auto consumed = [] {
    HoverInput in;
    in.clicked = in.consumed = true;
    return in;
  };
  const auto editing = [] {
    HoverInput in;
    in.comments_blocked = true;
    return in;
  };
  const Case cases[] = {
      {"two links: the later one", 0, screen(50, 50), clicked(), "https://example.org/a", true, true},
      {"only the first link", 0, screen(42, 42), clicked(), "Go to page ii", true, true},
      {"link edge counts", 0, screen(40, 40), clicked(), "Go to page ii", true, true},
      {"a tool shows the tip, follows nothing", 0, screen(42, 42), with_tool(), "Go to page ii", false, true},
      {"a tool handler took the click", 0, screen(42, 42), consumed(), "Go to page ii", false, true},
      {"fill-and-sign: no link reacts, the comment speaks", 0, screen(42, 42), fill_sign(), "Ann\nCheck this", false,
       false},
      {"comment only, replies skipped", 0, screen(100, 80), clicked(), "Ann\nCheck this", false, false},
      {"comment while editing one", 0, screen(100, 80), editing(), std::nullopt, false, false},
      {"past the last page", 1, screen(100, 50), clicked(), "Go to page ?", true, true},
      {"nothing under the pointer", 0, screen(150, 20), clicked(), std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    // The outcome is new for every case, so a tip or link left by one case can't pass for the
    // result of the next.
    HoverOutcome outcome;
    HoverInput input = c.flags;
    input.page = c.page;
    input.hover = c.hover;
    hover_feedback(outcome, document, placed(document.pages[c.page]), input);
    EXPECT_EQ(outcome.tip ? std::optional(outcome.tip->text) : std::nullopt, c.tip) << c.what;
    if (outcome.tip) {
      EXPECT_EQ(outcome.tip->point, c.hover) << c.what;
    }
    EXPECT_EQ(outcome.follow.has_value(), c.follows) << c.what;
    EXPECT_EQ(outcome.pointing_hand, c.hand) << c.what;
  }
}

TEST(PageOverlays, CommentWithoutAuthorOrContentsShowsItsKind) {
  inspect::OpenedDocument document = two_pages();
  document.links.pop_back();  // page 2's link covers the note
  HoverOutcome outcome;
  HoverInput input;
  input.page = 1;
  input.hover = screen(50, 50);
  hover_feedback(outcome, document, placed(document.pages[1]), input);
  // The next line reads through the optional, so the test has to stop here if there is no tip.
  ASSERT_TRUE(outcome.tip);
  EXPECT_EQ(outcome.tip->text, "Square");
}

// GoTo names the target by its page label, "i" for index 0, and not by its number. An action of
// another kind shows its own name followed by "action".
TEST(PageOverlays, LinkTipsByKind) {
  const inspect::OpenedDocument document = two_pages();
  EXPECT_EQ(link_tip(inspect::link::SetLayerState{}, document), "Set layer visibility");
  EXPECT_EQ(link_tip(inspect::link::Other{"Launch", ""}, document), "Launch action");
  EXPECT_EQ(link_tip(inspect::link::GoTo{{0}}, document), "Go to page i");
}

}  // namespace
}  // namespace vl::desktop::canvas

namespace vl::desktop::canvas {
namespace {

TEST(PageOverlays, PageUnitsGoToPdfSpaceAndBackToWherePlacementPutsThem) {
  // A match box in page units lands on the screen at the same place by
  // either road: straight through the placement, or by PDF user space.
  const render::Rect box{30, 10, 70, 25};
  // page_units_to_pdf has to undo the page's rotation that pdf_rect_to_screen applies again, while
  // the view's turn comes in through the placement alone. The box fits both the 200 × 100 and the
  // 100 × 200 shape, so it lies on the page at every rotation.
  for (const std::uint16_t page_rotation : {0, 90, 180, 270}) {
    for (const std::uint16_t view_rotation : {0, 90}) {
      const inspect::PageGeometry geometry = page("1", page_rotation);
      const PagePlacement placement = placed(geometry, view_rotation);
      const Rect direct = placement.rect_to_screen({box.x0, box.y0, box.x1, box.y1});
      const Rect by_pdf = pdf_rect_to_screen(placement, geometry, page_units_to_pdf(geometry, box));
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(by_pdf[i], direct[i], 1e-3) << page_rotation << " " << view_rotation;
    }
  }
  // Unturned, y flips about the page box: the top 10 points are the PDF's highest.
  EXPECT_EQ(page_units_to_pdf(page("1"), {0, 0, 20, 10}), (render::Rect{0, 90, 20, 100}));
}

// The alpha falls in a straight line from 255 to 0 over 1.6 seconds: at 0.8 it is 127.5, cut to
// 127. At 1.599 it is already 0 but still a value, and from 1.6 on the empty result tells the
// caller that the flash is over.
TEST(PageOverlays, JumpFlashFadesOverItsLifetime) {
  struct Case {
    double elapsed;
    std::optional<std::uint8_t> alpha;
  };
  const Case cases[] = {
      {0, 255},   {0.8, 127},           // halfway, truncated
      {1.599, 0}, {1.6, std::nullopt},  // over: removed
      {-1, 255},                        // a clock that went back stays at full strength
  };
  for (const Case& c : cases) EXPECT_EQ(jump_flash_alpha(c.elapsed), c.alpha) << c.elapsed;
}

}  // namespace
}  // namespace vl::desktop::canvas
