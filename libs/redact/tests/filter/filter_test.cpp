// The content filter on single streams: what is cut, clipped or kept, and
// what a verify run counts.
#include "redact/interp/filter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::redact::interp {
namespace {

struct Filtered {
  std::optional<std::string> content;  // none when unchanged
  RedactionStats stats;
  std::uint64_t found = 0;
  std::uint64_t hidden_removed = 0;
};

Filtered filter(cos::Document& document, std::string_view content, std::vector<cos::Rect> areas, bool verify = false,
                const cos::Dictionary& resources = {}, std::vector<cos::ObjectId> hidden = {}) {
  Filtered result;
  FilterContext context(areas, verify, result.stats);
  context.hidden_groups = std::move(hidden);
  const std::vector<base::ByteVec> streams{base::to_vec(content)};
  FilterOutput output = run(document, context, streams, resources, content::Matrix::identity());
  if (output.streams.at(0)) result.content = std::string(base::as_chars(*output.streams[0]));
  result.found = output.found;
  result.hidden_removed = context.hidden_removed;
  return result;
}

// The default font is drawn with Helvetica's widths, A and B 0.667 em: at
// size 10 the glyphs of "(AB) Tj" from x 10 stand at 10..16.67 and
// 16.67..23.34.
const cos::Rect kOverA{9, 95, 15, 110};

struct Case {
  const char* name;
  const char* content;
  std::vector<cos::Rect> areas;
  std::optional<std::string> expected;  // none: the stream stays as it was
};

TEST(Filter, CutsClipsAndKeeps) {
  const Case cases[] = {
      // The covered glyph becomes an adjustment of its advance; B keeps its place.
      {"first glyph",
       "BT /F1 10 Tf 1 0 0 1 10 100 Tm (AB) Tj ET",
       {kOverA},
       "BT\n/F1 10 Tf\n1 0 0 1 10 100 Tm\n[-667 (B)] TJ\nET\n"},
      // Glyphs only grazed (less than one unit of their boxes) stay.
      {"grazed", "BT /F1 10 Tf 1 0 0 1 10 100 Tm (AB) Tj ET", {{16.5, 95, 17.2, 110}}, std::nullopt},
      // Adjustments next to a cut glyph merge; a partly kept hex string
      // comes back literal.
      {"merged adjustment",
       "BT /F1 10 Tf 1 0 0 1 10 100 Tm [(A) -250 <4243>] TJ ET",
       {kOverA},
       "BT\n/F1 10 Tf\n1 0 0 1 10 100 Tm\n[-917 (BC)] TJ\nET\n"},
      // ' and " keep their line step and spacing as operators of their own.
      {"quote",
       "BT /F1 10 Tf 12 TL 1 0 0 1 10 112 Tm (AB) ' ET",
       {kOverA},
       "BT\n/F1 10 Tf\n12 TL\n1 0 0 1 10 112 Tm\nT*\n[-667 (B)] TJ\nET\n"},
      {"double quote",
       "BT /F1 10 Tf 12 TL 1 0 0 1 10 112 Tm 2 1 (AB) \" ET",
       {kOverA},
       "BT\n/F1 10 Tf\n12 TL\n1 0 0 1 10 112 Tm\n2 Tw\n1 Tc\nT*\n[-767 (B)] TJ\nET\n"},
      // A filled rectangle inside an area goes; used as a clip it stays.
      {"rect inside", "0 0 1 rg 10 10 20 20 re f", {{0, 0, 50, 50}}, "0 0 1 rg\n"},
      {"clip inside", "10 10 20 20 re W n", {{0, 0, 50, 50}}, std::nullopt},
      // Half covered: painted again only outside the area (box grown by 10).
      {"rect half",
       "10 10 20 20 re f",
       {{20, 0, 50, 50}},
       "q\n0 0 m\n40 0 l\n40 40 l\n0 40 l\nh\n20 0 m\n20 50 l\n50 50 l\n50 0 l\nh\nW*\nn\n10 10 20 20 re\nf\nQ\n"},
      {"clip and paint half",
       "10 10 20 20 re W f",
       {{20, 0, 50, 50}},
       "q\n0 0 m\n40 0 l\n40 40 l\n0 40 l\nh\n20 0 m\n20 50 l\n50 50 l\n50 0 l\nh\nW*\nn\n10 10 20 20 re\nf\nQ\n"
       "10 10 20 20 re\nW\nn\n"},
      // An inline image whose unit square only touches an area stays.
      {"inline image touching",
       "q 10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID x EI Q",
       {{10, 0, 20, 10}},
       std::nullopt},
      {"inline image covered",
       "q 10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID x EI Q",
       {{5, 5, 20, 20}},
       "q\n10 0 0 10 0 0 cm\nQ\n"},
      // Nothing under the areas: the stream is not written again.
      {"outside", "BT /F1 10 Tf 1 0 0 1 10 100 Tm [(AB) 0] TJ ET 10 10 5 5 re f", {{100, 100, 120, 120}}, std::nullopt},
  };
  for (const Case& c : cases) {
    cos::Document document = cos::Document::new_document();
    const Filtered f = filter(document, c.content, c.areas);
    EXPECT_EQ(f.content, c.expected) << c.name;
  }
}

TEST(Filter, CountsWhatItRemoves) {
  cos::Document document = cos::Document::new_document();
  const Filtered f = filter(document,
                            "BT /F1 10 Tf 1 0 0 1 10 100 Tm (AB) Tj ET 10 96 2 2 re f 0 90 30 20 re f "
                            "q 2 0 0 2 10 98 cm BI /W 1 /H 1 /CS /G /BPC 8 ID x EI Q",
                            {{0, 95, 30, 110}});
  EXPECT_EQ(f.stats.glyphs_removed, 2u);
  EXPECT_EQ(f.stats.paths_removed, 1u);
  EXPECT_EQ(f.stats.paths_clipped, 1u);
  EXPECT_EQ(f.stats.images_removed, 1u);
}

TEST(Filter, VerifyCountsGlyphsAndInlineImagesOnly) {
  cos::Document document = cos::Document::new_document();
  const Filtered f = filter(document,
                            "BT /F1 10 Tf 1 0 0 1 10 100 Tm (AB) Tj ET 0 90 30 20 re f "
                            "q 2 0 0 2 10 98 cm BI /W 1 /H 1 /CS /G /BPC 8 ID x EI Q 0 0 100 100 re f",
                            {{0, 95, 30, 110}}, true);
  EXPECT_EQ(f.found, 3u);
  EXPECT_EQ(f.stats, RedactionStats{});
}

// A cut section must not keep the texts that repeat what it showed, and a
// named property list is copied inline so other users keep theirs.
TEST(Filter, CutSectionsLoseTheirReplacementTexts) {
  cos::Document document = cos::Document::new_document();
  const Filtered direct = filter(document,
                                 "/Span << /ActualText (SECRET) /Alt (SECRET) /E (SECRET) /MCID 3 >> BDC BT /F1 10 Tf "
                                 "1 0 0 1 10 100 Tm (AB) Tj ET EMC",
                                 {kOverA});
  ASSERT_TRUE(direct.content);
  EXPECT_EQ(direct.content->find("SECRET"), std::string::npos) << *direct.content;
  EXPECT_NE(direct.content->find("/MCID 3"), std::string::npos) << *direct.content;

  const cos::Dictionary resources =
      testkit::cos_dictionary("<< /Properties << /P0 << /ActualText (SECRET) /MCID 1 >> >> >>");
  const Filtered named =
      filter(document, "/Span /P0 BDC BT /F1 10 Tf 1 0 0 1 10 100 Tm (AB) Tj ET EMC", {kOverA}, false, resources);
  ASSERT_TRUE(named.content);
  EXPECT_EQ(named.content->find("SECRET"), std::string::npos) << *named.content;
  EXPECT_NE(named.content->find("/MCID 1"), std::string::npos) << *named.content;

  // A section nothing was cut from keeps its texts.
  const Filtered untouched =
      filter(document, "/Span << /ActualText (KEEP) >> BDC BT /F1 10 Tf 1 0 0 1 10 100 Tm (AB) Tj ET EMC 0 0 5 5 re f",
             {{0, 0, 3, 3}});
  ASSERT_TRUE(untouched.content);
  EXPECT_NE(untouched.content->find("KEEP"), std::string::npos);
}

TEST(Filter, HiddenLayersGoWhole) {
  cos::Document document = cos::Document::new_document();
  const cos::ObjectId off = document.add_object(testkit::cos_object("<< /Type /OCG /Name (Off) >>")).value();
  const cos::ObjectId on = document.add_object(testkit::cos_object("<< /Type /OCG /Name (On) >>")).value();
  cos::Dictionary resources;
  cos::Dictionary properties;
  properties.set("L0", cos::Object(off));
  properties.set("L1", cos::Object(on));
  resources.set("Properties", cos::Object(properties));
  const Filtered f =
      filter(document, "/OC /L0 BDC /OC /L0 BDC (a) Tj EMC EMC /OC /L1 BDC (b) Tj EMC", {}, false, resources, {off});
  EXPECT_EQ(f.hidden_removed, 1u);
  EXPECT_EQ(f.content, "/OC /L1 BDC\n(b) Tj\nEMC\n");
}

TEST(Filter, VerticalTextUnderAnAreaGoesWhole) {
  cos::Document document = cos::Document::new_document();
  const cos::Dictionary resources = testkit::cos_dictionary(
      "<< /Font << /F1 << /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-V /DescendantFonts "
      "[<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Identity) /Supplement 0 >> /DW 1000 >>] >> >> >>");
  // Glyphs hang below the origin at 100 and advance down 10 each: the area
  // at y 85..89 covers only the second.
  const Filtered f =
      filter(document, "BT /F1 10 Tf 1 0 0 1 50 100 Tm <000100020003> Tj ET", {{40, 85, 60, 89}}, false, resources);
  EXPECT_EQ(f.stats.glyphs_removed, 3u);
}

// Streams may split an operation (pdfjs__prefilled_f1040.pdf does): it comes
// out whole in the stream of its operator, and both streams are rewritten,
// or the first would keep its half.
TEST(Filter, OperationSplitAcrossStreamsComesOutWhole) {
  cos::Document document = cos::Document::new_document();
  RedactionStats stats;
  const std::vector<cos::Rect> areas{kOverA};
  FilterContext context(areas, false, stats);
  const std::vector<base::ByteVec> streams{base::to_vec("BT /F1 10 Tf 1 0 0 1 10 100 Tm (AB) Tj /Span <<"),
                                           base::to_vec("/MCID 1 >> BDC EMC ET")};
  const FilterOutput output = run(document, context, streams, {}, content::Matrix::identity());
  ASSERT_TRUE(output.streams[0] && output.streams[1]);
  EXPECT_EQ(base::as_chars(*output.streams[0]), "BT\n/F1 10 Tf\n1 0 0 1 10 100 Tm\n[-667 (B)] TJ\n");
  EXPECT_EQ(base::as_chars(*output.streams[1]), "/Span <</MCID 1>> BDC\nEMC\nET\n");
}

TEST(ExclusionClip, NeedsAnInvertibleMatrix) {
  const std::vector<cos::Rect> areas{{0, 0, 10, 10}};
  EXPECT_FALSE(exclusion_clip(areas, content::Matrix{0, 0, 0, 0, 0, 0}, {0, 0, 5, 5}));
  EXPECT_TRUE(exclusion_clip(areas, content::Matrix{}, {20, 20, 30, 30})->empty());
  // The clip is written in the user space in effect.
  const auto clip = exclusion_clip(areas, content::Matrix{2, 0, 0, 2, 0, 0}, {0, 0, 20, 20});
  ASSERT_EQ(clip->size(), 12u);
  EXPECT_EQ(clip->at(2).operands, (std::vector<cos::Object>{content::number(15), content::number(15)}));
}

}  // namespace
}  // namespace vl::redact::interp
