// Opening documents: failures, the page table, the document summary, and
// the choice between the two readers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <tuple>

#include "base/read_only_bytes.hpp"
#include "cos/limits.hpp"
#include "inspect/inspect_structure.hpp"
#include "inspect_test_support.hpp"
#include "model/page_index.hpp"
#include "platform/whole_file.hpp"
#include "render/inspect/summary.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::render::inspect {
namespace {

using test::obj;
using ::testing::ElementsAre;

TEST(OpenDocument, OnlyFourFailures) {
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      // Not a PDF at all.
      {"hello, world", "the file is not a readable PDF: no readable page tree or cross-reference data was found"},
      // A catalog whose page tree is empty.
      {testkit::fill_pdf("%PDF-1.7\n" + obj(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>") +
                         obj(2, "<< /Type /Pages /Kids [] /Count 0 >>") + obj(3, "<< /First 4 0 R >>") +
                         obj(4, "<< /Title (x) >>") +
                         "{{xref}}trailer\n<< /Size 5 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n"),
       "the file is not a readable PDF: the document has no pages"},
  };
  for (const Case& c : cases) {
    auto opened = open_document(std::make_shared<const base::ReadOnlyBytes>(base::to_vec(c.file)), std::nullopt);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message(), c.message);
  }
}

TEST(OpenDocument, ViewReadsTheFileLayersLoadOnlyWhenItIsWhatTheParseLoads) {
  const FileBytes bytes = test::pdf(test::document("", 2));
  struct Case {
    std::uint64_t decode_limit;
    bool shared;  // the parse is a copy of the given load
  };
  // A load under a lower limit is read-only and decodes less: not the parse's.
  const Case cases[] = {{cos::kDecodeLimit, true}, {std::uint64_t{1} << 20, false}};
  for (const Case& c : cases) {
    const cos::Document file = cos::Document::load_with_limit(bytes, std::nullopt, c.decode_limit).value();
    auto view = open_view(bytes, std::nullopt, &file);
    ASSERT_TRUE(view.ok());
    EXPECT_EQ(view->document.pages.size(), 2u);
    EXPECT_EQ(view->parse->file().has_identity(file.identity()), c.shared) << c.decode_limit;
  }
  // Another copy of the bytes is not the load's either.
  const cos::Document file = cos::Document::load_with_limit(bytes, std::nullopt, cos::kDecodeLimit).value();
  auto view = open_view(std::make_shared<const base::ReadOnlyBytes>(bytes->to_vec()), std::nullopt, &file);
  ASSERT_TRUE(view.ok());
  EXPECT_FALSE(view->parse->file().has_identity(file.identity()));
}

TEST(OpenDocument, PageTableFromTheInterpretersParse) {
  const OpenedDocument doc =
      test::open(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                 obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /Rotate 90 >>") +
                 obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /CropBox [10 20 300 400] >>") +
                 obj(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] /Rotate 0 /UserUnit 2 >>") +
                 obj(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 0.5 0.5] /Rotate 0 >>"));
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_EQ(doc.pages[0].label, "1");
  EXPECT_EQ(doc.pages[0].page_box, (Rect{10, 20, 300, 400}));  // crop box within the media box
  EXPECT_EQ(doc.pages[0].rotation, 90);                        // inherited
  EXPECT_EQ(doc.pages[0].width, 380);                          // exchanged for a quarter turn
  EXPECT_EQ(doc.pages[0].height, 290);
  EXPECT_EQ(doc.pages[1].width, 200);  // user unit 2
  EXPECT_EQ(doc.pages[1].height, 400);
  EXPECT_EQ(doc.pages[2].width, 612);  // under a point: US Letter instead
  EXPECT_EQ(doc.pages[2].height, 792);
  EXPECT_EQ(doc.pdf_version, "1.7");
  EXPECT_GT(doc.file_size, 0u);
}

TEST(OpenDocument, PageTreeLoopKeepsThePagesFoundWithAWarning) {
  const OpenedDocument doc = test::open(test::looping_page_tree());
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_EQ(doc.pages[2].label, "3");
  EXPECT_EQ(doc.warnings,
            std::vector<std::string>{
                "Object 2 0 is reached again in the page tree (a loop or a repeated /Kids entry) and read once."});
}

TEST(OpenDocument, SummaryFromInformationAndCatalog) {
  const OpenedDocument doc =
      test::open(test::document("/MarkInfo << /Marked true >> /Names << /JavaScript << /Names [] >> >>") +
                     obj(9, "<< /Title (\\000  \\000) /Author <FEFF004A006F> /Producer /Prod#20One /Subject 12 >>"),
                 "/Root 1 0 R /Info 9 0 R");
  EXPECT_FALSE(doc.title);  // only NUL characters and spaces
  EXPECT_EQ(doc.author, "Jo");
  EXPECT_EQ(doc.producer, "Prod One");  // a name reads as text too
  EXPECT_FALSE(doc.subject);
  EXPECT_TRUE(doc.tagged);
  EXPECT_TRUE(doc.has_javascript);
  EXPECT_FALSE(doc.encrypted);
  EXPECT_TRUE(doc.warnings.empty());
}

TEST(OpenDocument, FontsAreListedOnceAndSorted) {
  const std::string fonts =
      "/Resources << /Font << /F1 20 0 R /F2 21 0 R /F3 22 0 R /F4 23 0 R /F5 24 0 R /F6 25 0 R /F7 26 0 R >> >>";
  const OpenedDocument doc = test::open(
      test::document("", 3, fonts) + obj(20, "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Helvetica >>") +
      obj(21, "<< /Type /Font /Subtype /Type1 /BaseFont /abcdef+Helvetica /Encoding /WinAnsiEncoding >>") +
      obj(22, "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDE+Helvetica /Encoding << /Differences [] >> >>") +
      obj(23, "<< /Type /Font /Subtype /Type3 >>") +
      obj(24, "<< /Type /Font /Subtype /Type0 /BaseFont /Zapf /Encoding 27 0 R /DescendantFonts [28 0 R] >>") +
      obj(25, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FontDescriptor << /FontFile2 29 0 R >> >>") +
      obj(26, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>") +
      obj(27, "<< /Length 0 >>\nstream\n\nendstream") +
      obj(28, "<< /Type /Font /Subtype /CIDFontType2 /FontDescriptor << /FontFile2 29 0 R >> >>") +
      obj(29, "<< /Length 0 >>\nstream\n\nendstream"));
  struct Expected {
    std::string name;
    std::string subtype;
    std::optional<std::string> encoding;
    bool embedded, subset;
  };
  const std::vector<Expected> expected{
      {"(unnamed)", "Type3", std::nullopt, true, false},     // Type3 is always embedded
      {"ABCDE+Helvetica", "Type1", "Custom", false, false},  // five letters: no subset tag
      {"Arial", "TrueType", std::nullopt, true, false},      // embedded and not: listed twice
      {"Arial", "TrueType", std::nullopt, false, false},
      {"Helvetica", "Type1", std::nullopt, false, true},               // the tag is dropped
      {"Zapf", "Type0", "Embedded CMap", true, false},                 // the descendant's descriptor
      {"abcdef+Helvetica", "Type1", "WinAnsiEncoding", false, false},  // lower case: no tag
  };
  ASSERT_EQ(doc.fonts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(doc.fonts[i].name, expected[i].name);
    EXPECT_EQ(doc.fonts[i].subtype, expected[i].subtype);
    EXPECT_EQ(doc.fonts[i].encoding, expected[i].encoding);
    EXPECT_EQ(doc.fonts[i].embedded, expected[i].embedded);
    EXPECT_EQ(doc.fonts[i].subset, expected[i].subset);
  }
}

// Fonts reached only through figures (which may hold one another, or
// themselves) and through the appearance an annotation shows are listed
// once each; the appearance of a state the annotation is not in is not.
TEST(OpenDocument, FontsOfFiguresAndAppearancesAreListed) {
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0";
  const auto font = [](int id, const std::string& name) {
    return obj(id, "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " >>");
  };
  const OpenedDocument doc = test::open(
      test::document("", 2, "/Resources << /Font << /F1 20 0 R >> /XObject << /X1 30 0 R >> >> /Annots [40 0 R]") +
      font(20, "Page") + font(21, "Figure") + font(22, "Inner") + font(23, "Shown") + font(24, "Hidden") +
      obj(30, "<< " + form + " /Resources << /Font << /F2 21 0 R >> /XObject << /Me 30 0 R /Next 31 0 R >> >> >>\n" +
                  "stream\n\nendstream") +
      obj(31, "<< " + form + " /Resources 32 0 R >>\nstream\n\nendstream") +
      obj(32, "<< /Font << /F3 22 0 R /F1 20 0 R >> /XObject << /Back 30 0 R /Self 31 0 R >> >>") +
      obj(40,
          "<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /AS /On /AP << /N << /On 41 0 R /Off 42 0 R >> >> >>") +
      obj(41, "<< " + form + " /Resources << /Font << /F4 23 0 R >> >> >>\nstream\n\nendstream") +
      obj(42, "<< " + form + " /Resources << /Font << /F5 24 0 R >> >> >>\nstream\n\nendstream"));
  std::vector<std::string> listed;
  for (const FontInfo& f : doc.fonts) listed.push_back(f.name);
  EXPECT_THAT(listed, ElementsAre("Figure", "Inner", "Page", "Shown"));
}

// One font as pdffonts lists it: name without subset tag, the font
// dictionary's subtype, embedded, subset.
using FontRow = std::tuple<std::string, std::string, bool, bool>;

std::vector<FontRow> pdffonts_rows(const std::filesystem::path& file) {
  const testkit::ProcessResult listed = testkit::run_tool({"pdffonts", file.string()});
  EXPECT_TRUE(listed.ok()) << listed.describe();
  std::istringstream lines(listed.out);
  std::string header, dashes, line;
  std::getline(lines, header);
  std::getline(lines, dashes);
  const std::size_t type_at = header.find("type"), emb_at = header.find("emb");
  const std::regex prefix("^[A-Z]{6}\\+");
  std::vector<FontRow> rows;
  while (std::getline(lines, line)) {
    if (line.size() < emb_at + 7) continue;
    std::string name = line.substr(0, dashes.find(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    const std::string type = line.substr(type_at, 17);
    const std::string subtype = type.starts_with("CID")        ? "Type0"
                                : type.starts_with("Type 1")   ? "Type1"
                                : type.starts_with("TrueType") ? "TrueType"
                                : type.starts_with("Type 3")   ? "Type3"
                                                               : type;
    rows.emplace_back(std::regex_replace(name, prefix, ""), subtype, line.compare(emb_at, 3, "yes") == 0,
                      line.compare(emb_at + 4, 3, "yes") == 0);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Files whose figures bring fonts the pages' own resources do not name.
TEST(OpenDocument, FontsAreTheFontsPdffontsLists) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdffonts")) GTEST_SKIP() << "no pdffonts";
  for (const char* name : {"pdfjs__tracemonkey.pdf", "opf__225188.pdf", "opf__504076.pdf", "pdfjs__bug1873345.pdf"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = testkit::corpus_dir() / name;
    const OpenedDocument doc =
        open_document(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file)), std::nullopt).value();
    std::vector<FontRow> ours;
    for (const FontInfo& f : doc.fonts) ours.emplace_back(f.name, f.subtype, f.embedded, f.subset);
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, pdffonts_rows(file));
  }
}

// The summary is the view less its font list, the geometry of every page
// but the first and the pages past the first few: the same count, labels,
// lists and warnings, also where they come from pages it does not list.
TEST(OpenDocument, SummaryIsTheViewWithoutFontsOrLaterPages) {
  // Labels from page 11 on are too long to show: a warning.
  const std::string labels = "/PageLabels << /Nums [0 << /S /r >> 2 << /P (x-) >> 10 << /S /R /St 2000000000 >>] >>";
  for (const std::size_t count : {std::size_t{3}, kSummaryPages + 4}) {
    SCOPED_TRACE(count);
    const FileBytes bytes = test::pdf(
        test::document(labels, count,
                       "/MediaBox [0 0 300 400] /Rotate 90 /Resources << /Font << /F1 20 0 R >> >> /Annots [21 0 R]") +
        obj(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
        obj(21, "<< /Type /Annot /Subtype /Text /Rect [1 2 3 4] /Contents (note) >>"));
    const auto view = open_view(bytes, std::nullopt);
    const auto summary = open_summary(bytes, std::nullopt);
    ASSERT_TRUE(view.ok());
    ASSERT_TRUE(summary.ok());
    const OpenedDocument& full = view->document;
    const OpenedDocument& brief = summary->document;
    ASSERT_EQ(full.pages.size(), count);
    ASSERT_EQ(brief.pages.size(), std::min(count, kSummaryPages));
    EXPECT_EQ(summary->parse->page_count(), count);
    for (std::size_t i = 0; i < brief.pages.size(); ++i) EXPECT_EQ(brief.pages[i].label, full.pages[i].label) << i;
    EXPECT_EQ(brief.pages[0].width, full.pages[0].width);
    EXPECT_EQ(brief.pages[0].height, full.pages[0].height);
    EXPECT_EQ(brief.pages[0].rotation, full.pages[0].rotation);
    EXPECT_EQ(full.pages[0].width, 400);  // turned: the height is the width shown
    EXPECT_EQ(brief.pages[2].width, 0);   // not read
    EXPECT_FALSE(full.fonts.empty());
    EXPECT_TRUE(brief.fonts.empty());
    EXPECT_EQ(brief.annotations.size(), full.annotations.size());
    EXPECT_EQ(full.annotations.size(), count);
    EXPECT_EQ(brief.warnings, full.warnings);
    EXPECT_EQ(full.warnings.size(), count > 10 ? 1u : 0u);
    EXPECT_EQ(brief.pdf_version, full.pdf_version);
  }
}

// A long document read from a mapped file lets go of the file's pages as
// the page tree is walked: what is read after that, comments on every page
// and the labels, is what the same bytes held in memory give.
TEST(OpenDocument, AMappedFileLetGoOfWhileWalkedReadsTheSame) {
  const testkit::ScratchDir dir;
  const std::size_t count = 3 * model::PageIndex::kReleasedPages + 5;
  const FileBytes held = test::pdf(test::document("/PageLabels << /Nums [0 << /S /r >> 3 << /P (x-) >>] >>",
                                                  static_cast<int>(count), "/Annots [90000 0 R]") +
                                   obj(90000, "<< /Type /Annot /Subtype /Text /Rect [1 2 3 4] /Contents (note) >>"));
  ASSERT_TRUE(platform::write_whole_file(dir / "long.pdf", held->span()).ok());
  const auto mapped = platform::read_whole_file(dir / "long.pdf");
  ASSERT_TRUE(mapped.ok());
  for (const bool summary : {true, false}) {
    SCOPED_TRACE(summary ? "summary" : "view");
    const auto open = summary ? open_summary : [](FileBytes bytes, std::optional<std::string_view> password) {
      return open_view(std::move(bytes), password);
    };
    const auto from_memory = open(held, std::nullopt);
    const auto from_file = open(*mapped, std::nullopt);
    ASSERT_TRUE(from_memory.ok());
    ASSERT_TRUE(from_file.ok());
    EXPECT_EQ(from_file->parse->page_count(), count);
    EXPECT_EQ(from_file->document.annotations.size(), count);
    EXPECT_EQ(from_file->document.annotations.size(), from_memory->document.annotations.size());
    ASSERT_EQ(from_file->document.pages.size(), from_memory->document.pages.size());
    for (std::size_t i = 0; i < from_file->document.pages.size(); ++i) {
      EXPECT_EQ(from_file->document.pages[i].label, from_memory->document.pages[i].label) << i;
      EXPECT_EQ(from_file->document.pages[i].width, from_memory->document.pages[i].width) << i;
    }
    EXPECT_EQ(from_file->document.warnings, from_memory->document.warnings);
  }
}

TEST(OpenDocument, LayersWithDefaultVisibilityAndRadioGroups) {
  std::string big_group;
  for (int i = 0; i < 5000; ++i) big_group += "20 0 R ";
  const auto open_with = [&](std::string_view config) {
    return test::open(test::document("/OCProperties << /OCGs [20 0 R 21 0 R 22 0 R << /Name (direct) >>] /D " +
                                     std::string(config) + " >>") +
                      obj(20, "<< /Type /OCG /Name (Both) >>") + obj(21, "<< /Type /OCG >>") +
                      obj(22, "<< /Type /OCG /Name (Neither) >>"));
  };
  const OpenedDocument on = open_with("<< /ON [20 0 R 21 0 R] /OFF [20 0 R] /RBGroups [[20 0 R] [20 0 R 21 0 R]] >>");
  ASSERT_EQ(on.layers.size(), 3u);                                            // the direct group has no id: not listed
  EXPECT_EQ(on.layers[0], (LayerInfo{cos::ObjectId{20, 0}, "Both", false}));  // OFF wins over ON
  EXPECT_EQ(on.layers[1], (LayerInfo{cos::ObjectId{21, 0}, "Layer", true}));
  EXPECT_TRUE(on.layers[2].visible);
  // Groups of one are dropped.
  EXPECT_EQ(on.layer_radio_groups, (std::vector<std::vector<cos::ObjectId>>{{{20, 0}, {21, 0}}}));

  const OpenedDocument off =
      open_with("<< /BaseState /OFF /ON [21 0 R] /RBGroups [[" + big_group + "] [21 0 R 22 0 R]] >>");
  EXPECT_FALSE(off.layers[2].visible);  // in neither list, base state off
  EXPECT_TRUE(off.layers[1].visible);
  // One group of 5000 is cut to 4096 and uses up the budget.
  ASSERT_EQ(off.layer_radio_groups.size(), 1u);
  EXPECT_EQ(off.layer_radio_groups[0].size(), 4096u);
}

TEST(InspectStructure, RepairedFilesAreReadByTheTolerantReader) {
  // A wrong startxref makes the file layer rebuild the table: the structure
  // still comes out, through the other reader.
  const std::string text = "%PDF-1.7\n" + test::document("/Outlines 9 0 R") + obj(9, "<< /First 10 0 R >>") +
                           obj(10, "<< /Title (found) >>") +
                           "trailer\n<< /Size 11 /Root 1 0 R >>\nstartxref\n999999\n%%EOF\n";
  const OpenedDocument doc = open_document(testkit::raw_bytes(text), std::nullopt).value();
  ASSERT_EQ(doc.outline.size(), 1u);
  EXPECT_EQ(doc.outline[0].title, "found");
}

TEST(InspectStructure, AnotherPageCountMeansTheTolerantReader) {
  // The file layer counts one page; the caller's page table says two. The
  // tolerant reader also counts one, and only existing pages are labelled.
  const inspect::FileBytes bytes = test::pdf(test::document("/PageLabels << /Nums [0 << /S /r >>] >>", 1));
  std::vector<PageGeometry> pages(2);
  pages[0].label = "1";
  pages[1].label = "2";
  auto doc = inspect_structure(pages, bytes, std::nullopt);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc.value().pages[0].label, "i");
  EXPECT_EQ(doc.value().pages[1].label, "ii");
}

TEST(InspectStructure, UnloadableStructureBecomesOneWarning) {
  auto doc = inspect_structure({PageGeometry{}}, std::make_shared<const base::ReadOnlyBytes>(base::to_vec("not a pdf")),
                               std::nullopt);
  ASSERT_FALSE(doc.ok());
  EXPECT_FALSE(doc.error().empty());

  // Without its header the file layer reads the pages only with a repair,
  // which the structure does not accept, and the tolerant reader refuses the
  // file: the document opens, and says once why it has no structure.
  const std::string headless = testkit::fill_pdf(test::document("/Outlines 9 0 R") + obj(9, "<< /First 10 0 R >>") +
                                                 obj(10, "<< /Title (lost) >>") +
                                                 "{{xref}}trailer\n<< /Size 11 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  auto opened = open_document(testkit::raw_bytes(headless), std::nullopt);
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  EXPECT_EQ(opened.value().pages.size(), 1u);
  EXPECT_TRUE(opened.value().outline.empty());
  EXPECT_THAT(
      opened.value().warnings,
      ElementsAre("Some document structure (bookmarks, comments, fields) could not be read: couldn't parse input"));
}

}  // namespace
}  // namespace vl::render::inspect
