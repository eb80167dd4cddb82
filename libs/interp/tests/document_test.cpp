#include "interp/document.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "crypt/security_options.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/pdf_template.hpp"

namespace vl::interp {
namespace {

using testkit::PdfBuilder;

struct GeometryCase {
  const char* extra;  // page entries
  double width;
  double height;
  int rotation;
  // Page-space point and where it shows on the displayed page.
  std::array<double, 2> page_point;
  std::array<double, 2> display_point;
};

TEST(Document, PageGeometry) {
  const GeometryCase cases[] = {
      // Plain letter page: the top-left corner is (0, 792) in page space.
      {"/MediaBox [0 0 612 792]", 612, 792, 0, {0, 792}, {0, 0}},
      // Crop box inside the media box: only it is shown.
      {"/MediaBox [0 0 612 792] /CropBox [100 100 300 400]", 200, 300, 0, {100, 400}, {0, 0}},
      // Turned clockwise: page's top-left corner goes to the display's top-right.
      {"/MediaBox [0 0 612 792] /Rotate 90", 792, 612, 90, {0, 792}, {792, 0}},
      // Upside down: page origin at the display's top-right.
      {"/MediaBox [0 0 612 792] /Rotate 180", 612, 792, 180, {0, 0}, {612, 0}},
      // Turned counter-clockwise: page origin at the display's bottom-right.
      {"/MediaBox [0 0 612 792] /Rotate 270", 792, 612, 270, {0, 0}, {792, 612}},
      // -90 reads as 270.
      {"/MediaBox [0 0 612 792] /Rotate -90", 792, 612, 270, {0, 0}, {792, 612}},
      // User unit 2: every unit is two points.
      {"/MediaBox [0 0 100 50] /UserUnit 2", 200, 100, 0, {100, 0}, {200, 100}},
      // A media box without area: US Letter.
      {"/MediaBox [0 0 0 0]", 612, 792, 0, {0, 792}, {0, 0}},
      // A media box that does not start at the origin.
      {"/MediaBox [-50 -50 50 50]", 100, 100, 0, {0, 0}, {50, 50}},
  };
  for (const GeometryCase& c : cases) {
    PdfBuilder builder;
    builder.add_page("", c.extra);
    const auto doc = builder.document();
    ASSERT_EQ(doc->page_count(), 1u) << c.extra;
    const Page& page = *doc->page(0);
    EXPECT_DOUBLE_EQ(page.width, c.width) << c.extra;
    EXPECT_DOUBLE_EQ(page.height, c.height) << c.extra;
    EXPECT_EQ(page.rotation, c.rotation) << c.extra;
    const auto [u, v] = page.initial_transform().apply(c.page_point[0], c.page_point[1]);
    EXPECT_NEAR(u, c.display_point[0], 1e-9) << c.extra;
    EXPECT_NEAR(v, c.display_point[1], 1e-9) << c.extra;
  }
}

TEST(Document, PagesInTreeOrderWithIndices) {
  PdfBuilder builder;
  builder.add_page("", "/MediaBox [0 0 100 100]");
  builder.add_page("", "/MediaBox [0 0 200 100]");
  builder.add_page("", "/MediaBox [0 0 300 100]");
  const auto doc = builder.document();
  ASSERT_EQ(doc->page_count(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(doc->page(i)->index, i);
    EXPECT_DOUBLE_EQ(doc->page(i)->width, 100.0 * static_cast<double>(i + 1));
  }
  EXPECT_EQ(doc->page(3), nullptr);
  EXPECT_EQ(doc->version(), "1.7");
}

TEST(Document, PageTreeLoopKeepsThePagesFoundAndSaysSo) {
  // Object 5 lists the root again after the third page.
  const std::string file = testkit::fill_pdf(
      "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /MediaBox [0 0 100 100] >>\nendobj\n"
      "4 0 obj\n<< /Type /Page /MediaBox [0 0 200 100] >>\nendobj\n"
      "5 0 obj\n<< /Type /Pages /Kids [6 0 R 2 0 R] /Count 1 >>\nendobj\n"
      "6 0 obj\n<< /Type /Page /MediaBox [0 0 300 100] >>\nendobj\n"
      "{{xref}}trailer\n<< /Size 7 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  const auto doc = Document::parse(std::make_shared<const base::ByteVec>(base::to_vec(file)), std::nullopt);
  ASSERT_TRUE(doc.ok()) << doc.error().message;
  ASSERT_EQ(doc.value()->page_count(), 3u);
  EXPECT_DOUBLE_EQ(doc.value()->page(2)->width, 300.0);
  ASSERT_EQ(doc.value()->page_tree_warnings().size(), 1u);
  EXPECT_EQ(doc.value()->warnings(), doc.value()->page_tree_warnings());  // the file itself needed no repair
}

TEST(Document, ParseErrors) {
  // Bytes that are not a PDF at all.
  auto junk = Document::parse(std::make_shared<const base::ByteVec>(base::to_vec("hello")), std::nullopt);
  ASSERT_FALSE(junk.ok());
  EXPECT_EQ(junk.error().kind, ParseError::Kind::Unreadable);

  // Encrypted with a user password: none given, a wrong one, the right one.
  PdfBuilder builder;
  builder.add_page("");
  crypt::SecurityOptions options;
  options.user_password = "secret";
  options.method = crypt::EncryptionMethod::Aes128;
  ASSERT_TRUE(builder.file().set_security(options).ok());
  const auto bytes = builder.bytes();
  auto none = Document::parse(bytes, std::nullopt);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().kind, ParseError::Kind::PasswordRequired);
  EXPECT_EQ(none.error().name(), "PasswordRequired");
  auto wrong = Document::parse(bytes, "guess");
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().kind, ParseError::Kind::PasswordRequired);
  auto right = Document::parse(bytes, "secret");
  ASSERT_TRUE(right.ok()) << right.error().fmt();
  EXPECT_EQ(right.value()->page_count(), 1u);
}

}  // namespace
}  // namespace vl::interp
