// The fill-and-sign tools: the in-place text box's sizes, the tool table,
// what a click makes of each tool, and the tools in the application on a
// page of a PDF built here: each click one annotation read back from the
// engine, one undo step; typed text finished by Enter or dropped by Escape;
// the strip's menu switching tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app_window_fixture.hpp"
#include "desktop/models/quick_tool_names.hpp"
#include "engine/comment_edits.hpp"
#include "engine/signature_image.hpp"
#include "imaging/straight_png.hpp"
#include "support/open_save.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/fill_sign/fill_sign_tool.hpp"
#include "tools/fill_sign/placement.hpp"
#include "tools/fill_sign/text_box.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using fill_sign::FillSignTool;

// Width is characters × 10 × 0.6 × zoom, counting at least 8 characters, then held between 60 and
// 600. Those two limits do not scale with the zoom: 12 characters at 0.5 still come out at 60.
TEST(FillSignTextBox, WidthAndFontSizeFollowTheZoom) {
  const struct {
    std::string text;
    float zoom;
    float width;
  } widths[] = {
      {"", 1, 60},                      // 8 × 10 × 0.6 = 48, raised to the least width
      {"", 2, 96},                      // still 8 characters' room
      {std::string(200, 'a'), 1, 600},  // 1200, held to the most
      {std::string(12, 'a'), 1, 72},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 1, 72},  // characters, not bytes
      {std::string(12, 'a'), 0.5f, 60},
  };
  for (const auto& row : widths) {
    EXPECT_FLOAT_EQ(fill_sign::text_box_width(row.text, row.zoom), row.width) << row.text.size() << " at " << row.zoom;
  }
  // The size is 10 × zoom but never below 8, so 0.5 would give 5 and is raised to 8, while 3 gives
  // 30.
  const std::pair<float, float> sizes[] = {{0.5f, 8}, {1, 10}, {3, 30}, {0.1f, 8}};
  for (const auto& [zoom, size] : sizes) EXPECT_FLOAT_EQ(fill_sign::text_box_font_size(zoom), size) << zoom;
}

TEST(FillSignTools, TableAndCommandLookup) {
  const struct {
    FillSignTool tool;
    std::string_view label, icon, command;
    // Empty for the tools that place text or a signature. Only the four stamp tools have a mark.
    std::optional<annot::FillSignMark> mark;
  } rows[] = {
      {FillSignTool::Text, "Add text", "type", "sign.fill.text", std::nullopt},
      {FillSignTool::Checkmark, "Checkmark", "check", "sign.fill.check", annot::FillSignMark::Checkmark},
      {FillSignTool::Cross, "Cross", "x", "sign.fill.cross", annot::FillSignMark::Cross},
      {FillSignTool::Dot, "Dot", "circle-dot", "sign.fill.dot", annot::FillSignMark::Dot},
      {FillSignTool::Line, "Line", "minus", "sign.fill.line", annot::FillSignMark::Line},
      {FillSignTool::Date, "Date", "clock-3", "sign.fill.date", std::nullopt},
      {FillSignTool::Sign, "Sign", "signature", "sign.fill.signature", std::nullopt},
      {FillSignTool::Initials, "Initials", "signature", "sign.fill.initials", std::nullopt},
  };
  // The last two checks are round trips: a command id must lead back to its tool, and so must the
  // quick tool made from it. Sign and Initials share an icon, so the icon can't tell tools apart.
  for (const auto& row : rows) {
    EXPECT_EQ(fill_sign::label(row.tool), row.label);
    EXPECT_EQ(fill_sign::icon(row.tool), row.icon);
    EXPECT_EQ(fill_sign::command_id(row.tool), row.command);
    EXPECT_EQ(fill_sign::mark(row.tool), row.mark);
    EXPECT_EQ(fill_sign::tool_from_command(row.command), row.tool);
    EXPECT_EQ(fill_sign::current_tool(fill_sign::quick_tool(row.tool)), row.tool);
  }
  // A command must match as a whole. This one begins with the Sign tool's id and the next is a
  // prefix of all eight, yet neither may pick a tool.
  EXPECT_EQ(fill_sign::tool_from_command("sign.fill.signature.change"), std::nullopt);
  EXPECT_EQ(fill_sign::tool_from_command("sign.fill"), std::nullopt);
  // 8 lies outside the numbers of the eight tools above. The line after it shows that the tag is
  // checked too: a number that belongs to another kind of quick tool is no fill-and-sign tool.
  EXPECT_EQ(fill_sign::current_tool(QuickTool{QuickToolTag::FillSign, 8}), std::nullopt);
  EXPECT_EQ(fill_sign::current_tool(QuickTool{QuickToolTag::Comment, 1}), std::nullopt);
}

// A US Letter page, as shown with the rotation given.
render::inspect::PageGeometry letter(std::uint16_t rotation) {
  render::inspect::PageGeometry page;
  // The page box stays upright for every rotation. Only the shown width and height swap on a
  // quarter turn, so 90 gives 792 × 612.
  page.page_box = {0, 0, 612, 792};
  page.rotation = rotation;
  page.width = rotation % 180 == 0 ? 612 : 792;
  page.height = rotation % 180 == 0 ? 792 : 612;
  return page;
}

// Everything a click reads, as fields a test may change between clicks. `pending` carries over
// from one click to the next, which is how one click can commit what was typed after the one
// before.
struct Placing {
  render::inspect::PageGeometry geometry = letter(0);
  std::optional<SavedSig> signature;
  std::optional<SavedSig> initials;
  std::string author = "Ann";
  // A fixed date keeps the expected text independent of the clock, and a test can put an error
  // here to see what a failed date does.
  base::Result<std::string, std::string> today = std::string("12/28/2026");
  std::optional<fill_sign::PendingText> pending;

  fill_sign::Outcome click(FillSignTool tool, annot::Point at) {
    // Built anew for every click, so a field changed since the last one counts. The lambda reads
    // `today` only when it is called.
    const fill_sign::PlaceContext context{geometry, signature, initials, author, [this] { return today; }};
    return fill_sign::place_click(tool, {0, at}, context, pending);
  }
};

// The one new annotation the outcome adds.
annot::NewAnnotation added(const fill_sign::Outcome& outcome) {
  // An outcome holds one alternative at a time, so at most one of the two branches sets the edit.
  // With any other outcome it stays null and the failure below is reported.
  const engine::Edit* edit = nullptr;
  if (const auto* apply = std::get_if<fill_sign::ApplyEdit>(&outcome)) edit = &apply->edit;
  if (const auto* sign = std::get_if<fill_sign::ApplySignature>(&outcome)) edit = &sign->edit;
  const auto* comment = edit ? std::get_if<engine::AddComment>(&edit->value()) : nullptr;
  if (!comment) {
    // A fatal assertion can't be used in a function that returns a value. The test therefore runs
    // on with an empty note, which then fails the caller's own check for the kind or the contents.
    ADD_FAILURE() << "no annotation added, outcome " << outcome.index();
    return {{}, {}, {}, annot::AnnotKind::Note{}, 0};
  }
  return comment->comment;
}

annot::Rect bounds(const annot::Strokes& strokes) {
  // Starts inside out so that the first point replaces all four sides. Without points the box
  // stays inside out.
  annot::Rect box{1e9, 1e9, -1e9, -1e9};
  for (const auto& stroke : strokes) {
    for (const annot::Point& p : stroke) {
      box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    }
  }
  return box;
}

TEST(FillSignPlacing, TextClicksCommitOnlyWhatWasTyped) {
  Placing placing;
  EXPECT_TRUE(std::holds_alternative<fill_sign::Nothing>(placing.click(FillSignTool::Text, {100, 500})));
  ASSERT_TRUE(placing.pending);
  // The anchor lies 6 points above the click, 500 + 6, and becomes the top of the placed text.
  EXPECT_EQ(placing.pending->anchor, (annot::Point{100, 506}));
  EXPECT_TRUE(placing.pending->focus);
  // A second click with nothing typed adds nothing and starts anew there.
  EXPECT_TRUE(std::holds_alternative<fill_sign::Nothing>(placing.click(FillSignTool::Text, {200, 300})));
  // Stands in for typing: the box begun by the click at (200, 300) holds this text until the next
  // click.
  placing.pending->text = "  Jane Roe \t";
  // This click does two things: it commits the waiting text where its own box stood, at (200,
  // 306), and begins an empty one at (50, 56).
  const fill_sign::Outcome outcome = placing.click(FillSignTool::Text, {50, 50});
  // Kept in a named variable because `box` below points into it.
  const annot::NewAnnotation text = added(outcome);
  EXPECT_EQ(text.contents, "Jane Roe");
  EXPECT_EQ(text.author, "Ann");
  const auto* box = std::get_if<annot::AnnotKind::Typewriter>(&text.kind.value());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->font_size, 10);
  EXPECT_EQ(box->rect.x0, 200);
  EXPECT_EQ(box->rect.y1, 306);
  // One line of text at size 10 takes a box 18 points high, measured down from the anchor.
  EXPECT_EQ(box->rect.y0, 306 - 18);
  EXPECT_EQ(placing.pending->anchor, (annot::Point{50, 56}));
  EXPECT_EQ(placing.pending->text, "");
}

TEST(FillSignPlacing, DatesAndMissingSignatures) {
  Placing placing;
  EXPECT_EQ(added(placing.click(FillSignTool::Date, {10, 20})).contents, "12/28/2026");
  placing.today = base::err(std::string("the date can't be written"));
  // The error's text reaches the user unchanged as a message, and no annotation is added.
  const fill_sign::Outcome failed = placing.click(FillSignTool::Date, {10, 20});
  ASSERT_TRUE(std::holds_alternative<fill_sign::Message>(failed));
  EXPECT_EQ(std::get<fill_sign::Message>(failed).text, "the date can't be written");
  // With nothing saved, the outcome says which of the two is missing, so that the caller can ask
  // for the right one.
  EXPECT_TRUE(std::holds_alternative<fill_sign::NeedSignature>(placing.click(FillSignTool::Sign, {1, 1})));
  EXPECT_TRUE(std::holds_alternative<fill_sign::NeedInitials>(placing.click(FillSignTool::Initials, {1, 1})));
  // A saved signature does not stand in for initials.
  placing.signature = SavedSig{SavedSig::Typed{"Ann Example"}};
  EXPECT_TRUE(std::holds_alternative<fill_sign::NeedInitials>(placing.click(FillSignTool::Initials, {1, 1})));
  EXPECT_TRUE(std::holds_alternative<fill_sign::ApplySignature>(placing.click(FillSignTool::Sign, {100, 100})));
}

// The line is 36 × 4 points centred on the click: 300 ± 18 and 400 ± 2. Both rotations must give
// the same rectangle, unlike drawn signatures, which turn with the page.
TEST(FillSignPlacing, LineMarksStayFlatInPageSpaceOnATurnedPage) {
  for (const std::uint16_t rotation : {0, 90}) {
    Placing placing;
    placing.geometry = letter(rotation);
    const annot::NewAnnotation line = added(placing.click(FillSignTool::Line, {300, 400}));
    const auto* mark = std::get_if<annot::AnnotKind::Mark>(&line.kind.value());
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->mark, annot::FillSignMark::Line);
    EXPECT_EQ(mark->rect, (annot::Rect{282, 398, 318, 402})) << rotation;
  }
}

// Stroke points are fractions of the pad, whose full width becomes 150 points. The pad's left edge
// goes to the click, not the ink's, so ink from 0.5 to 1.0 covers 100 + 75 to 100 + 150.
TEST(FillSignPlacing, DrawnSignaturesStartAtThePadsLeftEdge) {
  // Drawn on the pad's right half only, a flat stroke.
  const SignatureStrokes right_half = {{{0.5f, 0.1f}, {1.0f, 0.1f}}, {}};
  for (const std::uint16_t rotation : {0, 90}) {
    SCOPED_TRACE(rotation);
    Placing placing;
    placing.geometry = letter(rotation);
    placing.signature = SavedSig{SavedSig::Drawn{right_half}};
    const annot::NewAnnotation drawn = added(placing.click(FillSignTool::Sign, {100, 200}));
    const auto* ink = std::get_if<annot::AnnotKind::Signature>(&drawn.kind.value());
    ASSERT_TRUE(ink);
    ASSERT_EQ(ink->strokes.size(), 1u);  // the empty stroke is left out
    const annot::Rect box = bounds(ink->strokes);
    // 0.05 of the pad's width at least: 7.5 points, centred on the click.
    if (rotation == 0) {
      EXPECT_NEAR(box.x0, 175, 1e-3);
      EXPECT_NEAR(box.x1, 250, 1e-3);
      // The ink has no height of its own, so the least height of 7.5 applies: 200 − 3.75 = 196.25.
      // The stroke's 0.1 on the pad does not shift it, since the ink and not the pad is centred
      // vertically.
      EXPECT_NEAR(box.y0, 196.25, 1e-3);
    } else {
      // Turned with the page: the reading direction runs up the PDF page.
      EXPECT_NEAR(box.y0, 275, 1e-3);
      // The same offsets as on the upright page, now along y: 200 + 75 and 200 + 150. Half the
      // least height is now along x, 100 + 3.75.
      EXPECT_NEAR(box.y1, 350, 1e-3);
      EXPECT_NEAR(box.x0, 103.75, 1e-3);
    }
  }
  // A saved signature without a single point places nothing. It still counts as saved, so the
  // outcome is not a request for a new one.
  Placing nothing;
  nothing.signature = SavedSig{SavedSig::Drawn{{{}, {}}}};
  EXPECT_TRUE(std::holds_alternative<fill_sign::Nothing>(nothing.click(FillSignTool::Sign, {1, 1})));
}

// A typed signature is 32 points high and initials 24, starting at the click and centred on it
// vertically. A name that would run wider than 150 is scaled down as a whole, so its height drops
// below 32.
TEST(FillSignPlacing, TypedSignaturesAreAtMost150Wide) {
  const struct {
    std::string name;
    bool initials;
  } rows[] = {{"Al", true}, {"Al", false}, {"Bartholomew Maximilian Featherstonehaugh-Worthington", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Placing placing;
    (row.initials ? placing.initials : placing.signature) = SavedSig{SavedSig::Typed{row.name}};
    const fill_sign::Outcome outcome =
        placing.click(row.initials ? FillSignTool::Initials : FillSignTool::Sign, {100, 300});
    const annot::NewAnnotation typed = added(outcome);
    const auto* kind = std::get_if<annot::AnnotKind::TypedSignature>(&typed.kind.value());
    ASSERT_TRUE(kind);
    const double width = kind->rect.x1 - kind->rect.x0, height = kind->rect.y1 - kind->rect.y0;
    EXPECT_NEAR(kind->rect.x0, 100, 1e-9);
    EXPECT_NEAR((kind->rect.y0 + kind->rect.y1) / 2, 300, 1e-9);
    EXPECT_LE(width, 150 + 1e-9);
    // Tells the long name from the two short rows, which fit at full height.
    if (row.name.size() > 10) {
      EXPECT_NEAR(width, 150, 1e-6);
      EXPECT_LT(height, 32);
    } else {
      EXPECT_NEAR(height, row.initials ? 24 : 32, 1e-9);
    }
  }
}

// The tools in the application, on a blank US Letter page.
class FillSignApp : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, "form.pdf", std::nullopt, testkit::pdf(testkit::document("")), std::nullopt).ok());
    app_.settings().author = "Ann";
    // Lets the window lay the page out. Clicks and `pixel()` need the placements, and the
    // assertion below keeps a test from starting without them.
    settle();
    ASSERT_FALSE(view().placements.empty());
  }
  // Looked up on every call, because a test may open a second tab and the active view changes with
  // it. There must be an open document.
  DocView& view() { return *app_.active_view(); }
  const std::optional<fill_sign::PendingText>& fill_text() {
    // The namespace is spelled out because the bare name means the enum of tools brought in by the
    // using declaration above.
    return app_.unit<desktop::FillSignTool>().pending_text(view().id);
  }
  // A screen pixel in page points: how near a click lands to the point aimed at.
  double pixel() {
    const canvas::PagePlacement& placement = view().placements.front().second;
    // A page drawn 1224 pixels wide, for example, gives 612 / 1224 = 0.5 points per pixel.
    return 612.0 / (placement.rect[2] - placement.rect[0]);
  }
  const engine::Document& document() { return *app_.engine().document(view().id); }
  // Finds the button by its accessible label and acts on the widget directly, without a pointer
  // position. A failed assertion here leaves only this helper; the test itself runs on.
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> id = button(app_, label);
    ASSERT_TRUE(id) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
  }
  void key(shell::Key k) {
    send({shell::KeyEvent{k, true, false, {}}});
    send({shell::KeyEvent{k, false, false, {}}});
  }
  std::string saved_text() {
    // The size is passed along so that zero bytes in the PDF don't cut the text short. A failed
    // save gives an empty string, so a search in it fails as well.
    auto bytes = app_.engine().save_incremental_bytes(view().id);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? std::string(reinterpret_cast<const char*>(bytes.value()->data()), bytes.value()->size()) : "";
  }
};

TEST_F(FillSignApp, EachMarkToolPlacesOneMarkWhereClickedInOneUndoStep) {
  const struct {
    std::string_view command;
    std::string_view name;  // of the stamp in the file
    std::string_view undo;
    annot::Rect rect;
  } rows[] = {
      {"sign.fill.check", "/VLCheck", "Add checkmark", {294, 694, 306, 706}},
      {"sign.fill.cross", "/VLCross", "Add cross", {294, 694, 306, 706}},
      {"sign.fill.dot", "/VLDot", "Add dot", {294, 694, 306, 706}},
      {"sign.fill.line", "/VLLine", "Add line", {282, 698, 318, 702}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    ASSERT_TRUE(app_.run_command(row.command).ok());
    // Dropping the 10 characters of "sign.fill." leaves the tool's own part: "sign.fill.check"
    // becomes "fill-check".
    EXPECT_EQ(quick_tool_id(app_.ctx().tools().current()), "fill-" + std::string(row.command.substr(10)));
    click_page(300, 700);
    const auto& annotations = document().view().annotations;
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_EQ(annotations[0].subtype, "Stamp");
    EXPECT_TRUE(annotations[0].fill_sign_mark);
    EXPECT_EQ(annotations[0].author, "Ann");
    const render::inspect::Rect& r = annotations[0].rect;
    // The size is fixed in points and must be exact. The centre may be off by a pixel, since the
    // click goes through screen coordinates.
    EXPECT_NEAR(r.x1 - r.x0, row.rect.x1 - row.rect.x0, 1e-3);
    EXPECT_NEAR(r.y1 - r.y0, row.rect.y1 - row.rect.y0, 1e-3);
    EXPECT_NEAR((r.x0 + r.x1) / 2, 300, pixel());
    EXPECT_NEAR((r.y0 + r.y1) / 2, 700, pixel());
    EXPECT_NE(saved_text().find(row.name), std::string::npos);
    EXPECT_EQ(document().undo_label(), row.undo);
    // One undo must leave both the page and the undo history empty, which proves that the click
    // was a single step. It also clears the spot for the next row, since a click on an existing
    // mark adds none.
    ASSERT_TRUE(app_.run_command("edit.undo").ok());
    settle();
    EXPECT_TRUE(document().view().annotations.empty());
    EXPECT_FALSE(document().undo_label());
  }
}

TEST_F(FillSignApp, AClickBesideThePageOrOnACommentIsNotAMark) {
  ASSERT_TRUE(app_.run_command("sign.fill.check").ok());
  // The canvas's margin left of the page.
  const Rect page = view().placements.front().second.rect;
  // The click goes 3 pixels left of the page, so the margin must be wider than that for it to land
  // on the canvas.
  ASSERT_GT(page[0] - view().viewport[0], 4);
  // Halfway down the visible part of the page: a page that runs below the viewport is cut off at
  // the viewport's bottom.
  const float beside = page[0] - 3, level = (page[1] + std::min(page[3], view().viewport[3])) / 2;
  send({shell::PointerMoved{beside, level}});
  send({shell::PointerButtonEvent{beside, level, shell::PointerButton::Primary, true, {}}});
  send({shell::PointerButtonEvent{beside, level, shell::PointerButton::Primary, false, {}}});
  EXPECT_TRUE(document().view().annotations.empty());
  click_page(300, 700);
  // Inside the first mark, which covers 294 to 306 by 694 to 706, so no second one is added. The
  // click at 400 is well clear of it.
  click_page(302, 701);
  EXPECT_EQ(document().view().annotations.size(), 1u);
  click_page(400, 700);
  EXPECT_EQ(document().view().annotations.size(), 2u);
}

TEST_F(FillSignApp, TypedTextIsAddedTrimmedOnEnterAndDroppedOnEscape) {
  ASSERT_TRUE(app_.run_command("sign.fill.text").ok());
  click_page(100, 600);
  ASSERT_TRUE(fill_text());
  // Placing sets this flag, as the placement test above shows. By now the box has been drawn and
  // has taken the keyboard.
  EXPECT_FALSE(fill_text()->focus);  // asked for once
  send({shell::TextEvent{"  Jane Roe  "}});
  // The spaces stay while the text is being typed; trimming happens only when it is committed.
  EXPECT_EQ(fill_text()->text, "  Jane Roe  ");
  key(shell::Key::Enter);
  EXPECT_FALSE(fill_text());
  const auto& annotations = document().view().annotations;
  ASSERT_EQ(annotations.size(), 1u);
  EXPECT_EQ(annotations[0].subtype, "FreeText");
  EXPECT_EQ(annotations[0].contents, "Jane Roe");
  EXPECT_NEAR(annotations[0].rect.x0, 100, pixel());
  EXPECT_NEAR(annotations[0].rect.y1, 606, pixel());
  EXPECT_EQ(document().undo_label(), "Add text");

  // Clear of the first text, whose box reaches from 606 down to 588. A click on it would not start
  // a new one.
  click_page(100, 550);
  ASSERT_TRUE(fill_text());
  send({shell::TextEvent{"never added"}});
  key(shell::Key::Escape);
  EXPECT_FALSE(fill_text());
  EXPECT_EQ(document().view().annotations.size(), 1u);
  // Nothing typed: the text is dropped when the box loses the keyboard.
  click_page(100, 500);
  ASSERT_TRUE(fill_text());
  key(shell::Key::Enter);
  EXPECT_FALSE(fill_text());
  EXPECT_EQ(document().view().annotations.size(), 1u);
}

TEST_F(FillSignApp, AClickElsewhereFinishesTheTypedTextOnce) {
  ASSERT_TRUE(app_.run_command("sign.fill.text").ok());
  click_page(100, 700);
  send({shell::TextEvent{"Main Street 1"}});
  // The box loses the keyboard to the click, which starts the next text.
  click_page(100, 500);
  const auto& annotations = document().view().annotations;
  // Losing the keyboard and the new click could each commit the text, but only one annotation may
  // result.
  ASSERT_EQ(annotations.size(), 1u);
  EXPECT_EQ(annotations[0].contents, "Main Street 1");
  // The finished text stays where its own click put it, 700 + 6, while the new box below is
  // anchored at 500 + 6.
  EXPECT_NEAR(annotations[0].rect.y1, 706, pixel());
  ASSERT_TRUE(fill_text());
  EXPECT_EQ(fill_text()->text, "");
  EXPECT_NEAR(fill_text()->anchor.y, 506, pixel());
}

TEST_F(FillSignApp, TheDateToolWritesTodayAsTheEngineFormatsIt) {
  ASSERT_TRUE(app_.engine().set_date_format("yyyy-mm-dd").ok());
  // The expected text comes from the engine, so the test contains no calendar date.
  const auto today = app_.engine().format_now();
  ASSERT_TRUE(today.ok());
  ASSERT_TRUE(app_.run_command("sign.fill.date").ok());
  click_page(200, 650);
  const auto& annotations = document().view().annotations;
  ASSERT_EQ(annotations.size(), 1u);
  EXPECT_EQ(annotations[0].subtype, "FreeText");
  EXPECT_EQ(annotations[0].contents, today.value());
  EXPECT_EQ(today.value().size(), 10u);
  // A date is placed as ordinary text and shares its undo label.
  EXPECT_EQ(document().undo_label(), "Add text");
  EXPECT_FALSE(fill_text());  // nothing is left to type
}

TEST_F(FillSignApp, TheDateSpeaksTheInterfacesLanguageUnlessItHasOneOfItsOwn) {
  // Writes just the weekday's name, so the language is visible in the result.
  ASSERT_TRUE(app_.engine().set_date_format("dddd").ok());
  ASSERT_TRUE(app_.apply_setting_override("language", "de").ok());
  const auto german = app_.engine().format_now(std::nullopt, "de");
  const auto french = app_.engine().format_now(std::nullopt, "fr");
  ASSERT_TRUE(german.ok() && french.ok());
  // If the German name equalled the default one, the check on the first annotation would prove
  // nothing.
  ASSERT_NE(german.value(), app_.engine().format_now().value());  // no weekday is named alike
  ASSERT_TRUE(app_.run_command("sign.fill.date").ok());
  click_page(200, 650);
  // The interface stays German, so French in the second date shows that the date's own language
  // wins.
  ASSERT_TRUE(app_.apply_setting_override("date-language", "fr").ok());
  click_page(200, 500);
  const auto& annotations = document().view().annotations;
  ASSERT_EQ(annotations.size(), 2u);
  EXPECT_EQ(annotations[0].contents, german.value());
  EXPECT_EQ(annotations[1].contents, french.value());
}

TEST_F(FillSignApp, NothingIsPlacedOnADocumentThatForbidsComments) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir folder;
  const std::filesystem::path open = folder.path() / "open.pdf", locked = folder.path() / "locked.pdf";
  ASSERT_TRUE(testkit::write_file(open, *testkit::pdf(testkit::document(""))));
  // The user password is empty, so the file opens without a prompt, while the permissions deny
  // annotating and other changes. The plain copy is written first because qpdf reads its input
  // from disk.
  const testkit::ProcessResult made =
      testkit::run_tool({"qpdf", "--warning-exit-0", "--encrypt", "", "owner", "256", "--annotate=n",
                         "--modify-other=n", "--", open.string(), locked.string()},
                        {.seconds = 60});
  ASSERT_TRUE(made.ok()) << made.describe();
  // The tool picked on the first tab stays picked on the locked one.
  ASSERT_TRUE(app_.run_command("sign.fill.check").ok());
  test::open_file(app_, locked.string());
  settle();
  // From here on `view()` and `document()` mean the locked file.
  ASSERT_EQ(app_.active(), 1u);
  ASSERT_FALSE(document().can_comment());
  EXPECT_EQ(app_.ctx().tools().current(), fill_sign::quick_tool(FillSignTool::Checkmark));
  EXPECT_FALSE(app_.command_enabled("sign.fill.check"));
  click_page(300, 700);
  EXPECT_TRUE(document().view().annotations.empty());
  EXPECT_FALSE(document().undo_label());
  // The click is not even tried: no refusal to report.
  EXPECT_FALSE(app_.notice()) << app_.notice()->text;
}

TEST_F(FillSignApp, SignaturesArePlacedWhenSavedElseTheSignatureDialogAsksForOne) {
  // Choosing the tool with nothing saved opens the dialog at once, without waiting for a click on
  // the page.
  ASSERT_TRUE(app_.run_command("sign.fill.signature").ok());
  settle();
  EXPECT_EQ(app_.dialog(), Dialog{DialogKind::Signature});
  click("Cancel");
  EXPECT_FALSE(app_.dialog());
  // Cancelling leaves the tool current, so the click asks again instead of doing nothing.
  click_page(100, 700);
  EXPECT_EQ(app_.dialog(), Dialog{DialogKind::Signature});
  EXPECT_FALSE(app_.notice());
  EXPECT_TRUE(document().view().annotations.empty());
  click("Cancel");

  // Saves a signature without going through the dialog. The same click as before now places it.
  app_.settings().signature = SavedSig{SavedSig::Typed{"Ann Example"}};
  click_page(100, 700);
  ASSERT_EQ(document().view().annotations.size(), 1u);
  EXPECT_TRUE(document().view().annotations[0].fill_sign_mark);
  EXPECT_NE(saved_text().find("/VLTypedSignature"), std::string::npos);
  EXPECT_EQ(document().undo_label(), "Add signature");
  // Forgotten, it is asked for again.
  ASSERT_TRUE(app_.run_command("sign.fill.signature.remove").ok());
  EXPECT_FALSE(app_.settings().signature);
}

TEST_F(FillSignApp, APictureSignatureShowsUnderThePointerAndIsPlacedFitted) {
  // 60 × 20 pixels: fitted into 150 × 32, it is 96 × 32 points.
  const std::vector<std::uint8_t> rgba(60 * 20 * 4, 40);
  auto png = imaging::encode_png_straight(60, 20, rgba);
  ASSERT_TRUE(png.ok()) << png.error();
  auto picture = engine::signature_image::load(png.value());
  ASSERT_TRUE(picture.ok()) << picture.error().message();
  // The scale is the smaller of 150 / 60 = 2.5 and 32 / 20 = 1.6, so the height decides and the
  // width becomes 60 × 1.6 = 96.
  app_.settings().signature = SavedSig{SavedSig::Image{picture.value()}};
  ASSERT_TRUE(app_.run_command("sign.fill.signature").ok());
  EXPECT_FALSE(app_.notice());
  // The page's own image first, so that the only texture made below is the
  // picture's.
  ASSERT_TRUE(test::pump_until_drawn(shell_, app_));
  const std::size_t textures = shell_.texture_count();
  const auto [x, y] = on_page(100, 700);
  send({shell::PointerMoved{x, y}});
  EXPECT_EQ(shell_.texture_count(), textures + 1);
  send({shell::PointerMoved{x + 5, y}});
  EXPECT_EQ(shell_.texture_count(), textures + 1);  // made once, shown again

  click_page(100, 700);
  const auto& annotations = document().view().annotations;
  ASSERT_EQ(annotations.size(), 1u);
  EXPECT_EQ(annotations[0].subtype, "Stamp");
  EXPECT_TRUE(annotations[0].fill_sign_mark);
  EXPECT_EQ(document().undo_label(), "Add signature");
  const render::inspect::Rect& r = annotations[0].rect;
  EXPECT_NEAR(r.x1 - r.x0, 96, 1e-3);
  EXPECT_NEAR(r.y1 - r.y0, 32, 1e-3);
  // Placed like a typed signature: the left edge at the click and the middle of the height level
  // with it.
  EXPECT_NEAR(r.x0, 100, pixel());
  EXPECT_NEAR((r.y0 + r.y1) / 2, 700, pixel());
}

TEST_F(FillSignApp, TheStripsButtonStartsAddTextAndItsMenuSwitchesTools) {
  // No fill-and-sign tool is current yet, so the button starts one directly and no menu opens, as
  // the missing "Cross" row shows.
  click("Fill & Sign");
  EXPECT_EQ(app_.ctx().tools().current(), fill_sign::quick_tool(FillSignTool::Text));
  EXPECT_FALSE(button(app_, "Cross"));
  // With a tool current the button opens the menu.
  click("Fill & Sign");
  for (const char* row : {"Add text", "Cross", "Checkmark", "Dot", "Line", "Date", "Add signature", "Add initials"}) {
    EXPECT_TRUE(button(app_, row)) << row;
  }
  // The menu has its own wording for these two, "Add signature" and "Add initials", in place of
  // the labels in the tool table.
  EXPECT_FALSE(button(app_, "Sign"));
  EXPECT_FALSE(button(app_, "Initials"));
  click("Cross");
  EXPECT_EQ(app_.ctx().tools().current(), fill_sign::quick_tool(FillSignTool::Cross));
  EXPECT_FALSE(button(app_, "Checkmark"));  // the menu closed
  click("Fill & Sign");
  click("Date");
  EXPECT_EQ(app_.ctx().tools().current(), fill_sign::quick_tool(FillSignTool::Date));
  click("Select (V)");
  // A default-constructed quick tool is the Select tool, so choosing Select ends filling and
  // signing.
  EXPECT_EQ(app_.ctx().tools().current(), QuickTool{});
}

}  // namespace
}  // namespace vl::desktop
