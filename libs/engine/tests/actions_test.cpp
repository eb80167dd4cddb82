/*
 * Checks the action runner from its list of step kinds up to whole runs over a file. Small
 * lettered PDFs are made in memory and run through single steps or custom actions; the resulting
 * bytes are then examined by look_at(), which uses separate command-line PDF tools as well as a
 * fresh engine. That way a result is not judged only by the code that wrote it. Other tests pin
 * the ids, labels and presets as literal tables, so a change to one of them has to be made here
 * too. The last group covers failures: bad input, passwords and signed documents.
 */
#include "engine/actions.hpp"

#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "engine_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine::actions {
namespace {

// Pages saying "Page A", "Page B", ..., so that pdftotext tells their
// order; with a square comment on the first when asked.
FileBytes lettered_pages(std::size_t count, bool comment = false) {
  std::vector<std::string> texts;
  // The letter is counted up from 'A', so the pages are told apart by letter for up to 26 pages.
  for (std::size_t i = 0; i < count; ++i) texts.push_back("Page " + std::string(1, static_cast<char>('A' + i)));
  const FileBytes plain = std::make_shared<const base::ReadOnlyBytes>(testkit::text_pdf(texts));
  if (!comment) return plain;
  test::Opened o;
  test::open(o, plain);
  using K = annot::AnnotKind;
  // The comment goes on page index 0, away from the page's text. It gives the flattening and
  // cleaning steps something to remove.
  EXPECT_EQ(o.apply(AddComment{annot::NewAnnotation{K(K::Rectangle{}).default_style(), "", "Ann",
                                                    K::Rectangle{{300, 300, 400, 400}}, 0}}),
            "ok");
  return o.engine.save_full_bytes(o.id).value();
}

Action custom(std::vector<Step> steps) { return Action{"Custom", "", std::move(steps), false}; }

// An unknown id has no value, so a misspelt one throws here and fails the test at once.
Step step(std::string_view id, std::string_view text = "") { return ActionKind::from_id(id, text).value(); }

// What the peer tools see in a file the runner made.
struct Seen {
  bool check_clean = false;
  std::vector<std::string> page_texts;
  std::vector<int> rotations;
  std::string info;
  std::size_t comments = 0;
};

// Writes the bytes to a scratch file for the tools, so qpdf, pdfinfo and pdftotext must be
// installed. The comment count and the rotations come from a new engine that opens the same bytes
// and shares no state with the one that made them.
Seen look_at(const FileBytes& bytes) {
  testkit::ScratchDir dir;
  const auto path = dir / "out.pdf";
  EXPECT_TRUE(testkit::write_file(path, *bytes));
  Seen seen;
  seen.check_clean = testkit::run_tool({"qpdf", "--check", path.string()}).ok();
  seen.info = testkit::run_tool({"pdfinfo", path.string()}).out;
  Engine engine;
  const DocumentId id = engine.open("out.pdf", std::nullopt, bytes, std::nullopt).value();
  seen.comments = engine.document(id)->comment_count();
  for (std::size_t i = 0; i < engine.document(id)->view().pages.size(); ++i) {
    seen.rotations.push_back(static_cast<int>(engine.document(id)->view().pages[i].rotation));
    // pdftotext counts pages from 1, the engine from 0. Giving the same number as first and last
    // page limits the output to that page.
    const std::string n = std::to_string(i + 1);
    std::string text = testkit::run_tool({"pdftotext", "-f", n, "-l", n, path.string(), "-"}).out;
    // Line feeds and the form feed at the end of a page are dropped, so "Page A\n\f" compares as
    // "Page A".
    std::erase_if(text, [](char c) { return c == '\n' || c == '\f'; });
    seen.page_texts.push_back(text);
  }
  return seen;
}

// The done outcome; an empty one, after a failure, for a failed file.
FileDone done(FileOutcome outcome) {
  if (const auto* failed = std::get_if<FileFailed>(&outcome)) ADD_FAILURE() << failed->error;
  auto* ok = std::get_if<FileDone>(&outcome);
  return ok ? std::move(*ok) : FileDone{};
}

// Success gives "done", so a run that should have failed shows up as a plain text mismatch.
std::string failure(const FileOutcome& outcome) {
  const auto* failed = std::get_if<FileFailed>(&outcome);
  return failed ? failed->error : "done";
}

TEST(ActionKinds, IdsLabelsTagsAndTheEditorsOrder) {
  struct Row {
    Tag tag;
    const char* id;
    const char* label;
    bool text;
  };
  // The rows stand in the order ActionKind::all() must return, and the loop compares them position
  // by position. A new kind needs its row at the matching place.
  const Row rows[] = {
      {Tag::RecognizeText, "recognize_text", "Recognize text", false},
      {Tag::RotateClockwise, "rotate_clockwise", "Rotate all pages clockwise", false},
      {Tag::RotateCounterclockwise, "rotate_counterclockwise", "Rotate all pages counterclockwise", false},
      {Tag::RotateHalfTurn, "rotate_half_turn", "Rotate all pages 180 degrees", false},
      {Tag::ReversePages, "reverse_pages", "Reverse page order", false},
      {Tag::ReduceFileSize, "reduce_file_size", "Reduce file size", false},
      {Tag::RemoveHiddenInformation, "remove_hidden_information", "Remove hidden information", false},
      {Tag::Sanitize, "sanitize", "Sanitize document", false},
      {Tag::FlattenComments, "flatten_comments", "Flatten comments", false},
      {Tag::FlattenFields, "flatten_fields", "Flatten form fields", false},
      {Tag::AddWatermark, "add_watermark", "Add watermark", true},
      // The header before the footer, although its tag is higher.
      {Tag::AddHeader, "add_header", "Add header", true},
      {Tag::AddFooter, "add_footer", "Add footer", true},
      {Tag::SetTitle, "set_title", "Set document title", true},
      {Tag::DetectFormFields, "detect_form_fields", "Detect form fields", false},
      {Tag::RunJavascript, "run_javascript", "Run a JavaScript", true},
  };
  const std::vector<ActionKind> all = ActionKind::all();
  // Stops the test on a different count, because the loop indexes both lists with the same i.
  ASSERT_EQ(all.size(), std::size(rows));
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    EXPECT_EQ(all[i].tag(), rows[i].tag);
    EXPECT_EQ(all[i].id(), rows[i].id);
    EXPECT_EQ(all[i].label(), rows[i].label);
    // A kind that takes text starts with an empty one, while a kind that takes none has no text at
    // all. The two must stay distinct.
    EXPECT_EQ(all[i].text(), rows[i].text ? std::optional<std::string>("") : std::nullopt);
    // Looking a kind up by its id with an empty text must give back the very entry that all()
    // lists.
    EXPECT_EQ(ActionKind::from_id(rows[i].id, ""), all[i]);
  }
  // These two numbers are pinned because they run against the list order above: the header is
  // listed first although its tag is 12 and the footer's is 11. Nobody should sort the list by tag
  // or renumber the tags to fit.
  EXPECT_EQ(static_cast<int>(Tag::AddFooter), 11);
  EXPECT_EQ(static_cast<int>(Tag::AddHeader), 12);
  EXPECT_EQ(ActionKind::from_id("add_watermark", "DRAFT")->text(), "DRAFT");
  // Text given to a kind that takes none is dropped without an error.
  EXPECT_EQ(ActionKind::from_id("rotate_clockwise", "x")->text(), std::nullopt);
  // Ids are matched case by case, so a capital letter makes an unknown id.
  EXPECT_EQ(ActionKind::from_id("Rotate_clockwise", ""), std::nullopt);
  EXPECT_EQ(ActionKind::from_id("", ""), std::nullopt);
  for (const char* id :
       {"recognize_text", "reduce_file_size", "remove_hidden_information", "sanitize", "run_javascript"}) {
    EXPECT_TRUE(step(id).available()) << id;
  }
}

TEST(ActionPresets, TheElevenInOrder) {
  // The placeholders are part of the stored preset and are compared as typed; they turn into page
  // numbers only when a step runs.
  const std::string numbers = "Page <<1>> of <<n>>";
  // Builds an expected step from its tag. The text is set only when one is given, since kinds
  // without text have nothing to write to.
  const auto kind = [](Tag tag, std::optional<std::string> text = std::nullopt) {
    ActionKind k(tag);
    if (text) k.text_mut() = *text;
    return k;
  };
  // The whole preset is compared, including the order of its steps. That order has an effect:
  // "Reverse and Number" has to reverse first, or the numbers would run backwards.
  const std::vector<Preset> want{
      {"Prepare for Distribution",
       "Remove hidden information and flatten comments and form fields, so recipients see only the pages.",
       {kind(Tag::RemoveHiddenInformation), kind(Tag::FlattenComments), kind(Tag::FlattenFields)},
       true},
      {"Optimize Scanned Documents",
       "Make scans searchable, then make them smaller.",
       {kind(Tag::RecognizeText), kind(Tag::ReduceFileSize)},
       true},
      {"Add Page Numbers", "Number every page in the footer.", {kind(Tag::AddFooter, numbers)}, true},
      {"Mark as Confidential",
       "A diagonal CONFIDENTIAL watermark on every page.",
       {kind(Tag::AddWatermark, "CONFIDENTIAL")},
       true},
      {"Draft Review",
       "Mark drafts and add page numbers.",
       {kind(Tag::AddWatermark, "DRAFT"), kind(Tag::AddFooter, numbers)},
       true},
      {"Compact Review Copy",
       "Flatten comments and fields, then optimize a separate copy.",
       {kind(Tag::FlattenComments), kind(Tag::FlattenFields), kind(Tag::ReduceFileSize)},
       true},
      {"Searchable Numbered Scans",
       "Recognize scan text, add page numbers and optimize.",
       {kind(Tag::RecognizeText), kind(Tag::AddFooter, numbers), kind(Tag::ReduceFileSize)},
       true},
      {"Rotate Scans Clockwise", "Rotate every page 90 degrees clockwise.", {kind(Tag::RotateClockwise)}, true},
      {"Reverse and Number",
       "Reverse pages before applying new page numbers.",
       {kind(Tag::ReversePages), kind(Tag::AddFooter, numbers)},
       true},
      {"Compact Confidential Copy",
       "Add a confidentiality watermark, then optimize.",
       {kind(Tag::AddWatermark, "CONFIDENTIAL"), kind(Tag::ReduceFileSize)},
       true},
      {"Sanitize Documents",
       "Remove hidden information, metadata, scripts and embedded content, and rewrite the files.",
       {kind(Tag::Sanitize)},
       true},
  };
  // The size is asserted first so that presets()[i] stays within its range.
  ASSERT_EQ(presets().size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(presets()[i], want[i]) << want[i].name;
}

// Each step built so far on four lettered pages: its log line and its effect
// as the peer tools see it.
TEST(ActionSteps, EachKindOnAFourPageDocument) {
  struct Row {
    Step step;
    std::vector<std::string> log;
    std::vector<int> rotations;
    std::vector<std::string> texts;  // a page's text contains it
    // The empty default is found in any output, so rows that leave it out check nothing about
    // pdfinfo.
    const char* info = "";           // pdfinfo's output contains it
    // The input carries one comment, so 1 means that the step left it alone. The rows that flatten
    // or clean the document expect 0.
    std::size_t comments = 1;
  };
  const std::vector<int> upright{0, 0, 0, 0};
  const std::vector<std::string> letters{"Page A", "Page B", "Page C", "Page D"};
  // Rotations are read back as 0 to 270 degrees, so a counterclockwise turn shows as 270 and not
  // as -90.
  const Row rows[] = {
      {step("rotate_clockwise"), {"Rotate all pages clockwise"}, {90, 90, 90, 90}, letters},
      {step("rotate_counterclockwise"), {"Rotate all pages counterclockwise"}, {270, 270, 270, 270}, letters},
      {step("rotate_half_turn"), {"Rotate all pages 180 degrees"}, {180, 180, 180, 180}, letters},
      {step("reverse_pages"), {"Reverse page order"}, upright, {"Page D", "Page C", "Page B", "Page A"}},
      {step("flatten_comments"), {"Flatten comments"}, upright, letters, "", 0},
      {step("flatten_fields"), {"Flatten form fields"}, upright, letters},
      {step("add_watermark", "DRAFT"), {"Add watermark"}, upright, {"DRAFT", "DRAFT", "DRAFT", "DRAFT"}},
      {step("add_footer", "Page <<1>> of <<n>>"),
       {"Add footer"},
       upright,
       {"Page 1 of 4", "Page 2 of 4", "Page 3 of 4", "Page 4 of 4"}},
      {step("add_header", "Top line"), {"Add header"}, upright, {"Top line", "Top line", "Top line", "Top line"}},
      // An empty watermark text is refused, not drawn.
      {step("add_watermark"), {"Add watermark: type the watermark text first"}, upright, letters},
      {step("set_title", "Batch title"), {"Set document title"}, upright, letters, "Batch title"},
      {step("detect_form_fields"), {"Detect form fields: 0"}, upright, letters},
      {step("run_javascript", "console.println('hi');"), {"Run a JavaScript"}, upright, letters},
      // Every page has text, so nothing is recognised and nothing applied.
      {step("recognize_text"), {"Recognize text: 0 words"}, upright, letters},
      {step("remove_hidden_information"), {"Remove hidden information"}, upright, letters, "", 0},
      {step("sanitize"), {"Sanitize document"}, upright, letters, "", 0},
  };
  // Every row starts from these same bytes and runs in a separate call, so no step sees the effect
  // of the row before it.
  const FileBytes input = lettered_pages(4, true);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.step.id()));
    const FileDone out = done(run_on_file(custom({row.step}), "four.pdf", input));
    ASSERT_TRUE(out.bytes);
    EXPECT_EQ(out.name, "four.pdf");
    EXPECT_EQ(out.report, row.log);
    const Seen seen = look_at(out.bytes);
    EXPECT_TRUE(seen.check_clean);
    EXPECT_EQ(seen.rotations, row.rotations);
    ASSERT_EQ(seen.page_texts.size(), row.texts.size());
    for (std::size_t i = 0; i < row.texts.size(); ++i) {
      // The expected text only has to be contained in the page, because a watermark, header or
      // footer shares the page with its letter.
      EXPECT_NE(seen.page_texts[i].find(row.texts[i]), std::string::npos) << seen.page_texts[i];
    }
    EXPECT_NE(seen.info.find(row.info), std::string::npos) << seen.info;
    EXPECT_EQ(seen.comments, row.comments);
  }
}

TEST(ActionSteps, ReverseIsOneUndoStepAndAOnePageDocumentGivesAnEmptyBatch) {
  test::Opened o;
  test::open(o, lettered_pages(4));
  std::vector<std::string> log;
  // Runs the step on an open session rather than through run_on_file(), because the undo history
  // can be inspected only there.
  ASSERT_TRUE(run_step(o.engine, o.id, step("reverse_pages"), log).ok());
  EXPECT_EQ(o.session().undo_label(), "Reverse page order");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Reverse page order");
  // After one undo nothing is left to undo, which shows that reversing four pages went in as a
  // single step and not as one per moved page.
  EXPECT_EQ(o.session().undo_label(), std::nullopt);

  test::Opened one;
  test::open(one, lettered_pages(1));
  log.clear();
  ASSERT_TRUE(run_step(one.engine, one.id, step("reverse_pages"), log).ok());
  ASSERT_EQ(log.size(), 1u);
  // With one page there is nothing to turn around, yet the step succeeds and writes one line. Only
  // the start of that line is pinned.
  EXPECT_TRUE(log[0].starts_with("Reverse page order")) << log[0];
}

// Separates the two ways a step can go wrong. A problem in the step's own work goes into the log
// and leaves the result ok, so the action can continue; an error result ends it.
TEST(ActionSteps, AFailingScriptIsLoggedAndAnUnknownSessionIsARefusal) {
  std::vector<std::string> log;
  test::Opened o;
  test::open(o, lettered_pages(1));
  // The thrown error must appear in the log line, so that the reader of the report learns why the
  // script failed.
  ASSERT_TRUE(run_step(o.engine, o.id, step("run_javascript", "throw new Error('boom');"), log).ok());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].starts_with("Run a JavaScript: ")) << log[0];
  EXPECT_NE(log[0].find("boom"), std::string::npos) << log[0];
  // No session: the edit is refused and logged, not raised.
  log.clear();
  ASSERT_TRUE(run_step(o.engine, 999, step("rotate_clockwise"), log).ok());
  EXPECT_EQ(log, std::vector<std::string>{"Rotate all pages clockwise: no such document"});
  // A script run with scripts switched off is an error that ends the action.
  o.engine.set_javascript_enabled(false);
  log.clear();
  EXPECT_FALSE(run_step(o.engine, o.id, step("run_javascript", "1"), log).ok());
  // When the step ends in an error, the log stays empty; the reason travels in the result instead.
  EXPECT_TRUE(log.empty());
}

// Reversing first puts "Page B" in front, and the footer then numbers it "Page 1 of 2". If the
// steps ran the other way round, the same page would carry "Page 2 of 2", so these two checks
// prove the order.
TEST(ActionRun, StepsRunInOrderAndAFailingStepLeavesNoOutput) {
  const FileBytes input = lettered_pages(2);
  const FileDone out =
      done(run_on_file(custom({step("reverse_pages"), step("add_footer", "Page <<1>> of <<n>>")}), "two.pdf", input));
  ASSERT_TRUE(out.bytes);
  EXPECT_EQ(out.report, (std::vector<std::string>{"Reverse page order", "Add footer"}));
  const Seen seen = look_at(out.bytes);
  ASSERT_EQ(seen.page_texts.size(), 2u);
  EXPECT_NE(seen.page_texts[0].find("Page B"), std::string::npos);
  EXPECT_NE(seen.page_texts[0].find("Page 1 of 2"), std::string::npos);

  // Reducing replaces the session; the step after it works on the new one.
  const FileDone reduced = done(
      run_on_file(custom({step("reduce_file_size"), step("add_footer", "Page <<1>> of <<n>>")}), "two.pdf", input));
  ASSERT_EQ(reduced.report.size(), 2u);
  // Only the beginning of the line and the word "bytes" are checked, since the sizes depend on how
  // the file was packed.
  EXPECT_EQ(reduced.report[0].rfind("Reduce file size: ", 0), 0u) << reduced.report[0];
  EXPECT_NE(reduced.report[0].find(" bytes"), std::string::npos);
  EXPECT_EQ(reduced.report[1], "Add footer");
  const Seen after = look_at(reduced.bytes);
  ASSERT_EQ(after.page_texts.size(), 2u);
  // The footer on the second page shows that the step after the reduction reached the document
  // that is written out, and not the session it replaced.
  EXPECT_NE(after.page_texts[1].find("Page 2 of 2"), std::string::npos);
}

// An action without steps still opens and saves the file, so an unsigned document comes back
// rewritten, with the same three pages and an empty report.
TEST(ActionRun, NoStepsRewritesAPlainFileAndRefusesWhatCannotBeOpened) {
  const FileBytes input = lettered_pages(3);
  const FileDone out = done(run_on_file(custom({}), "three.pdf", input));
  ASSERT_TRUE(out.bytes);
  EXPECT_TRUE(out.report.empty());
  EXPECT_NE(*out.bytes, *input);  // a full rewrite
  EXPECT_EQ(look_at(out.bytes).page_texts.size(), 3u);

  // Input that cannot be opened fails before any step, with the text from opening and no step
  // label in front of it.
  EXPECT_EQ(failure(run_on_file(custom({step("rotate_clockwise")}), "junk.pdf", test::bytes_of("not a pdf"))),
            "the file is not a readable PDF: no readable page tree or cross-reference data was found");
}

// The runner is given no password, so a protected file has to fail with a message about the
// password, not as a damaged file.
TEST(ActionRun, AFileThatNeedsAPasswordFailsWithThePasswordError) {
  test::Opened o;
  test::open(o, lettered_pages(1));
  // The file is protected and saved through the engine itself, so the test needs no stored sample.
  ASSERT_EQ(o.apply(test::protect("secret")), "ok");
  const FileBytes locked = o.engine.save_full_bytes(o.id).value();
  EXPECT_EQ(failure(run_on_file(custom({step("rotate_clockwise")}), "locked.pdf", locked)),
            "the document is protected by a password");
}

// Signed files grow by an update, so their signatures stay valid; with no
// steps they come back byte for byte.
TEST(ActionRun, SignedCorpusFilesKeepTheirBytes) {
  // The signed samples come from a corpus that need not be present; without it the test is skipped
  // and does not fail.
  if (!testkit::corpus_available()) GTEST_SKIP() << "no corpus";
  for (const char* name : {"pdfjs__signed_verified.pdf", "pdfium__two_signatures.pdf"}) {
    SCOPED_TRACE(name);
    const auto path = testkit::corpus_dir() / name;
    ASSERT_TRUE(std::filesystem::exists(path));
    const FileBytes input = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path));
    const FileDone same = done(run_on_file(custom({}), name, input));
    ASSERT_TRUE(same.bytes);
    // With no steps a signed file must come back unchanged, where a plain file would be rewritten.
    // A rewrite would move the bytes the signatures cover.
    EXPECT_EQ(*same.bytes, *input);
    const FileDone turned = done(run_on_file(custom({step("rotate_clockwise")}), name, input));
    ASSERT_TRUE(turned.bytes);
    // Must stay an assertion placed before std::equal, which reads as many bytes from the output
    // as the input has. With a shorter output it would run past the end.
    ASSERT_GT(turned.bytes->size(), input->size());
    // The original bytes form the start of the output and the rotation is appended after them, so
    // the byte ranges that were signed are untouched.
    EXPECT_TRUE(std::equal(input->begin(), input->end(), turned.bytes->begin()));
    Engine engine;
    const DocumentId id = engine.open(name, std::nullopt, turned.bytes, std::nullopt).value();
    // The rotated file is opened in a new engine to show that its signatures are still found after
    // the update.
    EXPECT_TRUE(engine.document(id)->is_signed());
    // The step before succeeded, the reduction is refused: the file fails.
    EXPECT_EQ(failure(run_on_file(custom({step("rotate_clockwise"), step("reduce_file_size")}), name, input)),
              "Reduce file size: this document is signed: rewriting it would invalidate its signatures (save it "
              "incrementally instead)");
  }
}

}  // namespace
}  // namespace vl::engine::actions
