// The comment composer, the page's comment menu and the comment tools'
// options. The text a composer commits becomes exactly one edit of its
// kind (the new comment's geometry, the tool's look, the author and the
// text with its end trimmed); in the application a note, text box,
// inserted text or callout typed there is read back through the engine
// with that text in one undo step, Cancel adds nothing, the menu edits,
// marks and deletes the comment under the pointer or puts a note where it
// was opened, and a colour picked for a tool goes into new comments only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "annot/drawn_shape.hpp"
#include "desktop/canvas/comment_composer.hpp"
#include "desktop/canvas/review_badge.hpp"
#include "desktop/comment_styles.hpp"
#include "desktop/models/comment_state.hpp"
#include "letter_app_fixture.hpp"
#include "tools/comments/comment_menu.hpp"
#include "tools/comments/comments_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using comments::Composer;
using comments::ComposerKind;

// The lookup is exact: another case ("accepted"), a trailing space or an empty state gives no
// badge, and so do states outside the four, such as "None" and "Marked".
TEST(ReviewBadge, OnlyTheFourReviewDecisionsHaveABadge) {
  struct Case {
    std::string_view state;
    std::optional<comments::ReviewBadge> badge;
  };
  const Case cases[] = {
      {"Accepted", comments::ReviewBadge{"thumbs-up", "Accepted", {45, 157, 91}}},
      {"Rejected", comments::ReviewBadge{"thumbs-down", "Rejected", {211, 47, 47}}},
      {"Cancelled", comments::ReviewBadge{"circle-x", "Cancelled", {142, 142, 142}}},
      {"Completed", comments::ReviewBadge{"check", "Completed", {45, 157, 91}}},
      {"accepted", std::nullopt},
      {"None", std::nullopt},
      {"Marked", std::nullopt},
      {"Accepted ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(comments::review_badge(c.state), c.badge) << c.state;
}

// Trimming goes by whole characters, not bytes: the no-break space U+00A0 and the wide space
// U+3000 take several bytes in UTF-8 and go completely, while the two-byte é before a plain space
// stays intact. White space at the start and inside the text, line breaks included, is kept, and
// text made only of white space becomes empty.
TEST(ComposerText, OnlyTheEndLosesItsWhiteSpace) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  two  ", "  two"},   {"", ""},
      {" \t\n ", ""},         {"line\nnext\n\n", "line\nnext"},
      {"x\u00a0\u3000", "x"}, {"caf\u00e9 ", "caf\u00e9"},
      {"a b", "a b"},
  };
  for (const auto& [typed, kept] : cases) EXPECT_EQ(comments::trim_end(typed), kept) << typed;
}

// ComposerApp::type() below finds the text field by this title, so the title is also the field's
// accessible name there.
TEST(ComposerTitle, EachKindHasItsTitle) {
  const std::pair<ComposerKind, std::string_view> cases[] = {
      {ComposerKind::Note, "Sticky note"},
      {ComposerKind::TextBox, "Text box"},
      {ComposerKind::Callout, "Callout"},
      {ComposerKind::InsertedText, "Inserted text"},
      {ComposerKind::Replacement, "Replacement text"},
      {ComposerKind::Edit, "Edit comment"},
  };
  for (const auto& [kind, title] : cases) EXPECT_EQ(comments::composer_title(kind), title);
}

// Text box and callout share a hint, as do a new note and an edit, so unlike the title the hint
// alone doesn't tell which kind is open.
TEST(ComposerHint, TheEmptyFieldSaysWhatToTypeForItsKind) {
  const std::pair<ComposerKind, std::string_view> cases[] = {
      {ComposerKind::Note, "Add a comment"},
      {ComposerKind::TextBox, "Type text"},
      {ComposerKind::Callout, "Type text"},
      {ComposerKind::InsertedText, "Text to insert"},
      {ComposerKind::Replacement, "Replacement text"},
      {ComposerKind::Edit, "Add a comment"},
  };
  for (const auto& [kind, hint] : cases) EXPECT_EQ(comments::composer_hint(kind), hint);
}

// The added comment of a commit, checked for the tool's look, the author
// and the trimmed text.
std::optional<annot::NewAnnotation> added(const std::optional<engine::Edit>& edit) {
  // No edit at all and an edit of another kind both give nullopt, so one ASSERT_TRUE on the result
  // covers both. The comment is returned as a copy, which lets callers pass the temporary that
  // commit() returns.
  const auto* add = edit ? std::get_if<engine::AddComment>(&edit->value()) : nullptr;
  if (!add) return std::nullopt;
  return add->comment;
}

// Runs the composer on plain state, without the application: each test starts with its own
// CommentState and CommentStyles. The three colours differ from one another, so a comment that
// took its look from the wrong one of these tools would fail the style comparison.
class ComposerCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    styles.set_color(CommentTool::Note, {0.1, 0.2, 0.3});
    styles.set_color(CommentTool::Replace, {0.9, 0, 0});
    styles.set_color(CommentTool::Caret, {0, 0, 0.9});
  }
  // Opens and commits in one go, always as the author "Ann". Anything else the commit reads from
  // the state, such as replace_rects, must be set before this call.
  std::optional<engine::Edit> commit(Composer composer) {
    comments::open_composer(state, std::move(composer));
    return comments::commit_composer(state, styles, "Ann");
  }
  comments::CommentState state;
  comments::CommentStyles styles;
};

TEST_F(ComposerCommit, ANoteTakesItsToolsLookTheAuthorAndTheTrimmedText) {
  const std::optional<annot::NewAnnotation> note =
      added(commit(Composer{.kind = ComposerKind::Note, .page = 2, .anchor = {100, 700}, .text = "  hi  "}));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->contents, "  hi");
  EXPECT_EQ(note->author, "Ann");
  EXPECT_EQ(note->page, 2u);
  EXPECT_EQ(note->style, styles.get(CommentTool::Note));
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the commas inside the braces.
  EXPECT_EQ(note->kind, (annot::AnnotKind::Note{annot::NoteIcon::Comment, {100, 700}}));
  // A commit closes the composer and leaves composer_committed behind as the sign that a new
  // comment was made; the tests below show when it stays false.
  EXPECT_FALSE(state.composer);
  EXPECT_TRUE(state.composer_committed);
}

TEST_F(ComposerCommit, TextBoxesAndCalloutsAreSizedToTheirText) {
  // An empty text box: the narrowest, one line high.
  const std::optional<annot::NewAnnotation> box =
      added(commit(Composer{.kind = ComposerKind::TextBox, .page = 0, .anchor = {50, 500}, .text = {}}));
  ASSERT_TRUE(box);
  // The anchor is the box's top left corner and y grows upwards, so the box reaches down from 500.
  // The width is 90 - 50 = 40, and the height 20.4 is one 14.4 line at font size 12 plus 6. The
  // callout below follows the same sum at font size 10: 12 + 6 = 18.
  EXPECT_EQ(box->kind, (annot::AnnotKind::TextBox{12, {50, 500 - 20.4, 90, 500}}));
  EXPECT_EQ(box->style, styles.get(CommentTool::FreeText));
  // A long line makes it as wide as it gets, and wraps.
  const std::string text(400, 'w');
  const std::optional<annot::NewAnnotation> wide =
      added(commit(Composer{.kind = ComposerKind::TextBox, .page = 0, .anchor = {50, 500}, .text = text + " " + text}));
  ASSERT_TRUE(wide);
  const annot::Rect rect = std::get<annot::AnnotKind::TextBox>(wide->kind.value()).rect;
  EXPECT_DOUBLE_EQ(rect.x1 - rect.x0, 300);
  // A single line would be 20.4 high, below the bound of 28.8, so this passes only if the text
  // wrapped.
  EXPECT_GT(rect.y1 - rect.y0, 2 * 14.4);

  struct Case {
    annot::Point tip;
    double knee_x;
  };
  // The box is 40 wide from x = 200, 18 high below y = 400.
  const Case cases[] = {{{100, 300}, 150}, {{300, 450}, 270}, {{210, 300}, 215}};
  // The knee lies at the box's middle height, (382 + 400) / 2 = 391, and its x depends on where
  // the tip is. Left of the box it is halfway to the left edge: (100 + 200) / 2 = 150. To the
  // right it is halfway to the right edge: (240 + 300) / 2 = 270. A tip above or below the box, at
  // x = 210, takes the halfway point to the box's centre: (210 + 220) / 2 = 215.
  for (const Case& c : cases) {
    const std::optional<annot::NewAnnotation> callout = added(
        commit(Composer{.kind = ComposerKind::Callout, .page = 0, .anchor = {200, 400}, .text = "", .tip = c.tip}));
    ASSERT_TRUE(callout);
    const auto& geometry = std::get<annot::AnnotKind::Callout>(callout->kind.value());
    EXPECT_EQ(geometry.box, (annot::Rect{200, 382, 240, 400}));
    EXPECT_EQ(geometry.tip, c.tip);
    EXPECT_DOUBLE_EQ(geometry.knee.x, c.knee_x) << c.tip.x;
    EXPECT_DOUBLE_EQ(geometry.knee.y, 391);
    EXPECT_EQ(geometry.font_size, 10);
    EXPECT_EQ(geometry.ending, annot::LineEnding::OpenArrow);
  }
}

TEST_F(ComposerCommit, InsertedTextHangsBelowTheClick) {
  const std::optional<annot::NewAnnotation> caret =
      added(commit(Composer{.kind = ComposerKind::InsertedText, .page = 1, .anchor = {300, 200}, .text = "and"}));
  ASSERT_TRUE(caret);
  // The mark is 8 by 8, centred on the click in x (300 ± 4) with its top edge at the click's y:
  // 200 down to 192.
  EXPECT_EQ(caret->kind, (annot::AnnotKind::InsertedText{{296, 192, 304, 200}}));
  EXPECT_EQ(caret->style, styles.get(CommentTool::Caret));
  EXPECT_EQ(caret->contents, "and");
}

TEST_F(ComposerCommit, AReplacementNeedsItsSelectedTextAndUsesBothLooks) {
  const std::vector<annot::Quad> quads{{10, 20, 60, 20, 10, 8, 60, 8}};
  // The selection's quads reach the commit through the state, not through the Composer, so they
  // have to be in place before it runs.
  state.replace_rects = quads;
  const std::optional<engine::Edit> edit =
      commit(Composer{.kind = ComposerKind::Replacement, .page = 3, .anchor = {60, 20}, .text = "new "});
  ASSERT_TRUE(edit);
  // One edit carries both looks, Replace's first and Caret's second, so their order matters here.
  // The trailing space of "new " is gone, and the composer's anchor has no part in the edit.
  EXPECT_EQ(*edit, engine::Edit(engine::ReplaceText{styles.get(CommentTool::Replace), styles.get(CommentTool::Caret),
                                                    quads, "new", "Ann", 3}));
  // The commit uses the quads up. That is what leaves the second commit below without a selection.
  EXPECT_FALSE(state.replace_rects);
  EXPECT_TRUE(state.composer_committed);
  // Without it the replacement commits to nothing, and closes.
  state.composer_committed = false;
  EXPECT_FALSE(commit(Composer{.kind = ComposerKind::Replacement, .page = 3, .anchor = {}, .text = "new"}));
  EXPECT_FALSE(state.composer);
  EXPECT_FALSE(state.composer_committed);
}

TEST_F(ComposerCommit, AnEditChangesTheCommentsTextAndAddsNone) {
  const std::optional<engine::Edit> edit =
      commit(Composer{.kind = ComposerKind::Edit, .page = 1, .anchor = {}, .text = "changed\n", .index = 4});
  // The composer's page and index together form the reference {1, 4} to the comment being changed.
  // No author or style goes along, and composer_committed stays false because no new comment was
  // placed.
  EXPECT_EQ(edit, engine::Edit(engine::EditComment{"changed", {1, 4}}));
  EXPECT_FALSE(state.composer_committed);
  // Nothing open: nothing to commit.
  EXPECT_FALSE(comments::commit_composer(state, styles, "Ann"));
}

// Drives the whole application with commands, pointer input and widget actions. The helpers that
// use ASSERT_* return void because GoogleTest requires it, and a failed ASSERT_* leaves only the
// helper, not the test that called it.
class ComposerApp : public test::LetterApp {
 protected:
  // The comments that are no pop-ups.
  std::vector<render::inspect::AnnotationInfo> comments() {
    std::vector<render::inspect::AnnotationInfo> list;
    for (const auto& a : document().view().annotations) {
      // Pop-ups are annotations of their own in the document's list; leaving them out makes the
      // sizes checked below count just the comments a user placed.
      if (a.subtype != "Popup") list.push_back(a);
    }
    return list;
  }
  void pick(CommentTool tool) {
    ASSERT_TRUE(app_.run_command(comments::command_id(tool)).ok());
    settle();
  }
  // Finds buttons and menu entries alike by their label, so it presses "OK" as well as "Delete".
  // It sends the action straight to the widget, without a pointer position.
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> id = button_or_entry(app_, label);
    ASSERT_TRUE(id) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
  }
  // Types into the composer's text field, known by the composer's title.
  void type(const std::string& text) {
    ASSERT_TRUE(comments_of(view()).composer);
    const std::optional<a11y::NodeId> field =
        enabled_widget(app_, "TextInput", std::string(comments::composer_title(comments_of(view()).composer->kind)));
    ASSERT_TRUE(field);
    // The focus has to come first, since the text event names no widget to receive it.
    send({shell::WidgetAction{shell::WidgetActionKind::Focus, *field}});
    send({shell::TextEvent{text}});
  }
  std::string composer_text() { return comments_of(view()).composer ? comments_of(view()).composer->text : "(closed)"; }
  // Counts by really undoing, so the document is left as it was before the counted steps; call it
  // last or expect the comments to be gone. The limit of 10 ends the loop even if undo never
  // reports that nothing is left.
  std::size_t undo_steps() {
    std::size_t steps = 0;
    while (app_.run_command("edit.undo").ok() && steps < 10) {
      settle();
      ++steps;
    }
    return steps;
  }
};

TEST_F(ComposerApp, ANoteClickOpensTheComposerAndOkAddsTheTypedNoteInOneStep) {
  pick(CommentTool::Note);
  click_at(300, 400);
  ASSERT_TRUE(comments_of(view()).composer);
  EXPECT_TRUE(shows_label(app_, "Sticky note"));
  EXPECT_TRUE(comments().empty());  // nothing until it is committed
  type("Call me  ");
  // The open composer keeps the trailing spaces as typed; they are cut only when OK commits, as
  // the contents "Call me" show.
  EXPECT_EQ(composer_text(), "Call me  ");
  click("OK");
  EXPECT_FALSE(comments_of(view()).composer);
  const auto made = comments();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].subtype, "Text");
  EXPECT_EQ(made[0].contents, "Call me");
  EXPECT_NEAR(made[0].rect.x0, 300, slack());
  EXPECT_EQ(document().undo_label(), "Add sticky note");
  // Placed, the tool goes back to Select.
  EXPECT_EQ(app_.ctx().tools().current(), QuickTool{});
  EXPECT_EQ(undo_steps(), 1u);
  EXPECT_TRUE(comments().empty());
}

// The comments pile up over the passes, each with its own text built from the title. The typed one
// is therefore looked up by its contents rather than by position, and the total at the end must
// equal the number of cases.
TEST_F(ComposerApp, EachClickAndDragToolTypesItsComment) {
  struct Case {
    CommentTool tool;
    std::vector<std::array<double, 2>> path;  // one point: a click
    const char* title;
    const char* subtype;
    const char* undo;
  };
  const Case cases[] = {
      {CommentTool::FreeText, {{200, 600}}, "Text box", "FreeText", "Add text box"},
      {CommentTool::Caret, {{200, 600}}, "Inserted text", "Caret", "Add inserted text"},
      {CommentTool::Callout, {{100, 500}, {150, 550}, {200, 600}}, "Callout", "FreeText", "Add callout"},
  };
  for (const Case& c : cases) {
    pick(c.tool);
    // A single point is clicked; a longer path becomes a drag from its first to its last point.
    // For the callout the drag starts at the tip, (100, 500), and ends where the box goes, (200,
    // 600).
    if (c.path.size() == 1) {
      click_at(c.path[0][0], c.path[0][1]);
    } else {
      const auto from = screen(c.path.front()[0], c.path.front()[1]);
      const auto to = screen(c.path.back()[0], c.path.back()[1]);
      drag(from, to);
    }
    ASSERT_TRUE(comments_of(view()).composer) << c.title;
    EXPECT_TRUE(shows_label(app_, c.title)) << c.title;
    type(std::string("words for ") + c.title);
    click("OK");
    const auto made = comments();
    const auto typed = std::find_if(made.begin(), made.end(),
                                    [&](const auto& a) { return a.contents == std::string("words for ") + c.title; });
    ASSERT_NE(typed, made.end()) << c.title;
    EXPECT_EQ(typed->subtype, c.subtype);
    EXPECT_EQ(document().undo_label(), c.undo);
    // The box hangs from where the click or the drag ended.
    EXPECT_NEAR(typed->rect.y1, c.path.back()[1], slack() + 2) << c.title;
  }
  EXPECT_EQ(comments().size(), std::size(cases));
}

TEST_F(ComposerApp, ALongTextIsKeptWhole) {
  // Longer than a one-line field's buffer holds.
  std::string text;
  // Every twelfth word ends in a line break and the others in a space, so the text tests both
  // length and several lines.
  for (int i = 0; text.size() < 3000; ++i) text += "word" + std::to_string(i) + (i % 12 == 11 ? "\n" : " ");
  // Ending on a word matters: the commit would trim a trailing space or line break, and the
  // comparison with the whole text would fail.
  text += "end";
  pick(CommentTool::Note);
  click_at(300, 400);
  type(text);
  EXPECT_EQ(composer_text().size(), text.size());
  click("OK");
  ASSERT_EQ(comments().size(), 1u);
  EXPECT_EQ(comments()[0].contents, text);
}

// The fill button is looked up as "Fill colour: none", the label it has while no fill is picked.
// The cases therefore rely on Square and Cloud starting without a fill; once one is chosen the
// label becomes "Fill colour".
TEST_F(ComposerApp, EachToolShowsTheOptionsItsCommentsHave) {
  struct Case {
    CommentTool tool;
    bool fill;
    bool thickness;
  };
  const Case cases[] = {
      {CommentTool::Note, false, false}, {CommentTool::Highlight, false, false}, {CommentTool::Square, true, true},
      {CommentTool::Cloud, true, true},  {CommentTool::Polyline, false, true},   {CommentTool::Ink, false, true},
  };
  EXPECT_FALSE(button(app_, "Colour"));  // no comment tool, no options
  for (const Case& c : cases) {
    pick(c.tool);
    const std::string name(comments::label(c.tool));
    EXPECT_TRUE(button(app_, "Keep tool selected")) << name;
    EXPECT_TRUE(button(app_, "Colour")) << name;
    EXPECT_TRUE(button(app_, "Opacity")) << name;
    EXPECT_EQ(button(app_, "Fill colour: none").has_value(), c.fill) << name;
    EXPECT_EQ(button(app_, "Line thickness").has_value(), c.thickness) << name;
  }
}

TEST_F(ComposerApp, CancelAddsNothingAndAnEmptyTextIsAddedEmpty) {
  pick(CommentTool::Note);
  click_at(300, 400);
  type("never added");
  click("Cancel");
  EXPECT_FALSE(comments_of(view()).composer);
  EXPECT_TRUE(comments().empty());
  // The tool stays for another try.
  EXPECT_EQ(app_.ctx().tools().current().payload, static_cast<std::uint64_t>(CommentTool::Note));
  // No new pick(): this click opens a composer only because Cancel left the note tool active.
  click_at(300, 400);
  type(" \n ");
  click("OK");
  const auto made = comments();
  ASSERT_EQ(made.size(), 1u);
  // The typed " \n " is trimmed to nothing, yet OK still adds the note. Its contents may be read
  // back as missing or as an empty string, and both count as empty.
  EXPECT_EQ(made[0].contents.value_or(""), "");
}

TEST_F(ComposerApp, EditTextFromTheMenuChangesTheCommentsTextAndCancelLeavesIt) {
  pick(CommentTool::Note);
  click_at(300, 400);
  type("first");
  click("OK");
  ASSERT_EQ(comments().size(), 1u);
  // Copied before any edit, as its rectangle gives the click point and its index the expected
  // selection. The middle of the rectangle is used so that the click surely lands on the comment.
  const render::inspect::AnnotationInfo note = comments()[0];
  const double x = (note.rect.x0 + note.rect.x1) / 2, y = (note.rect.y0 + note.rect.y1) / 2;

  // A secondary click on it selects it and offers its menu.
  click_at(x, y, shell::PointerButton::Secondary);
  EXPECT_EQ(comments_of(view()).selection, (comments::CommentRef{0, note.index}));
  click("Edit text…");
  ASSERT_TRUE(comments_of(view()).composer);
  EXPECT_TRUE(shows_label(app_, "Edit comment"));
  EXPECT_EQ(composer_text(), "first");
  // The draft is changed directly in the state, as if typed; Cancel must drop it without touching
  // the document. The undo label still naming the added note shows that no step was recorded.
  comments_of(view()).composer->text = "second ";
  click("Cancel");
  EXPECT_EQ(comments()[0].contents, "first");
  EXPECT_EQ(document().undo_label(), "Add sticky note");

  click_at(x, y, shell::PointerButton::Secondary);
  click("Edit text…");
  type("second");
  // The field already holds "first", and the test doesn't fix where typed text lands in it. It
  // reads back what the composer holds, requires "second" to be in it, and expects exactly that
  // text in the document.
  const std::string typed = composer_text();
  ASSERT_NE(typed.find("second"), std::string::npos) << typed;
  click("OK");
  ASSERT_EQ(comments().size(), 1u);
  EXPECT_EQ(comments()[0].contents, typed);
  EXPECT_EQ(document().undo_label(), "Edit comment");
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(comments()[0].contents, "first");
}

// Here the secondary click hits no comment, so nothing is selected and the menu offers placing
// instead of editing. The entry is pressed without a pointer position, so the note's place, (420,
// 650), can only come from where the menu was opened.
TEST_F(ComposerApp, TheMenuOfAnEmptySpotPutsANoteThere) {
  click_at(420, 650, shell::PointerButton::Secondary);
  EXPECT_FALSE(comments_of(view()).selection);
  EXPECT_TRUE(button_or_entry(app_, "Comments panel"));
  click("Add a sticky note here");
  ASSERT_TRUE(comments_of(view()).composer);
  EXPECT_TRUE(shows_label(app_, "Sticky note"));
  type("here");
  click("OK");
  const auto made = comments();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].contents, "here");
  EXPECT_NEAR(made[0].rect.x0, 420, slack());
  EXPECT_NEAR(made[0].rect.y1, 650, slack() + 1);
  // "Comments panel" opens the panel.
  click_at(100, 700, shell::PointerButton::Secondary);
  click("Comments panel");
  EXPECT_EQ(app_.settings().docking.right_panel, RightPanel::Comments);
}

TEST_F(ComposerApp, TheMenuMarksAndDeletesTheCommentUnderThePointer) {
  pick(CommentTool::Note);
  click_at(300, 400);
  // OK without typing is enough: an empty note is still a comment that can be marked and deleted.
  click("OK");
  ASSERT_EQ(comments().size(), 1u);
  const render::inspect::AnnotationInfo note = comments()[0];
  const double x = (note.rect.x0 + note.rect.x1) / 2, y = (note.rect.y0 + note.rect.y1) / 2;
  click_at(x, y, shell::PointerButton::Secondary);
  // The menu offers just the entry that fits the comment's state. It has to be opened anew after
  // each change, and the labels swap once the mark is set.
  EXPECT_FALSE(button_or_entry(app_, "Remove checkmark"));
  click("Mark with checkmark");
  EXPECT_EQ(document().undo_label(), "Mark with checkmark");
  click_at(x, y, shell::PointerButton::Secondary);
  EXPECT_FALSE(button_or_entry(app_, "Mark with checkmark"));
  click("Remove checkmark");
  EXPECT_EQ(document().undo_label(), "Remove checkmark");
  click_at(x, y, shell::PointerButton::Secondary);
  click("Delete");
  EXPECT_FALSE(comments_of(view()).selection);
  EXPECT_EQ(document().undo_label(), "Delete comment");
  for (const auto& a : comments()) EXPECT_NE(a.index, note.index) << a.subtype;
  // Stricter than the loop before it: nothing else, such as something left by the two marking
  // steps, may remain either.
  EXPECT_TRUE(comments().empty());
}

TEST_F(ComposerApp, AToolsPickedColourAndFillGoIntoNewCommentsOnly) {
  pick(CommentTool::Square);
  drag(screen(100, 600), screen(200, 500));
  ASSERT_EQ(comments().size(), 1u);
  // Kept to prove later that picking a colour leaves the square already drawn as it was.
  const std::optional<std::array<float, 3>> before = comments()[0].color;
  // Picked afresh so that the tool's options are on show; they appear only while a comment tool is
  // active.
  pick(CommentTool::Square);
  click("Colour");
  click("Blue");
  EXPECT_EQ(app_.unit<CommentsTool>().styles().get(CommentTool::Square).color, (annot::Rgb{0.0, 0.47, 0.84}));
  click("Fill colour: none");
  click("Red");
  EXPECT_EQ(app_.unit<CommentsTool>().styles().get(CommentTool::Square).fill, (annot::Rgb{0.89, 0.13, 0.13}));
  EXPECT_TRUE(button(app_, "Fill colour"));
  // The keep-tool pin changes nothing in the document.
  click("Keep tool selected");
  EXPECT_TRUE(button(app_, "Keep tool selected: on"));
  EXPECT_EQ(comments().size(), 1u);

  drag(screen(300, 600), screen(400, 500));
  const auto made = comments();
  ASSERT_EQ(made.size(), 2u);
  // The older square is expected first and the new one after it. The new colour is compared within
  // 1e-3 because it comes back as floats, while the tool's style holds the picked value 0.84
  // itself.
  EXPECT_EQ(made[0].color, before);
  ASSERT_TRUE(made[1].color);
  EXPECT_NEAR((*made[1].color)[2], 0.84, 1e-3);
  EXPECT_NEAR((*made[1].color)[0], 0.0, 1e-3);
  EXPECT_EQ(app_.ctx().tools().current().payload, static_cast<std::uint64_t>(CommentTool::Square));  // kept
}

}  // namespace
}  // namespace vl::desktop
