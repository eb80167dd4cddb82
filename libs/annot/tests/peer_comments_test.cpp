// Comments against peer tools: the comment list next to what mutool reads
// from corpus files; comments we create, saved and read back by mutool
// with their type, text and bounds, drawn where they were placed
// (pdftoppm pixels); links removed and added as pdfinfo -url sees them; and
// qpdf --check on every file we save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "annot/comment_list.hpp"
#include "annot/create.hpp"
#include "annot/links.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::annot {
namespace {

using K = AnnotKind;

// Every comment of every page (links, widgets, pop-ups and the like left
// out) as page, position, subtype, the UTF-8 bytes of Contents in hex ("-"
// for none) and Rect.
constexpr char kListScript[] = R"js(
function hex(s) {
  var out = "";
  function put(b) { out += (b < 16 ? "0" : "") + b.toString(16); }
  for (var i = 0; i < s.length; ++i) {
    var c = s.charCodeAt(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.length) c = 0x10000 + ((c - 0xD800) << 10) + (s.charCodeAt(++i) - 0xDC00);
    if (c < 0x80) put(c);
    else if (c < 0x800) { put(0xC0 | (c >> 6)); put(0x80 | (c & 63)); }
    else if (c < 0x10000) { put(0xE0 | (c >> 12)); put(0x80 | ((c >> 6) & 63)); put(0x80 | (c & 63)); }
    else { put(0xF0 | (c >> 18)); put(0x80 | ((c >> 12) & 63)); put(0x80 | ((c >> 6) & 63)); put(0x80 | (c & 63)); }
  }
  return out;
}
var skipped = { Link: 1, Widget: 1, Popup: 1, Screen: 1, Movie: 1, RichMedia: 1, "3D": 1, PrinterMark: 1, TrapNet: 1,
                Watermark: 1 };
var doc = new PDFDocument(scriptArgs[0]);
for (var p = 0; p < doc.countPages(); ++p) {
  var annots = doc.findPage(p).get("Annots");
  if (!annots || !annots.isArray()) continue;
  for (var i = 0; i < annots.length; ++i) {
    var a = annots.get(i);
    if (!a.isDictionary() || !a.get("Subtype").isName()) continue;
    var s = a.get("Subtype").asName();
    if (skipped[s]) continue;
    var c = a.get("Contents"), r = a.get("Rect");
    var rect = r && r.isArray() && r.length == 4 ? [r.get(0), r.get(1), r.get(2), r.get(3)].join(" ") : "-";
    print(p + "\t" + i + "\t" + s + "\t" + (c && c.isString() ? hex(c.asString()) : "-") + "\t" + rect);
  }
}
)js";

// One line printed by kListScript, split into its fields. Page and index count from 0, as in the
// comment list, so the two can be compared directly.
struct MutoolComment {
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  std::string subtype;
  std::string contents;  // empty for none
  // In the order the file has them, so the corners may be swapped. It stays empty when the script
  // printed "-" for a missing Rect or one without four entries.
  std::vector<double> rect;
};

// Undoes the script's hex(). Contents travels as hex because a tab or line break inside it would
// otherwise split the tab-separated line.
std::string unhex(const std::string& hex) {
  if (hex == "-") return {};
  std::string text;
  // Takes two digits at a time: "41c3a9" gives the bytes 41, C3 and A9, which is "Aé" in UTF-8. A
  // lone last digit would be left out.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return text;
}

// The script is written into scratch.
std::vector<MutoolComment> mutool_comments(const std::filesystem::path& pdf, const testkit::ScratchDir& scratch) {
  const std::filesystem::path js = scratch / "list.js";
  testkit::write_file(js, base::as_bytes(std::string_view(kListScript)));
  const testkit::ProcessResult r = testkit::run_tool({"mutool", "run", js.string(), pdf.string()});
  // An ASSERT can't be used in a function that returns a value. After a failure the parsing goes
  // on with whatever was printed.
  EXPECT_TRUE(r.ok()) << r.describe() << r.err;
  std::vector<MutoolComment> comments;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, index, subtype, contents, rect;
    std::getline(fields, page, '\t');
    std::getline(fields, index, '\t');
    std::getline(fields, subtype, '\t');
    std::getline(fields, contents, '\t');
    std::getline(fields, rect, '\t');
    // stoull throws if page or index is not a number, so the output must consist of the script's
    // own lines and nothing else.
    MutoolComment c{std::stoull(page), std::stoull(index), subtype, unhex(contents), {}};
    std::istringstream numbers(rect);
    // Reading stops at the first text that is no number, so "-" leaves rect empty.
    for (double v; numbers >> v;) c.rect.push_back(v);
    comments.push_back(c);
  }
  return comments;
}

// Surrounding blanks dropped, as the comment list reads texts.
std::string trimmed(std::string text) {
  // Once a non-blank character is found, the search from the end must find one too, so the length
  // is at least 1. For " ab\n" the first is at 1 and the last at 2, giving length 2.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Sorts its own copy by page and then by position in Annots, the order in which the script prints.
// Without this, entries would be paired with the wrong comment whenever the list comes in another
// order.
std::vector<CommentEntry> in_annots_order(std::vector<CommentEntry> list) {
  std::stable_sort(list.begin(), list.end(), [](const CommentEntry& a, const CommentEntry& b) {
    return a.page != b.page ? a.page < b.page : a.index < b.index;
  });
  return list;
}

// The ASSERTs leave just this helper, not the calling test, which carries on with its next step.
// They stand before the indexing that relies on them.
void expect_same_comments(const std::vector<CommentEntry>& ours, const std::vector<MutoolComment>& theirs) {
  const std::vector<CommentEntry> list = in_annots_order(ours);
  ASSERT_EQ(list.size(), theirs.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(theirs[i].subtype);
    EXPECT_EQ(list[i].page, theirs[i].page);
    EXPECT_EQ(list[i].index, theirs[i].index);
    EXPECT_EQ(list[i].subtype, theirs[i].subtype);
    // A comment without Contents and one with empty Contents count as equal. Only mutool's text is
    // trimmed here, so the check also fails if list_comments stops trimming its own.
    EXPECT_EQ(list[i].contents.value_or(""), trimmed(theirs[i].contents));
    ASSERT_EQ(theirs[i].rect.size(), 4u);
    // The file may give the corners in either order, so the left edge and the top are worked out
    // from both. Those are the two sides compared, as rect[0] and rect[3].
    const double x0 = std::min(theirs[i].rect[0], theirs[i].rect[2]);
    const double y1 = std::max(theirs[i].rect[1], theirs[i].rect[3]);
    EXPECT_NEAR(list[i].rect[0], x0, 0.01);
    EXPECT_NEAR(list[i].rect[3], y1, 0.01);
  }
}

cos::Document load(const std::filesystem::path& path) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
  EXPECT_TRUE(loaded.ok()) << path;
  // On failure the test is already marked as failed; the new document only gives the function
  // something to return.
  return loaded.ok() ? std::move(loaded).value() : cos::Document::new_document();
}

class PeerComments : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"mutool", "pdftoppm", "pdfinfo", "qpdf"}) {
      // Skipping in SetUp keeps the test body from running, so the tests may assume that all four
      // tools are there.
      if (!testkit::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
    }
  }

  // The files the test writes and the peers read.
  const testkit::ScratchDir dir_;

  static void expect_qpdf_clean(const std::filesystem::path& pdf) {
    const testkit::ProcessResult r = testkit::run_tool({"qpdf", "--check", pdf.string()});
    EXPECT_TRUE(r.ok()) << pdf << ": " << r.describe() << "\n" << r.out << r.err;
  }
};

TEST_F(PeerComments, CommentListMatchesMutoolOnCorpusFiles) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t compared = 0;
  for (const char* name :
       {"pdfjs__annotation-caret-ink.pdf", "pdfjs__annotation-freetext.pdf", "pdfjs__annotation-squiggly.pdf",
        "pdfjs__annotation-strikeout.pdf", "pdfjs__firefox_stamp.pdf"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = testkit::corpus_dir() / name;
    const std::vector<MutoolComment> theirs = mutool_comments(path, dir_);
    expect_same_comments(list_comments(load(path)), theirs);
    compared += theirs.size();
  }
  // Guards against a comparison that proves nothing: if both sides read no comments, every list
  // would match at size 0.
  EXPECT_EQ(compared, 7u);
}

// A page of 612 × 792 points drawn at 72 dpi: one pixel per point.
struct Raster {
  int width = 0;
  int height = 0;
  // Three bytes per pixel, rows from the top of the page down.
  std::vector<unsigned char> rgb;

  // Whether a pixel of the page-space box (y up) differs from white.
  bool inked(double x0, double y0, double x1, double y1) const {
    // Page y grows upwards and rows grow downwards, so the box is flipped: at height 792, y from
    // 740 to 760 covers rows 32 to 51. Parts outside the page are cut off. Edges are truncated to
    // whole pixels, so a box from 10.2 to 10.8 covers no column and never counts as inked.
    for (int y = std::max(0, static_cast<int>(height - y1)); y < std::min(height, static_cast<int>(height - y0)); ++y) {
      for (int x = std::max(0, static_cast<int>(x0)); x < std::min(width, static_cast<int>(x1)); ++x) {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        // One channel below 200 is enough, so yellow counts through its missing blue, while very
        // pale tints pass as white.
        if (p[0] < 200 || p[1] < 200 || p[2] < 200) return true;
      }
    }
    return false;
  }
};

// Draws the first page into page.ppm beside the PDF, replacing an earlier one. With -singlefile no
// page number is added, so the name is known in advance. If the file can't be opened, width and
// height stay 0, which the caller's size checks catch.
Raster render(const std::filesystem::path& pdf) {
  const std::filesystem::path prefix = pdf.parent_path() / "page";
  const testkit::ProcessResult r =
      testkit::run_tool({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf.string(), prefix.string()});
  EXPECT_TRUE(r.ok()) << r.describe() << r.err;
  std::ifstream in(prefix.string() + ".ppm", std::ios::binary);
  std::string magic;
  int max = 0;
  Raster raster;
  in >> magic >> raster.width >> raster.height >> max;
  // One whitespace byte separates the header from the pixels. Left unread, it would become the
  // first colour value and shift all the others by one.
  in.get();
  raster.rgb.resize(static_cast<std::size_t>(raster.width) * raster.height * 3);
  in.read(reinterpret_cast<char*>(raster.rgb.data()), static_cast<std::streamsize>(raster.rgb.size()));
  return raster;
}

TEST_F(PeerComments, CreatedCommentsReadBackAndDrawnWherePlaced) {
  cos::Document doc = test::document_of({{1, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                         {3,
                                          "<< /Type /Page /Parent 1 0 R /MediaBox [0 0 612 792] "
                                          "/Resources << >> >>"}});
  // A rectangle has no fill by default, so one is set to have the interior written as well.
  AnnotStyle filled = K(K::Rectangle{}).default_style();
  filled.fill = Rgb{0.2, 0.6, 1};
  // Everything is placed above y = 300, which leaves the bottom of the page for the blank check at
  // the end. A new row must keep to that, and needs its entry at the same position in subtypes
  // below.
  const struct {
    AnnotKind kind;
    AnnotStyle style;
    const char* contents;
  } rows[] = {
      {K::Note{NoteIcon::Comment, {40, 760}}, K(K::Note{}).default_style(), "A sticky note"},
      {K::TextMarkup{TextMarkupKind::Highlight, {{100, 760, 250, 760, 100, 740, 250, 740}}},
       K(K::TextMarkup{}).default_style(), "Highlighted"},
      {K::Rectangle{{300, 700, 400, 760}}, filled, "Filled rectangle"},
      {K::Line{LineEnding::None, LineEnding::OpenArrow, {450, 700}, {580, 760}}, K(K::Line{}).default_style(),
       "An arrow"},
      {K::Pencil{{{{50, 600}, {80, 650}, {120, 610}, {150, 660}}}}, K(K::Pencil{}).default_style(), "Drawn"},
      {K::TextBox{14, {200, 580, 400, 650}}, K(K::TextBox{}).default_style(), "Typed in a box"},
      {K::DynamicStamp{StampKind::Approved, {420, 580, 580, 640}, std::nullopt}, K(K::DynamicStamp{}).default_style(),
       "Approved"},
      {K::Polygon{true, {{60, 450}, {180, 450}, {120, 540}}}, K(K::Polygon{}).default_style(), "A cloud"},
      {K::InsertedText{{300, 480, 320, 500}}, K(K::InsertedText{}).default_style(), "insert this"},
      {K::Callout{LineEnding::OpenArrow, {400, 400, 560, 460}, {360, 430}, {330, 380}, 12},
       K(K::Callout{}).default_style(), "Look here"},
  };
  std::vector<Rect> placed;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.contents);
    const auto index = create_annotation(doc, {row.style, row.contents, "Tester", row.kind, 0},
                                         {"c6b2e1aa-77f1-4b40-9d3e-0a1b2c3d4e5f", "D:20260105150700Z"});
    ASSERT_TRUE(index.ok()) << index.error().fmt();
    // The expected bounds come from validate_geometry, given the same kind and style as the
    // comment. Stopping at a failed row keeps placed[i] in step with rows[i].
    placed.push_back(validate_geometry(row.kind, row.style).value());
  }
  const base::ByteVec bytes = test::saved(doc);
  const std::filesystem::path pdf = dir_ / "created.pdf";
  ASSERT_TRUE(testkit::write_file(pdf, bytes));
  expect_qpdf_clean(pdf);

  // mutool reads each with its type, text and bounds.
  const std::vector<MutoolComment> theirs = mutool_comments(pdf, dir_);
  ASSERT_EQ(theirs.size(), std::size(rows));
  // Written out by hand in the order of rows, so the check doesn't lean on the library's own
  // subtype().
  const char* subtypes[] = {"Text",     "Highlight", "Square",  "Line",  "Ink",
                            "FreeText", "Stamp",     "Polygon", "Caret", "FreeText"};
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    SCOPED_TRACE(rows[i].contents);
    EXPECT_EQ(theirs[i].subtype, subtypes[i]);
    EXPECT_EQ(theirs[i].contents, rows[i].contents);
    ASSERT_EQ(theirs[i].rect.size(), 4u);
    EXPECT_NEAR(theirs[i].rect[0], placed[i].x0, 0.01);
    EXPECT_NEAR(theirs[i].rect[1], placed[i].y0, 0.01);
    EXPECT_NEAR(theirs[i].rect[2], placed[i].x1, 0.01);
    EXPECT_NEAR(theirs[i].rect[3], placed[i].y1, 0.01);
  }
  // Our own reading agrees.
  expect_same_comments(list_comments(load(pdf)), theirs);

  // Each is drawn inside its Rect, and nothing is drawn where none lies.
  const Raster page = render(pdf);
  // The size must match before any box is tested, since inked() takes one point as one pixel.
  ASSERT_EQ(page.width, 612);
  ASSERT_EQ(page.height, 792);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_TRUE(page.inked(placed[i].x0, placed[i].y0, placed[i].x1, placed[i].y1)) << rows[i].contents;
  }
  EXPECT_FALSE(page.inked(0, 0, 612, 300));
}

std::size_t pdfinfo_urls(const std::filesystem::path& pdf, std::string* listing = nullptr) {
  const testkit::ProcessResult r = testkit::run_tool({"pdfinfo", "-url", pdf.string()});
  EXPECT_TRUE(r.ok()) << r.describe() << r.err;
  if (listing != nullptr) *listing = r.out;
  std::size_t count = 0;
  std::istringstream lines(r.out);
  // Adds 1 for each line that names an annotation, which leaves out the table's heading.
  for (std::string line; std::getline(lines, line);) count += line.find("Annotation") != std::string::npos;
  return count;
}

TEST_F(PeerComments, PdfinfoSeesLinksRemovedAndAdded) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t removed = 0;
  for (const char* name : {"pdfjs__bug1974436.pdf", "pypdf__libre-office-link.pdf", "vera-UA1__7.18.1-t01-pass-a.pdf",
                           "safedocs__list-of-uri-actions.pdf", "pdfjs__freeculture.pdf"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = testkit::corpus_dir() / name;
    const std::size_t before = pdfinfo_urls(path);
    // The file must have links to start with, or finding 0 after the removal would show nothing.
    ASSERT_GT(before, 0u);
    cos::Document doc = load(path);
    const auto count = links::remove_links(doc, std::nullopt);
    ASSERT_TRUE(count.ok()) << count.error().fmt();
    EXPECT_GE(*count, before);  // page links go too
    removed += *count;
    const std::filesystem::path out = dir_ / name;
    ASSERT_TRUE(testkit::write_file(out, test::saved(doc)));
    EXPECT_EQ(pdfinfo_urls(out), 0u);
    expect_qpdf_clean(out);
  }
  // A floor for the links removed from all five files together, page links included.
  EXPECT_GE(removed, 177u);

  cos::Document doc = test::document_with_pages({{}, {}});
  // The first address covers two rectangles and becomes two links, the second adds one, hence 3.
  const links::AddressLinks found[] = {{{{10, 10, 100, 30}, {10, 40, 80, 60}}, 0, "http://www.example.org"},
                                       {{{50, 50, 150, 70}}, 1, "https://a.example/path"}};
  ASSERT_EQ(links::add_address_links(doc, found, links::LinkStyle{}).value(), 3u);
  ASSERT_TRUE(links::add_link(doc, 1, {0, 0, 20, 20}, {links::LinkTarget::Page{0}}, links::LinkStyle{}).ok());
  const std::filesystem::path out = dir_ / "added.pdf";
  ASSERT_TRUE(testkit::write_file(out, test::saved(doc)));
  std::string listing;
  EXPECT_EQ(pdfinfo_urls(out, &listing), 3u);  // the page link is no web address
  EXPECT_NE(listing.find("http://www.example.org"), std::string::npos);
  EXPECT_NE(listing.find("https://a.example/path"), std::string::npos);
  expect_qpdf_clean(out);
}

}  // namespace
}  // namespace vl::annot
