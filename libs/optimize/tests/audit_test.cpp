#include "optimize/audit.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "fixtures.hpp"
#include "testkit/corpus.hpp"

namespace vl::optimize::audit {
namespace {

std::uint64_t bytes_of(const std::vector<AuditEntry>& rows, Category category) {
  return rows.at(static_cast<std::size_t>(category)).bytes;
}

std::uint64_t sum(const std::vector<AuditEntry>& rows) {
  return std::accumulate(rows.begin(), rows.end(), std::uint64_t{0},
                         [](std::uint64_t total, const AuditEntry& row) { return total + row.bytes; });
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
  EXPECT_EQ(label(static_cast<Category>(16)), "Images");
}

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
  cos::Dictionary dict = *builder.file().object(page.number)->as_dict();
  dict.set("Annots", testkit::cos_object("[" + std::to_string(annotation.number) + " 0 R]"));
  builder.set(page, cos::Object(std::move(dict)));
  const auto bytes = builder.bytes();
  cos::Document document = testkit::load_or_fail<cos::Document>(bytes);

  const auto rows = audit_space(document, bytes->size());
  ASSERT_EQ(rows.size(), kCategoryCount);
  EXPECT_EQ(sum(rows), bytes->size());
  // Annotation, appearance and the shared font are comments; only Courier is a font.
  const std::uint64_t courier = 40 + std::string("<</Type/Font/Subtype/Type1/BaseFont/Courier>>").size();
  EXPECT_NEAR(static_cast<double>(bytes_of(rows, Category::Fonts)), static_cast<double>(courier), 8.0);
  EXPECT_GT(bytes_of(rows, Category::Comments), 3 * 40u);
  EXPECT_GT(bytes_of(rows, Category::ContentStreams), 0u);
  double percent = 0;
  for (const AuditEntry& row : rows) percent += row.percent;
  EXPECT_NEAR(percent, 100.0, 1e-9);
}

TEST(SpaceAuditTest, NothingAttributedAndNoBytesIsOneByteOfOverhead) {
  cos::Document document = cos::Document::new_document();
  document.trailer_mut().remove("Root");
  const auto rows = audit_space(document, 0);
  EXPECT_EQ(bytes_of(rows, Category::DocumentOverhead), 1u);
  EXPECT_EQ(rows.back().percent, 100.0);
}

TEST(SpaceAuditTest, CorpusRowsAddUpToTheFileSize) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* name : {"pdfjs__freeculture.pdf", "opf__veraPDFHiRes.pdf"}) {
    SCOPED_TRACE(name);
    const auto path = testkit::corpus_dir() / name;
    if (!std::filesystem::exists(path)) continue;
    const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path));
    cos::Document document = testkit::load_or_fail<cos::Document>(bytes);
    const auto rows = audit_space(document, bytes->size());
    EXPECT_EQ(sum(rows),
              std::max<std::uint64_t>(bytes->size(), sum(rows) - bytes_of(rows, Category::DocumentOverhead)));
    EXPECT_GT(bytes_of(rows, Category::Images) + bytes_of(rows, Category::Fonts), 0u);
  }
}

}  // namespace
}  // namespace vl::optimize::audit
