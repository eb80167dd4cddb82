// Comparing open documents through the engine: changes with page-space
// boxes, the report document, marked differences as one undo step, changed
// areas of rendered pages, and the blank-page scan.
#include "engine/comparison.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "testkit/time_limit.hpp"

namespace vl::engine {
namespace {

// Takes the bytes over into shared, read-only storage, so one file can be opened more than once
// without a copy made here.
FileBytes shared(base::ByteVec bytes) { return std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)); }

// Opens a document from memory. The name matters where a report prints it; elsewhere the default
// will do.
DocumentId open(Engine& engine, const FileBytes& bytes, std::string name = "a.pdf") {
  return engine.open(std::move(name), std::nullopt, bytes, std::nullopt).value();
}

TEST(CompareDocuments, ChangesCarryPagesAndPageSpaceBoxes) {
  Engine engine;
  // Each string becomes one page. The old file has 3 + 3 words and the new one 3 + 4, with one
  // difference on each page.
  const DocumentId older = open(engine, shared(testkit::text_pdf({"alpha beta gamma", "one two three"})), "old.pdf");
  const DocumentId newer = open(engine, shared(testkit::text_pdf({"alpha delta gamma", "one two three four"})));
  const vl::compare::Comparison result = compare_documents(engine, older, newer).value();
  EXPECT_EQ(result.old_words, 6u);
  EXPECT_EQ(result.new_words, 7u);
  ASSERT_EQ(result.changes.size(), 2u);
  const vl::compare::Change& replaced = result.changes[0];
  EXPECT_EQ(replaced.kind, vl::compare::ChangeKind::Replaced);
  EXPECT_EQ(replaced.old_side.text, "beta");
  EXPECT_EQ(replaced.new_side.text, "delta");
  ASSERT_EQ(replaced.new_side.boxes.size(), 1u);
  // Drawn at y = 700 in 24-point Helvetica: the box lies around that line.
  const vl::compare::Box& box = replaced.new_side.boxes[0];
  // The left edge must lie past the word before. "alpha " is about 65 points wide at this size, so
  // a box starting with the line at x = 72 would fail.
  EXPECT_GT(box[0], 72 + 40);
  // The box is given as left, bottom, right, top. Its bottom may be at most just above the
  // baseline, and its top must be 12 to 30 points over it, which rules out a box that takes in
  // much more than the one line.
  EXPECT_LT(box[1], 702);
  EXPECT_GT(box[3], 712);
  EXPECT_LT(box[3], 730);
  const vl::compare::Change& inserted = result.changes[1];
  EXPECT_EQ(inserted.kind, vl::compare::ChangeKind::Inserted);
  EXPECT_EQ(inserted.new_side.text, "four");
  EXPECT_EQ(inserted.new_side.page, 1u);
  EXPECT_EQ(inserted.old_side.page, 1u);  // anchored to the old document's last word
  EXPECT_TRUE(inserted.old_side.anchor.has_value());

  EXPECT_TRUE(compare_documents(engine, older, older).value().is_empty());
  // An unknown id is refused on either side, so both positions are tried.
  EXPECT_EQ(compare_documents(engine, older, 99).error(), EngineError(EngineError::NoSuchDocument{}));
  EXPECT_EQ(compare_documents(engine, 99, newer).error(), EngineError(EngineError::NoSuchDocument{}));
}

// A corpus document against a copy without its first page: one deletion
// holding exactly the first page's words.
TEST(CompareDocuments, RemovedFirstPageOfACorpusFileIsOneDeletion) {
  VL_SKIP_WITHOUT_CORPUS();
  const base::ByteVec bytes = testkit::read_file(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf");
  if (bytes.empty()) GTEST_SKIP() << "pdfjs__tracemonkey.pdf is missing";
  Engine engine;
  const DocumentId whole = open(engine, shared(bytes), "tracemonkey.pdf");
  const std::size_t pages = engine.document(whole)->view().pages.size();
  // Pages count from 0 here, so starting at 1 leaves out just the first page.
  std::vector<std::uint64_t> rest;
  for (std::uint64_t p = 1; p < pages; ++p) rest.push_back(p);
  const DocumentId shorter = open(engine, engine.extract_pages(whole, rest).value());
  const vl::compare::Comparison result = compare_documents(engine, whole, shorter).value();
  ASSERT_EQ(result.changes.size(), 1u);
  EXPECT_EQ(result.changes[0].kind, vl::compare::ChangeKind::Deleted);
  EXPECT_EQ(result.changes[0].old_side.page, 0u);
  const std::string& gone = result.changes[0].old_side.text;
  // The deleted text joins its words with single spaces, so the spaces plus one give the word
  // count. It must equal the difference of the two totals, or words outside the first page were
  // gained or lost.
  EXPECT_EQ(static_cast<std::size_t>(std::count(gone.begin(), gone.end(), ' ')) + 1,
            result.old_words - result.new_words);
  // pdftotext's first page holds the same words in order, spaced its way.
  if (!testkit::tool_available("pdftotext")) return;
  testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "t.pdf", bytes));
  // pdftotext counts pages from 1, so its page 1 is the engine's page 0.
  const auto peer =
      testkit::run_tool({"pdftotext", "-f", "1", "-l", "1", (dir / "t.pdf").string(), (dir / "t.txt").string()});
  ASSERT_EQ(peer.exit_code, 0);
  const base::ByteVec text = testkit::read_file(dir / "t.txt");
  std::string peer_letters, our_letters;
  // Keeping just letters and digits makes the two texts comparable, as spacing, line breaks and
  // punctuation fall away on both sides.
  for (const std::uint8_t c : text) {
    if (std::isalnum(c)) peer_letters += static_cast<char>(c);
  }
  // Our words keep ligature characters, which pdftotext spells out.
  std::string spelled = gone;
  // A ligature is one character of several UTF-8 bytes, none of which counts as a letter below.
  // Left as it is, it would vanish from our text while pdftotext's still had its letters, so it is
  // spelled out first.
  const std::pair<std::string, std::string> ligatures[] = {
      {"\uFB00", "ff"}, {"\uFB01", "fi"}, {"\uFB02", "fl"}, {"\uFB03", "ffi"}, {"\uFB04", "ffl"}};
  for (const auto& [ligature, letters] : ligatures) {
    for (std::size_t at; (at = spelled.find(ligature)) != std::string::npos;)
      spelled.replace(at, ligature.size(), letters);
  }
  for (const char c : spelled) {
    // The cast is needed because isalnum is undefined for negative values, and the bytes of a
    // non-ASCII character are negative where char is signed.
    if (std::isalnum(static_cast<unsigned char>(c))) our_letters += c;
  }
  EXPECT_EQ(our_letters, peer_letters);
}

// A page's lines drawn 20 points apart in 12-point Helvetica.
base::ByteVec lines_pdf(const std::vector<std::string>& lines) {
  // TL sets the line distance, and the ' operator moves down one line before it draws, so the
  // first line stands at y = 680 and the next at 660. The lines go into PDF strings unescaped, so
  // they must not hold backslashes or unpaired parentheses.
  std::string content = "BT /F1 12 Tf 72 700 Td 20 TL";
  for (const std::string& line : lines) content += " (" + line + ") '";
  return testkit::content_pdf({content + " ET"});
}

// Words end at spaces: a line's closing period stays on its line, and a
// word changed or added at the start of the next line is that word alone.
TEST(CompareDocuments, PunctuationStaysWithItsWord) {
  // If a period were a word of its own, the first case would be ambiguous: between "here ." and
  // "Second", the added words could be read as "Added ." or as ". Added". With the period kept on
  // its word there is one reading. In the same way a changed minute reports the whole time,
  // "2:13", not a piece of it.
  const struct {
    const char* what;
    std::vector<std::string> older;
    std::vector<std::string> newer;
    vl::compare::ChangeKind kind;
    const char* old_text;
    const char* new_text;
  } cases[] = {
      {"a sentence added at a line's start",
       {"The first line ends here.", "Second line goes on."},
       {"The first line ends here.", "Added. Second line goes on."},
       vl::compare::ChangeKind::Inserted,
       "",
       "Added."},
      {"a word added at a line's start",
       {"It ends here.", "Beta goes on."},
       {"It ends here.", "Now Beta goes on."},
       vl::compare::ChangeKind::Inserted,
       "",
       "Now"},
      {"a line's first word replaced",
       {"It ends here.", "Beta goes on."},
       {"It ends here.", "Gamma goes on."},
       vl::compare::ChangeKind::Replaced,
       "Beta",
       "Gamma"},
      {"a time changed", {"Sent at 2:13 pm."}, {"Sent at 2:14 pm."}, vl::compare::ChangeKind::Replaced, "2:13", "2:14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    const DocumentId older = open(engine, shared(lines_pdf(c.older)));
    const DocumentId newer = open(engine, shared(lines_pdf(c.newer)));
    const vl::compare::Comparison result = compare_documents(engine, older, newer).value();
    // Exactly one change is expected, so a difference split into two pieces fails even if the
    // pieces add up to the right text.
    ASSERT_EQ(result.changes.size(), 1u);
    EXPECT_EQ(result.changes[0].kind, c.kind);
    EXPECT_EQ(result.changes[0].old_side.text, c.old_text);
    EXPECT_EQ(result.changes[0].new_side.text, c.new_text);
  }
}

// A stamp is a comment: its appearance's text is not page text, so a
// stamped copy has the same words as the page without it. pdftotext reads
// the stamp's text too (it takes appearances for text), so the stamp does
// hold words, and the page alone holds the two that are compared.
TEST(CompareDocuments, AStampsAppearanceIsNotPageText) {
  Engine engine;
  const base::ByteVec page = testkit::numbered_pdf(1);
  const base::ByteVec stamped_page = testkit::stamped_page_pdf("APPROVED at 2:13 pm");
  const DocumentId plain = open(engine, shared(page));
  const DocumentId stamped = open(engine, shared(stamped_page));
  // Makes sure the stamp is there as an annotation. Without it the two files would hold the same
  // words anyway and the comparison would prove nothing.
  ASSERT_EQ(engine.document(stamped)->view().annotations.size(), 1u);
  const vl::compare::Comparison result = compare_documents(engine, plain, stamped).value();
  // "Page" and "1". With the stamp's four words counted, it would be 6.
  EXPECT_EQ(result.new_words, 2u);
  // front() on an empty list would be undefined, but the message after << is evaluated just when
  // the check fails, and then the list has an entry.
  EXPECT_TRUE(result.changes.empty()) << result.changes.front().new_side.text;
  if (!testkit::tool_available("pdftotext")) return;
  testkit::ScratchDir dir;
  // Both calls write the same file, so a call returns its text before the next one overwrites it.
  // The "-" makes pdftotext print to standard output.
  const auto peer_text = [&](bool with_stamp) {
    const std::filesystem::path pdf = dir / "s.pdf";
    EXPECT_TRUE(testkit::write_file(pdf, with_stamp ? stamped_page : page));
    const testkit::ProcessResult peer = testkit::run_tool({"pdftotext", pdf.string(), "-"});
    EXPECT_EQ(peer.exit_code, 0);
    return peer.out;
  };
  EXPECT_NE(peer_text(true).find("APPROVED at 2:13 pm"), std::string::npos);
  // Reading word by word drops the line ends and the form feed that pdftotext puts after a page.
  std::istringstream page_text(peer_text(false));
  std::vector<std::string> words;
  for (std::string word; page_text >> word;) words.push_back(word);
  EXPECT_EQ(words, (std::vector<std::string>{"Page", "1"}));
}

TEST(CompareReport, ADocumentNamedCompareReportListingTheChanges) {
  Engine engine;
  const DocumentId older = open(engine, shared(testkit::text_pdf({"alpha beta gamma"})), "old.pdf");
  const DocumentId newer = open(engine, shared(testkit::text_pdf({"alpha delta gamma"})), "new.pdf");
  const DocumentId report = compare_report(engine, older, newer).value();
  const Document* session = engine.document(report);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->name(), "Compare Report");
  // Comparing the older file with the report is a way to read the report's text: what the older
  // file lacks appears on the new side of the changes. Words the two share can drop out, so the
  // strings searched for below hold none of the older file's three words.
  const vl::compare::Comparison again = compare_documents(engine, older, report).value();
  // Words split at punctuation; without their spaces the lines show.
  std::string text;
  for (const vl::compare::Change& c : again.changes) text += c.new_side.text;
  std::erase(text, ' ');
  for (const char* line : {"CompareReport", "Oldfile:old.pdfNewfile:new.pdf", "1changes:1replaced,0inserted,0deleted.",
                           "1.Replaced(oldpage1,newpage1)Old:"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
  }
  // 612 points is the width of a US Letter page.
  EXPECT_EQ(session->view().pages.at(0).width, 612);
  EXPECT_EQ(compare_report(engine, older, 77).error(), EngineError(EngineError::NoSuchDocument{}));
}

TEST(MarkDifferences, OneCommentPerChangeAsOneUndoStep) {
  Engine engine;
  // Three differences: "beta" replaced, "omega" gone from the end of the first page, and "three"
  // added at the end of the second.
  const DocumentId older = open(engine, shared(testkit::text_pdf({"alpha beta gamma omega", "one two"})));
  const DocumentId newer = open(engine, shared(testkit::text_pdf({"alpha delta gamma", "one two three"})));
  // Taken before marking, so comments the file already had would not be counted as new ones and
  // the undo can be checked against it.
  const std::size_t before = engine.document(newer)->comment_count();
  EXPECT_EQ(mark_differences(engine, older, newer).value(), 3u);
  // Fetched after the marking, and the document is looked up again after the undo instead of using
  // this pointer further.
  const Document* marked = engine.document(newer);
  EXPECT_EQ(marked->undo_label(), "Mark differences");
  std::vector<render::inspect::AnnotationInfo> added;
  for (const auto& a : marked->view().annotations) {
    // The note for the deletion may bring a pop-up, which is not a difference of its own.
    if (a.subtype != "Popup") added.push_back(a);
  }
  ASSERT_EQ(added.size() - before, 3u);
  // Words present in the newer file are highlighted. Deleted words have nothing there to
  // highlight, so they get a note. "omega" ended the old first page, yet its note is expected on
  // page index 1, where the text after the gap goes on. The colour tells the kinds apart.
  struct Expected {
    const char* subtype;
    const char* contents;
    std::size_t page;
    std::array<float, 3> color;
  } const expected[] = {
      {"Highlight", "Replaced: \"beta\" with \"delta\"", 0, {0.2f, 0.45f, 0.95f}},
      {"Text", "Deleted: \"omega\"", 1, {0.9f, 0.25f, 0.25f}},
      {"Highlight", "Inserted: \"three\"", 1, {0.2f, 0.75f, 0.3f}},
  };
  for (const Expected& e : expected) {
    const auto found =
        std::find_if(added.begin(), added.end(), [&](const auto& a) { return a.contents == e.contents; });
    ASSERT_NE(found, added.end()) << e.contents;
    EXPECT_EQ(found->subtype, e.subtype);
    EXPECT_EQ(found->page, e.page);
    EXPECT_EQ(found->author, "Compare");
    ASSERT_TRUE(found->color);
    // Compared with a small tolerance, as colour values can be rounded on their way through the
    // file.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR((*found->color)[c], e.color[c], 0.01);
  }
  // One undo takes back all three comments, which shows they were recorded as a single step.
  EXPECT_EQ(engine.undo(newer).value(), "Mark differences");
  EXPECT_EQ(engine.document(newer)->comment_count(), before);

  // Nothing differs: nothing added, no undo step.
  EXPECT_EQ(mark_differences(engine, newer, newer).value(), 0u);
  EXPECT_FALSE(engine.document(newer)->undo_label());
}

TEST(CompareVisual, FindsTheChangedAreaInPageSpace) {
  Engine engine;
  // The blue square on the middle page is in both files and must not be reported.
  const std::vector<std::string> pages = {"", "0 0 1 rg 50 600 100 100 re f", ""};
  std::vector<std::string> stamped = pages;
  // Adds a red rectangle from (300, 100) to (350, 140), the one area expected below.
  stamped[1] += " 1 0 0 rg 300 100 50 40 re f";
  stamped.push_back("0 g 0 0 612 792 re f");  // pages past the shorter document are not compared
  stamped.push_back("0 g 0 0 612 792 re f");
  const DocumentId older = open(engine, shared(testkit::content_pdf(pages)));
  const DocumentId newer = open(engine, shared(testkit::content_pdf(stamped)));
  // 10 and 300 lie outside the range of 18 to 150 dpi that the drawing keeps to. Taken as given,
  // 10 dpi would make a cell 8 * 72 / 10 = 57.6 points wide, more than the slack allows.
  for (const float dpi : {10.0f, 72.0f, 300.0f}) {
    SCOPED_TRACE(dpi);
    const std::vector<VisualDifference> found = compare_visual(engine, older, newer, dpi).value();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].page, 1u);
    // Cells of 8 pixels: at 18 dpi a cell is 32 points, at 150 dpi under 4.
    const float slack = dpi < 18 ? 33 : 9;
    // The slack is one cell and a point: 32 + 1 at the lowest resolution, and 8 + 1 for the cell
    // of 8 points at 72 dpi, which also covers the smaller cells above that.
    EXPECT_NEAR(found[0].rect.x0, 300, slack);
    EXPECT_NEAR(found[0].rect.y0, 100, slack);
    EXPECT_NEAR(found[0].rect.x1, 350, slack);
    EXPECT_NEAR(found[0].rect.y1, 140, slack);
    // Being near is not enough: the area is made of whole cells, so on its left and top it must
    // reach at least to the edge of the change, never stop inside it.
    EXPECT_LE(found[0].rect.x0, 300);
    EXPECT_GE(found[0].rect.y1, 140);
  }
  EXPECT_TRUE(compare_visual(engine, older, older, 72).value().empty());
  EXPECT_EQ(compare_visual(engine, older, 5, 72).error(), EngineError(EngineError::NoSuchDocument{}));
}

// Pages are drawn against the pages the text pairs them with: with a page
// inserted, the unchanged pages after it show no change, and a change on
// one of them is found on its own page.
TEST(CompareVisual, PagesAfterAnInsertedPageAreComparedWithTheirOwn) {
  std::vector<std::string> pages;
  for (int i = 1; i <= 6; ++i) pages.push_back("page " + std::to_string(i) + " of the old file");
  std::vector<std::string> inserted = pages;
  // The new page takes index 2, and the old pages from there on move up by one.
  inserted.insert(inserted.begin() + 2, "a page put in");
  std::vector<std::string> edited = inserted;
  // Index 5 is the old page 5, moved up by the insertion. One word of its text differs, so it
  // still pairs with the old page at index 4.
  edited[5] = "page 5 of the new file";
  Engine engine;
  const DocumentId older = open(engine, shared(testkit::text_pdf(pages)), "old.pdf");
  const struct {
    const char* what;
    std::vector<std::string> pages;
    std::vector<std::uint64_t> changed;
  } cases[] = {
      {"a page inserted at 3", inserted, {}},
      {"and old page 5 changed", edited, {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DocumentId newer = open(engine, shared(testkit::text_pdf(c.pages)));
    // The text comparison must report the inserted page as added, since the pairing of the pages
    // that follow rests on it.
    EXPECT_EQ(compare_documents(engine, older, newer).value().pages.added, std::vector<std::uint64_t>{2});
    const std::vector<VisualDifference> regions = compare_visual(engine, older, newer, 36).value();
    std::vector<std::uint64_t> changed;
    // A page can have several changed areas, so repeats are folded into one entry. Comparing with
    // the last entry is enough as long as the areas of a page follow one another.
    for (const VisualDifference& found : regions) {
      if (changed.empty() || changed.back() != found.page) changed.push_back(found.page);
    }
    EXPECT_EQ(changed, c.changed);
  }
}

// A corpus document against a copy carrying one added comment: one region
// over it, on its page.
TEST(CompareVisual, OneAddedMarkOnACorpusPageIsOneRegion) {
  VL_SKIP_WITHOUT_CORPUS();
  const base::ByteVec bytes = testkit::read_file(testkit::corpus_dir() / "pdfjs__two_pages.pdf");
  if (bytes.empty()) GTEST_SKIP() << "pdfjs__two_pages.pdf is missing";
  Engine engine;
  // The same bytes opened twice give two separate documents, so the comment added to one leaves
  // the other as it was.
  const DocumentId older = open(engine, shared(bytes));
  const DocumentId newer = open(engine, shared(bytes));
  const annot::Rect box{100, 300, 220, 360};
  annot::AnnotKind kind(annot::AnnotKind::Rectangle{box});
  // Starts from the default style of the kind and changes just the colour and the width, so the
  // frame is strong enough to show at 72 dpi.
  annot::AnnotStyle style = kind.default_style();
  style.color = {1, 0, 0};
  style.width = 3;
  ASSERT_TRUE(engine.apply(newer, AddComment{annot::NewAnnotation{style, "", "t", kind, 1}}).ok());
  // The visual comparison draws comments along with the page, so an added one counts as a change
  // here, while the word comparison leaves a stamp's text out.
  const std::vector<VisualDifference> found = compare_visual(engine, older, newer, 72).value();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].page, 1u);
  const render::inspect::PageGeometry& page = engine.document(newer)->view().pages[1];
  // The area covers the mark, give or take a cell, in page space.
  const auto [left, top] = page.page_to_pixel(box.x0, box.y1);
  // Page space has y growing upwards and pixels downwards, so the upper left pixel corner comes
  // from (x0, y1) and the lower right one from (x1, y0).
  const auto [right, bottom] = page.page_to_pixel(box.x1, box.y0);
  const render::Rect expected = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                                 static_cast<float>(bottom)};
  // The area found goes through the same mapping as the mark. Its y1 is therefore its top and is
  // compared with the expected y0.
  const auto [fx0, fy1] = page.page_to_pixel(found[0].rect.x0, found[0].rect.y1);
  const auto [fx1, fy0] = page.page_to_pixel(found[0].rect.x1, found[0].rect.y0);
  EXPECT_NEAR(fx0, expected.x0, 10);
  EXPECT_NEAR(fy1, expected.y0, 10);
  EXPECT_NEAR(fx1, expected.x1, 10);
  EXPECT_NEAR(fy0, expected.y1, 10);
}

TEST(FindBlankPages, TextMarksAndPixelsKeepAPage) {
  Engine engine;
  // A page is kept for its text or for its pixels. White shapes leave page 2 blank even though it
  // has content. On page 3, a grey of 0.996 comes to about 254 of 255, one step off white on a
  // single point, and that is enough. Page 4 draws nothing visible, since mode 3 neither fills nor
  // strokes, but its text keeps it.
  const std::vector<std::string> pages = {
      "",                                                     // 0: nothing drawn
      "BT /F1 12 Tf 72 700 Td (words) Tj ET",                 // 1: text
      "1 g 0 0 612 792 re f 1 1 1 RG 100 100 m 400 400 l S",  // 2: white shapes only
      "0.996 g 300 300 1 1 re f",                             // 3: one light-grey point
      "BT 3 Tr /F1 12 Tf 72 700 Td (hidden) Tj ET",           // 4: invisible text
  };
  const FileBytes bytes = shared(testkit::content_pdf(pages));
  const DocumentId id = open(engine, bytes);
  EXPECT_EQ(find_blank_pages(engine, id, std::vector<std::uint64_t>{0, 1, 2, 3, 4}).value(),
            (std::vector<std::uint64_t>{0, 2}));
  // The answer is in page order without repeats, whatever the order of the request.
  EXPECT_EQ(find_blank_pages(engine, id, std::vector<std::uint64_t>{2, 0, 2}).value(),
            (std::vector<std::uint64_t>{0, 2}));
  // Asking about no pages is a success with an empty answer, not an error.
  EXPECT_TRUE(find_blank_pages(engine, id, {}).value().empty());
  // One page outside the document refuses the whole request, and the blank page 0 is not reported
  // on its own.
  EXPECT_EQ(find_blank_pages(engine, id, std::vector<std::uint64_t>{0, 1, 7}).error().message(),
            "Page is outside this document");
  // The limit counts the entries asked for, before repeats are dropped: page 0 named 129 times is
  // refused, while 128 times gives the single answer 0.
  const std::vector<std::uint64_t> too_many(129, 0);
  EXPECT_EQ(find_blank_pages(engine, id, too_many).error().message(), "Select at most 128 pages per blank-page scan");
  EXPECT_EQ(find_blank_pages(engine, id, std::vector<std::uint64_t>(128, 0)).value(), (std::vector<std::uint64_t>{0}));
  EXPECT_EQ(find_blank_pages(engine, 42, std::vector<std::uint64_t>{0}).error(),
            EngineError(EngineError::NoSuchDocument{}));

  // pdftoppm draws the pages we call blank all white.
  if (!testkit::tool_available("pdftoppm")) return;
  testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "b.pdf", *bytes));
  const auto images = testkit::render_pages_at_30_dpi(dir / "b.pdf", dir.path(), "p", 60);
  ASSERT_TRUE(images && images->size() == pages.size());
  // The two pages reported blank above, checked against another renderer.
  for (const std::size_t page : {0, 2}) {
    const base::ByteVec& ppm = (*images)[page];
    // After the header's three lines every byte is white.
    std::size_t at = 0;
    // The step past the third newline still happens before the loop ends, so "at" then stands on
    // the first pixel byte. The size test stops the loop on a file with a shorter header.
    for (int lines = 0; lines < 3 && at < ppm.size(); ++at) lines += ppm[at] == '\n';
    EXPECT_TRUE(std::all_of(ppm.begin() + at, ppm.end(), [](std::uint8_t b) { return b == 255; })) << page;
  }
}

TEST(FindBlankPages, ACommentKeepsAWhitePage) {
  Engine engine;
  // A bare note with just a type, a subtype and a rectangle, and no appearance of its own.
  const cos::Dictionary note = cos::Dictionary::from_iter({{cos::names::kType, cos::Object::name("Annot")},
                                                           {cos::names::kSubtype, cos::Object::name("Text")},
                                                           {cos::names::kRect, cos::Object::Array{10, 10, 30, 30}}});
  const DocumentId id = open(engine, test::pages_pdf({"", ""}, "t", {note}));
  // Neither page has any content, so the note is the one thing that tells them apart: page 0
  // carries it and is kept, page 1 is blank.
  EXPECT_EQ(find_blank_pages(engine, id, std::vector<std::uint64_t>{0, 1}).value(), (std::vector<std::uint64_t>{1}));
}

}  // namespace
}  // namespace vl::engine
