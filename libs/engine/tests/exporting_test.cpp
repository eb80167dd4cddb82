// Page text and page pictures of an export, against pdftotext where a
// peer can say what the text is.
#include "engine/exporting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine::exporting {
namespace {

// Opens small text PDFs built in memory in an engine of their own and reads them back as an export
// does: an ExportSource is made from the session, or from a snapshot of it, and handed to the text
// and picture functions. Pages go in counted from 0, while messages and image names count them
// from 1. The last test compares the words with those of pdftotext on corpus files, and is skipped
// where the corpus or the tool is absent. Its measure is a share of differing words, since the two
// tools need not agree byte for byte.
struct Opened {
  Engine engine;
  DocumentId id = 0;
  const Document& session() const { return *engine.document(id); }
};

// The id means something only in the engine that gave it, so both stay together in one heap
// object, which the caller keeps for as long as it calls session().
std::unique_ptr<Opened> open(FileBytes bytes) {
  auto out = std::make_unique<Opened>();
  out->id = out->engine.open("doc.pdf", std::nullopt, std::move(bytes), std::nullopt).value();
  return out;
}

FileBytes text_pages(const std::vector<std::string>& texts) {
  return std::make_shared<const base::ReadOnlyBytes>(testkit::text_pdf(texts));
}

TEST(PageExport, TextOfPagesWithFormFeedsBetween) {
  // The spaces after A are there to be lost: the joined text below holds "A\n" without them.
  const auto doc = open(text_pages({"A  ", "B", "Third page"}));
  ExportSource source = ExportSource::from_document(doc->session());
  ASSERT_EQ(source.page_count(), 3u);
  EXPECT_EQ(page_text(source, 0).value().substr(0, 1), "A");
  const std::vector<std::uint64_t> two{0, 1};
  // Each page's text ends in a newline, and the form feed stands only between two pages, not after
  // the last.
  EXPECT_EQ(pages_text(source, two).value(), "A\n\fB\n");
  const std::vector<std::uint64_t> reversed{2, 0};
  // The order is that of the list, not of the document.
  EXPECT_EQ(pages_text(source, reversed).value(), "Third page\n\fA\n");
  // An empty list means no pages here, not all of them.
  EXPECT_EQ(pages_text(source, {}).value(), "");
  // A page past the end fails the whole call, named from 1.
  const std::vector<std::uint64_t> past{0, 3};
  EXPECT_EQ(pages_text(source, past).error(), "page 4 does not exist");
  EXPECT_EQ(check_page(source, 3).error(), "page 4 does not exist");
  EXPECT_TRUE(check_page(source, 2).ok());
  // A snapshot's source, for another thread, reads the same.
  ExportSource copy = ExportSource::from_snapshot(export_snapshot(doc->session()));
  EXPECT_EQ(copy.page_sizes, source.page_sizes);
  EXPECT_EQ(pages_text(copy, reversed).value(), "Third page\n\fA\n");
}

TEST(PageExport, ResolutionsAreClampedAndCapped) {
  const auto doc = open(text_pages({"Letter"}));
  const ExportSource source = ExportSource::from_document(doc->session());
  // What is asked for and what a Letter page gets. The longer side is 792 points, or 11 inches, so
  // 1200 dpi would need 13200 pixels; 8192 / 11 leaves about 744.7 dpi.
  const struct {
    double asked;
    double drawn;
  } rows[] = {
      {10, 18},
      {150, 150},
      {5000, 8192.0 / 792 * 72},  // capped at 1200, then by the longer side's 8192 pixels
      {1200, 8192.0 / 792 * 72},
      {std::nan(""), 150},
      {INFINITY, 150},
      {-INFINITY, 150},
  };
  for (const auto& row : rows) EXPECT_NEAR(effective_dpi(source, 0, row.asked), row.drawn, 0.01) << row.asked;
  EXPECT_NEAR(effective_dpi(source, 0, 1200), 744.7, 0.05);
  // NaN compares false with both bounds, so a plain clamp would let it through; it needs a case of
  // its own.
  EXPECT_EQ(clamped_dpi(std::nan("")), 150);
}

// Width and height of a PNG file from its header.
std::pair<std::uint32_t, std::uint32_t> png_size(const base::ByteVec& png) {
  // PNG numbers are big-endian. The 8-byte signature, the chunk length and the chunk type (4 bytes
  // each) come first, so the width is at 16 and the height at 20, and 24 bytes must be there.
  const auto be32 = [&](std::size_t at) {
    return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 | std::uint32_t{png[at + 2]} << 8 |
           png[at + 3];
  };
  return {be32(16), be32(20)};
}

TEST(PageExport, PageImagesInEveryFormat) {
  const auto doc = open(text_pages({"Picture"}));
  ExportSource source = ExportSource::from_document(doc->session());
  const auto png = page_image(source, 0, 36, imaging::ImageFormat::Png, 85).value();
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png[1], 'P');
  // At 36 dpi a point is half a pixel: 612 x 792 points give 306 x 396.
  EXPECT_EQ(png_size(png), (std::pair<std::uint32_t, std::uint32_t>{306, 396}));
  // NaN draws at 150 dpi, not at the renderer's cap.
  EXPECT_EQ(png_size(page_image(source, 0, std::nan(""), imaging::ImageFormat::Png, 85).value()),
            (std::pair<std::uint32_t, std::uint32_t>{1275, 1650}));
  // Quality 0 must still give a JPEG, which starts with FF D8.
  const auto jpeg = page_image(source, 0, 18, imaging::ImageFormat::Jpeg, 0).value();
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  const auto tiff = page_image(source, 0, 18, imaging::ImageFormat::Tiff, 85).value();
  // A TIFF starts with II or MM depending on its byte order; either will do.
  EXPECT_TRUE(tiff[0] == 'I' || tiff[0] == 'M');
  EXPECT_EQ(page_image(source, 1, 72, imaging::ImageFormat::Png, 85).error(), "page 2 does not exist");
}

TEST(PageExport, ExtractedImageNamesCountOverTheExport) {
  // The page index 2 is written as 3, while the image number is written as given, padded to four
  // digits. A longer number keeps all its digits, as 12345 shows.
  EXPECT_EQ(extracted_image_name("report", 2, 3, "png"), "report_Page_3_Image_0003.png");
  EXPECT_EQ(extracted_image_name("report", 1, 4, "jpg"), "report_Page_2_Image_0004.jpg");
  EXPECT_EQ(extracted_image_name("a b", 0, 12345, "png"), "a b_Page_1_Image_12345.png");
}

// The words of a text with all but ASCII letters and digits removed (the
// tools group symbols and superscript marks differently), and the share of
// words one text has and the other lacks.
std::map<std::string, int> words(const std::string& text) {
  std::map<std::string, int> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    // The cast matters: isalnum is undefined for a negative char, which bytes of UTF-8 text can
    // be. A word of symbols alone ends up empty and isn't counted.
    std::erase_if(word, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    if (!word.empty()) ++out[word];
  }
  return out;
}

// 0 for the same words in any order, 1 for none in common. For "a b b" against "b c", a and c
// differ by one each and b by one, so 3 of 5 words: 0.6.
double word_difference(const std::string& ours, const std::string& theirs) {
  const auto a = words(ours), b = words(theirs);
  int differ = 0, total = 0;
  for (const auto& [word, count] : a) {
    total += count;
    const auto it = b.find(word);
    differ += std::abs(count - (it == b.end() ? 0 : it->second));
  }
  for (const auto& [word, count] : b) {
    total += count;
    // Words both texts have were compared in the first loop; here only those missing from ours are
    // added.
    if (!a.contains(word)) differ += count;
  }
  // Two empty texts count as equal, which is why the caller also asks for more than 20 different
  // words from the peer.
  return total == 0 ? 0 : static_cast<double>(differ) / total;
}

TEST(PageExport, SameWordsAsPdftotext) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const struct {
    const char* file;
    std::vector<std::uint64_t> pages;
  } files[] = {
      {"pdfjs__tracemonkey.pdf", {0, 1, 13}},
      {"pdfjs__freeculture.pdf", {10, 30, 200}},
  };
  for (const auto& file : files) {
    const auto path = testkit::corpus_dir() / file.file;
    const auto doc = open(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
    ExportSource source = ExportSource::from_document(doc->session());
    for (const std::uint64_t page : file.pages) {
      const std::string n = std::to_string(page + 1);
      // pdftotext counts pages from 1; the same number as first and last takes one page, and "-"
      // sends the text to standard output.
      const auto peer = testkit::run_tool({"pdftotext", "-f", n, "-l", n, path.string(), "-"});
      ASSERT_EQ(peer.exit_code, 0) << file.file;
      const std::vector<std::uint64_t> one{page};
      const double difference = word_difference(pages_text(source, one).value(), peer.out);
      // Measured 0 to 0.06: line-end hyphens pdftotext joins, and
      // superscript marks it keeps apart.
      EXPECT_LT(difference, 0.08) << file.file << " page " << n;
      EXPECT_GT(words(peer.out).size(), 20u) << file.file << " page " << n;
    }
  }
}

}  // namespace
}  // namespace vl::engine::exporting
