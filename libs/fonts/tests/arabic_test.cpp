/*
 * Checks Arabic shaping and glyph outlines against the hb-shape tool and against fixed
 * expectations. The fixture builds its own face from an installed font file and hands it to the
 * detail functions; the tests after it pass a null face or call the functions that take no face.
 * Shaping gives clusters of placed glyphs, and the glyph ids found there feed the outline calls.
 */
#include "fonts/arabic.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "base/utf8.hpp"
#include "shaping_face.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::fonts::arabic {
namespace {

using script::OutlineError;

const std::string kLam = "\xD9\x84";
const std::string kAlef = "\xD8\xA7";
const std::string kBeh = "\xD8\xA8";
const std::string kKasra = "\xD9\x90";
const std::string kMeem = "\xD9\x85";
const std::string kSeen = "\xD8\xB3";

constexpr const char* kNotoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";

class ArabicShaping : public testing::Test {
 protected:
  void SetUp() override {
    shaping = detail::ShapingFace::create(face);
    ASSERT_TRUE(shaping);
  }
  // ASSERT cannot stand in a function that returns a value, so a failed shaping is recorded and
  // gives an empty list, which a caller must not index.
  std::vector<ShapedCluster> shape(const std::string& text, bool rtl) {
    auto result = detail::shape(shaping.get(), text, rtl);
    EXPECT_TRUE(result.ok());
    return result.ok() ? std::move(result).value() : std::vector<ShapedCluster>{};
  }

  Face face{"Noto Sans Arabic", "Regular", {"Arab"}, kNotoArabic};
  std::unique_ptr<detail::ShapingFace> shaping;
};

// One glyph as the hb-shape tool reports it (font units).
struct OracleGlyph {
  std::uint32_t glyph;
  std::uint32_t cluster;
  int dx, dy, ax;
};

// Runs hb-shape with the settings the shaper uses (Arabic script,
// character-level clusters, byte-offset clusters, no features) and reads
// its JSON output.
std::vector<OracleGlyph> hb_shape_oracle(const std::string& text, bool rtl) {
  std::ostringstream unicodes;
  for (char32_t ch : base::utf8::decode(text))
    unicodes << (unicodes.tellp() > 0 ? "," : "") << "U+" << std::hex << std::uint32_t{ch};
  const testkit::ProcessResult hb_shape =
      testkit::run_tool({"hb-shape", kNotoArabic, "--unicodes=" + unicodes.str(), "--script=Arab",
                         std::string("--direction=") + (rtl ? "rtl" : "ltr"), "--cluster-level=2", "--utf8-clusters",
                         "--font-funcs=ot", "--no-glyph-names", "--output-format=json"});
  EXPECT_TRUE(hb_shape.ok()) << hb_shape.describe() << ": " << hb_shape.err;
  const std::string& out = hb_shape.out;
  std::vector<OracleGlyph> glyphs;
  // Picks glyph records out of the JSON by pattern, in output order. It relies on glyphs printed
  // as numbers, hence the switch that turns names off, and on this order of keys. The ay value is
  // matched but not kept.
  const std::regex item(R"re(\{"g":(\d+),"cl":(\d+),"dx":(-?\d+),"dy":(-?\d+),"ax":(-?\d+),"ay":(-?\d+)\})re");
  for (std::sregex_iterator it(out.begin(), out.end(), item), end; it != end; ++it) {
    glyphs.push_back({static_cast<std::uint32_t>(std::stoul((*it)[1])),
                      static_cast<std::uint32_t>(std::stoul((*it)[2])), std::stoi((*it)[3]), std::stoi((*it)[4]),
                      std::stoi((*it)[5])});
  }
  EXPECT_FALSE(glyphs.empty()) << "no output from hb-shape for " << unicodes.str();
  return glyphs;
}

// Walks the clusters and the tool's flat glyph list side by side. k counts glyphs over the whole
// text, while the pen x starts again at 0 in each cluster.
TEST_F(ArabicShaping, AgreesWithHbShape) {
  const std::vector<std::string> texts = {kLam + kAlef, kSeen + kLam + kAlef + kMeem,
                                          kBeh + kKasra + " " + kLam + kAlef, kBeh + kBeh + kBeh + "123"};
  for (const std::string& text : texts) {
    for (bool rtl : {true, false}) {
      SCOPED_TRACE(text + (rtl ? " rtl" : " ltr"));
      const auto clusters = shape(text, rtl);
      const auto oracle = hb_shape_oracle(text, rtl);
      const double scale = shaping->scale();
      std::size_t k = 0;
      for (const ShapedCluster& cluster : clusters) {
        double x = 0;
        for (const PlacedGlyph& g : cluster.glyphs) {
          ASSERT_LT(k, oracle.size());
          const OracleGlyph& o = oracle[k++];
          EXPECT_EQ(g.glyph_id, o.glyph);
          // The tool's cluster is a byte offset, so it fits substr: in Seen Lam Alef Meem, Lam
          // starts at byte 2 and the pair Lam Alef covers 4 bytes.
          EXPECT_EQ(cluster.text, text.substr(o.cluster, cluster.text.size()));
          // An offset shifts the glyph without moving the pen: after an advance of 500, a dx of
          // -20 expects x at 480 times the scale.
          EXPECT_DOUBLE_EQ(g.x, x + o.dx * scale);
          EXPECT_DOUBLE_EQ(g.y, o.dy * scale);
          x += o.ax * scale;
        }
        EXPECT_DOUBLE_EQ(cluster.advance, x);
      }
      EXPECT_EQ(k, oracle.size());
    }
  }
}

TEST_F(ArabicShaping, LamAlefLigatureIsOneClusterHoldingBothLetters) {
  const auto clusters = shape(kLam + kAlef, true);
  ASSERT_EQ(clusters.size(), 1u);
  EXPECT_EQ(clusters[0].text, kLam + kAlef);
  EXPECT_EQ(clusters[0].glyphs.size(), 1u);
  EXPECT_GT(clusters[0].advance, 0);
}

// The text holds Beh, space, Meem in reading order; the clusters run left to right on the page, so
// Meem comes first.
TEST_F(ArabicShaping, RightToLeftComesBackInPageOrder) {
  const auto clusters = shape(kBeh + " " + kMeem, true);
  ASSERT_EQ(clusters.size(), 3u);
  EXPECT_EQ(clusters[0].text, kMeem);
  EXPECT_EQ(clusters[1].text, " ");
  EXPECT_EQ(clusters[2].text, kBeh);
}

// The mark follows its letter in the text but precedes it in the right-to-left result, so it needs
// an offset to reach a letter placed after it.
TEST_F(ArabicShaping, MarkKeepsItsOwnClusterWithoutAdvance) {
  const auto clusters = shape(kBeh + kKasra, true);
  ASSERT_EQ(clusters.size(), 2u);
  EXPECT_EQ(clusters[0].text, kKasra);
  EXPECT_EQ(clusters[0].advance, 0);
  EXPECT_NE(clusters[0].glyphs[0].x, 0);  // moved over the letter
  EXPECT_EQ(clusters[1].text, kBeh);
}

TEST_F(ArabicShaping, EmptyTextGivesNoClusters) { EXPECT_TRUE(shape("", true).empty()); }

// The added bytes are U+4E2D, a Han character. One character without a glyph gives an error for
// the text, not a partial list.
TEST_F(ArabicShaping, MissingCharacterFailsTheWholeText) {
  auto result = detail::shape(shaping.get(), kBeh + "\xE4\xB8\xAD", true);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), OutlineError::NoGlyph);
}

TEST_F(ArabicShaping, GlyphOutlines) {
  hb_codepoint_t space = 0;
  ASSERT_TRUE(hb_font_get_nominal_glyph(shaping->hb_font(), U' ', &space));
  // A blank glyph is a success with no contours; its box has no height but spans the advance.
  auto blank = detail::glyph_outline(shaping.get(), space);
  ASSERT_TRUE(blank.ok());
  EXPECT_TRUE(blank->contours.empty());
  EXPECT_DOUBLE_EQ(blank->advance, hb_font_get_glyph_h_advance(shaping->hb_font(), space) * shaping->scale());
  EXPECT_EQ(blank->min, (script::Point{0, 0}));
  EXPECT_EQ(blank->max, (script::Point{blank->advance, 0}));

  const auto ligature = shape(kLam + kAlef, true)[0].glyphs[0].glyph_id;
  auto drawn = detail::glyph_outline(shaping.get(), ligature);
  ASSERT_TRUE(drawn.ok());
  EXPECT_FALSE(drawn->contours.empty());
  EXPECT_GT(drawn->max.y, 0.3);

  auto notdef = detail::glyph_outline(shaping.get(), 0);
  ASSERT_TRUE(notdef.ok());
  // Glyph ids run from 0 to count - 1, so count is the first one out of range.
  const unsigned count = hb_face_get_glyph_count(hb_font_get_face(shaping->hb_font()));
  EXPECT_EQ(detail::glyph_outline(shaping.get(), count).error(), OutlineError::NoGlyph);
}

TEST(ArabicWithoutFace, EverythingAnswersNoFont) {
  EXPECT_FALSE(detail::has_glyph(nullptr, U'\u0628'));
  EXPECT_EQ(detail::shape(nullptr, kBeh, true).error(), OutlineError::NoFont);
  // The missing face is reported even for empty text, which with a face succeeds and gives no
  // clusters.
  EXPECT_EQ(detail::shape(nullptr, "", true).error(), OutlineError::NoFont);
  EXPECT_EQ(detail::glyph_outline(nullptr, 1).error(), OutlineError::NoFont);
}

TEST(ArabicBuildFace, ShapesWithTheProgramsArabicFace) {
  EXPECT_TRUE(has_glyph(U'\u0628'));
  EXPECT_FALSE(has_glyph(U'\u4E2D'));
  auto clusters = shape(kSeen + kLam + kAlef + kMeem, true);
  ASSERT_TRUE(clusters.ok());
  ASSERT_FALSE(clusters->empty());
  for (const ShapedCluster& c : *clusters) {
    for (const PlacedGlyph& g : c.glyphs) EXPECT_TRUE(glyph_outline(g.glyph_id).ok());
  }
}

// Shaping and outlines share one face; parallel calls must agree with a
// single thread's answers.
TEST(ArabicBuildFace, ParallelCallsAgree) {
  const std::string text = kSeen + kLam + kAlef + kMeem + " " + kBeh + kKasra;
  // Reduces one run to its glyph ids and its total of outline points, a pair that compares with
  // ==. A failed shaping leaves the ids empty.
  auto work = [&] {
    std::vector<std::uint32_t> ids;
    std::size_t points = 0;
    auto clusters = shape(text, true);
    if (!clusters.ok()) return std::pair{ids, points};
    for (const ShapedCluster& c : *clusters) {
      for (const PlacedGlyph& g : c.glyphs) {
        ids.push_back(g.glyph_id);
        auto outline = glyph_outline(g.glyph_id);
        if (outline.ok()) {
          for (const auto& contour : outline->contours) points += contour.size();
        }
      }
    }
    return std::pair{ids, points};
  };
  const auto expected = work();
  // Without this check, runs that all fail would compare equal and pass.
  ASSERT_FALSE(expected.first.empty());
  // Sized before the threads start and not resized after, so each thread's reference to its own
  // slot stays valid and no two threads write the same one.
  std::vector<std::pair<std::vector<std::uint32_t>, std::size_t>> results(4);
  std::vector<std::thread> threads;
  for (auto& r : results) threads.emplace_back([&r, &work] { r = work(); });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
}  // namespace vl::fonts::arabic
