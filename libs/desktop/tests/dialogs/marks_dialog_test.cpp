// The page marks dialog: the pages a range names, the margin units, the
// preview's geometry and texts, the edit OK builds, and the dialog driven
// over a document whose saved pages pdftotext and qpdf then read.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "desktop/core/app.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/marks/marks_dialog.hpp"
#include "dialogs/marks/marks_state.hpp"
#include "engine/content_edits.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "support/unit_harness.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using marks_ui::MarkPageRange;
using marks_ui::MarksState;

// The fourth member picks by page number, not by place in the range: 0 takes all, 1 the even
// pages, 2 the odd ones. For 2..7 with 2 that leaves pages 3, 5 and 7, returned as 2, 4 and 6.
// When the first member is true the two bounds don't matter: 1..1 on three pages still gives all
// three. An empty document gives an empty list.
TEST(MarkRange, PagesOfARangeAreZeroBasedAscendingAndHeldToTheDocument) {
  const struct {
    MarkPageRange range;
    std::uint64_t count;
    std::vector<std::uint64_t> pages;
  } rows[] = {
      {{true, 1, 1, 0}, 3, {0, 1, 2}}, {{false, 2, 7, 2}, 7, {2, 4, 6}},  // odd pages of 2..7: 3, 5, 7
      {{false, 1, 5, 1}, 9, {1, 3}},                                      // even pages of 1..5: 2, 4
      {{false, 5, 3, 0}, 7, {}},                                          // from above to
      {{false, 0, 2, 0}, 7, {0, 1}},                                      // from 0 counts as 1
      {{false, 3, 40, 0}, 4, {2, 3}},                                     // to past the end stops at the last
      {{true, 1, 1, 2}, 0, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.range.from) + ".." + std::to_string(row.range.to));
    EXPECT_EQ(marks_ui::range_pages(row.range, row.count), row.pages);
  }
}

// An inch is 72 points, so 0.75 becomes 54. Values are held to 0..10 inches on the way to points:
// 11 would be 792 and comes out as 720, the same as 10, while -1 becomes 0.
TEST(MarkSettings, MarginsShowInInchesAndAreHeldToTenInches) {
  EXPECT_DOUBLE_EQ(marks_ui::inches_to_points(0.75), 54);
  EXPECT_DOUBLE_EQ(marks_ui::points_to_inches(54), 0.75);
  EXPECT_DOUBLE_EQ(marks_ui::inches_to_points(-1), 0);
  EXPECT_DOUBLE_EQ(marks_ui::inches_to_points(11), 720);
  EXPECT_DOUBLE_EQ(marks_ui::inches_to_points(10), 720);
}

// The longer side sets the scale: 190 / 792 is about 0.24, which makes the 612 side 146.8 points
// long. The square is 210 points wide, so the long side keeps 10 points free at each end and the
// short one (210 - 146.82) / 2, about 31.6.
TEST(MarkPreview, ThePageIsFittedInto190PointsAndCentredInTheSquare) {
  const marks_ui::PreviewPage landscape = marks_ui::preview_page(792, 612);
  EXPECT_FLOAT_EQ(landscape.rect[2] - landscape.rect[0], 190);
  EXPECT_NEAR(landscape.rect[3] - landscape.rect[1], 146.8, 0.1);
  EXPECT_FLOAT_EQ(landscape.rect[0], 10);
  EXPECT_NEAR(landscape.rect[1], (210 - 146.82) / 2, 0.05);
  const marks_ui::PreviewPage portrait = marks_ui::preview_page(612, 792);
  EXPECT_NEAR(portrait.rect[2] - portrait.rect[0], 146.8, 0.1);
  EXPECT_FLOAT_EQ(portrait.rect[3] - portrait.rect[1], 190);
  // The scale turns page points into preview points, and the watermark's font size is multiplied
  // by it too.
  EXPECT_FLOAT_EQ(portrait.scale, 190.0f / 792);
  // A page without size is drawn as a square rather than as nothing.
  const marks_ui::PreviewPage none = marks_ui::preview_page(0, -5);
  EXPECT_FLOAT_EQ(none.rect[2] - none.rect[0], 190);
  EXPECT_FLOAT_EQ(none.rect[3] - none.rect[1], 190);
}

TEST(MarkPreview, TextsLoseTheirMacroBracketsAndAnEmptyWatermarkShowsTheHint) {
  // Only the doubled brackets go. The macro isn't worked out, so the "n" stays a letter, and
  // single brackets in ordinary text are kept.
  EXPECT_EQ(marks_ui::preview_text("Page <<1>> of <<n>>"), "Page 1 of n");
  EXPECT_EQ(marks_ui::preview_text("a < b > c"), "a < b > c");
  // Text of nothing but white space counts as empty and gives the hint; other text is only
  // trimmed.
  EXPECT_EQ(marks_ui::watermark_preview_text("  \n"), "CONFIDENTIAL");
  EXPECT_EQ(marks_ui::watermark_preview_text(" DRAFT "), "DRAFT");
  MarksState state;
  // Half the diagonal of a 100 x 100 page over 5 characters, held to 6..80.
  EXPECT_NEAR(marks_ui::watermark_preview_size(state, "DRAFT", {100, 100}, 1), 25.71f, 0.01);
  // Half the diagonal of this page is about 283 points, and a single character would be drawn far
  // larger than 80, so the upper bound decides.
  EXPECT_FLOAT_EQ(marks_ui::watermark_preview_size(state, "D", {400, 400}, 1), 80);
  // Without fitting, the size is the font size times the preview's scale, 72 x 0.25 = 18, and the
  // upper and lower bounds aren't reached.
  state.fit_to_page = false;
  state.watermark.font_size = 72;
  EXPECT_FLOAT_EQ(marks_ui::watermark_preview_size(state, "DRAFT", {100, 100}, 0.25f), 18);
  // Each part is held to 0..1 before it is scaled to 255: 0.6 gives 153, 1.5 gives 255 and -1
  // gives 0.
  EXPECT_EQ(marks_ui::colour_swatch_rgb({0.6, 1.5, -1}), (std::array<std::uint8_t, 3>{153, 255, 0}));
}

// `insert_target` is an index into `texts`, and a macro is added at the end of that box's text.
// The format numbers choose the macro: page format 1 gives "1 of n" and date format 3 gives
// "yyyy-mm-dd". The second insert lands right after the first, with no space put between them.
TEST(MarkSettings, MacrosGoIntoTheBoxThatHadFocus) {
  MarksState state;
  state.header_footer.texts[5] = "Page ";
  state.insert_target = 5;
  state.page_format = 1;
  state.insert_page_number();
  EXPECT_EQ(state.header_footer.texts[5], "Page <<1 of n>>");
  EXPECT_EQ(state.header_footer.texts[1], "");
  state.date_format = 3;
  state.insert_date();
  EXPECT_EQ(state.header_footer.texts[5], "Page <<1 of n>><<yyyy-mm-dd>>");
}

TEST(MarkSettings, OkWantsTheKindsSettingsComplete) {
  MarksState state;
  EXPECT_FALSE(marks_ui::settings_complete(state, MarkKind::HeaderFooter));
  // White space alone doesn't make a header or footer complete.
  state.header_footer.texts[3] = " \t";
  EXPECT_FALSE(marks_ui::settings_complete(state, MarkKind::HeaderFooter));
  state.header_footer.texts[3] = "x";
  EXPECT_TRUE(marks_ui::settings_complete(state, MarkKind::HeaderFooter));
  EXPECT_FALSE(marks_ui::settings_complete(state, MarkKind::Watermark));  // previews "CONFIDENTIAL" all the same
  // A background needs nothing typed as long as its source isn't a file.
  EXPECT_TRUE(marks_ui::settings_complete(state, MarkKind::Background));
  // This flag decides which input counts. With it set, the watermark text below no longer
  // suffices, and both kinds wait for a file.
  state.source_is_file = true;
  state.watermark.text = "DRAFT";
  EXPECT_FALSE(marks_ui::settings_complete(state, MarkKind::Watermark));
  EXPECT_FALSE(marks_ui::settings_complete(state, MarkKind::Background));
  state.source_file = marks_ui::SourceFile{"logo.png", testkit::pdf(testkit::document("", 1))};
  EXPECT_TRUE(marks_ui::settings_complete(state, MarkKind::Watermark));
  EXPECT_TRUE(marks_ui::settings_complete(state, MarkKind::Background));
}

TEST(MarkEdit, OkBuildsTheToolsEditWithTheChosenPagesAndSource) {
  MarksState state;
  state.watermark.text = "DRAFT";
  state.watermark.font_size = 72;
  state.range = {false, 2, 7, 2};
  // A file is set here while `source_is_file` is still false, so the edit has to leave it out and
  // use the text.
  state.source_file = marks_ui::SourceFile{"logo.pdf", testkit::pdf(testkit::document("", 2))};
  engine::Edit edit = marks_ui::build_edit(state, MarkKind::Watermark, 7);
  const auto& watermark = std::get<engine::Watermark>(edit.value());
  EXPECT_EQ(watermark.pages, (engine::PageList{2, 4, 6}));
  EXPECT_EQ(watermark.options.font_size, 0);  // fitted to the page whatever the field shows
  EXPECT_FALSE(watermark.picture);            // the source is text
  EXPECT_EQ(edit.label(), "Add watermark");
  state.source_is_file = true;
  // The source page is counted from 1 in the state and from 0 in the edit. Zero has to stay at the
  // first page, as taking one from an unsigned zero would wrap to a huge number.
  state.source_page = 0;
  state.fit_to_page = false;
  // The flag changes the label of all three kinds from "Add" to "Update".
  state.update = true;
  // `watermark` was read from the edit replaced here, so the value is fetched again under a new
  // name.
  edit = marks_ui::build_edit(state, MarkKind::Watermark, 7);
  const auto& from_file = std::get<engine::Watermark>(edit.value());
  ASSERT_TRUE(from_file.picture);
  EXPECT_EQ(from_file.picture->page, 0);  // page 0 is the first page
  EXPECT_EQ(from_file.options.font_size, 72);
  EXPECT_EQ(edit.label(), "Update watermark");
  EXPECT_EQ(marks_ui::build_edit(state, MarkKind::HeaderFooter, 7).label(), "Update header & footer");
  EXPECT_EQ(marks_ui::build_edit(state, MarkKind::Background, 7).label(), "Update background");
  EXPECT_EQ(marks_ui::remove_edit(MarkKind::Background).label(), "Remove background");
}

// Each test gets its own harness with the marks dialog and an open document of seven pages. The
// dialog object lasts from one opening to the next, so tests write to its state before or after
// `show` and find it kept later. `show` opens the dialog by command, `press_ok` applies its edit,
// and `page_texts` reads the result with outside tools.
struct MarksFlow : ::testing::Test {
  void SetUp() override {
    dialog = h.add<MarksDialog>();
    // Seven pages are assumed further on, by the loop in `page_texts` and by the page counts the
    // tests expect.
    const auto opened = h.open("seven.pdf", testkit::pdf(testkit::document("", 7)));
    ASSERT_TRUE(opened);
    id = *opened;
  }
  // A failed ASSERT in a helper leaves only the helper: the test is marked as failed but goes on
  // with its next line.
  void show(std::string_view command) {
    ASSERT_TRUE(h.run(command).ok());
    h.settle();
    ASSERT_EQ(h.dialog(), DialogKind::Marks);
  }
  // Returns the first node with this role and label, or null. Disabled widgets are found too,
  // which the checks of OK's disabled flag need. The pointer leads into the harness's tree, so ask
  // again after a frame instead of keeping it.
  const a11y::Node* node(const std::string& role, const std::string& label) {
    for (const auto& [key, n] : h.tree().nodes) {
      if (n.role == role && n.label == label) return &n;
    }
    return nullptr;
  }
  void press_ok() {
    const std::optional<a11y::NodeId> ok = enabled_widget(h.tree(), "Button", "OK");
    ASSERT_TRUE(ok);
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *ok}});
  }
  // Each page's text as pdftotext reads the document as it would be saved.
  std::vector<std::string> page_texts() {
    // The current document is written out afresh on each call, so a test can compare the pages
    // before and after a command. qpdf has to accept the file before its text is read.
    auto saved = h.engine().save_full_bytes(id);
    EXPECT_TRUE(saved.ok());
    const std::filesystem::path file = scratch / "saved.pdf";
    EXPECT_TRUE(testkit::write_file(file, saved.value()->span()));
    EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", file.string()}).exited_with(0));
    std::vector<std::string> texts;
    for (int page = 1; page <= 7; ++page) {
      // pdftotext counts pages from 1, so the text of page 1 ends up at index 0.
      const std::string n = std::to_string(page);
      // A turned line comes out a letter a line, in the order it was drawn
      // only when read raw: white space is left out.
      std::string text = testkit::run_tool({"pdftotext", "-raw", "-f", n, "-l", n, file.string(), "-"}).out;
      // The parameter is an unsigned char because `std::isspace` is undefined for negative values,
      // which a plain char may hold for bytes above 127.
      std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
      texts.push_back(std::move(text));
    }
    return texts;
  }

  test::UnitHarness h;
  testkit::ScratchDir scratch;
  MarksDialog* dialog = nullptr;
  engine::DocumentId id{};
};

TEST_F(MarksFlow, AWatermarkOnTheOddPagesOfARangeAndItsRemoval) {
  if (!testkit::tool_available("pdftotext") || !testkit::tool_available("qpdf")) GTEST_SKIP();
  show("edit.watermark");
  EXPECT_TRUE(shows_label(h.tree(), "Add Watermark"));
  ASSERT_TRUE(node("Button", "OK"));
  EXPECT_TRUE(node("Button", "OK")->disabled);  // no text yet
  dialog->state().watermark.text = "DRAFT";
  // The odd pages of 2..7 are 3, 5 and 7: three pages in the label, and the indices 2, 4 and 6 in
  // the loop below.
  dialog->state().range = {false, 2, 7, 2};
  h.settle();
  EXPECT_TRUE(shows_label(h.tree(), "Applies to 3 pages"));
  EXPECT_TRUE(shows_label(h.tree(), "Preview: page 1 of 7"));
  press_ok();
  EXPECT_FALSE(h.dialog());
  std::vector<std::string> texts = page_texts();
  for (std::size_t page = 0; page < texts.size(); ++page) {
    SCOPED_TRACE(page + 1);
    // The word has to be on the chosen pages and missing from the others; comparing two bools
    // checks both.
    EXPECT_EQ(texts[page].find("DRAFT") != std::string::npos, page == 2 || page == 4 || page == 6) << texts[page];
  }
  // Removal takes no dialog and no press of OK: the command alone changes the document.
  ASSERT_TRUE(h.run("edit.watermark.remove").ok());
  h.settle();
  texts = page_texts();
  for (const std::string& text : texts) EXPECT_EQ(text.find("DRAFT"), std::string::npos);
}

TEST_F(MarksFlow, ARangeThatNamesNoPageKeepsOkDisabled) {
  // The state is filled before the dialog opens, and opening it must not reset these values.
  dialog->state().watermark.text = "DRAFT";
  dialog->state().range = {false, 5, 3, 0};
  show("edit.watermark");
  EXPECT_TRUE(shows_label(h.tree(), "Applies to 0 pages"));
  EXPECT_TRUE(node("Button", "OK")->disabled);
  // 3..3 names exactly one page, which turns OK on again and puts the label in the singular.
  dialog->state().range = {false, 3, 3, 0};
  h.settle();
  EXPECT_TRUE(shows_label(h.tree(), "Applies to 1 page"));
  EXPECT_FALSE(node("Button", "OK")->disabled);
}

TEST_F(MarksFlow, UpdateNamesItselfAndWarnsThatTheOldMarkIsReplaced) {
  dialog->state().header_footer.texts[4] = "Page <<1>> of <<n>>";
  show("edit.header_footer");
  EXPECT_TRUE(shows_label(h.tree(), "Add Header and Footer"));
  EXPECT_FALSE(shows_label(h.tree(), "Replaces the existing one on those pages."));
  // This puts a first header and footer into the document, so that the update below has one to
  // replace.
  press_ok();
  show("edit.header_footer.update");
  EXPECT_TRUE(shows_label(h.tree(), "Update Header and Footer"));
  EXPECT_TRUE(shows_label(h.tree(), "Replaces the existing one on those pages."));
  // The texts typed before are still there.
  EXPECT_EQ(dialog->state().header_footer.texts[4], "Page <<1>> of <<n>>");
  dialog->state().header_footer.texts[4] = "Sheet <<1>>";
  press_ok();
  const auto saved = h.engine().save_full_bytes(id);
  ASSERT_TRUE(saved.ok());
  // The skip stands this late so that the dialog's own checks run on machines without pdftotext
  // too.
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP();
  const std::filesystem::path file = scratch / "saved.pdf";
  ASSERT_TRUE(testkit::write_file(file, saved.value()->span()));
  // White space is kept here, unlike in `page_texts`, because the strings looked for contain
  // spaces. On page 4 the new macro reads "Sheet 4"; had the old mark stayed, "Page 4 of 7" would
  // be there too.
  const std::string fourth = testkit::run_tool({"pdftotext", "-f", "4", "-l", "4", file.string(), "-"}).out;
  EXPECT_NE(fourth.find("Sheet 4"), std::string::npos);
  EXPECT_EQ(fourth.find("Page 4 of 7"), std::string::npos);
}

// The six header and footer boxes by the names of the labels above them,
// header left to right, then footer.
std::vector<a11y::NodeId> header_footer_boxes(const a11y::Tree& tree) {
  // The order matches the indices of `header_footer.texts`, so `boxes[5]` belongs to `texts[5]`. A
  // box that isn't found is left out and shifts those after it, which is why the caller checks for
  // six before it uses an index.
  std::vector<a11y::NodeId> ids;
  for (const char* name : {"Left Header Text", "Center Header Text", "Right Header Text", "Left Footer Text",
                           "Center Footer Text", "Right Footer Text"}) {
    if (const std::optional<a11y::NodeId> box = enabled_widget(tree, "TextInput", name)) ids.push_back(*box);
  }
  return ids;
}

TEST_F(MarksFlow, InsertPageNumberAppendsToTheBoxLastTypedIn) {
  show("edit.header_footer");
  const std::vector<a11y::NodeId> boxes = header_footer_boxes(h.tree());
  ASSERT_EQ(boxes.size(), 6u);
  h.send({shell::WidgetAction{shell::WidgetActionKind::Focus, boxes[5]}});
  h.send({shell::TextEvent{"Page "}});
  // The target follows the box being typed in and has to outlast the click on the button below,
  // which is outside that box.
  EXPECT_EQ(dialog->state().insert_target, 5u);
  dialog->state().page_format = 1;
  h.send(
      {shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(h.tree(), "Button", "Insert Page Number")}});
  EXPECT_EQ(dialog->state().header_footer.texts[5], "Page <<1 of n>>");
  EXPECT_EQ(dialog->state().header_footer.texts[1], "");
  // The date format wasn't touched, so this is the macro of the default one.
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(h.tree(), "Button", "Insert Date")}});
  EXPECT_EQ(dialog->state().header_footer.texts[5], "Page <<1 of n>><<m/d/yyyy>>");
}

TEST_F(MarksFlow, TypedMarginsAreHeldToTenInchesAndTextIsRefused) {
  show("edit.header_footer");
  // The rows share one open dialog and depend on their order. Text that is no number leaves the
  // margin as the row before set it: the first "abc" follows "-1" and keeps 0, the second follows
  // "10" and keeps 720.
  const struct {
    std::string typed;
    double points;
  } rows[] = {{"0.75", 54}, {"11", 720}, {"-1", 0}, {"abc", 0}, {"10", 720}, {"abc", 720}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const std::optional<a11y::NodeId> top = enabled_widget(h.tree(), "NumberInput", "Top");
    ASSERT_TRUE(top);
    h.send({shell::WidgetAction{shell::WidgetActionKind::Focus, *top}});
    // The old number has to go before the new one is typed, or the two would run together.
    h.press(shell::Key::Backspace);
    h.send({shell::TextEvent{row.typed}});
    h.press(shell::Key::Enter);
    h.settle();
    // The field takes inches while the state holds points; index 0 is the top margin.
    EXPECT_DOUBLE_EQ(dialog->state().header_footer.margins[0], row.points);
  }
}

TEST_F(MarksFlow, AChosenSourceIsKeptOnlyWhileTheDocumentIsUnchanged) {
  std::vector<ChooseFiles> asked;
  // The requests are stored instead of answered, so the test decides when the picker returns and
  // what happens before it does.
  h.ctx().requests().answer<ChooseFiles>([&asked](Ctx&, ChooseFiles request) { asked.push_back(std::move(request)); });
  const std::filesystem::path pdf = scratch / "logo.pdf", jpeg = scratch / "photo.jpg";
  ASSERT_TRUE(testkit::write_file(pdf, testkit::pdf(testkit::document("", 2))->span()));
  // Only the first eleven bytes of a picture are written: the dialog takes it as a source without
  // a whole image behind it.
  const std::uint8_t jpeg_start[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
  ASSERT_TRUE(testkit::write_file(jpeg, jpeg_start));
  dialog->state().source_is_file = true;
  show("edit.background");
  EXPECT_TRUE(shows_label(h.tree(), "No file chosen"));
  EXPECT_TRUE(node("Button", "OK")->disabled);
  const auto browse = [&] {
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(h.tree(), "Button", "Browse\u2026")}});
  };
  browse();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].purpose, FilePurpose::MarkSource);
  // Calling `then` by hand plays the part of a user who has picked the file.
  asked[0].then(h.ctx(), {pdf});
  h.settle();
  ASSERT_TRUE(dialog->state().source_file);
  EXPECT_EQ(dialog->state().source_file->name, "logo.pdf");
  EXPECT_TRUE(shows_label(h.tree(), "logo.pdf"));
  EXPECT_TRUE(node("NumberInput", "Page number"));  // a PDF names its page
  EXPECT_FALSE(node("Button", "OK")->disabled);

  // The document changes while the picker is open: its answer is dropped.
  browse();
  ASSERT_EQ(asked.size(), 2u);
  // The edit goes straight to the document, past the dialog, and falls between the question and
  // its answer.
  ASSERT_TRUE(h.ctx().edits().apply(id, marks_ui::build_edit(MarksState{}, MarkKind::Background, 7)));
  asked[1].then(h.ctx(), {jpeg});
  EXPECT_EQ(dialog->state().source_file->name, "logo.pdf");

  // The same picture is accepted when asked for after the edit, so the earlier answer was dropped
  // for the change and not for the file.
  browse();
  ASSERT_EQ(asked.size(), 3u);
  asked[2].then(h.ctx(), {jpeg});
  h.settle();
  EXPECT_EQ(dialog->state().source_file->name, "photo.jpg");
  EXPECT_FALSE(node("NumberInput", "Page number"));  // a picture has no pages
}

TEST_F(MarksFlow, ABackgroundPageTheSourceLacksIsRefusedAndChangesNothing) {
  dialog->state().source_is_file = true;
  dialog->state().source_file = marks_ui::SourceFile{"logo.pdf", testkit::pdf(testkit::document("", 2))};
  // The source has two pages. Page 10000 passes the dialog, whose OK stays enabled, and is refused
  // only when the edit is applied.
  const struct {
    std::uint64_t page;
    bool applied;
  } rows[] = {{0, true}, {10000, false}};  // page 0 is the first page
  for (const auto& row : rows) {
    SCOPED_TRACE(row.page);
    dialog->state().source_page = row.page;
    show("edit.background");
    // Read after the dialog has opened and just before OK, so a difference can only come from
    // applying the edit.
    const std::uint64_t revision = h.engine().document(id)->revision();
    press_ok();
    h.settle();
    EXPECT_EQ(h.engine().document(id)->revision() != revision, row.applied);
    // There may be no notice at all, which is what a row that applies expects; an empty string
    // then stands for it.
    const std::string notice = h.notice() ? h.notice()->text : "";
    EXPECT_EQ(notice.find("Add background failed") != std::string::npos, !row.applied) << notice;
  }
}

TEST_F(MarksFlow, BatesFillsTheRightFooterOnlyWhenEveryBoxIsEmpty) {
  show("edit.bates");
  // All six boxes start empty, so the macro goes into index 5, the right footer, and that box also
  // becomes the target for further inserts.
  EXPECT_EQ(dialog->state().header_footer.texts[5], "<<Bates Number#6#1##>>");
  EXPECT_EQ(dialog->state().insert_target, 5u);
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(h.tree(), "Button", "Cancel")}});
  // One filled box anywhere is enough to stop the filling, even though the right footer itself is
  // empty.
  dialog->state().header_footer.texts = {"x", "", "", "", "", ""};
  show("edit.bates");
  EXPECT_EQ(dialog->state().header_footer.texts[5], "");
}

// Keeps the preview's worker busy while it lives, so that the picture of
// the marked page never comes; lets it go however the test ends, as the
// harness waits for its workers.
class PreviewHeld {
 public:
  explicit PreviewHeld(Jobs& jobs) {
    JobSpec spec;
    // The name, thread and slot have to be those of the dialog's own preview job; under others
    // this job would run beside it and hold nothing up.
    spec.name = spec.thread = spec.slot = "marks-preview";
    spec.background = true;
    started = jobs.start<int>(
                      std::move(spec),
                      [waited = release_.get_future().share()](JobProgress&) -> base::Result<int, std::string> {
                        // The worker stays in this wait until the destructor sets the promise. The
                        // result that follows is ignored by the empty callback.
                        waited.wait();
                        return 0;
                      },
                      [](Ctx&, base::Result<int, std::string>) {})
                  .ok();
  }
  // The test keeps this object as a local while the harness is a fixture member, so the worker is
  // let go before the harness is destroyed, also when an ASSERT leaves the test early.
  ~PreviewHeld() { release_.set_value(); }
  PreviewHeld(const PreviewHeld&) = delete;
  PreviewHeld& operator=(const PreviewHeld&) = delete;
  // False when the job could not be started. The test has to check it, because the real picture
  // could then arrive and replace the painted preview.
  bool started = false;

 private:
  std::promise<void> release_;
};

// Until the picture of the page with the mark on it comes, or where it
// cannot be drawn, the preview paints the mark on a blank page itself:
// only on a page that OK marks, as the picture would show it.
TEST_F(MarksFlow, ThePaintedPreviewMarksThePageOnlyWhereOkWould) {
  dialog->state().header_footer.texts[1] = "HEADER";
  const std::array<std::uint8_t, 3> rgb = marks_ui::colour_swatch_rgb(dialog->state().header_footer.color);
  // The mark is recognised by its exact colour at full opacity, so this value has to be built from
  // the same swatch the preview uses.
  const ImU32 ink = IM_COL32(rgb[0], rgb[1], rgb[2], 255);
  // The preview shows page 1. It is outside 3..5, among the odd pages of 1..5 and not among the
  // even ones.
  const struct {
    MarkPageRange range;
    bool marked;  // the first page, which the preview shows
  } rows[] = {{{true, 1, 1, 0}, true},
              {{false, 3, 5, 0}, false},
              {{false, 1, 5, 2}, true},  // odd pages
              {{false, 1, 5, 1}, false}};
  const PreviewHeld held(h.ctx().jobs());
  ASSERT_TRUE(held.started);
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.range.from) + ".." + std::to_string(row.range.to));
    dialog->state().range = row.range;
    ASSERT_TRUE(h.run("edit.header_footer").ok());
    // A window sized to its content shows from its second frame on.
    for (int frame = 0; frame < 3; ++frame) h.frame();
    const a11y::Node* preview = node("Image", "Preview");
    ASSERT_TRUE(preview && preview->rect);
    // "blank" says that the preview is painting the page itself; with a drawn picture the vertices
    // counted below would prove nothing.
    ASSERT_EQ(preview->value, "blank");
    const std::array<float, 4> box = *preview->rect;
    // Counts the vertices in the ink colour strictly inside the preview's rectangle, over every
    // draw list of the last frame. Ink elsewhere, such as a colour swatch in the settings, is left
    // out. Only zero or more than zero matters.
    std::size_t inked = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int n = 0; data && n < data->CmdListsCount; ++n) {
      for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer) {
        inked += v.col == ink && v.pos.x > box[0] && v.pos.x < box[2] && v.pos.y > box[1] && v.pos.y < box[3];
      }
    }
    EXPECT_EQ(inked > 0, row.marked) << inked;
    // The dialog is closed so that the next row opens it anew with its own range.
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(h.tree(), "Button", "Cancel")}});
    ASSERT_FALSE(h.dialog());
  }
}

// The largest sideways scroll of the dialog's window and of the regions
// right in it (its body) the last frame drew.
float dialog_sideways_scroll() {
  // ImGui's `ScrollMax.x` is above zero when a window's content is wider than its view. The result
  // is also 0 when no modal window was drawn, so a caller has to make sure that the dialog is
  // open.
  float most = 0;
  for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    // A child region doesn't carry the modal flag itself, so its parent is asked too, one level
    // up. The null check is for windows without a parent.
    const auto modal = [](const ImGuiWindow* w) { return w && (w->Flags & ImGuiWindowFlags_Modal) != 0; };
    // ImGui keeps windows in this list after they stop being drawn; `WasActive` leaves those out.
    if (window->WasActive && (modal(window) || modal(window->ParentWindow))) most = std::max(most, window->ScrollMax.x);
  }
  return most;
}

// At two and three times the interface size in a window 720 points wide,
// the header and footer settings wrap inside the dialog and its preview
// shrinks to the room left: nothing runs past its right edge, and it
// never scrolls sideways.
TEST(MarksLayout, TheHeaderAndFooterFitsANarrowWindowAtLargeSizes) {
  for (const char* scale : {"200", "300"}) {
    SCOPED_TRACE(scale);
    // The shell is declared before the app and is therefore destroyed after it. Both are built
    // anew for each scale, so no layout carries over from 200 to 300.
    shell::TestShell shell({720, 920}, 1);
    App app{register_units};
    ASSERT_TRUE(test::open_pdf_bytes(app, "seven.pdf", std::nullopt,
                                     std::make_shared<const base::ReadOnlyBytes>(testkit::numbered_pdf(7)),
                                     std::nullopt)
                    .ok());
    ASSERT_TRUE(app.apply_setting_override("ui-scale", scale).ok());
    ASSERT_TRUE(app.run_command("edit.header_footer").ok());
    shell.request_repaint();
    shell.pump_until_idle(app, 20);
    // Without this check the scroll test below would pass with no dialog on the screen.
    ASSERT_EQ(app.ctx().dialogs().current()->kind, DialogKind::Marks);
    EXPECT_EQ(dialog_sideways_scroll(), 0.0f);
    // OK's right edge serves as the dialog's inner edge: it has to lie within the 720 points of
    // the window, and the other widgets are measured against it.
    const a11y::Node* ok = nullptr;
    for (const auto& [key, node] : app.tree().nodes) {
      if (node.role == "Button" && node.label == "OK") ok = &node;
    }
    ASSERT_TRUE(ok && ok->rect);
    const float right = (*ok->rect)[2];
    EXPECT_LE(right, 720.0f);
    // The labels are taken from all over the dialog: text boxes, margins, font, numbering, date,
    // preview and page count. The last one needs the seven pages opened above and the default
    // range.
    for (const char* label : {"Left Header Text", "Right Header Text", "Right Footer Text", "Right", "Underline",
                              "Start page number", "Insert Date", "Date format", "Preview", "Applies to 7 pages"}) {
      // Several nodes may share a label, and each one with a rectangle is checked. The flag makes
      // a label that was renamed or never drawn fail instead of passing unmeasured.
      bool seen = false;
      for (const auto& [key, node] : app.tree().nodes) {
        if (node.label != label || !node.rect) continue;
        seen = true;
        // Half a point is allowed for rounding in the layout.
        EXPECT_LE((*node.rect)[2], right + 0.5f) << node.role << " " << label;
      }
      EXPECT_TRUE(seen) << label;
    }
  }
}

}  // namespace
}  // namespace vl::desktop
