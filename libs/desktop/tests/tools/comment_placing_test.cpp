// The comment tools and the comment selection in the application, on a
// letter page built here: a dragged rectangle becomes one Square comment
// over the dragged area in page space (one undo step), the select tool
// moves it and Delete removes it, and an ink stroke keeps the points the
// pointer passed. Positions on the screen come from the page's placement
// alone, so a wrong mapping shows.
#include <gtest/gtest.h>

#include <cmath>

#include "annot/addressing.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "desktop/comment_styles.hpp"
#include "desktop/models/comment_state.hpp"
#include "letter_app_fixture.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

class CommentPlacing : public test::LetterApp {
 protected:
  std::vector<render::inspect::AnnotationInfo> comments() { return document().view().annotations; }

  void drag(std::vector<std::array<double, 2>> path) {
    const auto [x0, y0] = screen(path.front()[0], path.front()[1]);
    send({shell::PointerMoved{x0, y0}});
    send({shell::PointerButtonEvent{x0, y0, shell::PointerButton::Primary, true, {}}});
    for (const auto& [x, y] : path) {
      const auto [sx, sy] = screen(x, y);
      send({shell::PointerMoved{sx, sy}});
    }
    const auto [x1, y1] = screen(path.back()[0], path.back()[1]);
    send({shell::PointerButtonEvent{x1, y1, shell::PointerButton::Primary, false, {}}});
    settle();
  }
  void press(shell::Key key) {
    send({shell::KeyEvent{key, true, false, {}}});
    send({shell::KeyEvent{key, false, false, {}}});
  }
  // The InkList of the first page's first comment, as the file stores it.
  std::vector<std::vector<double>> ink_strokes() {
    std::vector<std::vector<double>> strokes;
    auto loaded = cos::Document::load(document().source_bytes());
    if (!loaded.ok()) return strokes;
    const cos::Document& pdf = loaded.value();
    const auto page = annot::page_id(pdf, 0);
    if (!page.ok()) return strokes;
    const std::vector<cos::Object> annots = annot::page_annots(pdf, page.value());
    if (annots.empty() || !annots[0].as_reference()) return strokes;
    const cos::Dictionary ink = annot::annotation_dict(pdf, *annots[0].as_reference());
    const auto* list = ink.get_array(cos::names::kInkList);
    for (std::size_t i = 0; list && i < list->size(); ++i) {
      std::vector<double>& numbers = strokes.emplace_back();
      if (const auto* stroke = (*list)[i].as_array()) {
        for (const cos::Object& n : *stroke) numbers.push_back(n.as_f64().value_or(0));
      }
    }
    return strokes;
  }
  // The click and callout tools open the composer; its OK adds the comment.
  void commit_composer() {
    ASSERT_TRUE(comments_of(view()).composer);
    ASSERT_TRUE(button(app_, "OK"));
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *button(app_, "OK")}});
  }
  void pick(CommentTool tool) {
    ASSERT_TRUE(app_.run_command(comments::command_id(tool)).ok());
    settle();
  }
};

TEST_F(CommentPlacing, ADraggedRectangleIsMovedAndDeletedOneUndoStepEach) {
  pick(CommentTool::Square);
  drag({{100, 600}, {200, 550}, {300, 500}});
  ASSERT_EQ(comments().size(), 1u);
  const render::inspect::AnnotationInfo square = comments()[0];
  EXPECT_EQ(square.subtype, "Square");
  EXPECT_EQ(square.author, app_.settings().author.empty() ? std::nullopt : std::optional(app_.settings().author));
  // The rectangle holds the dragged area, grown by at most its border.
  const double reach = slack() + 2;
  EXPECT_NEAR(square.rect.x0, 100, reach);
  EXPECT_NEAR(square.rect.y0, 500, reach);
  EXPECT_NEAR(square.rect.x1, 300, reach);
  EXPECT_NEAR(square.rect.y1, 600, reach);
  EXPECT_EQ(document().undo_label(), "Add rectangle");
  // Without "Keep tool selected" the tool goes back to Select.
  EXPECT_EQ(app_.ctx().tools().current(), QuickTool{});

  // The select tool drags it 50 points right and 40 down.
  drag({{200, 550}, {230, 530}, {250, 510}});
  ASSERT_EQ(comments().size(), 1u);
  EXPECT_EQ(document().undo_label(), "Move comment");
  EXPECT_NEAR(comments()[0].rect.x0 - square.rect.x0, 50, slack());
  EXPECT_NEAR(comments()[0].rect.y0 - square.rect.y0, -40, slack());
  EXPECT_EQ(comments_of(view()).selection, (comments::CommentRef{0, 0}));

  // A click on nothing lets go of it, a click on it picks it again, and
  // Delete removes it.
  click_at(500, 650);
  EXPECT_FALSE(comments_of(view()).selection);
  click_at(250, 510);
  EXPECT_EQ(comments_of(view()).selection, (comments::CommentRef{0, 0}));
  press(shell::Key::Delete);
  EXPECT_TRUE(comments().empty());
  EXPECT_EQ(document().undo_label(), "Delete comment");

  // Each step undoes on its own.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  ASSERT_EQ(comments().size(), 1u);
  EXPECT_NEAR(comments()[0].rect.x0 - square.rect.x0, 50, slack());
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_NEAR(comments()[0].rect.x0, square.rect.x0, 1e-3);
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_TRUE(comments().empty());
}

TEST_F(CommentPlacing, AnInkStrokeKeepsThePointsThePointerPassed) {
  pick(CommentTool::Ink);
  ASSERT_TRUE(button(app_, "Keep tool selected"));
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *button(app_, "Keep tool selected")}});
  const std::vector<std::array<double, 2>> path{{100, 400}, {150, 450}, {200, 420}, {260, 480}};
  drag(path);
  ASSERT_EQ(comments().size(), 1u);
  EXPECT_EQ(comments()[0].subtype, "Ink");
  EXPECT_EQ(document().undo_label(), "Add drawing");
  // Kept, the tool draws again.
  EXPECT_EQ(app_.ctx().tools().current(),
            (QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Ink)}));

  const std::vector<std::vector<double>> strokes = ink_strokes();
  ASSERT_EQ(strokes.size(), 1u);
  const std::vector<double>& numbers = strokes[0];
  ASSERT_EQ(numbers.size(), 2 * path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_NEAR(numbers[2 * i], path[i][0], slack()) << i;
    EXPECT_NEAR(numbers[2 * i + 1], path[i][1], slack()) << i;
  }
}

TEST_F(CommentPlacing, EscapeDuringADragPlacesNothing) {
  pick(CommentTool::Circle);
  const auto [x0, y0] = screen(100, 600);
  const auto [x1, y1] = screen(300, 500);
  send({shell::PointerMoved{x0, y0}});
  send({shell::PointerButtonEvent{x0, y0, shell::PointerButton::Primary, true, {}}});
  send({shell::PointerMoved{x1, y1}});
  ASSERT_TRUE(comments_of(view()).drag);
  press(shell::Key::Escape);
  EXPECT_FALSE(comments_of(view()).drag);
  send({shell::PointerButtonEvent{x1, y1, shell::PointerButton::Primary, false, {}}});
  EXPECT_TRUE(comments().empty());
  // A second Escape puts the tool away.
  EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::Comment);
  press(shell::Key::Escape);
  EXPECT_EQ(app_.ctx().tools().current(), QuickTool{});
}

TEST_F(CommentPlacing, ClickToolsAddTheirCommentAtTheClick) {
  struct Case {
    CommentTool tool;
    const char* subtype;
    const char* undo;
    render::Rect expected;  // around the click at (200, 600)
  };
  // Committed with no text typed the comment comes empty: a text box of
  // the smallest size, a caret hanging below the point, a note's icon from it.
  const Case cases[] = {
      {CommentTool::FreeText, "FreeText", "Add text box", {200, 600 - 20.4f, 240, 600}},
      {CommentTool::Caret, "Caret", "Add inserted text", {196, 592, 204, 600}},
  };
  for (const Case& c : cases) {
    pick(c.tool);
    click_at(200, 600);
    commit_composer();
    ASSERT_FALSE(comments().empty()) << c.subtype;
    const render::inspect::AnnotationInfo made = comments().back();
    EXPECT_EQ(made.subtype, c.subtype);
    EXPECT_EQ(document().undo_label(), c.undo) << c.subtype;
    // Its box holds the expected one, grown by at most a border's width.
    EXPECT_LE(made.rect.x0, c.expected.x0 + slack()) << c.subtype;
    EXPECT_LE(made.rect.y0, c.expected.y0 + slack()) << c.subtype;
    EXPECT_GE(made.rect.x1, c.expected.x1 - slack()) << c.subtype;
    EXPECT_GE(made.rect.y1, c.expected.y1 - slack()) << c.subtype;
    EXPECT_LE(made.rect.x1 - made.rect.x0, c.expected.x1 - c.expected.x0 + 2 * slack() + 2) << c.subtype;
  }
  pick(CommentTool::Note);
  click_at(300, 300);
  commit_composer();
  EXPECT_EQ(
      comments().back().subtype == "Popup" ? comments()[comments().size() - 2].subtype : comments().back().subtype,
      "Text");
  EXPECT_EQ(document().undo_label(), "Add sticky note");
}

TEST_F(CommentPlacing, TheEraserTakesOutThePartOfTheDrawingItCrosses) {
  pick(CommentTool::Ink);
  drag({{100, 600}, {150, 600}, {200, 600}, {250, 600}, {300, 600}});
  ASSERT_EQ(comments().size(), 1u);
  // Across the middle of the stroke: two strokes are left.
  ASSERT_EQ(ink_strokes().size(), 1u);
  pick(CommentTool::Eraser);
  drag({{200, 650}, {200, 600}, {200, 550}});
  EXPECT_EQ(document().undo_label(), "Erase");
  EXPECT_EQ(ink_strokes().size(), 2u);
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(document().undo_label(), "Add drawing");
  EXPECT_EQ(ink_strokes().size(), 1u);
  // Far from it the eraser changes nothing.
  pick(CommentTool::Eraser);
  drag({{500, 700}, {520, 700}});
  EXPECT_EQ(document().undo_label(), "Add drawing");
}

TEST_F(CommentPlacing, ACalloutPointsFromItsBoxToWhereTheDragBegan) {
  pick(CommentTool::Callout);
  drag({{100, 500}, {103, 503}});  // under 8 points: nothing
  EXPECT_TRUE(comments().empty());
  pick(CommentTool::Callout);
  drag({{100, 500}, {150, 550}, {200, 600}});
  commit_composer();
  ASSERT_EQ(comments().size(), 1u);
  const render::inspect::AnnotationInfo made = comments()[0];
  EXPECT_EQ(made.subtype, "FreeText");
  EXPECT_EQ(made.intent, "FreeTextCallout");
  EXPECT_EQ(document().undo_label(), "Add callout");
  // It spans the tip and the empty box hanging from the drag's end.
  EXPECT_LE(made.rect.x0, 100 + slack());
  EXPECT_LE(made.rect.y0, 500 + slack());
  EXPECT_GE(made.rect.x1, 240 - slack());
  EXPECT_GE(made.rect.y1, 600 - slack());
  EXPECT_LE(made.rect.x1, 240 + slack() + 2);
}

TEST_F(CommentPlacing, TheStripOffersEveryGroupOfTools) {
  // The groups show their first tools: notes, text markup and drawing.
  for (const char* label : {"Add a sticky note", "Highlight", "Draw"}) EXPECT_TRUE(button(app_, label)) << label;
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *button(app_, "Draw")}});
  EXPECT_EQ(app_.ctx().tools().current(),
            (QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Ink)}));
  // Clicked again, its menu lists the drawing tools; the one picked then
  // shows on the button.
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *button(app_, "Draw")}});
  for (const char* label : {"Line", "Arrow", "Rectangle", "Oval", "Connected lines", "Polygon", "Cloud", "Eraser"}) {
    EXPECT_TRUE(button(app_, label)) << label;
  }
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *button(app_, "Cloud")}});
  EXPECT_EQ(app_.ctx().tools().current().payload, static_cast<std::uint64_t>(CommentTool::Cloud));
  EXPECT_TRUE(button(app_, "Cloud"));
  EXPECT_FALSE(button(app_, "Draw"));
}

}  // namespace
}  // namespace vl::desktop
