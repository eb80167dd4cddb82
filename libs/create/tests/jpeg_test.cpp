/*
 * Checks the JPEG reader on markers and segments: what it takes from them, which frame kinds it
 * accepts and how it words each refusal. Most inputs are put together by jpeg_of from a list of
 * segments, so they hold headers without real picture data, which is enough because read_jpeg
 * doesn't decode the pixels. The order of the segments in such a list matters, as it is the order
 * in which the reader meets them. One real encoded file shows that the bytes are kept as they are.
 */
#include "create/jpeg.hpp"

#include <gtest/gtest.h>

#include "create_fixture.hpp"
#include "testkit/jpeg_samples.hpp"

namespace vl::create {
namespace {

using test::adobe;
using test::frame;
using test::icc_chunk;
using test::jfif;
using test::jpeg_of;
namespace n = cos::names;

TEST(ReadJpeg, RealJpegKeepsItsBytesAndSize) {
  testkit::JpegSpec spec;
  spec.width = 40;
  spec.height = 30;
  spec.jfif_marker = true;
  auto jpeg = testkit::solid_jpeg(spec, {10, 200, 30});
  auto image = read_jpeg("photo.jpg", jpeg);
  ASSERT_TRUE(image.ok()) << image.error().fmt();
  EXPECT_EQ(image->width, 40u);
  EXPECT_EQ(image->height, 30u);
  // The whole file becomes the image data under the DCTDecode filter, so a single changed byte is
  // a failure.
  EXPECT_EQ(image->data, jpeg);
  EXPECT_TRUE(image->passthrough);
  EXPECT_EQ(base::as_chars(*image->dict.get_name(n::kFilter)), "DCTDecode");
  EXPECT_EQ(base::as_chars(*image->dict.get_name(n::kColorSpace)), "DeviceRGB");
  EXPECT_EQ(image->dict.get_i64(n::kBitsPerComponent), 8);
}

// 118 dots per centimetre times 2.54 is 299.72 dpi. With units 0 the densities are just a ratio,
// so 300 must not be taken as dpi and the default of 72 stays.
TEST(ReadJpeg, Resolution) {
  struct Case {
    std::uint8_t units;
    std::uint16_t density;
    double dpi;
  };
  for (const Case& c : {Case{1, 300, 300},     // dots per inch
                        Case{2, 118, 299.72},  // dots per centimetre
                        Case{0, 300, 72}}) {   // aspect ratio only
    auto image = read_jpeg("a.jpg", jpeg_of({jfif(c.units, c.density, c.density), frame(8, 8, 3)}));
    ASSERT_TRUE(image.ok());
    EXPECT_NEAR(image->dpi_x, c.dpi, 1e-9) << int(c.units);
    EXPECT_NEAR(image->dpi_y, c.dpi, 1e-9);
  }
}

TEST(ReadJpeg, FirstFrameHeaderGivesTheSize) {
  // The two frames differ in size and in component count, so a reader that let the later one win
  // would fail on the colour space as well as on 99 by 99.
  auto image = read_jpeg("a.jpg", jpeg_of({frame(20, 10, 1), frame(99, 99, 3)}));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image->width, 20u);
  EXPECT_EQ(image->height, 10u);
  EXPECT_EQ(base::as_chars(*image->dict.get_name(n::kColorSpace)), "DeviceGray");
}

TEST(ReadJpeg, AdobeInversionOnlyForCmyk) {
  // Both conditions are needed: four components without the Adobe marker get no Decode, and
  // neither does the marker with three components.
  EXPECT_TRUE(read_jpeg("a", jpeg_of({adobe(), frame(8, 8, 4)}))->dict.contains_key(n::kDecode));
  EXPECT_FALSE(read_jpeg("a", jpeg_of({frame(8, 8, 4)}))->dict.contains_key(n::kDecode));
  EXPECT_FALSE(read_jpeg("a", jpeg_of({adobe(), frame(8, 8, 3)}))->dict.contains_key(n::kDecode));
  auto inverted = read_jpeg("a", jpeg_of({adobe(), frame(8, 8, 4)}));
  auto decode = inverted->dict.get_array(n::kDecode);
  ASSERT_NE(decode, nullptr);
  // Four components with a pair each make eight numbers. A pair of 1 then 0 turns the stored
  // samples round, where 0 then 1 would leave them.
  ASSERT_EQ(decode->size(), 8u);
  EXPECT_EQ((*decode)[0].as_i64(), 1);
  EXPECT_EQ((*decode)[1].as_i64(), 0);
}

TEST(ReadJpeg, IccChunksJoinInSequenceOrder) {
  // The arguments are the chunk's number, the total and its bytes. Chunk 2 comes first in the
  // file, so joining in file order would give 3, 4, 1, 2.
  auto joined = read_jpeg("a", jpeg_of({icc_chunk(2, 2, {3, 4}), icc_chunk(1, 2, {1, 2}), frame(8, 8, 3)}));
  ASSERT_TRUE(joined->icc_profile.has_value());
  EXPECT_EQ(*joined->icc_profile, (base::ByteVec{1, 2, 3, 4}));
  // A missing chunk, or counts that differ, give no profile.
  EXPECT_FALSE(read_jpeg("a", jpeg_of({icc_chunk(1, 3, {1}), icc_chunk(3, 3, {3}), frame(8, 8, 3)}))->icc_profile);
  EXPECT_FALSE(read_jpeg("a", jpeg_of({icc_chunk(1, 2, {1}), icc_chunk(2, 3, {3}), frame(8, 8, 3)}))->icc_profile);
}

// The string holds NUL bytes, so its length of 32 is given by hand; without it the view would end
// after the four letters of Exif. Applying orientation 6 would swap the sides and give 20 by 60.
TEST(ReadJpeg, ExifOrientationIsNotApplied) {
  // APP1 Exif, little-endian, one IFD entry: Orientation (0x0112) = 6 (rotated 90°).
  base::ByteVec exif =
      base::to_vec(std::string_view("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32));
  auto image = read_jpeg("a.jpg", jpeg_of({{0xE1, exif}, frame(60, 20, 3)}));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image->width, 60u);
  EXPECT_EQ(image->height, 20u);
}

TEST(ReadJpeg, FrameKinds) {
  struct Case {
    std::uint8_t marker;
    std::uint8_t precision;
    bool accepted;
  };
  for (const Case& c : {Case{0xC0, 8, true},    // baseline
                        Case{0xC1, 8, true},    // extended
                        Case{0xC2, 8, true},    // progressive
                        Case{0xC9, 8, true},    // arithmetic
                        Case{0xCA, 8, true},    // progressive arithmetic
                        Case{0xC1, 12, false},  // 12-bit samples
                        Case{0xC3, 8, false},   // lossless
                        Case{0xC5, 8, false},   // hierarchical
                        Case{0xC7, 8, false},   // hierarchical lossless
                        Case{0xCB, 8, false},   // lossless arithmetic
                        Case{0xCD, 8, false},   // hierarchical arithmetic
                        Case{0xCF, 8, false}}) {
    auto image = read_jpeg("scan.jpg", jpeg_of({frame(8, 8, 3, c.marker, c.precision)}));
    EXPECT_EQ(image.ok(), c.accepted) << std::hex << int(c.marker);
    // A refused frame has to give the message about the kind, so a failure for some other reason
    // doesn't count as a pass.
    if (!image.ok()) {
      EXPECT_EQ(image.error().fmt(), "scan.jpg: this JPEG kind isn't supported");
    }
  }
}

TEST(ReadJpeg, Failures) {
  base::ByteVec two_components = jpeg_of({frame(8, 8, 2)});
  // The frame ends after precision, height and width, before the component count.
  base::ByteVec short_frame = jpeg_of({{0xC0, {8, 0, 8, 0, 8}}});
  base::ByteVec frame_after_scan = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02};
  auto late = jpeg_of({frame(8, 8, 3)});
  // The first two bytes of late are its start marker, which frame_after_scan already has. What
  // follows is a valid frame, but it stands behind the start of scan, where the reader no longer
  // looks for a size.
  frame_after_scan.insert(frame_after_scan.end(), late.begin() + 2, late.end());
  struct Case {
    base::ByteVec bytes;
    const char* message;
  };
  // A segment length counts its own two bytes, so 1 is impossible. A length of 0x10 asks for 14
  // more bytes where two exist. A frame with width 0 is reported like a file with no frame at all.
  const Case cases[] = {
      {{0xFF, 0xD8, 0xFF}, "not a JPEG file"},                            // too short
      {{0x89, 'P', 'N', 'G'}, "not a JPEG file"},                         // another signature
      {{0xFF, 0xD8, 0xFF, 0xFF}, "truncated JPEG marker"},                // ends in fill bytes
      {{0xFF, 0xD8, 0xFF, 0xE0, 0x00}, "truncated JPEG segment length"},  // one length byte
      {{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01}, "invalid JPEG segment length"},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 1, 2}, "truncated JPEG segment"},
      {short_frame, "bad frame header"},
      {frame_after_scan, "no image size"},
      {jpeg_of({frame(0, 8, 3)}), "no image size"},
      {two_components, "2 colour components are not supported"},
  };
  for (const Case& c : cases) {
    auto image = read_jpeg("x.jpg", c.bytes);
    ASSERT_FALSE(image.ok()) << c.message;
    EXPECT_EQ(image.error(), Error::of_file("x.jpg", c.message));
  }
}

// Having no chunks is the normal state of a JPEG without a profile, so the result is empty rather
// than an error.
TEST(AssembleIccChunks, NoChunksNoProfile) { EXPECT_FALSE(assemble_icc_chunks({}).has_value()); }

}  // namespace
}  // namespace vl::create
