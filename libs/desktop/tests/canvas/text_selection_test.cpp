/*
 * Feeds pointer input step by step to select_text and checks the selected text, the cursor and the
 * highlight rectangles. The page is a small hand-made text of two lines with a word gap. The
 * selection and the click count belong to the caller and are passed in again at each step, so a
 * step's result depends on the steps before it. A selection holds glyph positions rather than
 * text, so reading it takes the PageText it was made on.
 */
#include "desktop/canvas/text_selection.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::canvas {
namespace {

using render::text::PageText;
using render::text::TextGlyph;

// Two lines: "ab cd" at y 10..20 and "ef" at y 30..40; glyphs 10 points
// wide from x 10, the word gap one glyph wide.
PageText two_lines() {
  // Page units have y running down, so the line at y 10 is the upper one. The quad starts at the
  // glyph's bottom left and goes round by bottom right and top right to top left.
  std::vector<TextGlyph> glyphs;
  const auto glyph = [&](std::string text, float x, float y) {
    TextGlyph g;
    g.text = std::move(text);
    g.bbox = {x, y, x + 10, y + 10};
    g.quad = {{{x, y + 10}, {x + 10, y + 10}, {x + 10, y}, {x, y}}};
    glyphs.push_back(g);
  };
  glyph("a", 10, 10), glyph("b", 20, 10), glyph("c", 40, 10), glyph("d", 50, 10);
  glyph("e", 10, 30), glyph("f", 20, 30);
  // The first list gives the line of each glyph, the second whether a space comes before it. The
  // one true stands at "c" and makes the text "ab cd", though no glyph covers the gap from 30 to
  // 40.
  return PageText(std::move(glyphs), {0, 0, 0, 0, 1, 1}, {false, false, true, false, false, false});
}

struct Step {
  const char* what;
  SelectionInput input;
  const char* text;  // the selected text after it; null: no selection
};

SelectionInput at(float x, float y) {
  SelectionInput input;
  input.point = {x, y};
  return input;
}
// The input is taken by value, so the change touches a copy. A plain function pointer accepts only
// lambdas without captures, which keeps each step free of outside state.
SelectionInput with(SelectionInput input, void (*change)(SelectionInput&)) {
  change(input);
  return input;
}

// Each sequence starts without a selection and with no clicks counted.
struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// The steps of a sequence run in order and share their state, and the third value of each is the
// text expected right after that step.
TEST(TextSelection, PointerSequencesSelectAsTheUserMeant) {
  const PageText text = two_lines();
  const std::vector<Sequence> sequences = {
      {"drag from a glyph across the line",
       {{"press on a",
         with(at(25, 15),
              [](SelectionInput& in) {
                // When the drag begins the pointer has already reached "b" at x 25. The range must
                // start from the press point on "a", otherwise the result would be "b" instead of
                // "ab".
                in.drag_started = in.dragging = true;
                in.press_on_page = PagePoint{12, 12};
              }),
         "ab"},
        {"drag on to d", with(at(55, 15), [](SelectionInput& in) { in.dragging = true; }), "ab cd"},
        {"drag into the gap keeps the focus", with(at(35, 15), [](SelectionInput& in) { in.dragging = true; }),
         "ab cd"},
        {"drag down to f", with(at(25, 35), [](SelectionInput& in) { in.dragging = true; }), "ab cd\nef"},
        {"let go", with(at(25, 35), [](SelectionInput& in) { in.drag_stopped = true; }), "ab cd\nef"}}},
      {"a drag that starts between glyphs selects nothing",
       {{"double click d", with(at(55, 15), [](SelectionInput& in) { in.clicks = 2; }), "cd"},
        {"press in the gap",
         with(at(55, 15),
              [](SelectionInput& in) {
                // The press point at x 35 lies in the word gap. The pointer is on "d" by now, but
                // without a glyph under the press there is no anchor, and the earlier selection
                // goes too.
                in.drag_started = in.dragging = true;
                in.press_on_page = PagePoint{35, 15};
              }),
         nullptr}}},
      {"clicking on and on: word, line, whole page, whole page",
       {{"double", with(at(22, 12), [](SelectionInput& in) { in.clicks = 2; }), "ab"},
        {"triple", with(at(22, 12), [](SelectionInput& in) { in.clicks = 3; }), "ab cd"},
        {"fourth", with(at(22, 12), [](SelectionInput& in) { in.clicks = 3; }), "ab cd\nef"},
        {"fifth", with(at(22, 12), [](SelectionInput& in) { in.clicks = 3; }), "ab cd\nef"}}},
      {"with a quick tool a third click counts as one and clears",
       {{"double", with(at(22, 12), [](SelectionInput& in) { in.clicks = 2, in.quick_tool_active = true; }), "ab"},
        {"triple", with(at(22, 12), [](SelectionInput& in) { in.clicks = 3, in.quick_tool_active = true; }), nullptr}}},
      {"shift-click extends a range on the same page",
       {{"double a word", with(at(12, 12), [](SelectionInput& in) { in.clicks = 2; }), "ab"},
        {"shift-click e", with(at(12, 32), [](SelectionInput& in) { in.clicks = 1, in.shift = true; }), "ab cd\ne"}}},
      {"shift-click on another page removes the selection",
       {{"double a word", with(at(12, 12), [](SelectionInput& in) { in.clicks = 2; }), "ab"},
        {"shift-click page 2",
         with(at(12, 32), [](SelectionInput& in) { in.page = 1, in.clicks = 1, in.shift = true; }), nullptr}}},
      {"a click on a link keeps the selection",
       {{"double", with(at(52, 12), [](SelectionInput& in) { in.clicks = 2; }), "cd"},
        {"click on a link", with(at(12, 32), [](SelectionInput& in) { in.clicks = 1, in.over_link = true; }), "cd"},
        {"click off the link", with(at(12, 32), [](SelectionInput& in) { in.clicks = 1; }), nullptr}}},
      {"a double click off text clears like a single one",
       {{"double", with(at(52, 12), [](SelectionInput& in) { in.clicks = 2; }), "cd"},
        {"double in the gap", with(at(35, 15), [](SelectionInput& in) { in.clicks = 2; }), nullptr}}},
      {"a column takes the glyphs whose centres it holds",
       {{"press above b",
         with(at(28, 45),
              [](SelectionInput& in) {
                // The column spans x 12 to 28 and y 5 to 45. The glyph centres at x 15 and 25 fall
                // inside it on both lines, which gives "ab" and "ef". Pulled back to x 18 it holds
                // only the centres at 15, so "b" and "f" drop out.
                in.drag_started = in.dragging = in.column_mode = true;
                in.press_on_page = PagePoint{12, 5};
              }),
         "ab\nef"},
        {"narrow it", with(at(18, 45), [](SelectionInput& in) { in.dragging = in.column_mode = true; }), "a\ne"}}},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    std::optional<TextSelection> selection;
    // The input reports 3 for the fourth and fifth click as well. This count, carried from step to
    // step, is what lets the fourth click go from the line to the whole page.
    std::uint32_t clicks = 0;
    for (const Step& step : sequence.steps) {
      SCOPED_TRACE(step.what);
      select_text(selection, clicks, text, step.input);
      // The glyph positions mean something only together with the text of their own page, and the
      // text used here is that of page 0.
      const bool shown = selection && selection->page == 0;
      if (!step.text) {
        // A cleared selection must be an empty optional, not a selection that covers no glyphs.
        EXPECT_FALSE(selection.has_value());
      } else {
        ASSERT_TRUE(shown);
        EXPECT_EQ(selection->text(text), step.text);
      }
    }
  }
}

// The order of precedence is link, then column mode, then text: a link gives the default cursor
// even in column mode, and column mode gives the crosshair even between glyphs.
TEST(TextSelection, CursorFollowsTextLinksAndColumnMode) {
  const PageText text = two_lines();
  struct Case {
    PagePoint point;
    bool over_link;
    bool column;
    SelectionCursor cursor;
  };
  // The point (20, 20) is a corner of the boxes of both "a" and "b", so the edges belong to the
  // box.
  const Case cases[] = {
      {{12, 12}, false, false, SelectionCursor::Text},      // on a glyph
      {{35, 15}, false, false, SelectionCursor::Default},   // in the word gap
      {{12, 12}, true, false, SelectionCursor::Default},    // a link on the glyph wins
      {{35, 15}, false, true, SelectionCursor::Crosshair},  // column mode anywhere
      {{12, 12}, true, true, SelectionCursor::Default},     // but not over a link
      {{20, 20}, false, false, SelectionCursor::Text},      // box edges count
  };
  for (const Case& c : cases) {
    std::optional<TextSelection> selection;
    std::uint32_t clicks = 0;
    // There is no click or drag in this input. It is a plain hover, and only the returned cursor
    // is of interest.
    SelectionInput input = at(c.point[0], c.point[1]);
    input.over_link = c.over_link;
    input.column_mode = c.column;
    EXPECT_EQ(select_text(selection, clicks, text, input), c.cursor) << c.point[0] << "," << c.point[1];
  }
}

// The selection runs from glyph 5 back to glyph 1 and must give the same as 1 to 5: "b", "c" and
// "d" on the first line, "e" and "f" on the second. The first rectangle starts at "b", x 20, and
// runs across the word gap, so there are two rectangles and not three.
TEST(TextSelection, HighlightsOneRectanglePerLineRun) {
  const PageText text = two_lines();
  const TextSelection backwards{0, GlyphSelection{5, 1}};  // focus before anchor
  const std::vector<render::Rect> rects = backwards.highlight_rects(text);
  // The size has to hold before both rectangles are read by index.
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].y0, 10);
  EXPECT_EQ(rects[0].x0, 20);
  EXPECT_EQ(rects[1].x1, 30);
  EXPECT_EQ(backwards.text(text), "b cd\nef");
  // A selection left from older text past the page's glyphs covers nothing.
  EXPECT_TRUE((TextSelection{0, GlyphSelection{9, 12}}.highlight_rects(text).empty()));
  // The page has six glyphs, 0 to 5, so 9 to 12 lies wholly outside. The result is empty text
  // instead of a read past the end.
  EXPECT_EQ((TextSelection{0, GlyphSelection{9, 12}}.text(text)), "");
}

}  // namespace
}  // namespace vl::desktop::canvas
