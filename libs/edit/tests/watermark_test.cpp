/*
 * Checks add_watermark, add_background and artwork_ops by the operators and resources they
 * produce. Apart from the direct artwork_ops test, a test builds a small numbered document,
 * applies options and reads back the stream labels, the content text or the page resources. Sizes
 * and offsets are worked out beside the expectation from the same text widths the drawing depends
 * on, so a changed formula shows up as a text difference. Refused calls must also leave the
 * document without changes.
 */
#include "edit/watermark.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/number_text.hpp"
#include "edit/decorations.hpp"
#include "edit_fixture.hpp"
#include "fonts/standard_text.hpp"

namespace vl::edit {
namespace {

using test::labels;
using Labels = std::vector<std::string>;
constexpr double kInf = std::numeric_limits<double>::infinity();

WatermarkOptions text_watermark(std::string text) {
  WatermarkOptions o;
  o.text = std::move(text);
  return o;
}

TEST(Watermark, DefaultsOnALetterPage) {
  cos::Document doc = test::numbered(1);
  ASSERT_TRUE(add_watermark(doc, std::vector<std::uint64_t>{0}, text_watermark("DRAFT"), false).ok());
  // The page's own stream sits between two Wrap streams, so graphics state it leaves behind cannot
  // move or recolour the watermark that follows.
  EXPECT_EQ(labels(doc, 0), (Labels{"Wrap", "own", "Wrap", "Watermark"}));
  const double widest = fonts::standard_text_width("DRAFT", 1);
  // Half the diagonal of a 612 by 792 page is about 500.4 points. Divided by the text width at
  // size 1, it gives the size at which the line spans that length, held between 6 and 300.
  const double size = std::clamp(0.5 * std::hypot(612.0, 792.0) / widest, 6.0, 300.0);
  // 0.707 is the sine and cosine of 45 degrees, and 306 396 is the page centre. The baseline
  // starts half a text width to the left and 0.35 of the size below, which centres the capitals on
  // that origin.
  const std::string expected =
      "q\n/Artifact <</Type /Pagination /Subtype /Watermark /VLMark /Watermark>> BDC\n1 0 0 1 0 0 cm\n"
      "/VLGS50 gs\n0.707 0.707 -0.707 0.707 306 396 cm\nBT\n/VLHelv " +
      content::format_number(size) + " Tf\n0.6 0.6 0.6 rg\n" +
      text_line_op(-fonts::standard_text_width("DRAFT", size) / 2, -0.35 * size, "DRAFT") + "ET\nEMC\nQ\n";
  EXPECT_EQ(test::last_content(doc, 0), expected);
  const model::Page page = test::page(doc, 0);
  const cos::Dictionary* state = page.dictionary.get_dict("Resources")->get_dict("ExtGState")->get_dict("VLGS50");
  ASSERT_NE(state, nullptr);
  // ca is the alpha for fills, which is how the text is painted; the 50 in the state's name is the
  // same value in percent.
  EXPECT_EQ(state->get_f64("ca"), 0.5);
}

TEST(Watermark, TwoLinesCentredOnTheRotatedOrigin) {
  cos::Document doc = test::numbered(1);
  WatermarkOptions o = text_watermark("  AB\r\nC  ");
  o.font_size = 20;
  ASSERT_TRUE(add_watermark(doc, std::vector<std::uint64_t>{0}, o, false).ok());
  const std::string content = test::last_content(doc, 0);
  // At size 20 the baselines lie 23 points apart, 11.5 either side of the centre, and each drops
  // by 0.35 * 20 = 7: 4.5 and -18.5. The widths are those of the bare words, so outer spaces and
  // the CR must be gone.
  EXPECT_NE(content.find(text_line_op(-fonts::standard_text_width("AB", 20) / 2, 11.5 - 7, "AB")), std::string::npos);
  EXPECT_NE(content.find(text_line_op(-fonts::standard_text_width("C", 20) / 2, -11.5 - 7, "C")), std::string::npos);
}

TEST(Watermark, FittedSizeIsClampedPerPage) {
  cos::Document doc = test::numbered(2);
  // With 500.4 points to fill, a width at size 1 below about 1.67 hits the upper bound of 300, and
  // one above about 83.4 hits the lower bound of 6.
  ASSERT_TRUE(add_watermark(doc, test::all_pages(doc), text_watermark("I"), false).ok());
  EXPECT_NE(test::last_content(doc, 0).find("/VLHelv 300 Tf"), std::string::npos);
  ASSERT_TRUE(add_watermark(doc, std::vector<std::uint64_t>{1}, text_watermark(std::string(400, 'W')), true).ok());
  EXPECT_NE(test::last_content(doc, 1).find("/VLHelv 6 Tf"), std::string::npos);
  EXPECT_EQ(labels(doc, 1), (Labels{"Wrap", "own", "Wrap", "Watermark"})) << "replace took the first one out";
}

TEST(Watermark, OpacityIsLimited) {
  const struct {
    double opacity;
    const char* state;
  } cases[] = {{1.7, "/VLGS100 gs"}, {-1, "/VLGS0 gs"}, {0.494, "/VLGS49 gs"}};
  for (const auto& c : cases) {
    cos::Document doc = test::numbered(1);
    WatermarkOptions o = text_watermark("X");
    o.opacity = c.opacity;
    ASSERT_TRUE(add_watermark(doc, std::vector<std::uint64_t>{0}, o, false).ok());
    EXPECT_NE(test::last_content(doc, 0).find(c.state), std::string::npos) << c.opacity;
  }
}

TEST(Watermark, BehindGoesFirstUnbracketed) {
  cos::Document doc = test::numbered(1);
  WatermarkOptions o = text_watermark("X");
  o.behind = true;
  ASSERT_TRUE(add_watermark(doc, std::vector<std::uint64_t>{0}, o, false).ok());
  EXPECT_EQ(labels(doc, 0), (Labels{"Watermark", "own"}));
}

TEST(Watermark, RefusalsChangeNothing) {
  // Starts from settings that are accepted and spoils one field, so a refusal can only come from
  // that field.
  const auto with = [](auto change) {
    WatermarkOptions o = text_watermark("DRAFT");
    change(o);
    return o;
  };
  const struct {
    WatermarkOptions options;
    std::vector<std::uint64_t> pages;
    std::string message;
  } cases[] = {
      {text_watermark("X"), {0, 5}, "page 5 does not exist"},
      {text_watermark(" \n\t"), {0}, "type the watermark text first"},
      {text_watermark("\u03A9"), {0}, undrawable_char_error(U'\u03A9').fmt()},
      {with([](auto& o) { o.opacity = NAN; }), {0}, "invalid watermark settings"},
      {with([](auto& o) { o.rotation = kInf; }), {0}, "invalid watermark settings"},
      {with([](auto& o) { o.font_size = -1; }), {0}, "invalid watermark settings"},
      {with([](auto& o) { o.font_size = kInf; }), {0}, "invalid watermark settings"},
      // A JSON 1e999 reaches the options as infinity: it would be written
      // into every cm.
      {with([](auto& o) { o.offset_x = kInf; }), {0}, "invalid watermark settings"},
      {with([](auto& o) { o.offset_y = -kInf; }), {0}, "invalid watermark settings"},
      {with([](auto& o) { o.scale = NAN; }), {0}, "invalid watermark settings"},
      {with([](auto& o) { o.color[1] = kInf; }), {0}, "invalid watermark settings"},
  };
  for (const auto& c : cases) {
    cos::Document doc = test::numbered(1);
    // In the first case page 0 is valid and page 5 is not, so every page number has to be checked
    // before any page is written.
    const Status status = add_watermark(doc, c.pages, c.options, true);
    ASSERT_FALSE(status.ok()) << c.message;
    EXPECT_EQ(status.error().fmt(), c.message);
    EXPECT_FALSE(doc.has_changes()) << c.message;
  }
}

TEST(Background, ColourUnderneathAndOpaqueWhenOpacityIsNotANumber) {
  cos::Document doc = test::numbered(1);
  BackgroundOptions o;
  o.opacity = NAN;
  o.color = {2, 0.5, -1};
  // Unlike a watermark, a background accepts an opacity that is not a number and draws opaque.
  // Colour parts are clamped to 0..1, so 2, 0.5, -1 becomes 1 0.5 0.
  ASSERT_TRUE(add_background(doc, std::vector<std::uint64_t>{0}, o, false).ok());
  EXPECT_EQ(labels(doc, 0), (Labels{"Background", "own"}));
  EXPECT_EQ(test::content_text(doc, 0, 0),
            "q\n/Artifact <</Type /Pagination /Subtype /Background /VLMark /Background>> BDC\n1 0 0 1 0 0 cm\n"
            "/VLGS100 gs\n1 0.5 0 rg\n0 0 612 792 re f\nEMC\nQ\n");
}

TEST(ArtworkOps, FitsScalesAndCentres) {
  // A landscape picture on a portrait page fills half the width at 0.5.
  EXPECT_EQ(artwork_ops({{7, 0}, 200, 100, true}, 612, 792, 0.5, 0, 0, 0),
            "1 0 0 1 306 396 cm\n306 0 0 153 -153 -76.5 cm\n/VLPic7 Do\n");
  // A form draws in its own units; a width of 0 counts as 0.01; a scale
  // that is not a positive number counts as 1.
  EXPECT_EQ(artwork_ops({{9, 0}, 0, 792, false}, 612, 792, -2, 0, 10, -10),
            "1 0 0 1 316 386 cm\n1 0 0 1 -0.005 -396 cm\n/VLPic9 Do\n");
}

TEST(Background, PictureIsPlacedAsAResource) {
  cos::Document doc = test::numbered(1);
  BackgroundOptions o;
  o.image = PlacedArtwork{{3, 0}, 612, 792, false};
  ASSERT_TRUE(add_background(doc, std::vector<std::uint64_t>{0}, o, false).ok());
  const model::Page page = test::page(doc, 0);
  EXPECT_EQ(page.dictionary.get_dict("Resources")->get_dict("XObject")->get_reference("VLPic3"), (cos::ObjectId{3, 0}));
  EXPECT_NE(test::content_text(doc, 0, 0).find("/VLPic3 Do\n"), std::string::npos);
}

}  // namespace
}  // namespace vl::edit
