// JPEG and JPEG 2000 pictures partly under a mark: decoded, blanked where
// covered and kept, so the page draws as before outside the mark; one that
// can't be read goes whole, and the report says so.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "imaging/dct.hpp"
#include "imaging/encode_image.hpp"
#include "redact/interp/filter.hpp"
#include "redaction_fixture.hpp"

namespace vl::redact {
namespace {

// 32 × 16 pixels in four flat 8 × 8 blocks a row.
base::ByteVec flat_blocks(unsigned components) {
  base::ByteVec samples;
  for (unsigned y = 0; y < 16; ++y) {
    for (unsigned x = 0; x < 32; ++x) {
      // Blocks are numbered 0 to 3 across the top row and 4 to 7 below: x = 17, y = 9 gives 17 / 8
      // + 4 * 1 = 6.
      const unsigned block = x / 8 + 4 * (y / 8);
      // The cast wraps modulo 256: in three components block 7 stores 215, 19 and 79 (from 215,
      // 275 and 335). No sum is a multiple of 256, so no sample is 0, the value blanking leaves.
      for (unsigned c = 0; c < components; ++c) samples.push_back(static_cast<std::uint8_t>(40 + 25 * block + 60 * c));
    }
  }
  return samples;
}

// The same samples as a JPEG 2000 file, when OpenJPEG's encoder is there.
std::optional<base::ByteVec> jpx(const testkit::ScratchDir& dir) {
  // A missing tool, a failed write or a failed encode gives nullopt, and the test then runs
  // without this case.
  if (!testkit::tool_available("opj_compress")) return std::nullopt;
  const base::ByteVec samples = flat_blocks(3);
  std::string ppm = "P6\n32 16\n255\n";
  ppm.append(samples.begin(), samples.end());
  if (!testkit::write_file(dir / "in.ppm", base::as_bytes(ppm))) return std::nullopt;
  if (!testkit::run_tool({"opj_compress", "-i", (dir / "in.ppm").string(), "-o", (dir / "in.jp2").string()}).ok()) {
    return std::nullopt;
  }
  return testkit::read_file(dir / "in.jp2");
}

struct Case {
  const char* name;
  std::string image;  // the dictionary
  base::ByteVec data;
  bool readable;
  // Reference for the columns outside the mark; empty where readable is false, as the loop moves
  // on before using it.
  base::ByteVec samples;  // what the data decodes to
};

// JPEG is lossy, so the samples given to the encoder can't serve as the reference; decoding the
// embedded bytes gives what the picture held before the mark.
base::ByteVec decoded_jpeg(const base::ByteVec& jpeg) {
  return imaging::decode_dct(jpeg, imaging::DctParams{}).value().image.samples;
}

TEST(ImageCodecs, PartlyCoveredPicturesKeepWhatIsOutsideTheMark) {
  if (!testing::peers_available() || !testkit::tool_available("pdfimages") || !testkit::tool_available("pdftoppm")) {
    GTEST_SKIP() << "peer tools missing";
  }
  testkit::ScratchDir dir;
  const std::string jpeg_dict = "<< /Type /XObject /Subtype /Image /Width 32 /Height 16 /BitsPerComponent 8 /Filter ";
  const base::ByteVec rgb = imaging::encode_jpeg(32, 16, flat_blocks(3), 3, 95).value();
  const base::ByteVec grey = imaging::encode_jpeg(32, 16, flat_blocks(1), 1, 95).value();
  // Just the bytes are taken from this stream. The case's own dictionary names both filters, Flate
  // first, since filters are undone in the order listed.
  const cos::Stream flated = cos::Stream::new_compressed(cos::Dictionary(), grey);
  std::vector<Case> cases = {
      {"JPEG, RGB", jpeg_dict + "/DCTDecode /ColorSpace /DeviceRGB >>", rgb, true, decoded_jpeg(rgb)},
      {"JPEG, grey, compressed again", jpeg_dict + "[/FlateDecode /DCTDecode] /ColorSpace /DeviceGray >>",
       base::ByteVec(flated.data.bytes().begin(), flated.data.bytes().end()), true, decoded_jpeg(grey)},
      {"JPEG that can't be read",
       jpeg_dict + "/DCTDecode /ColorSpace /DeviceRGB >>",
       base::to_vec("not a jpeg"),
       false,
       {}},
  };
  // Lossless, so the samples come back as they went in.
  if (std::optional<base::ByteVec> jp2 = jpx(dir)) {
    cases.push_back({"JPEG 2000", "<< /Type /XObject /Subtype /Image /Width 32 /Height 16 /Filter /JPXDecode >>",
                     std::move(*jp2), true, flat_blocks(3)});
  }
  // The picture spans (20, 20) to (180, 100); the mark takes its left
  // quarter and a strip beyond.
  const cos::Rect area{10, 10, 60, 110};
  for (const Case& c : cases) {
    testkit::PdfBuilder b;
    const cos::ObjectId image =
        b.add(cos::Object(cos::Stream(testkit::cos_dictionary(c.image), base::ByteVec(c.data))));
    b.add_page("q 160 0 0 80 20 20 cm /Im1 Do Q",
               "/MediaBox [0 0 200 120] /Resources << /XObject << /Im1 " + std::to_string(image.number) + " 0 R >> >>");
    const base::SharedBytes bytes = b.bytes();
    // The unmarked bytes go to disk as the baseline to draw; the document loaded from them is
    // altered in memory.
    const std::filesystem::path original = dir / "original.pdf";
    ASSERT_TRUE(testkit::write_file(original, bytes->span()));
    cos::Document document = testkit::load_or_fail<cos::Document>(bytes);
    testing::add_mark(document, model::pages(document).at(0), area);
    const auto applied = apply_redactions(document, std::nullopt);
    ASSERT_TRUE(applied.ok()) << c.name << ": " << applied.error().fmt();
    EXPECT_EQ(applied->images_redacted, c.readable ? 1u : 0u) << c.name;
    EXPECT_EQ(applied->images_removed, c.readable ? 0u : 1u) << c.name;
    EXPECT_EQ(applied->images_unreadable, c.readable ? 0u : 1u) << c.name;
    const testing::Saved saved = testing::save_and_read(document, dir, "out.pdf");
    EXPECT_TRUE(saved.check) << c.name << ": " << saved.check_output;
    const std::string listed = testkit::run_tool({"pdfimages", "-list", saved.path.string()}).out;
    EXPECT_EQ(listed.find(" image ") != std::string::npos, c.readable) << c.name << ":\n" << listed;
    if (!c.readable) continue;
    const auto before = testing::draw(original, 1, dir / "before");
    const auto after = testing::draw(saved.path, 1, dir / "after");
    ASSERT_TRUE(before && after && before->rgb.size() == after->rgb.size()) << c.name;
    std::size_t changed = 0;
    for (std::size_t y = 0; y < before->height; ++y) {
      for (std::size_t x = 0; x < before->width; ++x) {
        const double px = static_cast<double>(x) + 0.5;
        // Pixel rows run down while PDF's y runs up, hence the flip from the page height of 120:
        // row 0 has its centre at 119.5.
        const double py = 120 - static_cast<double>(y) - 0.5;
        // One point around the mark is left out as well, since pixels at its edge may blend both
        // sides.
        if (px >= area.x0 - 1 && px <= area.x1 + 1 && py >= area.y0 - 1 && py <= area.y1 + 1) continue;
        const std::size_t at = (y * before->width + x) * 3;
        for (std::size_t k = 0; k < 3; ++k) {
          // char may be signed: without the step through unsigned char, 127 and 128 would differ
          // by 255 instead of 1. A difference of 1 passes; a larger one adds one per colour
          // component.
          changed += std::abs(static_cast<int>(static_cast<unsigned char>(before->rgb[at + k])) -
                              static_cast<int>(static_cast<unsigned char>(after->rgb[at + k]))) > 1;
        }
      }
    }
    EXPECT_EQ(changed, 0u) << c.name << ": pixels changed outside the mark";
    // The copy's samples: the eight columns whose centres lie under the
    // mark are 0, the others as drawn before.
    const model::Page page = model::pages(document).at(0);
    const cos::Dictionary xobjects = interp::resource_dict(
        document, interp::resource_dict(document, page.dictionary, cos::names::kResources), cos::names::kXObject);
    // With exactly one entry, begin() below must be the picture's copy, whatever its name.
    ASSERT_EQ(xobjects.len(), 1u) << c.name;
    const cos::Resolved<cos::Stream> copy = cos::stream(document, cos::Resolved<cos::Object>(xobjects.begin()->second));
    ASSERT_TRUE(copy) << c.name;
    const base::ByteVec samples = copy->decode_default().value();
    ASSERT_EQ(samples.size(), c.samples.size()) << c.name;
    const std::size_t components = samples.size() / (32 * 16);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // i / components is the pixel and % 32 its column. With three components, sample 23 belongs
      // to column 7 and must be 0, sample 24 to column 8 and must be unchanged.
      const bool covered = (i / components) % 32 < 8;
      wrong += samples[i] != (covered ? 0 : c.samples[i]);
    }
    EXPECT_EQ(wrong, 0u) << c.name;
  }
}

}  // namespace
}  // namespace vl::redact
