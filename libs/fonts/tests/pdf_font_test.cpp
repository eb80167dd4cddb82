/*
 * Tests how a PDF font dictionary becomes a PdfFont, and what the font then answers about codes,
 * CIDs, widths, metrics, style and text. Most tests are tables: load_font() builds a font from a
 * dictionary given as text, with further objects where the dictionary refers to them, and the
 * results are compared row by row. Damaged or odd entries are part of the tables, since they must
 * lead to defaults and not to a failed load. RangeIndex, the lookup of a value in a list of
 * ranges, is checked against a plain scan, and a million width ranges are looked up under a time
 * limit.
 */
#include "fonts/pdf_font.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fonts/range_index.hpp"
#include "fonts/standard_text.hpp"
#include "pdf_font_test_support.hpp"
#include "testkit/child_process.hpp"

namespace vl::fonts {
namespace {

using test::load_font;
using test::obj;
using test::stream_obj;

base::ByteVec bytes(std::initializer_list<std::uint8_t> list) { return base::ByteVec(list); }

// At size 1 the width is in em, the unit that char_width() returns.
double standard_width(const char* ch) { return standard_text_width(ch, 1); }

TEST(PdfFont, DefaultFont) {
  const PdfFont font = PdfFont::default_font();
  EXPECT_EQ(font.base_font(), "Helvetica");
  EXPECT_FALSE(font.composite() || font.subset() || font.bold() || font.italic());
  EXPECT_EQ(font.code_space().kind, CodeSpace::Kind::OneByte);
  EXPECT_EQ(font.bytes_per_code(), 1u);
  EXPECT_EQ(font.default_width(), 500);
  EXPECT_EQ(font.scale(), 0.001);
  EXPECT_EQ(font.ascent(), 0.9);
  EXPECT_EQ(font.descent(), -0.25);
  EXPECT_EQ(font.width_class(), WidthClass::Sans);
  // Codes 32 and 127 are the ends of the range that maps to itself; the codes just outside it have
  // no text.
  EXPECT_EQ(font.to_unicode(32), " ");
  EXPECT_EQ(font.to_unicode(127), "\x7F");
  EXPECT_EQ(font.to_unicode(31), std::nullopt);
  EXPECT_EQ(font.to_unicode(128), std::nullopt);
  // The default width of 500 does not apply here: without widths the class decides, and Sans
  // measures with the standard face.
  EXPECT_DOUBLE_EQ(font.char_width('A'), standard_width("A"));
}

TEST(PdfFont, SimpleFontWidths) {
  struct Case {
    const char* font;
    std::uint32_t code;
    double expected;
  };
  // Times is estimated as 0.92 of the standard face's width, with "n" standing for codes that are
  // no printable character, such as controls and the surrogate 0xD800.
  const double times_a = standard_width("A") * 0.92;
  const double times_n = standard_width("n") * 0.92;
  // A code's entry is code - FirstChar: with FirstChar 32, code 33 takes entry 1, and 300 * 0.001
  // = 0.3. A negative or absent FirstChar counts as 0, so code 1 takes the 600 of object 11. An
  // entry that is no number still holds its place in the array and gives 0.
  const Case cases[] = {
      {"<< /FirstChar 32 /Widths [250 300] >>", 32, 0.25},
      {"<< /FirstChar 32 /Widths [250 300] >>", 33, 0.3},
      // No entry: MissingWidth, else 0.
      {"<< /FirstChar 32 /Widths [250 300] >>", 31, 0},
      {"<< /FirstChar 32 /Widths [250 300] >>", 34, 0},
      {"<< /FirstChar 32 /Widths [250] /FontDescriptor 10 0 R >>", 31, 0.333},
      {"<< /FirstChar 32 /Widths [250 /x 10 0 R] >>", 33, 0},  // not a number: 0
      {"<< /FirstChar 32.7 /Widths [250] >>", 32, 0.25},       // fraction dropped
      {"<< /FirstChar -5 /Widths [250] >>", 0, 0.25},
      {"<< /Widths 11 0 R >>", 1, 0.6},  // by reference
      // Without /Widths, by family.
      {"<< /BaseFont /Courier-Bold >>", 65, 0.6},
      {"<< /BaseFont /ABCDEF+CourierNewPSMT >>", 7, 0.6},
      {"<< /BaseFont /Times-Roman >>", 65, times_a},
      {"<< /BaseFont /Times-Roman >>", 7, times_n},     // a control: "n"
      {"<< /BaseFont /Times-Roman >>", 0x85, times_n},  // a C1 control
      {"<< /BaseFont /Times-Roman >>", 0xD800, times_n},
      {"<< /BaseFont /Symbol >>", 65, 0.75},
      {"<< /BaseFont /ZapfDingbats >>", 65, 0.75},
      {"<< /BaseFont /Helvetica >>", 65, standard_width("A")},
      {"<< >>", 0x263A, standard_width("\u263A")},
      // An empty /Widths array counts as none.
      {"<< /BaseFont /Courier /Widths [] >>", 65, 0.6},
  };
  // Both objects are in every document of this test, but they matter just to the rows that refer
  // to them.
  const std::string extra = obj(10, "<< /MissingWidth 333 >>") + obj(11, "[500 600]");
  for (const Case& c : cases) {
    const PdfFont font = load_font(c.font, extra);
    EXPECT_NEAR(font.char_width(c.code), c.expected, 1e-12) << c.font << " code " << c.code;
  }
}

// A class is a guess from the name, so real widths switch it off. Type 3 and Type 0 fonts have
// none even when they are named Courier and give no widths.
TEST(PdfFont, WidthClassOnlyWithoutWidths) {
  EXPECT_EQ(load_font("<< /BaseFont /Courier >>").width_class(), WidthClass::Mono);
  EXPECT_EQ(load_font("<< /BaseFont /Courier /Widths [1] >>").width_class(), WidthClass::None);
  EXPECT_EQ(load_font("<< /Subtype /Type3 /BaseFont /Courier >>").width_class(), WidthClass::None);
  EXPECT_EQ(load_font("<< /Subtype /Type0 /BaseFont /Courier >>").width_class(), WidthClass::None);
}

TEST(PdfFont, Type3Metrics) {
  struct Case {
    const char* font;
    double scale;
    double ascent;
    double descent;
  };
  // FontBBox edges are multiplied by FontMatrix[3]: 2000 * 0.001 = 2.0 and -300 * 0.001 = -0.3.
  // Small boxes are widened to a minimum: a top of 0.1 becomes 0.5 and a bottom of -0.01 becomes
  // -0.1. Ascent and descent are settled separately, so a descriptor with just /Ascent 800 sets
  // 0.8 and leaves -0.3 from the box.
  const Case cases[] = {
      {"<< /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /Widths [50] >>", 0.01, 0.9, -0.25},
      {"<< /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 -300 1000 2000] >>", 0.001, 2.0, -0.3},
      {"<< /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 -10 1000 100] >>", 0.001, 0.5, -0.1},
      // FontMatrix[3] of 0 keeps the standard metrics.
      {"<< /Subtype /Type3 /FontMatrix [0.001 0 0 0 0 0] /FontBBox [0 -300 1000 2000] >>", 0.001, 0.9, -0.25},
      // Not six entries: no scale from it.
      {"<< /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0] /FontBBox [0 -300 1000 2000] >>", 0.001, 0.9, -0.25},
      // The descriptor's metrics, when it gives them, win over FontBBox.
      {"<< /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 -300 1000 2000] "
       "/FontDescriptor << /Ascent 800 >> >>",
       0.001, 0.8, -0.3},
      {"<< /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 -300 1000 2000] "
       "/FontDescriptor << /Flags 4 >> >>",
       0.001, 2.0, -0.3},
  };
  for (const Case& c : cases) {
    const PdfFont font = load_font(c.font);
    EXPECT_EQ(font.scale(), c.scale) << c.font;
    EXPECT_DOUBLE_EQ(font.ascent(), c.ascent) << c.font;
    EXPECT_DOUBLE_EQ(font.descent(), c.descent) << c.font;
  }
  // The matrix scales widths too: 50 * 0.01 = 0.5, where the usual 0.001 would give 0.05.
  EXPECT_DOUBLE_EQ(
      load_font("<< /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 7 /Widths [50] >>").char_width(7), 0.5);
}

TEST(PdfFont, DescriptorMetricsAndStyle) {
  struct Case {
    const char* descriptor;
    double ascent;
    double descent;
    bool bold;
    bool italic;
  };
  // Values that are too small to be believed fall back to the defaults: 200 would be 0.2 and gives
  // 0.9. Values that are too large are cut to the limit: 2000 gives 1.5 and -900 gives -0.6. Flag
  // 64 means italic and 262144 bold; 262208 is their sum, and it counts although written as a
  // real. Flags outside 32 bits are ignored as a whole, or -1 would set both styles. Weights count
  // as bold from 600.
  const Case cases[] = {
      {"<< >>", 0.9, -0.25, false, false},
      {"<< /Ascent 200 /Descent -40 >>", 0.9, -0.25, false, false},
      {"<< /Ascent 2000 /Descent -900 >>", 1.5, -0.6, false, false},
      {"<< /Ascent 750 /Descent -210 >>", 0.75, -0.21, false, false},
      {"<< /Flags 64 >>", 0.9, -0.25, false, true},
      {"<< /Flags 262144 >>", 0.9, -0.25, true, false},
      {"<< /Flags 262208.0 >>", 0.9, -0.25, true, true},
      {"<< /Flags -1 >>", 0.9, -0.25, false, false},          // does not fit 32 bits
      {"<< /Flags 4294967296 >>", 0.9, -0.25, false, false},  // nor does this
      {"<< /ItalicAngle -12 >>", 0.9, -0.25, false, true},
      {"<< /ItalicAngle 0.05 >>", 0.9, -0.25, false, false},
      {"<< /FontWeight 600 >>", 0.9, -0.25, true, false},
      {"<< /FontWeight 599 >>", 0.9, -0.25, false, false},
      {"<< /FontWeight 10 0 R >>", 0.9, -0.25, true, false},
  };
  for (const Case& c : cases) {
    // The name holds no style word, so bold and italic can come from the descriptor alone.
    const std::string font = "<< /BaseFont /Plain /FontDescriptor " + std::string(c.descriptor) + " >>";
    // Object 10 is the weight that the last row reaches by reference.
    const PdfFont f = load_font(font, obj(10, "700"));
    EXPECT_DOUBLE_EQ(f.ascent(), c.ascent) << c.descriptor;
    EXPECT_DOUBLE_EQ(f.descent(), c.descent) << c.descriptor;
    EXPECT_EQ(f.bold(), c.bold) << c.descriptor;
    EXPECT_EQ(f.italic(), c.italic) << c.descriptor;
  }
}

TEST(PdfFont, NameSubsetTagAndStyleWords) {
  struct Case {
    const char* font;
    const char* base_font;
    bool subset;
    bool bold;
    bool italic;
  };
  // A subset tag is six capital letters and a plus sign with something after it; it stays part of
  // base_font(). In names, #20 is an escaped blank. A string in place of the name counts as no
  // name. The descriptor's FontName fills in for a Type 3 font, but not for a Type 1 font.
  const Case cases[] = {
      {"<< /BaseFont /ABCDEF+Arial-ItalicMT >>", "ABCDEF+Arial-ItalicMT", true, false, true},
      {"<< /BaseFont /abcdef+Arial >>", "abcdef+Arial", false, false, false},
      {"<< /BaseFont /ABCDEF+ >>", "ABCDEF+", false, false, false},  // nothing after the tag
      {"<< /BaseFont /ABCDE1+Arial >>", "ABCDE1+Arial", false, false, false},
      {"<< /BaseFont /Courier-Bold >>", "Courier-Bold", false, true, false},
      {"<< /BaseFont /Helvetica-BoldOblique >>", "Helvetica-BoldOblique", false, true, true},
      {"<< /BaseFont /Font-Black >>", "Font-Black", false, true, false},
      {"<< /BaseFont /X-DemiSlanted >>", "X-DemiSlanted", false, true, true},
      // Style words count after the subset tag only.
      {"<< /BaseFont /BOLDXX+Plain >>", "BOLDXX+Plain", true, false, false},
      {"<< /BaseFont /A#20B >>", "A B", false, false, false},
      {"<< /BaseFont /A#FFB >>", "A\uFFFDB", false, false, false},  // not UTF-8
      {"<< /BaseFont (Arial-Bold) >>", "", false, false, false},
      {"<< /Subtype /Type3 /FontDescriptor << /FontName /T3-Bold >> >>", "T3-Bold", false, true, false},
      {"<< /Subtype /Type1 /FontDescriptor << /FontName /T1-Bold >> >>", "", false, false, false},
  };
  for (const Case& c : cases) {
    const PdfFont font = load_font(c.font);
    EXPECT_EQ(font.base_font(), c.base_font) << c.font;
    EXPECT_EQ(font.subset(), c.subset) << c.font;
    EXPECT_EQ(font.bold(), c.bold) << c.font;
    EXPECT_EQ(font.italic(), c.italic) << c.font;
  }
}

TEST(PdfFont, CompositeWidths) {
  struct Case {
    const char* descendant;
    std::vector<std::pair<std::uint32_t, double>> widths;  // CID (= code), em
  };
  // /W mixes two forms: a first CID with an array of widths, and first, last, width. In the first
  // row CID 2 takes the second array entry, 600, and 10 to 20 share 300. CIDs outside both forms
  // take /DW, or 1000 without it. For a repeated CID the later array wins, but among ranges the
  // earlier one does. After 4294967295 the next CID would wrap to 0, so the 200 must be dropped
  // and CID 0 keeps the default. In the last row object 10 is a number: no use as /W, but valid as
  // /DW.
  const Case cases[] = {
      {"<< /W [1 [500 600] 10 20 300] >>", {{1, 0.5}, {2, 0.6}, {3, 1}, {10, 0.3}, {20, 0.3}, {21, 1}}},
      {"<< /W [1 [500] 1 [700]] >>", {{1, 0.7}}},
      {"<< /DW 400 /W [5 [200 /x 300]] >>", {{5, 0.2}, {6, 0.4}, {7, 0.3}, {4, 0.4}}},
      {"<< /W [10 20 300 5 5 100] >>", {{5, 0.1}, {15, 0.3}}},
      {"<< /W [10 20 300 10 20 100] >>", {{15, 0.3}}},        // the first range wins
      {"<< /W [3 [100] 3 3 900] >>", {{3, 0.1}}},             // single widths win
      {"<< /W [1 [100] /x 2 [200]] >>", {{1, 0.1}, {2, 1}}},  // stops at a CID that is no number
      {"<< /W [1 [100] 2] >>", {{1, 0.1}, {2, 1}}},
      {"<< /W [1 5] >>", {{1, 1}}},                  // a range without width
      {"<< /W [20 10 300] >>", {{15, 1}, {20, 1}}},  // last < first covers nothing
      {"<< /W [4294967295 [100 200]] >>", {{0xFFFFFFFF, 0.1}, {0, 1}}},
      {"<< /W 10 0 R /DW 10 0 R >>", {{1, 0.25}, {2, 0.25}}},
  };
  for (const Case& c : cases) {
    // Under Identity-H the code is the CID, so the CIDs of a row can be passed to char_width() as
    // they are.
    const PdfFont font =
        load_font("<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [" + std::string(c.descendant) + "] >>",
                  obj(10, "250"));
    EXPECT_TRUE(font.composite());
    for (const auto& [cid, width] : c.widths) {
      EXPECT_DOUBLE_EQ(font.char_width(cid), width) << c.descendant << " CID " << cid;
    }
  }
  // Without a descendant: DW 1000.
  EXPECT_DOUBLE_EQ(load_font("<< /Subtype /Type0 >>").char_width(5), 1.0);
  // Both the array and the dictionary inside it are references here, and each must be resolved to
  // reach the 300.
  EXPECT_DOUBLE_EQ(
      load_font("<< /Subtype /Type0 /DescendantFonts 11 0 R >>", obj(11, "[12 0 R]") + obj(12, "<< /DW 300 >>"))
          .char_width(5),
      0.3);
}

TEST(PdfFont, CodesOfTwoByteFonts) {
  const PdfFont font = load_font("<< /Subtype /Type0 /Encoding /Identity-H >>");
  EXPECT_EQ(font.code_space().kind, CodeSpace::Kind::TwoByte);
  EXPECT_EQ(font.bytes_per_code(), 2u);
  // An odd byte at the end is kept as a code of length 1, so no input is lost and the lengths add
  // up to the string.
  EXPECT_EQ(font.char_codes(bytes({0x00, 0x41, 0x00})), (std::vector<CharCode>{{0x0041, 2}, {0x00, 1}}));
  EXPECT_EQ(font.code_to_cid(0x1234), 0x1234u);
  EXPECT_TRUE(font.char_codes({}).empty());
}

TEST(PdfFont, EmbeddedCMapCodeSpaceAndCids) {
  // The code space lists the two-byte range first to show that the order is changed on loading.
  // <41> is covered twice, by the range from <0000> and by the single mapping to 7.
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin\n"
      "2 begincodespacerange\n<8140> <9FFC>\n<00> <80>\nendcodespacerange\n"
      "2 begincidrange\n<0000> <00FF> 0\n<8140> <817F> 300\nendcidrange\n"
      "1 begincidchar\n<41> 7\nendcidchar\n";
  // The widths of CIDs 7 and 301 differ, so a width also tells which CID a code was mapped to.
  const PdfFont font = load_font(
      "<< /Subtype /Type0 /Encoding 10 0 R /DescendantFonts [<< /W [7 [444] 301 [555]] >>] >>", stream_obj(10, cmap));
  ASSERT_EQ(font.code_space().kind, CodeSpace::Kind::Ranges);
  ASSERT_EQ(font.code_space().ranges.size(), 2u);
  EXPECT_EQ(font.code_space().ranges[0].length, 1u);  // shortest first
  // This is the longest length in the code space, though single codes may be shorter.
  EXPECT_EQ(font.bytes_per_code(), 2u);
  // One byte within <00>..<80>, two bytes within <8140>..<9FFC>, and the
  // shortest length for bytes that no range matches.
  EXPECT_EQ(font.char_codes(bytes({0x41, 0x81, 0x41, 0xFF, 0x81})),
            (std::vector<CharCode>{{0x41, 1}, {0x8141, 2}, {0xFF, 1}, {0x81, 1}}));
  // The range maps 0x41 to 0 + 0x41 and comes before the single mapping to 7, which therefore has
  // no effect.
  EXPECT_EQ(font.code_to_cid(0x41), 0x41u);  // the first covering range
  // 300 + (0x8141 - 0x8140) = 301, whose width of 555 is checked below.
  EXPECT_EQ(font.code_to_cid(0x8141), 301u);
  EXPECT_EQ(font.code_to_cid(0x9000), 0u);  // no range
  EXPECT_DOUBLE_EQ(font.char_width(0x8141), 0.555);
  // CID 0 has no entry in /W, so it takes the default of 1000.
  EXPECT_DOUBLE_EQ(font.char_width(0x9000), 1.0);
}

TEST(PdfFont, EncodingCMapThatGivesNothingKeepsTwoBytes) {
  const char* font = "<< /Subtype /Type0 /Encoding 10 0 R >>";
  // The first stream cannot be decompressed; the second can be read but defines no code space.
  // Both must end in the same fallback.
  for (const std::string& stream :
       {stream_obj(10, "not flate", "/Filter /FlateDecode"), stream_obj(10, "no ranges here")}) {
    const PdfFont f = load_font(font, stream);
    EXPECT_EQ(f.code_space().kind, CodeSpace::Kind::TwoByte) << stream;
    EXPECT_EQ(f.bytes_per_code(), 2u);
  }
}

TEST(PdfFont, CidRangesSaturate) {
  const std::string cmap =
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
      "1 begincidrange\n<0010> <0020> 4294967290\nendcidrange\n";
  const PdfFont font = load_font("<< /Subtype /Type0 /Encoding 10 0 R >>", stream_obj(10, cmap));
  // 4294967290 + 1 still fits 32 bits. For 0x20 the sum is 4294967290 + 16, which would wrap to
  // 10, so it stops at the largest value instead.
  EXPECT_EQ(font.code_to_cid(0x11), 4294967291u);
  EXPECT_EQ(font.code_to_cid(0x20), 4294967295u);
}

TEST(RangeIndex, FirstRangeInListOrderCovers) {
  using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  // With {10, 20}, {15, 30} and {5, 12}, the value 12 belongs to range 0, 25 to range 1 and 7 to
  // range 2. An index that just sorted by start would give 12 to the wrong range.
  const Ranges cases[] = {
      {},                                     // nothing covers anything
      {{10, 20}},                             // one range
      {{10, 20}, {15, 30}, {5, 12}},          // overlaps: the earlier wins
      {{5, 40}, {10, 20}},                    // a later range inside an earlier one never wins
      {{10, 20}, {5, 40}},                    // an earlier range inside a later one wins inside
      {{20, 10}, {12, 14}},                   // first > last covers nothing
      {{7, 7}, {7, 7}, {8, 8}},               // single values, repeated
      {{0, 3}, {kMax - 2, kMax}, {0, kMax}},  // the ends of the value range
  };
  for (const Ranges& ranges : cases) {
    const RangeIndex index(ranges);
    // The ends of the value range are probed for steps such as last + 1 that could overflow there;
    // 0 to 45 goes past every bound of the small ranges.
    std::vector<std::uint32_t> probes = {0, 1, kMax - 3, kMax - 2, kMax - 1, kMax};
    for (std::uint32_t v = 0; v <= 45; ++v) probes.push_back(v);
    for (const std::uint32_t v : probes) {
      // The list scanned in order, as lookups did before the index.
      std::optional<std::size_t> expected;
      // The loop ends at the first match, which makes the lowest position win. A range with first
      // > last can't satisfy both comparisons.
      for (std::size_t i = 0; i < ranges.size() && !expected; ++i) {
        if (ranges[i].first <= v && v <= ranges[i].second) expected = i;
      }
      EXPECT_EQ(index.find(v), expected) << "value " << v << " of " << ranges.size() << " ranges";
    }
  }
}

TEST(PdfFont, MillionWidthRangesAreLookedUpWithoutScanning) {
  // A million /W ranges of one CID each, and a million codes shown from
  // the last half: scanning the ranges per code (5e11 steps) would take far
  // past the limit, the index answers at once.
  constexpr std::uint32_t kRanges = 1000000;
  std::string w = "[";
  for (std::uint32_t cid = 0; cid < kRanges; ++cid) {
    // One range of the form first, last, width for each CID, so that nothing can be answered from
    // an array of single widths.
    w += std::to_string(cid) + " " + std::to_string(cid) + " " + std::to_string(cid % 1000) + " ";
  }
  w += "]";
  // Running in a child process lets a lookup that is too slow be reported as a failed outcome
  // instead of holding up the whole test run.
  const auto outcome = testkit::run_in_child(
      [&] {
        const PdfFont font = load_font("<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [10 0 R] >>",
                                       obj(10, "<< /Subtype /CIDFontType2 /W " + w + " >>"));
        double total = 0;
        // Multiplying by 1000 brings each width back to about a whole number; the 0.5 below rounds
        // the sum, as the cast alone would cut 249749999.9 down by one.
        for (std::uint32_t code = kRanges / 2; code < kRanges; ++code) total += font.char_width(code) * 1000;
        return std::to_string(static_cast<long long>(total + 0.5));
      },
      // Scaled for the sanitizer builds; a scan per code would still need
      // hours there.
      {30, 0});
  ASSERT_TRUE(outcome.ok()) << outcome.describe();
  // Widths 0..999 repeat: 500 times over the last half million.
  EXPECT_EQ(outcome.out, std::to_string(500LL * 999 * 1000 / 2));
}

TEST(PdfFont, WordSpaceIsTheSingleByteCode32) {
  EXPECT_TRUE(PdfFont::is_word_space(32, 1));
  EXPECT_FALSE(PdfFont::is_word_space(32, 2));
  EXPECT_FALSE(PdfFont::is_word_space(33, 1));
  const PdfFont font = load_font("<< /Subtype /Type0 /Encoding /Identity-H >>");
  // The bytes 00 20 form one code with the value 32 but a length of 2, so the value alone is not
  // enough to tell a word space.
  const std::vector<CharCode> codes = font.char_codes(bytes({0x00, 0x20}));
  EXPECT_FALSE(PdfFont::is_word_space(codes[0].code, codes[0].length));
}

TEST(PdfFont, GlyphPresence) {
  struct Case {
    const char* font;
    std::uint32_t code;
    bool expected;
  };
  // In a simple font with /Widths, a width of 0 or a code outside the array means no glyph, except
  // for the space. In a composite font a listed CID is present even with width 0. What is not
  // listed counts as missing in a subset, which holds just the glyphs in use, and as present
  // otherwise: CID 13 appears with both results.
  const Case cases[] = {
      {"<< /FirstChar 32 /Widths [250 0 300] >>", 32, true},
      {"<< /FirstChar 32 /Widths [0 0 300] >>", 32, true},     // width 0, but the space
      {"<< /FirstChar 32 /Widths [250 0 300] >>", 33, false},  // width 0
      {"<< /FirstChar 32 /Widths [250 0 300] >>", 34, true},
      {"<< /FirstChar 32 /Widths [250 0 300] >>", 35, false},  // outside /Widths
      {"<< /BaseFont /Helvetica >>", 35, true},                // no /Widths, not a subset
      {"<< /BaseFont /ABCDEF+Helvetica >>", 35, false},
      {"<< /Subtype /Type0 /DescendantFonts [<< /W [5 [0] 10 12 300] >>] >>", 5, true},
      {"<< /Subtype /Type0 /DescendantFonts [<< /W [5 [0] 10 12 300] >>] >>", 11, true},
      {"<< /Subtype /Type0 /DescendantFonts [<< /W [5 [0] 10 12 300] >>] >>", 13, true},
      {"<< /Subtype /Type0 /BaseFont /ABCDEF+X /DescendantFonts [<< /W [5 [0] 10 12 300] >>] >>", 13, false},
      {"<< /Subtype /Type0 /BaseFont /ABCDEF+X /DescendantFonts [<< /W [5 [0] 10 12 300] >>] >>", 12, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(load_font(c.font).has_glyph(c.code), c.expected) << c.font << " code " << c.code;
  }
}

TEST(PdfFont, DamagedDictionaryGivesDefaults) {
  // Each entry has the wrong type, and /ToUnicode points to an object that does not exist. Loading
  // must still give a usable font.
  const PdfFont font = load_font(
      "<< /Subtype 5 /FirstChar /A /Widths 7 /FontDescriptor [1] /BaseFont 3 /Encoding (x) "
      "/ToUnicode 99 0 R >>");
  EXPECT_FALSE(font.composite());
  EXPECT_EQ(font.first_char(), 0u);
  EXPECT_TRUE(font.widths().empty());
  // No MissingWidth can be read, so this is 0 and not the 500 of default_font().
  EXPECT_EQ(font.default_width(), 0);
  EXPECT_EQ(font.base_font(), "");
  // With no widths and no name to go by, the class falls back to Sans.
  EXPECT_EQ(font.width_class(), WidthClass::Sans);
  EXPECT_EQ(font.ascent(), 0.9);
  EXPECT_EQ(font.to_unicode(0x27), "\u2019");  // the standard table
}

}  // namespace
}  // namespace vl::fonts
