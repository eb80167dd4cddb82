// One InterpreterCache kept across renders, as render threads keep theirs:
// whatever it holds (fonts, glyph outlines and masks, colour transforms)
// must never show on a later page. Stale entries show as changed pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "glyph_masks.hpp"
#include "interp/document.hpp"
#include "quenby/render.hpp"
#include "testkit/corpus.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::quenby {
namespace {

struct Job {
  std::size_t document;
  std::size_t page;
  float scale;
};

std::vector<std::uint8_t> render_job(const interp::Document& document, const Job& job, InterpreterCache& cache) {
  const interp::Page* page = document.page(job.page);
  if (!page) return {};
  RenderSettings settings;
  settings.x_scale = settings.y_scale = job.scale;
  settings.background = {1, 1, 1, 1};
  const auto [w, h] = page_pixel_size(*page, settings);
  std::vector<std::uint8_t> pixels(std::size_t{w} * h * 4);
  render(document, *page, cache, {}, settings, pixels);
  return pixels;
}

TEST(InterpreterCacheReuse, MixedPagesAndScalesMatchFreshCaches) {
  VL_SKIP_WITHOUT_CORPUS();
  const char* const names[] = {
      "pdfjs__file_pdfjs_test.pdf",  // CJK CID fonts, transparency, several pages
      "pdfjs__bug1873345.pdf",       // blend modes, CFF and TrueType, ICC colour
      "pdfjs__issue12705.pdf",       // Type 3 glyphs
      "pdfjs__freeculture.pdf",      // a book: one Type 1 font set on many pages
  };
  std::vector<std::shared_ptr<const interp::Document>> documents;
  for (const char* name : names) {
    auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name));
    auto parsed = interp::Document::parse(bytes, std::nullopt);
    ASSERT_TRUE(parsed.ok()) << name;
    documents.push_back(std::move(parsed).value());
  }
  // Each document's pages one after another, each page at scales whose
  // glyphs land on other pixel sizes and sub-pixel phases: the cache serves
  // one document for a while, then moves to the next.
  std::vector<Job> jobs;
  for (std::size_t d = 0; d < documents.size(); ++d) {
    for (std::size_t page = 0; page < 3 && page < documents[d]->page_count(); ++page) {
      for (const float scale : {1.0f, 0.5f, 1.37f}) jobs.push_back({d, page, scale});
    }
  }
  std::vector<std::vector<std::uint8_t>> fresh;
  for (const Job& job : jobs) {
    InterpreterCache cache;
    fresh.push_back(render_job(*documents[job.document], job, cache));
    ASSERT_FALSE(fresh.back().empty());
  }
  // The same jobs through one cache, in the order of the list and then in
  // the reverse order: each page is then drawn after different neighbours.
  InterpreterCache kept;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ(render_job(*documents[jobs[i].document], jobs[i], kept), fresh[i])
        << names[jobs[i].document] << " page " << jobs[i].page + 1 << " at " << jobs[i].scale;
  }
  for (std::size_t i = jobs.size(); i-- > 0;) {
    EXPECT_EQ(render_job(*documents[jobs[i].document], jobs[i], kept), fresh[i])
        << names[jobs[i].document] << " page " << jobs[i].page + 1 << " at " << jobs[i].scale << ", reversed";
  }
}

// Caches of two threads drawing one document share its glyph masks: each
// page, at each scale and phase, comes out as a cache of its own draws it,
// whichever of the two drew the glyphs first, and the two keep one mask of
// each glyph between them.
TEST(InterpreterCacheReuse, CachesSharingGlyphMasksMatchCachesOfTheirOwn) {
  VL_SKIP_WITHOUT_CORPUS();
  auto bytes =
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / "pdfjs__freeculture.pdf"));
  auto parsed = interp::Document::parse(bytes, std::nullopt);
  ASSERT_TRUE(parsed.ok());
  const std::shared_ptr<const interp::Document> document = std::move(parsed).value();
  // Each scale gives the glyphs other sizes and phases; the pages set the
  // same fonts.
  std::vector<Job> jobs;
  for (std::size_t page = 0; page < 4; ++page) {
    for (const float scale : {1.0f, 1.37f, 0.71f}) jobs.push_back({0, page, scale});
  }
  std::vector<std::vector<std::uint8_t>> alone;
  for (const Job& job : jobs) {
    InterpreterCache cache;
    alone.push_back(render_job(*document, job, cache));
  }
  const std::shared_ptr<SharedGlyphMasks> shared = make_shared_glyph_masks();
  InterpreterCache first;
  InterpreterCache second;
  first.share_glyph_masks(shared);
  second.share_glyph_masks(shared);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    InterpreterCache& cache = i % 2 ? second : first;
    EXPECT_EQ(render_job(*document, jobs[i], cache), alone[i]) << "job " << i;
  }
  const std::size_t made = shared->size();
  EXPECT_GT(made, std::size_t{100});
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    InterpreterCache& cache = i % 2 ? first : second;
    EXPECT_EQ(render_job(*document, jobs[i], cache), alone[i]) << "job " << i << ", swapped";
  }
  EXPECT_EQ(shared->size(), made);
}

// A glyph painted with a tiling pattern whose cell draws glyphs of its
// own: the cell is drawn while the outer glyph's mask is held, and a full
// mask cache that starts afresh there must not take that mask away. The
// cache keeps no bytes here, so every new mask empties it.
TEST(InterpreterCacheReuse, GlyphMasksEmptiedInsideAPatternCellLeaveTheOuterGlyph) {
  testkit::PdfBuilder builder;
  const auto pattern = builder.add_stream(
      "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
      "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
      "1 0 0 rg 0 0 20 20 re f 0 0 1 rg BT /F1 8 Tf 2 6 Td (BC) Tj ET");
  builder.add_page("/Pattern cs /P scn BT /F1 80 Tf 10 20 Td (H) Tj ET",
                   "/MediaBox [0 0 100 100] /Resources << /Pattern << /P " + std::to_string(pattern.number) +
                       " 0 R >> /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
  const std::shared_ptr<const interp::Document> document = builder.document();
  const Job job{0, 0, 1.0f};
  InterpreterCache roomy;
  const std::vector<std::uint8_t> expected = render_job(*document, job, roomy);
  CacheLimits limits;
  limits.glyph_mask_bytes = 0;
  InterpreterCache tight(limits);
  EXPECT_EQ(render_job(*document, job, tight), expected);
  // The outer glyph shows the cell: red inside the stem of the H.
  const std::size_t stem = (std::size_t{100 - 50} * 100 + 20) * 4;
  EXPECT_EQ(expected[stem], 255);
  EXPECT_EQ(expected[stem + 1], 0);
}

// A cache kept from page to page holds its outlines within its byte bound,
// and drawing from it still gives the page a roomy cache gives.
TEST(InterpreterCacheReuse, OutlinesStayWithinTheirByteBound) {
  testkit::PdfBuilder builder;
  builder.add_page("BT /F1 20 Tf 5 60 Td (ABCDEFGHIJKLM) Tj 0 -30 Td (NOPQRSTUVWXYZ) Tj ET",
                   "/MediaBox [0 0 200 100] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                   "/BaseFont /Helvetica >> >> >>");
  const std::shared_ptr<const interp::Document> document = builder.document();
  const Job job{0, 0, 1.0f};
  InterpreterCache roomy;
  const std::vector<std::uint8_t> expected = render_job(*document, job, roomy);
  ASSERT_GT(roomy.outlines()->bytes(), std::size_t{4096});
  CacheLimits limits;
  limits.outline_bytes = 4096;
  InterpreterCache bounded(limits);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(render_job(*document, job, bounded), expected) << round;
    EXPECT_LE(bounded.outlines()->bytes(), limits.outline_bytes) << round;
    EXPECT_GT(bounded.outlines()->size(), std::size_t{0}) << round;
  }
}

}  // namespace
}  // namespace vl::quenby
