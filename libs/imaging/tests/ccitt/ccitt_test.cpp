// CCITT fax decoding: hand-made bit strings for each kind of code, then
// images of many shapes encoded by libtiff in every layout PDF allows and
// decoded back bit for bit.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/ccitt.hpp"
#include "pdf_images.hpp"
#include "testkit/fax_samples.hpp"

namespace vl::imaging {
namespace {

// Bits written as '0' and '1'; spaces are for reading. Padded with 0 bits.
base::ByteVec bits(const std::string& text) {
  base::ByteVec out;
  int n = 0;
  for (const char c : text) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= static_cast<std::uint8_t>(0x80 >> (n % 8));
    ++n;
  }
  return out;
}

// Rows as text, '#' black and '.' white.
std::vector<std::string> picture(const BilevelImage& image, bool black_is_1) {
  std::vector<std::string> rows;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    std::string row;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const bool bit = (image.rows[y * image.stride() + x / 8] >> (7 - x % 8)) & 1;
      row += bit == black_is_1 ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

struct CodeCase {
  const char* bits;
  CcittParams params;
  std::vector<std::string> rows;
  const char* warning;  // a text the warnings must hold, or null for none
};

CcittParams g3(std::uint32_t columns, std::uint32_t rows = 0) {
  CcittParams p;
  p.columns = columns;
  p.rows = rows;
  return p;
}

CcittParams g4(std::uint32_t columns, std::uint32_t rows = 0) {
  CcittParams p = g3(columns, rows);
  p.k = -1;
  return p;
}

template <typename F>
CcittParams with(CcittParams p, F change) {
  change(p);
  return p;
}

TEST(CcittCodes, DecodeOneCodeAtATime) {
  const CodeCase cases[] = {
      // One-dimensional: a white run of 8 fills the row.
      {"10011", g3(8, 1), {"........"}, nullptr},
      // White 2, black 3, white 3.
      {"0111 10 1000", g3(8, 1), {"..###..."}, nullptr},
      // A row starting black has a white run of 0 first.
      {"00110101 0011 1000", g3(8, 1), {"#####..."}, nullptr},
      // Black make-up 64 and terminating 6: a black run of 70.
      {"00110101 0000001111 0010", g3(70, 1), {std::string(70, '#')}, nullptr},
      // White extended make-up 1984 and terminating 16.
      {"000000010010 101010", g3(2000, 1), {std::string(2000, '.')}, nullptr},
      // Two extended make-ups (2560 + 2560) and terminating 0 for a run of 5120.
      {"000000011111 000000011111 00110101", g3(5120, 1), {std::string(5120, '.')}, nullptr},
      // Rows after end-of-line codes; two more end the block (RTC).
      {"000000000001 10011 000000000001 0111 10 1000 000000000001 000000000001",
       g3(8),
       {"........", "..###..."},
       nullptr},
      // Fill before an end of line: any number of 0 bits.
      {"0000000 000000000001 10011", g3(8, 1), {"........"}, nullptr},
      // Two-dimensional, all-white reference: V0 reaches the row's end.
      {"1", g4(8, 1), {"........"}, nullptr},
      // Horizontal mode: white 3, black 2, then V0 to the end.
      {"001 1000 11 1", g4(8, 1), {"...##..."}, nullptr},
      // Second row: VR1 then V0 against the first row's black run.
      {"001 1000 11 1   011 1 1", g4(8, 2), {"...##...", "....#..."}, nullptr},
      // VL2 twice: both edges two to the left of the black run above.
      {"001 0111 011 1   000010 000010 1", g4(10, 2), {"..####....", "####......"}, nullptr},
      // VR1 then VL3 against a black run at 2..7.
      {"001 0111 0010 1   011 0000010 1", g4(10, 2), {"..######..", "...##....."}, nullptr},
      // VR3, and VR2, then V0.
      {"001 0111 0010 1   0000011 1 1", g4(10, 2), {"..######..", ".....###.."}, nullptr},
      {"001 0111 0010 1   000011 1 1", g4(10, 2), {"..######..", "....####.."}, nullptr},
      // Pass mode skips the black run above: the second row stays white.
      {"001 0111 11 1   0001 1", g4(8, 2), {"..##....", "........"}, nullptr},
      // Rows absent: decoding stops at the end-of-block code (EOFB).
      {"1 1 1 000000000001 000000000001", g4(4), {"....", "....", "...."}, nullptr},
      // Each Group 4 row starts on a byte boundary.
      {"1000 0000 1000 0000", with(g4(4, 2), [](auto& p) { p.encoded_byte_align = true; }), {"....", "...."}, nullptr},
      // Group 3 rows without end of line, each starting on a byte boundary.
      {"10011 000 0111 10 1000 00",
       with(g3(8, 2), [](auto& p) { p.encoded_byte_align = true; }),
       {"........", "..###..."},
       nullptr},
      // Mixed coding: a tag bit after each end of line (1: one-dimensional).
      {"000000000001 1 0111 10 1000  000000000001 0 011 010 1",
       with(g3(8, 2), [](auto& p) { p.k = 2; }),
       {"..###...", "...#...."},
       nullptr},
      // BlackIs1 turns the bits over: 1 is black.
      {"0111 10 1000", with(g3(8, 1), [](auto& p) { p.black_is_1 = true; }), {"..###..."}, nullptr},
      // The data ends inside row 2: the part decoded is kept.
      {"10011 0111 10", g3(8, 3), {"........", "..###..."}, "ends inside row 2"},
      // An invalid code without ends of line stops decoding.
      {"10011 000000001111", g3(8, 3), {"........"}, "row 2 is damaged (an invalid code); decoding stopped"},
      // With ends of line, a damaged row is replaced by the row above and
      // decoding resumes, as many times as DamagedRowsBeforeError allows.
      {"000000000001 0111 10 1000  000000000001 00000000111  000000000001 10011",
       with(g3(8, 3), [](auto& p) { p.damaged_rows_before_error = 1; }),
       {"..###...", "..###...", "........"},
       "the row above was repeated"},
      // The same with no damaged rows allowed: decoding stops.
      {"000000000001 0111 10 1000  000000000001 00000000111  000000000001 10011",
       g3(8, 3),
       {"..###..."},
       "decoding stopped"},
      // A vertical code that would move left of a0 damages the row (VR2 puts
      // a0 at 4, VL3 asks for 3).
      {"001 0111 011 1   000011 0000010",
       g4(10, 2),
       {"..####...."},
       "row 2 is damaged (a change left of the previous one); decoding stopped"},
      // Nothing decodable at all fails the call.
      {"000000001111", g3(8, 1), {}, "damaged"},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.bits);
    const auto decoded = decode_ccitt(bits(c.bits), c.params);
    if (c.rows.empty()) {
      ASSERT_FALSE(decoded.ok());
      EXPECT_NE(decoded.error().detail.find(c.warning), std::string::npos) << decoded.error().text();
      continue;
    }
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    EXPECT_EQ(picture(decoded.value().image, c.params.black_is_1), c.rows);
    if (c.warning == nullptr) {
      EXPECT_TRUE(decoded.value().warnings.empty()) << decoded.value().warnings.front();
    } else {
      bool found = false;
      for (const auto& w : decoded.value().warnings) found = found || w.find(c.warning) != std::string::npos;
      EXPECT_TRUE(found) << "no warning with: " << c.warning;
    }
  }
}

CcittParams parms(std::int32_t k, bool eol, bool align, bool rows_given, bool end_of_block) {
  CcittParams p;
  p.k = k;
  p.end_of_line = eol;
  p.encoded_byte_align = align;
  p.rows = rows_given ? 1 : 0;  // 1 stands for "the image's height"
  p.end_of_block = end_of_block;
  return p;
}

TEST(CcittRoundTrip, LibtiffStripsDecodeBitForBit) {
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
  const testkit::FaxLayout layouts[] = {
      // Group 4 ending with EOFB; /Rows absent.
      {"G4", COMPRESSION_CCITTFAX4, 0, FAXMODE_CLASSIC, parms(-1, false, false, false, true)},
      // Group 4 without EOFB; /Rows given.
      {"G4 no EOFB", COMPRESSION_CCITTFAX4, 0, FAXMODE_NORTC, parms(-1, false, false, true, false)},
      // Group 3 1-D with end-of-line codes and RTC; /Rows absent.
      {"G3 1-D", COMPRESSION_CCITTFAX3, 0, FAXMODE_CLASSIC, parms(0, true, false, false, true)},
      // Group 3 1-D, ends of line ending on byte boundaries.
      {"G3 1-D fill", COMPRESSION_CCITTFAX3, GROUP3OPT_FILLBITS, FAXMODE_CLASSIC, parms(0, true, true, false, true)},
      // Group 3 1-D without ends of line or RTC; /Rows given.
      {"G3 1-D bare", COMPRESSION_CCITTFAX3, 0, FAXMODE_NOEOL | FAXMODE_NORTC, parms(0, false, false, true, false)},
      // Group 3 1-D without ends of line, rows on byte boundaries.
      {"G3 1-D bare aligned", COMPRESSION_CCITTFAX3, 0, FAXMODE_NOEOL | FAXMODE_NORTC | FAXMODE_BYTEALIGN,
       parms(0, false, true, true, false)},
      // Group 3 2-D (tag bits after each end of line) with RTC.
      {"G3 2-D", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, FAXMODE_CLASSIC, parms(4, true, false, false, true)},
      // Group 3 2-D with fill before each end of line.
      {"G3 2-D fill", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS, FAXMODE_CLASSIC,
       parms(4, true, true, false, true)},
      // TIFF's modified Huffman: no ends of line, rows on byte boundaries.
      {"MH", COMPRESSION_CCITTRLE, 0, -1, parms(0, false, true, true, false)},
  };
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
      {1, 1}, {7, 3}, {8, 5}, {81, 26}, {333, 120}, {1728, 40}, {2600, 6}, {5000, 5},
  };
  fixtures::TempFolder folder;
  std::uint32_t seed = 0;
  for (const testkit::FaxLayout& layout : layouts) {
    for (const auto& [width, height] : sizes) {
      SCOPED_TRACE(std::string(layout.name) + " " + std::to_string(width) + "x" + std::to_string(height));
      const BilevelImage image = testkit::bilevel_shapes(width, height, ++seed);
      const auto strip = testkit::encode_with_libtiff(image, layout, folder.path() / "strip.tif");
      ASSERT_TRUE(strip);
      CcittParams params = layout.params;
      params.columns = width;
      params.rows = params.rows != 0 ? height : 0;
      params.black_is_1 = true;
      const auto decoded = decode_ccitt(*strip, params);
      ASSERT_TRUE(decoded.ok()) << decoded.error().text();
      EXPECT_TRUE(decoded.value().warnings.empty()) << decoded.value().warnings.front();
      EXPECT_EQ(decoded.value().image.height, height);
      EXPECT_TRUE(decoded.value().image.rows == image.rows);
    }
  }
}

}  // namespace
}  // namespace vl::imaging
