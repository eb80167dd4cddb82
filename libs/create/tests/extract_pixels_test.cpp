/*
 * Checks the steps that turn an image's stored samples into RGB and alpha, on inputs small enough
 * to work out by hand. unpack_samples spreads packed bits into one byte per sample, and to_rgb
 * turns those into three bytes per pixel, using the colour from parse_colour_space, the bit depth
 * and the inverted flag. Transparency runs beside this: colour_key_ranges reads the Mask array,
 * colour_key_alpha applies it to the samples before any colour conversion, and remove_matte
 * corrects finished RGB. The documents exist mainly to resolve references.
 */
#include <gtest/gtest.h>

#include "create_fixture.hpp"
#include "extract/pixels.hpp"

namespace vl::create::extract {
namespace {

namespace n = cos::names;
using Kind = ImageColour::Kind;

cos::Object name(std::string_view text) { return cos::Object::name(text); }
cos::Object array(std::initializer_list<cos::Object> items) { return cos::Object(cos::Object::Array(items)); }
cos::Object string(base::ByteVec bytes) { return cos::Object(cos::PdfString::literal(std::move(bytes))); }

// No row mixes black with a colour, so each result is 255 minus the ink: 128 cyan leaves 127 red
// and 64 magenta leaves 191 green. Black alone lowers all three channels equally.
TEST(CmykToRgb, Table) {
  struct Case {
    std::array<std::uint8_t, 4> cmyk;
    std::array<std::uint8_t, 3> rgb;
  };
  for (const Case& c :
       {Case{{0, 0, 0, 0}, {255, 255, 255}}, Case{{255, 0, 0, 0}, {0, 255, 255}}, Case{{0, 0, 0, 255}, {0, 0, 0}},
        Case{{128, 64, 0, 0}, {127, 191, 255}}, Case{{0, 0, 0, 128}, {127, 127, 127}}})
    EXPECT_EQ(cmyk_to_rgb(c.cmyk[0], c.cmyk[1], c.cmyk[2], c.cmyk[3]), c.rgb);
}

// The numbers after the data are width, height, components and bits. Unpacking keeps the raw value
// and to_rgb scales it by the largest one: 2 × 255 / 3 = 170 and 1 × 255 / 15 = 17.
TEST(UnpackSamples, DepthsAndRows) {
  // 2-bit sample 2 gives 170, a 4-bit sample 1 gives 17, 16-bit keeps the high byte.
  EXPECT_EQ(to_rgb(*unpack_samples(base::ByteVec{0b10000000}, 1, 1, 1, 2), {}, 2, false, 1),
            (base::ByteVec{170, 170, 170}));
  EXPECT_EQ(to_rgb(*unpack_samples(base::ByteVec{0x10}, 1, 1, 1, 4), {}, 4, false, 1), (base::ByteVec{17, 17, 17}));
  EXPECT_EQ(*unpack_samples(base::ByteVec{0x12, 0xAB}, 1, 1, 1, 16), (base::ByteVec{0x12}));
  // 4-bit RGB, 3 pixels wide: rows of 5 bytes, the last half byte skipped.
  base::ByteVec two_rows = {0x12, 0x34, 0x56, 0x78, 0x9F, 0xAB, 0xCD, 0xEF, 0x01, 0x2F};
  // Three pixels of three 4-bit components take 36 bits, so a row fills 5 bytes and the F of 0x9F
  // is padding. Sample 9 is therefore the A that opens the second row. Were the padding not
  // skipped, it would be F.
  auto samples = unpack_samples(two_rows, 3, 2, 3, 4);
  ASSERT_TRUE(samples);
  EXPECT_EQ(samples->size(), 18u);
  EXPECT_EQ((*samples)[9], 0xA);
  // Two rows need 10 bytes. One byte less gives no samples at all, not a partial result.
  EXPECT_FALSE(unpack_samples(base::ByteVec(9), 3, 2, 3, 4));
  // A 1-bit gray image with Decode [1 0]: sample 0 is white.
  EXPECT_EQ(to_rgb(base::ByteVec{0}, {}, 1, true, 1), (base::ByteVec{255, 255, 255}));
}

TEST(ParseColourSpace, Table) {
  cos::Document doc = cos::Document::new_document();
  // The streams have no profile data: the component count N alone decides the kind here.
  cos::Dictionary icc2, icc4;
  icc2.set(n::kN, cos::Object::integer(2));
  icc4.set(n::kN, cos::Object::integer(4));
  auto icc2_id = doc.add_object(cos::Object(cos::Stream(icc2, base::ByteVec{}))).value();
  auto icc4_id = doc.add_object(cos::Object(cos::Stream(icc4, base::ByteVec{}))).value();
  // Holds either the kind a valid value must give or the exact error text of a refused one.
  struct Case {
    cos::Object value;
    std::variant<Kind, std::string> expected;
  };
  // Short names such as G and CMYK count like the long ones. The nested Indexed row is complete in
  // every other respect, so nesting is the only reason left to refuse it.
  const Case cases[] = {
      {name("DeviceGray"), Kind::Gray},
      {name("G"), Kind::Gray},
      {name("CalRGB"), Kind::Rgb},
      {name("CMYK"), Kind::Cmyk},
      {name("CS0"), std::string("CS0 images can't be exported yet")},  // resources are not looked up
      {array({name("DeviceRGB")}), std::string("DeviceRGB images can't be exported yet")},
      {array({name("Lab"), cos::Object::from_dictionary({})}), std::string("Lab images can't be exported yet")},
      {array({}), std::string("a damaged colour space")},
      {array({cos::Object::integer(1)}), std::string("a damaged colour space")},
      {cos::Object::integer(3), std::string("a damaged colour space")},
      {array({name("ICCBased"), cos::Object(icc2_id)}),
       std::string("an ICC colour space with an unusual number of components")},
      {array({name("ICCBased"), cos::Object(icc4_id)}), Kind::Cmyk},
      {array({name("ICCBased"), name("x")}), std::string("a damaged ICC colour space")},
      {array({name("Indexed"), name("DeviceRGB"), cos::Object::integer(1)}),
       std::string("an indexed colour space without a lookup table")},
      {array({name("Indexed"), array({name("Indexed"), name("DeviceRGB"), cos::Object::integer(1), string({1, 2, 3})}),
              cos::Object::integer(1), string({0})}),
       std::string("nested indexed colour spaces aren't valid")},
  };
  for (const Case& c : cases) {
    auto colour = parse_colour_space(doc, &c.value);
    if (const Kind* kind = std::get_if<Kind>(&c.expected)) {
      ASSERT_TRUE(colour.ok()) << colour.error();
      EXPECT_EQ(colour->kind, *kind);
    } else {
      ASSERT_FALSE(colour.ok());
      EXPECT_EQ(colour.error(), std::get<std::string>(c.expected));
    }
  }
  // A null pointer stands for a missing entry and has its own message.
  EXPECT_EQ(parse_colour_space(doc, nullptr).error(), "the image has no colour space");
}

TEST(IndexedColour, LookupsAndShortTables) {
  cos::Document doc = cos::Document::new_document();
  // Declares indexes up to 255 but holds a single 3-byte entry. Index 1 would need bytes 3 to 5,
  // which are read as zeros.
  auto rgb = array({name("Indexed"), name("DeviceRGB"), cos::Object::integer(255), string({10, 20, 30})});
  auto colour = parse_colour_space(doc, &rgb);
  ASSERT_TRUE(colour.ok());
  // Index 0 gives the entry, index 1 lies past the table: black.
  EXPECT_EQ(to_rgb(base::ByteVec{0, 1}, *colour, 8, false, 2), (base::ByteVec{10, 20, 30, 0, 0, 0}));
  // An entry over CMYK takes 4 bytes, so index 1 starts past this table. The missing bytes are
  // again zeros, but they are filled in before the conversion to RGB, which makes them white
  // instead of black.
  auto cmyk = array({name("I"), name("DeviceCMYK"), cos::Object::integer(1), string({0, 0, 0, 0})});
  colour = parse_colour_space(doc, &cmyk);
  ASSERT_TRUE(colour.ok());
  EXPECT_EQ(to_rgb(base::ByteVec{1}, *colour, 8, false, 1), (base::ByteVec{255, 255, 255}));  // zeros: no ink
}

// The first number decides: [1] is inverted without a second one, while a name in first place or
// an empty array counts as not inverted.
TEST(DecodeInverted, FirstPairOnly) {
  cos::Document doc = cos::Document::new_document();
  struct Case {
    cos::Object value;
    bool inverted;
  };
  const Case cases[] = {
      {array({cos::Object::integer(1), cos::Object::integer(0)}), true},
      {array({cos::Object::integer(1)}), true},  // no second number
      {array({cos::Object::integer(0), cos::Object::integer(1)}), false},
      {array({name("x"), cos::Object::integer(1)}), false},
      {array({}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_inverted(doc, &c.value), c.inverted);
  EXPECT_FALSE(decode_inverted(doc, nullptr));
}

TEST(Transparency, ColourKeyAndMatte) {
  // Mask [0 0] on 1-bit gray: samples 0 transparent; two pairs for one component: none.
  EXPECT_EQ(colour_key_alpha({0, 1, 0}, 1, 1, {{0, 0}}), (base::ByteVec{0, 255, 0}));
  // There must be one pair per component. Otherwise the result is empty, which is not the same as
  // an alpha of all 255.
  EXPECT_FALSE(colour_key_alpha({0, 1}, 1, 1, {{0, 0}, {0, 0}}));
  // [12.7 300] on 8-bit gray: 12 to 255 transparent.
  cos::Document doc = cos::Document::new_document();
  cos::Dictionary dict;
  // 12.7 is cut to 12, so 12 is transparent and 11 is not. 300 lies above the largest 8-bit
  // sample, and 255 still falls in the range.
  dict.set(n::kMask, array({cos::Object::real(12.7), cos::Object::integer(300)}));
  auto ranges = colour_key_ranges(doc, cos::Stream(dict, base::ByteVec{}));
  ASSERT_TRUE(ranges);
  EXPECT_EQ(colour_key_alpha({11, 12, 255}, 1, 8, *ranges), (base::ByteVec{255, 0, 0}));
  // [256 511] on 16-bit gray: high byte 1 transparent.
  EXPECT_EQ(colour_key_alpha({0, 1, 2}, 1, 16, {{256, 511}}), (base::ByteVec{255, 0, 255}));
  // An odd count of numbers and an entry that is not a number each make the whole mask void.
  for (auto bad : {array({cos::Object::integer(0), cos::Object::integer(10), cos::Object::integer(20)}),
                   array({cos::Object::integer(0), name("x")})}) {
    dict.set(n::kMask, bad);
    EXPECT_FALSE(colour_key_ranges(doc, cos::Stream(dict, base::ByteVec{})));
  }
  // A white matte with alpha 200: 150 becomes 122; alpha 0 keeps 150.
  base::ByteVec rgb = {150, 150, 150, 150, 150, 150};
  // Works in place: 255 + (150 − 255) × 255 / 200, with the quotient cut to −133, gives 122.
  // Rounding would give 121. Alpha 0 has nothing to divide by, so that pixel stays.
  remove_matte(rgb, {200, 0}, {255, 255, 255});
  EXPECT_EQ(rgb, (base::ByteVec{122, 122, 122, 150, 150, 150}));
}

}  // namespace
}  // namespace vl::create::extract
