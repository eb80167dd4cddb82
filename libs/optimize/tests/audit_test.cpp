/*
 * Checks how audit_space splits a PDF's size over categories, using files built in code and files
 * from the corpus. The tests that load a file pass the parsed document together with the length of
 * its bytes, then read the rows by category. Two expectations recur: the rows add up to exactly
 * that length, and a chosen category equals the span its object takes in the raw file. The lookup
 * goes by enum value, so the rows must come in the order of Category.
 */
#include "optimize/audit.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "fixtures.hpp"
#include "model/page.hpp"
#include "testkit/corpus.hpp"

namespace vl::optimize::audit {
namespace {

// Rows are found by position, not by a stored category; at() throws when a row is missing instead
// of reading past the end.
std::uint64_t bytes_of(const std::vector<AuditEntry>& rows, Category category) {
  return rows.at(static_cast<std::size_t>(category)).bytes;
}

// The start value sets the type of the running total: a plain 0 would narrow each partial sum to
// int.
std::uint64_t sum(const std::vector<AuditEntry>& rows) {
  return std::accumulate(rows.begin(), rows.end(), std::uint64_t{0},
                         [](std::uint64_t total, const AuditEntry& row) { return total + row.bytes; });
}

// The bytes a plain object ("N G obj ... endobj") takes in the file.
std::uint64_t stored_span(const cos::Document& document, std::uint32_t number) {
  const std::optional<cos::XrefEntry> entry = document.xref_entry(number);
  // EXPECT records a failure and goes on, and ASSERT can't be used in a function that returns a
  // value, so the next line has to return before entry is dereferenced.
  EXPECT_TRUE(entry && entry->kind == cos::XrefEntry::kInFile);
  if (!entry) return 0;
  const std::string_view file = base::as_chars(*document.data());
  // The search starts at the object's own offset, and the 6 below is the length of the keyword. An
  // object at 100 whose endobj starts at 150 gives 150 + 6 - 100 = 56 bytes.
  const std::size_t end = file.find("endobj", entry->position);
  return end == std::string_view::npos ? 0 : end + 6 - entry->position;
}

TEST(SpaceAuditTest, SixteenLabelsInOrder) {
  const std::vector<std::string> expected = {"Images",         "Content Streams",
                                             "Fonts",          "X Object Forms",
                                             "Structure Info", "Bookmarks",
                                             "Thumbnails",     "Comments",
                                             "Forms",          "Named Destinations",
                                             "Color Spaces",   "Shadings",
                                             "Patterns",       "Extended Graphics States",
                                             "Embedded Files", "Document Overhead"};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(label(static_cast<Category>(i)), expected[i]);
  // 16 is one past the last category: label() falls back to the first label for it.
  EXPECT_EQ(label(static_cast<Category>(16)), "Images");
}

// Helvetica can be reached from the page's resources and from the stamp's appearance, so the test
// shows which category gets an object with two claims.
TEST(SpaceAuditTest, FirstWalkWinsAndPagesAreNeverPulledIn) {
  testkit::PdfBuilder builder;
  const cos::ObjectId font = builder.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const std::string font_ref = std::to_string(font.number) + " 0 R";
  const cos::ObjectId appearance = builder.add_stream(
      "<< /Subtype /Form /BBox [0 0 1 1] /Resources << /Font << /F1 " + font_ref + " >> >> >>", "BT /F1 1 Tf ET");
  const cos::ObjectId other_font = builder.add("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
  const cos::ObjectId page =
      builder.add_page("BT /F1 1 Tf ET", "/MediaBox [0 0 10 10] /Resources << /Font << /F1 " + font_ref + " /F2 " +
                                             std::to_string(other_font.number) + " 0 R >> >>");
  // The annotation points back at its page with /P: that pulls nothing in.
  const cos::ObjectId annotation = builder.add("<< /Subtype /Stamp /Rect [0 0 1 1] /P " + std::to_string(page.number) +
                                               " 0 R /AP << /N " + std::to_string(appearance.number) + " 0 R >> >>");
  // The annotation's /P needs the page's number, so the page is made first and gets its /Annots
  // afterwards, on a copy of its dictionary that replaces the object.
  cos::Dictionary dict = *builder.file().object(page.number)->as_dict();
  dict.set("Annots", testkit::cos_object("[" + std::to_string(annotation.number) + " 0 R]"));
  builder.set(page, cos::Object(std::move(dict)));
  const auto bytes = builder.bytes();
  cos::Document document = testkit::load_or_fail<cos::Document>(bytes);

  const auto rows = audit_space(document, bytes->size());
  ASSERT_EQ(rows.size(), kCategoryCount);
  EXPECT_EQ(sum(rows), bytes->size());
  // Annotation, appearance and the shared font are comments; only Courier
  // is a font, at the bytes it takes in the file.
  const std::vector<model::Page> pages = model::pages(document);
  // Courier is found again through the loaded page's /F2, because an id from the builder need not
  // hold in the saved file.
  const cos::Resolved<cos::Dictionary> fonts = cos::dictionary(
      document, cos::dictionary(document, cos::Resolved<cos::Dictionary>(pages[0].dictionary), "Resources"), "Font");
  ASSERT_TRUE(fonts);
  // Equality also shows that Helvetica is not counted here: its bytes would push the row above
  // Courier's span.
  EXPECT_EQ(bytes_of(rows, Category::Fonts), stored_span(document, fonts->get("F2")->as_reference()->number));
  EXPECT_GT(bytes_of(rows, Category::Comments), 3 * 40u);
  EXPECT_GT(bytes_of(rows, Category::ContentStreams), 0u);
  double percent = 0;
  for (const AuditEntry& row : rows) percent += row.percent;
  // The shares are rounded doubles, so their sum gets a tolerance, while the byte counts must
  // match exactly.
  EXPECT_NEAR(percent, 100.0, 1e-9);
}

// The rows are the file's real bytes: they add up to its size exactly,
// objects packed in object streams count at their share of the compressed
// stream, an image two pages share counts once at its stored size, and a
// version an update replaced is overhead.
TEST(SpaceAuditTest, RowsAreTheFilesOwnBytes) {
  testkit::PdfBuilder builder;
  const cos::ObjectId image = test::add_image(builder, 16, 16, 3);
  std::string widths;
  // Two hundred widths cover codes 32 to 231 and add 800 characters to a font. Twelve such fonts
  // compress very well, so packed objects counted at their unpacked size would overshoot the file.
  for (int i = 0; i < 200; ++i) widths += "500 ";
  for (int i = 0; i < 12; ++i) {
    const cos::ObjectId font = builder.add(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 "
        "/LastChar 231 /Widths [" +
        widths + "] >>");
    std::string resources =
        "/MediaBox [0 0 200 200] /Resources << /Font << /F1 " + std::to_string(font.number) + " 0 R >> ";
    // The first two pages share the image; counted once per page, it would double the Images row
    // and fail the comparison with its stored span.
    if (i < 2) resources += "/XObject << /Im " + std::to_string(image.number) + " 0 R >> ";
    builder.add_page(i < 2 ? "BT /F1 9 Tf (x) Tj ET /Im Do" : "BT /F1 9 Tf (x) Tj ET", resources + ">>");
  }
  const base::SharedBytes plain = builder.bytes();
  const cos::Document loaded = testkit::load_or_fail<cos::Document>(plain);
  cos::SaveOptions packing;
  packing.object_streams = true;
  const auto packed = std::make_shared<const base::ReadOnlyBytes>(loaded.save(packing).value().bytes);
  cos::Document updating = testkit::load_or_fail<cos::Document>(plain);
  // The object is set to the value it already has, so the update changes no content and just
  // appends another copy.
  updating.set_object(image.number, 0, *loaded.object(image.number));
  const auto updated =
      std::make_shared<const base::ReadOnlyBytes>(updating.save_incremental(cos::SaveOptions{}).value().bytes);

  const struct {
    const char* what;
    base::SharedBytes bytes;
  } files[] = {{"plain objects", plain}, {"object streams", packed}, {"an incremental update", updated}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.what);
    const cos::Document document = testkit::load_or_fail<cos::Document>(file.bytes);
    const auto rows = audit_space(document, file.bytes->size());
    EXPECT_EQ(sum(rows), file.bytes->size());
    const std::vector<model::Page> pages = model::pages(document);
    const cos::Resolved<cos::Dictionary> xobjects = cos::dictionary(
        document, cos::dictionary(document, cos::Resolved<cos::Dictionary>(pages[1].dictionary), "Resources"),
        "XObject");
    ASSERT_TRUE(xobjects);
    const std::uint32_t shown = xobjects->get("Im")->as_reference()->number;
    // stored_span needs an object that lies directly in the file. That holds for the packed
    // variant too, since PDF doesn't allow streams inside object streams. In the updated file the
    // xref entry leads to the newest copy.
    EXPECT_EQ(bytes_of(rows, Category::Images), stored_span(document, shown));
    EXPECT_GT(bytes_of(rows, Category::Fonts), 0u);
    EXPECT_GT(bytes_of(rows, Category::DocumentOverhead), 0u);
  }
}

TEST(SpaceAuditTest, NothingAttributedAndNoBytesIsOneByteOfOverhead) {
  cos::Document document = cos::Document::new_document();
  // Without /Root the document has no catalog to start from, so no category can claim an object.
  document.trailer_mut().remove("Root");
  const auto rows = audit_space(document, 0);
  EXPECT_EQ(bytes_of(rows, Category::DocumentOverhead), 1u);
  // The overhead row is the last one, and its single byte is the whole total, which gives 100
  // percent even for a size of 0.
  EXPECT_EQ(rows.back().percent, 100.0);
}

TEST(SpaceAuditTest, CorpusRowsAddUpToTheFileSize) {
  VL_SKIP_WITHOUT_CORPUS();
  // The last three pack objects into object streams, whose uncompressed
  // objects are far bigger than the file.
  for (const char* name : {"pdfjs__freeculture.pdf", "opf__veraPDFHiRes.pdf", "pdfjs__issue11713.pdf",
                           "pdfjs__issue14627.pdf", "pdfjs__annotation-caret-ink.pdf"}) {
    SCOPED_TRACE(name);
    const auto path = testkit::corpus_dir() / name;
    // A file the corpus lacks is passed over, so the others are still checked.
    if (!std::filesystem::exists(path)) continue;
    const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path));
    cos::Document document = testkit::load_or_fail<cos::Document>(bytes);
    const auto rows = audit_space(document, bytes->size());
    EXPECT_EQ(sum(rows), bytes->size());
    // A file may have no images or no embedded fonts, so the two rows are tested together.
    EXPECT_GT(bytes_of(rows, Category::Images) + bytes_of(rows, Category::Fonts), 0u);
  }
}

}  // namespace
}  // namespace vl::optimize::audit
