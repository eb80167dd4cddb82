// The annotation pass: which annotations draw, their appearances scaled
// into /Rect, and the highlight fallback.
#include <gtest/gtest.h>

#include "trace_support.hpp"

namespace vl::interp {
namespace {

using test::trace_page;
using testkit::PdfBuilder;

// A page whose /Annots holds the given entries (PDF syntax, %A stands for a
// 10 x 10 appearance stream that fills its box).
test::Traced annotations(std::vector<std::string> entries, Settings settings = {}) {
  PdfBuilder builder;
  const auto appearance = builder.add_stream("<< /Subtype /Form /BBox [0 0 10 10] >>", "0 0 10 10 re f");
  const std::string ref = std::to_string(appearance.number) + " 0 R";
  std::string annots = "/Annots [";
  for (std::string& e : entries) {
    for (std::size_t at = e.find("%A"); at != std::string::npos; at = e.find("%A")) e.replace(at, 2, ref);
    // Entries that are not objects of their own (null, numbers) stay direct.
    annots += e.front() == '<' ? std::to_string(builder.add(e).number) + " 0 R " : e + " ";
  }
  annots += "]";
  builder.add_page("", "/MediaBox [0 0 200 200] " + annots);
  return trace_page(*builder.document(), 0, std::move(settings));
}

constexpr const char* kSquare = "<< /Subtype /Square /Rect [100 100 120 140] /AP << /N %A >> >>";
constexpr const char* kLink = "<< /Subtype /Link /Rect [0 0 10 10] /AP << /N %A >> >>";
constexpr const char* kHighlight =
    "<< /Subtype /Highlight /QuadPoints [100 200 300 200 100 180 300 180] /C [1 1 0] /CA 0.5 >>";

// The appearance box mapped onto /Rect: 10 x 10 onto 20 x 40.
constexpr const char* kSquareDrawn = "fill nonzero rgb(0 0 0 1) M 100 100 L 120 100 L 120 60 L 100 60 Z";

TEST(AnnotationPass, AppearanceIsScaledIntoTheRectangle) {
  const auto traced = annotations({kSquare});
  EXPECT_NE(traced.text.find(kSquareDrawn), std::string::npos) << traced.text;
  EXPECT_TRUE(traced.balanced);
}

TEST(AnnotationPass, HighlightWithoutAppearanceIsFilledFromItsQuadrilaterals) {
  const auto traced = annotations({kHighlight});
  EXPECT_EQ(traced.text, "blend Multiply\nfill nonzero rgb(1 1 0 0.5) M 100 0 L 300 0 L 300 20 L 100 20 Z\n");
}

struct FallbackCase {
  const char* annotation;
  const char* trace;  // empty: nothing drawn
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.annotation; }

class HighlightFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(HighlightFallback, Draws) { EXPECT_EQ(annotations({GetParam().annotation}).text, GetParam().trace); }

constexpr const char* kOpaque = "blend Multiply\nfill nonzero rgb(1 1 0 1) M 0 0 L 10 0 L 10 10 L 0 10 Z\n";

INSTANTIATE_TEST_SUITE_P(
    Entries, HighlightFallback,
    ::testing::Values(
        // No /CA: opaque; /CA 2 clamps to opaque, /CA -1 to transparent.
        FallbackCase{"<< /Subtype /Highlight /QuadPoints [0 200 10 200 0 190 10 190] /C [1 1 0] >>", kOpaque},
        FallbackCase{"<< /Subtype /Highlight /QuadPoints [0 200 10 200 0 190 10 190] /C [1 1 0] /CA 2 >>", kOpaque},
        FallbackCase{"<< /Subtype /Highlight /QuadPoints [0 200 10 200 0 190 10 190] /C [1 1 0] /CA -1 >>",
                     "blend Multiply\nfill nonzero rgb(1 1 0 0) M 0 0 L 10 0 L 10 10 L 0 10 Z\n"},
        // One number is gray, four are CMYK.
        FallbackCase{"<< /Subtype /Highlight /QuadPoints [0 200 10 200 0 190 10 190] /C [0.5] >>",
                     "blend Multiply\nfill nonzero rgb(0.5 0.5 0.5 1) M 0 0 L 10 0 L 10 10 L 0 10 Z\n"},
        // 12 numbers, a name among them, two colour numbers, no /C: nothing.
        FallbackCase{"<< /Subtype /Highlight /QuadPoints [0 200 10 200 0 190 10 190 1 2 3 4] /C [1 1 0] >>", ""},
        FallbackCase{"<< /Subtype /Highlight /QuadPoints [0 200 10 200 0 190 10 /x] /C [1 1 0] >>", ""},
        FallbackCase{"<< /Subtype /Highlight /QuadPoints [0 200 10 200 0 190 10 190] /C [0.5 0.5] >>", ""},
        FallbackCase{"<< /Subtype /Highlight /QuadPoints [0 200 10 200 0 190 10 190] >>", ""},
        // An appearance state missing from /N: no appearance, the fallback draws.
        FallbackCase{"<< /Subtype /Highlight /QuadPoints [0 200 10 200 0 190 10 190] /C [1 1 0] /AP << /N << "
                     "/On %A >> >> /AS /Off >>",
                     kOpaque},
        // A zero-width appearance box draws nothing, and no fallback either.
        FallbackCase{"<< /Subtype /Highlight /Rect [0 0 10 10] /QuadPoints [0 200 10 200 0 190 10 190] /C [1 1 0] "
                     "/AP << /N << /On << >> >> >> >>",
                     kOpaque}));

TEST(AnnotationPass, HiddenAndNoViewFlagsHideInvisibleDoesNot) {
  EXPECT_EQ(annotations({"<< /Subtype /Square /F 2 /Rect [100 100 120 140] /AP << /N %A >> >>"}).text, "");
  EXPECT_EQ(annotations({"<< /Subtype /Square /F 32 /Rect [100 100 120 140] /AP << /N %A >> >>"}).text, "");
  EXPECT_NE(
      annotations({"<< /Subtype /Square /F 1 /Rect [100 100 120 140] /AP << /N %A >> >>"}).text.find(kSquareDrawn),
      std::string::npos);
}

TEST(AnnotationPass, FieldsAndLinksOnlyLeavesCommentsOut) {
  Settings settings;
  settings.fields_and_links_only = true;
  const auto traced = annotations({kSquare, kHighlight, kLink}, settings);
  EXPECT_EQ(traced.text.find(kSquareDrawn), std::string::npos);
  EXPECT_EQ(traced.text.find("Multiply"), std::string::npos);
  EXPECT_NE(traced.text.find("fill nonzero rgb(0 0 0 1) M 0 200 L 10 200 L 10 190 L 0 190 Z"), std::string::npos);
  Settings off;
  off.draw_annotations = false;
  EXPECT_EQ(annotations({kSquare, kLink}, off).text, "");
}

// An entry that is not a dictionary does not end the pass: the annotations
// after it still draw.
TEST(AnnotationPass, BadEntryDoesNotHideLaterAnnotations) {
  const auto traced = annotations({"null", "42", kSquare});
  EXPECT_NE(traced.text.find(kSquareDrawn), std::string::npos) << traced.text;
}

// An appearance without /BBox is no appearance: a highlight falls back.
TEST(AnnotationPass, AppearanceWithoutBoxFallsBack) {
  PdfBuilder builder;
  const auto stream = builder.add_stream("<< /Subtype /Form >>", "0 0 10 10 re f");
  const auto annot =
      builder.add("<< /Subtype /Highlight /QuadPoints [0 200 10 200 0 190 10 190] /C [1 1 0] /AP << /N " +
                  std::to_string(stream.number) + " 0 R >> >>");
  builder.add_page("", "/MediaBox [0 0 200 200] /Annots [" + std::to_string(annot.number) + " 0 R]");
  EXPECT_EQ(trace_page(*builder.document()).text, kOpaque);
}

}  // namespace
}  // namespace vl::interp
