// JPEG 2000 images under an /Indexed colour space, drawn by us and by
// pdftoppm and mutool: the codestream's samples index the PDF's lookup
// whether or not the JP2 file carries a palette of its own (pclr and cmap
// boxes), at every index depth and whatever /BitsPerComponent says.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pixmap.hpp"
#include "testkit/hex.hpp"
#include "testkit/jpx_samples.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::quenby {
namespace {

using testkit::PdfBuilder;

// The fidelity check's tolerance: at most 1 % of the pixels differ by more
// than 48 in a channel.
constexpr int kTolerance = 48;
constexpr double kShare = 0.01;

struct Case {
  const char* comment;
  std::uint32_t bits;
  const char* bits_entry;  // /BitsPerComponent as written, if at all
  bool jp2_palette;
};

// Four images side by side, each of one index (0, 1, the middle and the
// last), under a lookup of saturated colours; the JP2 palette, when there
// is one, holds dull greens. Each image is of one index so that peers which
// smooth enlarged images draw the same.
void add_indexed_page(PdfBuilder& builder, const Case& c) {
  const std::uint32_t entries = 1u << c.bits;
  base::ByteVec lookup;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t k = i * 8 / entries + (i == 1 ? 1 : 0);
    lookup.insert(lookup.end(), {static_cast<std::uint8_t>(k & 1 ? 255 : 0), static_cast<std::uint8_t>(k & 2 ? 255 : 0),
                                 static_cast<std::uint8_t>(k & 4 ? 255 : 40)});
  }
  const std::string space =
      "[/Indexed /DeviceRGB " + std::to_string(entries - 1) + " <" + testkit::to_hex(lookup) + ">]";
  std::vector<std::array<std::uint8_t, 3>> greens;
  for (std::uint32_t i = 0; i < entries; ++i) greens.push_back({60, static_cast<std::uint8_t>(90 + i % 64), 60});
  std::string content;
  std::string xobjects;
  const std::uint32_t indices[] = {0, 1, entries / 2, entries - 1};
  for (std::size_t n = 0; n < std::size(indices); ++n) {
    const testkit::JpxSpec spec{
        .width = 8, .height = 8, .components = {{.precision = c.bits}}, .colour = OPJ_CLRSPC_GRAY, .resolutions = 2};
    base::ByteVec data =
        testkit::make_jpx(spec, [&](int, std::uint32_t, std::uint32_t) { return static_cast<int>(indices[n]); });
    if (c.jp2_palette)
      data = testkit::with_colour_box(testkit::with_palette(data, greens), testkit::enumerated_colour(16));
    cos::Dictionary dict =
        testkit::cos_dictionary("<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /Filter /JPXDecode " +
                                std::string(c.bits_entry) + " /ColorSpace " + space + " >>");
    const auto image = builder.add(cos::Object(cos::Stream(std::move(dict), std::move(data))));
    const std::string name = "/Im" + std::to_string(n);
    content += "q 16 0 0 16 " + std::to_string(16 * n) + " 0 cm " + name + " Do Q ";
    xobjects += name + " " + std::to_string(image.number) + " 0 R ";
  }
  builder.add_page(content, "/MediaBox [0 0 64 16] /Resources << /XObject << " + xobjects + ">> >>");
}

TEST(IndexedJpxPeers, DrawTheLookupColoursAsPdftoppmAndMutoolDo) {
  if (!testkit::tool_available("pdftoppm") || !testkit::tool_available("mutool"))
    GTEST_SKIP() << "pdftoppm or mutool is not installed";
  const Case cases[] = {
      {"1-bit indices", 1, "/BitsPerComponent 1", false},
      {"1-bit indices with a JP2 palette", 1, "/BitsPerComponent 1", true},
      {"2-bit indices with a JP2 palette", 2, "/BitsPerComponent 2", true},
      {"4-bit indices", 4, "/BitsPerComponent 4", false},
      {"4-bit indices with a JP2 palette", 4, "/BitsPerComponent 4", true},
      {"4-bit indices with a JP2 palette, /BitsPerComponent 8", 4, "/BitsPerComponent 8", true},
      {"4-bit indices with a JP2 palette, no /BitsPerComponent", 4, "", true},
      {"8-bit indices with a JP2 palette", 8, "/BitsPerComponent 8", true},
      {"8-bit indices with a JP2 palette, no /BitsPerComponent", 8, "", true},
  };
  testkit::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    PdfBuilder builder;
    add_indexed_page(builder, c);
    const auto pdf = dir.path() / "indexed.pdf";
    ASSERT_TRUE(testkit::write_file(pdf, builder.bytes()->span()));
    const std::optional<test::Pixmap> ours = test::render_page(*builder.document(), 0, 144);
    ASSERT_TRUE(ours);
    const auto stem = (dir.path() / "peer").string();
    const std::vector<std::vector<std::string>> peers = {
        {"pdftoppm", "-r", "144", "-singlefile", pdf.string(), stem},
        {"mutool", "draw", "-q", "-r", "144", "-c", "rgb", "-o", stem + ".ppm", pdf.string(), "1"}};
    for (const auto& argv : peers) {
      SCOPED_TRACE(argv[0]);
      std::filesystem::remove(stem + ".ppm");
      ASSERT_TRUE(testkit::run_tool(argv).ok());
      const std::optional<test::Pixmap> theirs = test::read_ppm(stem + ".ppm");
      ASSERT_TRUE(theirs);
      EXPECT_LE(test::differing_share(*ours, *theirs, kTolerance), kShare);
    }
  }
}

}  // namespace
}  // namespace vl::quenby
