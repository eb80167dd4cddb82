#include "interp/document.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "base/read_only_bytes.hpp"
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
    // Asked first, the frame is read without the page being built.
    const std::optional<PageFrame> frame = doc->page_frame(0);
    const Page& page = *doc->page(0);
    ASSERT_TRUE(frame) << c.extra;
    EXPECT_EQ(frame->media_box, page.media_box) << c.extra;
    EXPECT_EQ(frame->visible_box, page.visible_box) << c.extra;
    EXPECT_EQ(frame->rotation, page.rotation) << c.extra;
    EXPECT_EQ(frame->user_unit, page.user_unit) << c.extra;
    EXPECT_EQ(frame->width, page.width) << c.extra;
    EXPECT_EQ(frame->height, page.height) << c.extra;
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
  const auto doc = Document::parse(std::make_shared<const base::ReadOnlyBytes>(base::to_vec(file)), std::nullopt);
  ASSERT_TRUE(doc.ok()) << doc.error().message;
  ASSERT_EQ(doc.value()->page_count(), 3u);
  EXPECT_DOUBLE_EQ(doc.value()->page(2)->width, 300.0);
  ASSERT_EQ(doc.value()->page_tree_warnings().size(), 1u);
  EXPECT_EQ(doc.value()->warnings(), doc.value()->page_tree_warnings());  // the file itself needed no repair
}

// Pages are found when asked for: the last before the first, from many
// threads at once, each built once and kept at one address; the count is
// what the tree holds, not its /Count.
TEST(Document, PagesFoundOnDemandInAnyOrderAndFromManyThreads) {
  std::string objects =
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 50 60] >>\nendobj\n"
      "3 0 obj\n<< /Type /Pages /Kids [5 0 R 6 0 R 7 0 R] /Rotate 90 >>\nendobj\n"
      "4 0 obj\n<< /Type /Page /MediaBox [0 0 400 100] >>\nendobj\n";
  for (int i = 5; i <= 7; ++i) {
    objects += std::to_string(i) + " 0 obj\n<< /Type /Page /MediaBox [0 0 " + std::to_string(100 * (i - 4)) +
               " 100] >>\nendobj\n";
  }
  const std::string file =
      testkit::fill_pdf("%PDF-1.7\n" + objects + "{{xref}}trailer\n<< /Size 8 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  const auto parsed = Document::parse(std::make_shared<const base::ReadOnlyBytes>(base::to_vec(file)), std::nullopt);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const Document& doc = *parsed.value();
  const Page* last = doc.page(3);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->id.number, 4u);
  EXPECT_EQ(last->rotation, 0);  // not under the rotated branch
  EXPECT_DOUBLE_EQ(last->width, 400.0);
  const Page* first = doc.page(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->rotation, 90);  // inherited
  EXPECT_DOUBLE_EQ(first->width, 100.0);
  EXPECT_EQ(doc.page(3), last);

  std::vector<std::thread> threads;
  std::vector<std::array<const Page*, 4>> seen(8);
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&doc, &seen, t] {
      for (std::size_t i = 0; i < 4; ++i) seen[t][(i + t) % 4] = doc.page((i + t) % 4);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& pages : seen) {
    EXPECT_EQ(pages[0], first);
    EXPECT_EQ(pages[3], last);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(pages[i]->index, i);
  }
  EXPECT_EQ(doc.page_count(), 4u);
  EXPECT_EQ(doc.page(4), nullptr);
}

// A page read once is the page page() builds, with what it inherits; the
// document keeps none of those it built for one reading, and hands out the
// one it keeps rather than a second copy.
TEST(Document, PageForOnceIsThePageWithoutKeepingIt) {
  const std::string file = testkit::fill_pdf(
      "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /Rotate 90 /MediaBox [0 0 200 100] >>\nendobj\n"
      "3 0 obj\n<< /Type /Page >>\nendobj\n"
      "4 0 obj\n<< /Type /Page /MediaBox [0 0 300 100] /Rotate 0 >>\nendobj\n"
      "{{xref}}trailer\n<< /Size 5 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  const auto parsed = Document::parse(std::make_shared<const base::ReadOnlyBytes>(base::to_vec(file)), std::nullopt);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const Document& doc = *parsed.value();
  const std::shared_ptr<const Page> once = doc.page_for_once(0);
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once.use_count(), 1);                     // the reader's alone
  EXPECT_NE(doc.page_for_once(0).get(), once.get());  // built again, not kept
  const Page* kept = doc.page(0);
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, once.get());
  EXPECT_EQ(once->id, kept->id);
  EXPECT_EQ(once->rotation, 90);
  EXPECT_DOUBLE_EQ(once->width, kept->width);
  EXPECT_DOUBLE_EQ(once->height, kept->height);
  EXPECT_EQ(once->dictionary, kept->dictionary);
  // Once kept, that page is what a reading gets.
  EXPECT_EQ(doc.page_for_once(0).get(), kept);
  const std::shared_ptr<const Page> second = doc.page_for_once(1);
  ASSERT_NE(second, nullptr);
  EXPECT_DOUBLE_EQ(second->width, 300.0);
  EXPECT_EQ(doc.page_for_once(2), nullptr);
}

// A page the count includes is a page that can be read, whatever the
// object headers look like: generations run 0..65535, and a header with a
// larger one is still its object.
TEST(Document, EveryCountedPageCanBeRead) {
  struct Case {
    const char* what;
    std::string file;
    std::size_t pages;
  };
  const std::string catalog = "1 0 obj<</Type/Catalog/Pages 2 0 R>>";
  const Case cases[] = {
      {"a page written with generation 2^64, found by repair", catalog + "2 18446744073709551616 obj<</Type/Page>>", 1},
      {"an untyped kid written with generation 2^64, found by repair",
       catalog + "2 0 obj<</Kids[3 0 R]>>3 18446744073709551616 obj<<>>", 1},
      {"a page written with generation 70000, found by repair", catalog + "2 70000 obj<</Type/Page>>", 1},
      {"a page written with a generation past 64 bits, where the table says",
       testkit::fill_pdf("%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                         "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                         "3 99999999999999999999 obj\n<< /Type /Page >>\nendobj\n"
                         "{{xref}}trailer\n<< /Size 4 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n"),
       1},
      {"a page whose header is no header", catalog + "2 -1 obj<</Type/Page>>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto doc = Document::parse(testkit::raw_bytes(c.file), std::nullopt);
    ASSERT_TRUE(doc.ok()) << doc.error().message;
    ASSERT_EQ(doc.value()->page_count(), c.pages);
    for (std::size_t i = 0; i < c.pages; ++i) {
      ASSERT_NE(doc.value()->page(i), nullptr) << i;
      EXPECT_EQ(doc.value()->page_id(i), doc.value()->page(i)->id);
    }
  }
}

TEST(Document, ParseErrors) {
  // Bytes that are not a PDF at all.
  auto junk = Document::parse(std::make_shared<const base::ReadOnlyBytes>(base::to_vec("hello")), std::nullopt);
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
