// PostScript and EPS files of page pictures, read back by parsing and by
// Ghostscript, which must draw the renderer's pixels exactly.
#include <gtest/gtest.h>

#include <sstream>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine/exporting.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine::exporting {
namespace {

using render::raster::PageImage;

std::vector<std::string> lines_of(const base::ByteVec& bytes) {
  std::vector<std::string> out;
  std::string line;
  for (const std::uint8_t b : bytes) {
    if (b == '\n') {
      out.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(static_cast<char>(b));
    }
  }
  EXPECT_TRUE(line.empty()) << "the file ends with a line feed";
  return out;
}

// A stand-in renderer: every page the same picture, with warnings when asked.
DrawPage stub(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels, bool warn = false) {
  return [=](std::uint64_t page, float scale) {
    PageImage image;
    EXPECT_EQ(scale, 2);
    image.width = width;
    image.height = height;
    image.pixels = pixels;
    image.request.page = page;
    if (warn) image.warnings.push_back(render::raster::RenderWarning::DrawingLimited);
    return image;
  };
}

std::vector<std::uint8_t> repeated(std::array<std::uint8_t, 4> pixel, std::size_t count) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
  return out;
}

TEST(PostScript, FileOfTwoPagesReadsBackAsTheRenderersPixels) {
  Engine engine;
  const DocumentId id =
      engine
          .open("doc.pdf", std::nullopt,
                std::make_shared<const base::ReadOnlyBytes>(testkit::text_pdf({"First page", "Second page"})),
                std::nullopt)
          .value();
  ExportSource source = ExportSource::from_document(*engine.document(id));
  const base::ByteVec ps = postscript(source, std::nullopt).value();
  EXPECT_EQ(std::count(ps.begin(), ps.end(), '\r'), 0);
  const std::vector<std::string> lines = lines_of(ps);
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(
      (std::vector<std::string>(lines.begin(), lines.begin() + 12)),
      (std::vector<std::string>{"%!PS-Adobe-3.0", "%%Creator: Vellarin", "%%LanguageLevel: 2", "%%Pages: 2",
                                "%%EndComments", "%%Page: 1 1", "<< /PageSize [612 792] >> setpagedevice", "gsave",
                                "612 792 scale", "/picstr 3672 string def", "1224 1584 8 [1224 0 0 -1584 0 1584]",
                                "{currentfile picstr readhexstring pop} false 3 colorimage"}));
  // The data of page 1 as drawn at 144 dpi, put onto white.
  const PageImage drawn =
      source.renderer.render({.page = 0, .tag = 0, .region = std::nullopt, .scale = 2, .text_only = false});
  ASSERT_EQ(drawn.width, 1224u);
  std::string expected_hex;
  std::string hex;
  std::size_t at = 12;
  for (; lines[at] != ""; ++at) {
    EXPECT_LE(lines[at].size(), 72u);
    hex += lines[at];
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  expected_hex.reserve(drawn.pixels.size() / 4 * 6);
  for (std::size_t i = 0; i < drawn.pixels.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      const int v = std::min(255, drawn.pixels[i + c] + 255 - drawn.pixels[i + 3]);
      expected_hex += kHex[v >> 4];
      expected_hex += kHex[v & 15];
    }
  }
  EXPECT_TRUE(hex == expected_hex) << "the image data differs from the renderer's pixels";
  // 1224 x 1584 is a multiple of 12 pixels: its data ends with a line feed,
  // then the empty line.
  EXPECT_EQ(lines[at + 1], "grestore");
  EXPECT_EQ(lines[at + 2], "showpage");
  EXPECT_EQ(lines[at + 3], "%%Page: 2 2");
  EXPECT_EQ(lines[at + 4], "<< /PageSize [612 792] >> setpagedevice");
  EXPECT_EQ(lines.back(), "%%EOF");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "showpage"), 2);
}

// A binary PPM's size and RGB bytes.
struct Ppm {
  std::size_t width = 0;
  std::size_t height = 0;
  std::string rgb;
};
Ppm read_ppm(const std::filesystem::path& path) {
  const base::ByteVec bytes = testkit::read_file(path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string magic;
  int max = 0;
  Ppm ppm;
  // Ghostscript writes a comment line after the magic number.
  const auto skip_comments = [&] {
    while ((in >> std::ws).peek() == '#') in.ignore(1 << 20, '\n');
  };
  in >> magic;
  skip_comments();
  in >> ppm.width >> ppm.height >> max;
  in.get();
  ppm.rgb.assign(std::istreambuf_iterator<char>(in), {});
  return ppm;
}

TEST(PostScript, GhostscriptDrawsTheRenderersPixels) {
  if (!testkit::tool_available("gs")) GTEST_SKIP() << "Ghostscript is not installed";
  Engine engine;
  const DocumentId id =
      engine
          .open("doc.pdf", std::nullopt,
                std::make_shared<const base::ReadOnlyBytes>(testkit::text_pdf({"First page", "Second"})), std::nullopt)
          .value();
  ExportSource source = ExportSource::from_document(*engine.document(id));
  const testkit::ScratchDir dir;
  for (const std::optional<std::uint64_t> eps : {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(1)}) {
    SCOPED_TRACE(eps ? "EPS of page 2" : "PostScript");
    const auto file = dir.path() / (eps ? "page.eps" : "doc.ps");
    ASSERT_TRUE(testkit::write_file(file, postscript(source, eps).value()));
    std::vector<std::string> argv = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r144"};
    if (eps) argv.push_back("-dEPSCrop");
    argv.insert(argv.end(), {"-o", (dir.path() / "gs%d.ppm").string(), file.string()});
    const testkit::ProcessResult ran = testkit::run_tool(argv);
    ASSERT_TRUE(ran.ok()) << ran.describe() << ran.err;
    const std::uint64_t first = eps ? *eps : 0;
    const std::uint64_t count = eps ? 1 : source.page_count();
    for (std::uint64_t page = first; page < first + count; ++page) {
      const Ppm drawn_by_gs = read_ppm(dir.path() / ("gs" + std::to_string(page - first + 1) + ".ppm"));
      const PageImage ours =
          source.renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = 2, .text_only = false});
      ASSERT_EQ(drawn_by_gs.width, ours.width);
      ASSERT_EQ(drawn_by_gs.height, ours.height);
      std::string expected;
      for (std::size_t i = 0; i < ours.pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
          expected += static_cast<char>(std::min(255, ours.pixels[i + c] + 255 - ours.pixels[i + 3]));
      }
      EXPECT_TRUE(drawn_by_gs.rgb == expected) << "page " << page + 1 << " differs";
    }
  }
}

TEST(PostScript, EpsOfOnePage) {
  const std::vector<std::pair<float, float>> sizes{{612, 792}, {595.28f, 841.89f}};
  // 5 pixels: transparent, opaque red, half-covered grey, white, blue.
  const std::vector<std::uint8_t> pixels{0,  0,   0,   0,   255, 0,   0, 255, 64,  64,
                                         64, 128, 255, 255, 255, 255, 0, 0,   255, 255};
  const base::ByteVec eps = postscript(sizes, stub(5, 1, pixels), 1).value();
  EXPECT_EQ(std::string(eps.begin(), eps.end()),
            "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Vellarin\n%%LanguageLevel: 2\n%%BoundingBox: 0 0 596 842\n"
            "%%Pages: 1\n%%EndComments\n%%Page: 1 1\ngsave\n595.28 841.89 scale\n/picstr 15 string def\n"
            "5 1 8 [5 0 0 -1 0 1]\n{currentfile picstr readhexstring pop} false 3 colorimage\n"
            "FFFFFFFF0000BFBFBFFFFFFF0000FF\ngrestore\n%%EOF\n");
  EXPECT_EQ(postscript(sizes, stub(5, 1, pixels), 2).error(), "page 3 does not exist");
}

TEST(PostScript, EmptyDocumentAndFailingPages) {
  EXPECT_EQ(lines_of(postscript({}, stub(1, 1, {}), std::nullopt).value()),
            (std::vector<std::string>{"%!PS-Adobe-3.0", "%%Creator: Vellarin", "%%LanguageLevel: 2", "%%Pages: 0",
                                      "%%EndComments", "%%EOF"}));
  const std::vector<std::pair<float, float>> sizes(6, {612, 792});
  // The message names the document's page, not its place in the output.
  EXPECT_EQ(postscript(sizes, stub(1, 1, {0, 0, 0, 255}, true), 4).error(), "Page 5 could not be exported completely");
  const DrawPage fails = [](std::uint64_t, float) {
    PageImage image;
    image.error = "page 1 took too long to draw";
    return image;
  };
  EXPECT_EQ(postscript(sizes, fails, std::nullopt).error(), "page 1 took too long to draw");
}

TEST(PostScript, TwentyTwoLetterPagesFitAndTheTwentyThirdDoesNot) {
  const auto letter = repeated({255, 255, 255, 255}, 1224 * 1584);
  const std::vector<std::pair<float, float>> sizes(22, {612, 792});
  const auto fits = postscript(sizes, stub(1224, 1584, letter), std::nullopt);
  ASSERT_TRUE(fits.ok());
  EXPECT_GT(fits->size(), 22u * 11794464);
  EXPECT_LE(fits->size(), kMaxPostScriptBytes);
  const std::vector<std::pair<float, float>> more(23, {612, 792});
  EXPECT_EQ(postscript(more, stub(1224, 1584, letter), std::nullopt).error(),
            "PostScript export exceeds the 256 MiB limit; export fewer pages");
  // A page too large on its own is refused before its data is made (this
  // stand-in has no pixels to read at all).
  EXPECT_EQ(postscript(more, stub(8000, 6000, {}), 0).error(),
            "PostScript export exceeds the 256 MiB limit; export fewer pages");
}

}  // namespace
}  // namespace vl::engine::exporting
