// Which glyph outlines become masks: one reaching far past its em (a
// substitute stretched to a width a document states) is left to the path
// fill, which clips it to the canvas, instead of a mask as wide as it.
#include "glyph_masks.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "pixmap.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::quenby {
namespace {

using detail::GlyphMasks;

class Outlined : public interp::Glyph {
 public:
  explicit Outlined(std::shared_ptr<const interp::Path> path) : path_(std::move(path)) {}
  std::optional<std::string> unicode() const override { return std::nullopt; }
  std::shared_ptr<const interp::Path> outline() const override { return path_; }
  void run(interp::Device&, const content::Matrix&, const content::Matrix&) const override {}

 private:
  std::shared_ptr<const interp::Path> path_;
};

TEST(GlyphMasks, AnOutlineReachingFarPastItsEmIsNoMask) {
  struct Case {
    const char* what;
    double x;  // glyph space, 1000 units per em
    double width;
    bool mask;
  };
  const double huge = std::numeric_limits<double>::max() / 4;
  const Case cases[] = {
      {"a letter", 0, 600, true},
      {"left of its origin", -2000, 600, true},
      {"twenty ems", 0, 20'000, true},
      {"a hundred ems", 0, 100'000, false},
      {"a letter a hundred ems away", 100'000, 600, false},
      {"past any int", 0, 3e84, false},
      {"a letter past any int away", 3e84, 600, false},
      {"past any double on the device", 0, huge, false},
  };
  // 50 pixels to the em.
  const content::Matrix m{0.05, 0, 0, -0.05, 10, 60};
  const auto placement = GlyphMasks::place(m);
  ASSERT_TRUE(placement);
  for (const Case& c : cases) {
    auto path = std::make_shared<interp::Path>();
    path->rect(c.x, 0, c.width, 700);
    Outlined glyph(path);
    GlyphMasks masks(1 << 20);
    const auto mask = masks.make(glyph, m, placement->phase, *path);
    ASSERT_EQ(mask != nullptr, c.mask) << c.what;
    if (mask) {
      EXPECT_FALSE(mask->empty()) << c.what;
    }
  }
}

// A font the document does not embed, whose stated width stretches its
// substitute's glyph far past the page: the page is drawn, the glyph as a
// path.
TEST(GlyphMasks, AGlyphStretchedPastThePageIsDrawnAsAPath) {
  for (const char* width : {"40000", "3000000000", "300000000000000000000000000000000000000000000"}) {
    testkit::PdfBuilder builder;
    builder.add_page("BT /F 50 Tf 10 30 Td (H) Tj ET",
                     std::string("/MediaBox [0 0 100 100] /Resources << /Font << /F << /Type /Font /Subtype /Type1 "
                                 "/BaseFont /NoSuchFaceAnywhere /FirstChar 72 /LastChar 72 /Widths [") +
                         width + "] >> >> >>");
    const auto page = test::render_page(*builder.document(), 0, 72);
    ASSERT_TRUE(page) << width;
  }
}

}  // namespace
}  // namespace vl::quenby
