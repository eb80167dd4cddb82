/*
 * Checks the JPEG 2000 reader mostly on files built byte by byte in memory. The small helpers nest
 * into each other: box frames some content, ihdr and resc build on box, and cat joins the pieces
 * behind the signature. The tests hand the result to read_jpeg2000, or straight to jp2_boxes when
 * the box list itself is under test. The real encoder in testkit is used just once, to show that
 * whole files pass through with their bytes unchanged.
 */
#include <gtest/gtest.h>

#include "base/big_endian.hpp"
#include "create/jpeg.hpp"
#include "create_fixture.hpp"
#include "testkit/jpx_samples.hpp"

namespace vl::create {
namespace {

namespace n = cos::names;

// The length field counts its own four bytes and the four of the type, hence the 8: box("colr",
// {1}) has length 9. The type must be four characters long, since nothing here pads or checks it.
base::ByteVec box(std::string_view type, const base::ByteVec& content) {
  base::ByteVec out;
  base::append_u32_be(out, static_cast<std::uint32_t>(content.size() + 8));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

base::ByteVec cat(std::initializer_list<base::ByteVec> parts) {
  base::ByteVec out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Already a complete box with its own length of 12, so cat can put further boxes straight after
// it.
const base::ByteVec kSignature = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};

// The parameters are width then height, but the box stores height first. Swapping the two groups
// of bytes would turn the 10 by 20 image of ResolutionBox into 20 by 10.
base::ByteVec ihdr(std::uint32_t width, std::uint32_t height) {
  return box("ihdr", {static_cast<std::uint8_t>(height >> 24), static_cast<std::uint8_t>(height >> 16),
                      static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
                      static_cast<std::uint8_t>(width >> 24), static_cast<std::uint8_t>(width >> 16),
                      static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 0, 3, 7, 7, 0, 0});
}

// resc: vertical num, den, horizontal num, den, exponents.
base::ByteVec resc(std::uint16_t vertical, std::uint16_t horizontal) {
  // Both denominators are 1 and both exponents 0, so each argument is plainly the number of
  // samples per metre.
  return box("resc", {static_cast<std::uint8_t>(vertical >> 8), static_cast<std::uint8_t>(vertical), 0, 1,
                      static_cast<std::uint8_t>(horizontal >> 8), static_cast<std::uint8_t>(horizontal), 0, 1, 0, 0});
}

TEST(ReadJpeg2000, RealJp2File) {
  testkit::JpxSpec spec;
  auto jp2 = testkit::make_jpx(spec, [](int c, std::uint32_t x, std::uint32_t y) { return (c * 50 + x + y) % 256; });
  auto image = read_jpeg2000("a.jp2", jp2);
  ASSERT_TRUE(image.ok()) << image.error().fmt();
  EXPECT_EQ(image->width, 32u);
  EXPECT_EQ(image->height, 24u);
  EXPECT_EQ(image->dpi_x, 72);
  EXPECT_EQ(image->data, jp2);
  EXPECT_EQ(base::as_chars(*image->dict.get_name(n::kFilter)), "JPXDecode");
  // The decoder reads colour and depth from the data.
  EXPECT_FALSE(image->dict.contains_key(n::kColorSpace));
  EXPECT_FALSE(image->dict.contains_key(n::kBitsPerComponent));

  // Without the JP2 wrapper there are no boxes, so the size has to come from the codestream's own
  // header.
  spec.jp2 = false;
  auto bare = testkit::make_jpx(spec, [](int, std::uint32_t, std::uint32_t) { return 7; });
  auto codestream = read_jpeg2000("a.j2k", bare);
  ASSERT_TRUE(codestream.ok()) << codestream.error().fmt();
  EXPECT_EQ(codestream->width, 32u);
  EXPECT_EQ(codestream->height, 24u);
}

TEST(ReadJpeg2000, ResolutionBox) {
  auto file = [](base::ByteVec res) {
    return cat({kSignature, box("jp2h", cat({ihdr(10, 20), box("res ", res)})), box("jp2c", {0xFF, 0x4F})});
  };
  // 11811 samples per metre times 0.0254 metres per inch is 299.9994 dpi; the reader doesn't round
  // it to 300. The case below sets the horizontal value to 39, which is 0.9906 dpi, so the good
  // vertical value is dropped with it.
  auto image = read_jpeg2000("a.jp2", file(resc(11811, 11811)));
  ASSERT_TRUE(image.ok());
  EXPECT_NEAR(image->dpi_x, 299.9994, 1e-6);
  EXPECT_NEAR(image->dpi_y, 299.9994, 1e-6);
  EXPECT_EQ(image->width, 10u);
  EXPECT_EQ(image->height, 20u);
  // A value of 1 dpi or less on either axis keeps 72 on both.
  image = read_jpeg2000("a.jp2", file(resc(11811, 39)));
  EXPECT_EQ(image->dpi_x, 72);
  EXPECT_EQ(image->dpi_y, 72);
}

TEST(ReadJpeg2000, Failures) {
  auto codestream = [](std::uint32_t xsiz, std::uint32_t xosiz) {
    // The bytes stop after the four size fields although the segment declares a length of 41. The
    // width is xsiz less xosiz, so 1000 and 1000 leave nothing, while 200000 and 0 give a width
    // that is read but refused.
    base::ByteVec c = {0xFF, 0x4F, 0xFF, 0x51, 0, 41, 0, 0};
    for (std::uint32_t v : {xsiz, 100u, xosiz, 0u})
      c.insert(c.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
    return c;
  };
  struct Case {
    base::ByteVec bytes;
    const char* message;
  };
  // A width of zero has two messages: a codestream whose offset eats up its size is called
  // damaged, but a zero in the ihdr box is an unusual size.
  const Case cases[] = {
      {cat({kSignature, box("jp2c", {})}), "a JPEG 2000 file without a header"},
      {cat({kSignature, box("jp2h", box("colr", {1}))}), "a JPEG 2000 file without image size"},
      {cat({kSignature, box("jp2h", box("ihdr", {0, 0, 0, 1, 0, 0}))}), "bad image header"},
      {codestream(1000, 1000), "a damaged JPEG 2000 codestream"},
      {{0xFF, 0x4F, 0xFF, 0x51, 0, 41}, "a damaged JPEG 2000 codestream"},
      {codestream(200000, 0), "unusual JPEG 2000 image size"},
      {cat({kSignature, box("jp2h", ihdr(0, 5))}), "unusual JPEG 2000 image size"},
  };
  for (const Case& c : cases) {
    auto image = read_jpeg2000("x.jp2", c.bytes);
    ASSERT_FALSE(image.ok()) << c.message;
    EXPECT_EQ(image.error(), Error::of_file("x.jp2", c.message));
  }
}

TEST(Jp2Boxes, DamagedLengths) {
  // A 64-bit length cut off by the end ends the list without an error.
  base::ByteVec wide = {0, 0, 0, 1, 'j', 'p', '2', 'c', 0, 0};
  // A length of 1 says that an eight-byte length follows the type; just two of those bytes exist
  // here. The ftyp box read before it must survive.
  EXPECT_TRUE(jp2_boxes(cat({box("ftyp", {1}), wide})).size() == 1);
  // A box running past the end keeps the bytes that exist.
  base::ByteVec over = {0, 0, 0, 100, 'x', 'm', 'l', ' ', 1, 2, 3};
  auto boxes = jp2_boxes(over);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].content.size(), 3u);
  // A length below the header ends the list; length 0 runs to the end.
  EXPECT_TRUE(jp2_boxes(base::ByteVec{0, 0, 0, 4, 'a', 'b', 'c', 'd', 9}).empty());
  // The content is what follows the eight header bytes, here the two nines.
  auto to_end = jp2_boxes(base::ByteVec{0, 0, 0, 0, 'j', 'p', '2', 'c', 9, 9});
  ASSERT_EQ(to_end.size(), 1u);
  EXPECT_TRUE(to_end[0].is("jp2c"));
  EXPECT_EQ(to_end[0].content.size(), 2u);
  EXPECT_EQ(jp2_resolution(5, 0, 0), 0);
}

}  // namespace
}  // namespace vl::create
