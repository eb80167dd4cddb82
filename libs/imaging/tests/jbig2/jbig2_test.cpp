// JBIG2 decoding of embedded streams built here segment by segment (there
// is no JBIG2 encoder in Debian; generic regions are MMR-coded, which is
// Group 4, made by libtiff), plus the corpus's symbol dictionary moved into
// a globals stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/jbig2.hpp"
#include "pdf_images.hpp"
#include "refusals.hpp"
#include "testkit/child_process.hpp"
#include "testkit/fax_samples.hpp"

namespace vl::imaging {
namespace {

void put32(base::ByteVec& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A segment header for page 1 with no referred-to segments, and its data.
void segment(base::ByteVec& out, std::uint32_t number, std::uint8_t type, const base::ByteVec& data) {
  put32(out, number);
  out.push_back(type);
  out.push_back(0);  // no referred-to segments
  out.push_back(1);  // page 1
  put32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

base::ByteVec page_information(std::uint32_t width, std::uint32_t height) {
  base::ByteVec data;
  put32(data, width);
  put32(data, height);
  put32(data, 0);  // resolution
  put32(data, 0);
  data.push_back(0);  // flags: white background, OR
  data.push_back(0);  // no striping
  data.push_back(0);
  return data;
}

// An immediate lossless generic region covering the page, MMR-coded.
base::ByteVec generic_region(std::uint32_t width, std::uint32_t height, const base::ByteVec& mmr) {
  base::ByteVec data;
  put32(data, width);
  put32(data, height);
  put32(data, 0);     // x
  put32(data, 0);     // y
  data.push_back(0);  // combination: OR
  data.push_back(1);  // MMR
  data.insert(data.end(), mmr.begin(), mmr.end());
  return data;
}

struct Built {
  BilevelImage picture;  // 1 bits black
  base::ByteVec stream;
};

Built page_with_region(std::uint32_t width, std::uint32_t height, std::uint32_t seed, bool end_of_page) {
  Built b;
  b.picture = testkit::bilevel_shapes(width, height, seed);
  fixtures::TempFolder folder;
  const testkit::FaxLayout g4{"G4", COMPRESSION_CCITTFAX4, 0, FAXMODE_NORTC, {}};
  const auto mmr = testkit::encode_with_libtiff(b.picture, g4, folder.path() / "region.tif");
  segment(b.stream, 0, 48, page_information(width, height));
  segment(b.stream, 1, 39, generic_region(width, height, mmr.value_or(base::ByteVec{})));
  if (end_of_page) segment(b.stream, 2, 49, {});
  return b;
}

// PDF's polarity: 0 bits black.
base::ByteVec inverted(const BilevelImage& picture) {
  base::ByteVec out = picture.rows;
  const std::size_t stride = picture.stride();
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(~out[i]);
    if (i % stride == stride - 1 && picture.width % 8 != 0)
      out[i] &= static_cast<std::uint8_t>(0xFFu << (8 - picture.width % 8));
  }
  return out;
}

TEST(Jbig2, GenericRegionPagesDecodeExactly) {
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
  struct Case {
    std::uint32_t width, height;
    bool end_of_page;
  };
  const Case cases[] = {
      {8, 8, true},       // one byte a row
      {81, 26, true},     // rows ending inside a byte
      {1000, 300, true},  // a page of text-like runs
      {333, 120, false},  // no end-of-page segment: the page is completed
  };
  std::uint32_t seed = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Built built = page_with_region(c.width, c.height, ++seed, c.end_of_page);
    const auto decoded = decode_jbig2(built.stream, {});
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    EXPECT_EQ(decoded.value().image.width, c.width);
    EXPECT_EQ(decoded.value().image.height, c.height);
    EXPECT_TRUE(decoded.value().image.rows == inverted(built.picture));
  }
}

TEST(Jbig2, CutOffRegionGivesThePageWithWarnings) {
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
  const Built built = page_with_region(500, 200, 7, true);
  const base::ByteVec cut(built.stream.begin(),
                          built.stream.begin() + static_cast<std::ptrdiff_t>(built.stream.size() / 2));
  const auto decoded = decode_jbig2(cut, {});
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(decoded.value().image.width, 500u);
  EXPECT_FALSE(decoded.value().warnings.empty());
}

TEST(Jbig2, HostileOrUnreadableDataFails) {
  base::ByteVec giant;  // a 100,000 × 100,000 page: 1.25 GB of bits
  segment(giant, 0, 48, page_information(100000, 100000));
  base::ByteVec modest;  // 20,000 × 20,000 fits the memory cap but not the pixel budget
  segment(modest, 0, 48, page_information(20000, 20000));
  segment(modest, 1, 49, {});
  fixtures::expect_refusals(
      {
          {"no data", {}, {}, ImageError::Kind::Corrupt},
          {"no segments", base::to_vec("definitely not JBIG2 data"), {}, ImageError::Kind::Corrupt},
          {"giant page", giant, {}, ImageError::Kind::OverLimit},
          {"page over the pixel budget", modest, {}, ImageError::Kind::OverLimit},
      },
      [](const base::ByteVec& data, const Limits& limits) { return decode_jbig2(data, {}, limits); });
}

// A decode asked to stop gives up before the next segment or at jbig2dec's
// next report, whatever it had decoded; one never asked decodes as usual,
// asked at least once a segment.
TEST(Jbig2, StopsWhenAsked) {
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
  const Built built = page_with_region(200, 100, 9, true);
  for (const int go_on : {0, 1, 2}) {
    SCOPED_TRACE(go_on);
    int asked = 0;
    const auto stopped = decode_jbig2(built.stream, {}, {}, [&] { return asked++ >= go_on; });
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().text(), "JBIG2 image exceeds the limits: decoding was stopped before it ended");
  }
  int asked = 0;
  const auto whole = decode_jbig2(built.stream, {}, {}, [&] {
    ++asked;
    return false;
  });
  ASSERT_TRUE(whole.ok()) << whole.error().text();
  EXPECT_TRUE(whole.value().image.rows == inverted(built.picture));
  EXPECT_GE(asked, 3);
}

// The segments of an embedded stream whose headers use one-byte page
// associations and short referred-to lists, as the corpus file does.
struct Segment {
  std::uint8_t type;
  base::ByteVec bytes;  // header and data
  std::size_t page_at;  // offset of the page association byte in bytes
};

std::vector<Segment> segments_of(const base::ByteVec& stream) {
  std::vector<Segment> out;
  for (std::size_t at = 0; at + 11 <= stream.size();) {
    const std::uint32_t number =
        (std::uint32_t{stream[at]} << 24) | (stream[at + 1] << 16) | (stream[at + 2] << 8) | stream[at + 3];
    const std::uint8_t type = stream[at + 4] & 63;
    const std::size_t referred = stream[at + 5] >> 5;
    const std::size_t page_at = 6 + referred * (number <= 256 ? 1 : number <= 65536 ? 2 : 4);
    const std::size_t length_at = at + page_at + 1;
    const std::uint32_t length = (std::uint32_t{stream[length_at]} << 24) | (stream[length_at + 1] << 16) |
                                 (stream[length_at + 2] << 8) | stream[length_at + 3];
    const std::size_t end = length_at + 4 + length;
    out.push_back({type,
                   base::ByteVec(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                 stream.begin() + static_cast<std::ptrdiff_t>(end)),
                   page_at});
    at = end;
  }
  return out;
}

TEST(Jbig2, SymbolDictionaryInTheGlobalsStream) {
  VL_SKIP_WITHOUT_CORPUS();
  // A page, a symbol dictionary and a text region using it, in one stream.
  const auto file = fixtures::corpus_file("pdfjs__bitmap-symbol-negative-sbdsoffset.pdf");
  ASSERT_TRUE(file);
  base::ByteVec whole;
  for (const auto& image : fixtures::list_images(*file))
    if (fixtures::single_filter(image.dict) == "JBIG2Decode") whole = image.data;
  ASSERT_FALSE(whole.empty());
  const auto expected = decode_jbig2(whole, {});
  ASSERT_TRUE(expected.ok());

  // The dictionary moves to the globals, associated with no page.
  base::ByteVec page, globals;
  for (Segment s : segments_of(whole)) {
    if (s.type == 0) {
      s.bytes[s.page_at] = 0;
      globals.insert(globals.end(), s.bytes.begin(), s.bytes.end());
    } else {
      page.insert(page.end(), s.bytes.begin(), s.bytes.end());
    }
  }
  ASSERT_FALSE(globals.empty());
  const auto split = decode_jbig2(page, globals);
  ASSERT_TRUE(split.ok()) << split.error().text();
  EXPECT_TRUE(split.value().image.rows == expected.value().image.rows);
  // Without the globals the text region has no symbols to draw.
  const auto alone = decode_jbig2(page, {});
  EXPECT_TRUE(!alone.ok() || alone.value().image.rows != expected.value().image.rows);
}

base::ByteVec corpus_jbig2(const char* name) {
  const auto file = fixtures::corpus_file(name);
  if (!file) return {};
  for (const auto& image : fixtures::list_images(*file))
    if (fixtures::single_filter(image.dict) == "JBIG2Decode") return image.data;
  return {};
}

// Refinements of intermediate generic regions, which jbig2dec skips: a
// refinement of a refinement of one, and one whose generic region's data
// is only its end marker, both draw the test suite's figure (the corpus
// test compares it with pdfimages bit for bit), within the decode's limits.
TEST(Jbig2, RefinedIntermediateRegions) {
  VL_SKIP_WITHOUT_CORPUS();
  const base::ByteVec chain = corpus_jbig2("pdfjs__bitmap-refine-refine.pdf");
  const base::ByteVec stripped = corpus_jbig2("pdfjs__bitmap-trailing-7fff-stripped-harder-refine.pdf");
  ASSERT_FALSE(chain.empty());
  ASSERT_FALSE(stripped.empty());
  const auto a = decode_jbig2(chain, {});
  const auto b = decode_jbig2(stripped, {});
  ASSERT_TRUE(a.ok()) << a.error().text();
  ASSERT_TRUE(b.ok()) << b.error().text();
  EXPECT_EQ(a.value().image.width, 399u);
  EXPECT_EQ(a.value().image.height, 400u);
  EXPECT_TRUE(a.value().warnings.empty());
  EXPECT_TRUE(a.value().image.rows == b.value().image.rows);
  std::size_t black = 0;
  for (const std::uint8_t byte : a.value().image.rows) black += 8 - static_cast<std::size_t>(__builtin_popcount(byte));
  EXPECT_GT(black, 5000u);   // strokes, not an empty page
  EXPECT_LT(black, 40000u);  // nor noise

  Limits small_memory;
  small_memory.max_codec_memory = 100000;  // under the page's 159,600 pixels
  Limits few_pixels;
  few_pixels.max_pixels = 100000;
  for (const Limits& limits : {small_memory, few_pixels}) {
    const auto refused = decode_jbig2(chain, {}, limits);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ImageError::Kind::OverLimit) << refused.error().text();
  }
  for (const int go_on : {0, 3, 300}) {
    SCOPED_TRACE(go_on);
    int asked = 0;
    const auto stopped = decode_jbig2(chain, {}, {}, [&] { return asked++ >= go_on; });
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().text(), "JBIG2 image exceeds the limits: decoding was stopped before it ended");
  }
  // Cut inside the last refinement: the page as far as it got, said so.
  const base::ByteVec cut(chain.begin(), chain.end() - 30);
  const auto partial = decode_jbig2(cut, {});
  ASSERT_TRUE(partial.ok()) << partial.error().text();
  ASSERT_FALSE(partial.value().warnings.empty());
  EXPECT_NE(partial.value().warnings.front().find("cut off"), std::string::npos);
}

TEST(Jbig2, CorpusBombIsRefusedWithoutAllocating) {
  VL_SKIP_WITHOUT_CORPUS();
  // Page content streams that are JBIG2 pages of 100,000 × 100,000 pixels.
  const auto file = fixtures::corpus_file("pdfjs__bomb_giant.pdf");
  ASSERT_TRUE(file);
  const nlohmann::json objects = fixtures::qpdf_objects(*file);
  std::vector<base::ByteVec> bombs;
  for (const auto& [key, object] : objects.items()) {
    if (object.contains("stream") && fixtures::single_filter(object["stream"]["dict"]) == "JBIG2Decode")
      bombs.push_back(fixtures::from_base64(object["stream"].value("data", std::string())));
  }
  ASSERT_EQ(bombs.size(), 3u);
  // In a child with a 4 GiB address-space cap: a decoder that tried would
  // be killed rather than refuse.
  const auto result = testkit::run_in_child([&]() -> std::string {
    std::string kinds;
    for (const auto& bomb : bombs) {
      const auto decoded = decode_jbig2(bomb, {});
      kinds += decoded.ok()                                          ? "decoded "
               : decoded.error().kind == ImageError::Kind::OverLimit ? "over-limit "
                                                                     : "other ";
    }
    return kinds;
  });
  ASSERT_TRUE(result.ok()) << result.describe();
  EXPECT_EQ(result.out, "over-limit over-limit over-limit ");
}

TEST(Jbig2, FuzzFindingsAreRefused) {
  // Inputs of the image decoding fuzz target (three leading bytes: codec,
  // then where the globals end) on which jbig2dec ran for seconds.
  const char* findings[] = {
      // A symbol dictionary whose height classes jbig2dec walks up to 2^31,
      // reporting each: stopped after a million messages.
      "jbig2_height_class_loop",
      // A text region asking for 1.8 billion symbol instances in a region
      // of 404 × 400 pixels: refused before jbig2dec starts.
      "jbig2_billions_of_instances",
      // The same text region in the globals stream, with no data of the
      // image's own: the globals are walked as the data are.
      "jbig2_text_region_in_globals",
  };
  for (const char* name : findings) {
    SCOPED_TRACE(name);
    const auto input =
        testkit::read_file(std::filesystem::path(VL_SOURCE_DIR) / "libs/imaging/fuzz/seeds/image_decode" / name);
    ASSERT_GT(input.size(), 3u);
    const std::size_t split = std::min<std::size_t>(input.size() - 3, std::size_t{input[1]} << 8 | input[2]);
    const base::ByteSpan body(input.data() + 3, input.size() - 3);
    const auto decoded = decode_jbig2(body.subspan(split), body.first(split));
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().kind, ImageError::Kind::OverLimit) << decoded.error().text();
  }
}

// A symbol dictionary of 300 bytes on which jbig2dec decoded symbols for
// 41 seconds inside one segment, without a report (a fuzz finding). What
// jbig2dec allocates over the decode is bounded, and a stop is asked at
// each allocation: either ends it.
TEST(Jbig2, SymbolsPastTheWorkBudgetOrAStopEndTheDecode) {
  const auto input = testkit::read_file(std::filesystem::path(VL_SOURCE_DIR) /
                                        "libs/imaging/fuzz/seeds/image_decode/jbig2_symbols_past_the_work_budget");
  ASSERT_GT(input.size(), 3u);
  const base::ByteSpan body(input.data() + 3, input.size() - 3);
  Limits limits;
  limits.max_jbig2_allocated = 1 << 20;
  const auto bounded = decode_jbig2(body, {}, limits);
  ASSERT_FALSE(bounded.ok());
  EXPECT_EQ(bounded.error().text(),
            "JBIG2 image exceeds the limits: decoding would take more work than the limit allows");
  // Asked at every allocation, not only between segments and at reports.
  int asked = 0;
  const auto stopped = decode_jbig2(body, {}, {}, [&] { return ++asked > 10; });
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().text(), "JBIG2 image exceeds the limits: decoding was stopped before it ended");
}

// A symbol dictionary of 311 bytes in the globals, with no data of the
// image's own, whose generic-coded symbols run to millions of pixels each:
// jbig2dec decoded one pixel by pixel for minutes without a report or an
// allocation. What one dictionary may allocate follows from the length of
// its data, so the decode is refused after a few hundred allocations.
TEST(Jbig2, SymbolDictionaryPastWhatItsDataCanHoldIsRefused) {
  const auto input = testkit::read_file(std::filesystem::path(VL_SOURCE_DIR) /
                                        "libs/imaging/fuzz/seeds/image_decode/jbig2_symbol_dictionary_past_its_data");
  ASSERT_GT(input.size(), 3u);
  const base::ByteSpan globals(input.data() + 3, input.size() - 3);
  int allocations = 0;
  const auto decoded = decode_jbig2({}, globals, {}, [&] { return ++allocations > 100000; });
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error().text(),
            "JBIG2 image exceeds the limits: decoding would take more work than the limit allows");
  EXPECT_LT(allocations, 1000);
}

}  // namespace
}  // namespace vl::imaging
