// PostScript and EPS files of page pictures, read back by parsing and by
// Ghostscript, which must draw the renderer's pixels exactly.
#include <gtest/gtest.h>

#include <sstream>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine/exporting.hpp"
#include "filters/decode.hpp"
#include "filters/filter.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine::exporting {
namespace {

using render::raster::PageImage;

// Splits at each line feed and keeps other bytes, carriage returns included, as part of the line.
// Text after the last line feed isn't returned; it fails the check at the end instead.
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
  // The capture is by value, so the returned function owns its picture and can be called after the
  // arguments of stub are gone.
  return [=](std::uint64_t page, float scale) {
    PageImage image;
    // Two pixels per point is 144 dpi, the scale the exporter must ask for. A fatal ASSERT can't
    // be used here because the lambda returns a value.
    EXPECT_EQ(scale, 2);
    image.width = width;
    image.height = height;
    image.pixels = pixels;
    image.request.page = page;
    // A single warning is enough to make the export refuse the page, even though the picture
    // itself is complete.
    if (warn) image.warnings.push_back({render::raster::RenderWarning::Kind::DrawingLimited, {}});
    return image;
  };
}

// The image data between the line ending in "image" and "~>": ASCII85,
// then Flate with PNG prediction over rows of width RGB pixels, decoded by
// our filters.
std::string image_data(const std::vector<std::string>& lines, std::size_t& at, std::uint64_t width) {
  // The index is both input and output: it comes in at the first data line and leaves one past the
  // line ending in "~>", so callers go on checking the trailer from there.
  std::string text;
  for (; at < lines.size(); ++at) {
    EXPECT_LE(lines[at].size(), 75u);
    text += lines[at];
    if (lines[at].ends_with("~>")) break;
  }
  ++at;
  // With PNG prediction each row carries one tag byte before its pixels, so 1224 columns of 3
  // bytes make rows of 3673 bytes. A wrong column count would shift every row after the first.
  const filters::DecodeParams predicted{
      .predictor = 15, .colors = 3, .bits_per_component = 8, .columns = static_cast<std::int64_t>(width)};
  // Decoding undoes the encoding from the outside in: ASCII85 text first, then the Flate data with
  // its predictor. The last argument of the decode call is 1 GiB, far above the 5,816,448 bytes of
  // a 1224 × 1584 page.
  const filters::Chain chain = {{filters::Filter::from_name("ASCII85Decode"), {}},
                                {filters::Filter::from_name("FlateDecode"), predicted}};
  const auto decoded = filters::decode(chain, base::as_bytes(text), std::uint64_t{1} << 30);
  EXPECT_TRUE(decoded.ok());
  // A failed decode gives an empty string, so the caller's comparison fails too and no missing
  // result is read.
  return decoded.ok() ? std::string(decoded->begin(), decoded->end()) : std::string();
}

// The renderer's premultiplied pixels put onto white, as RGB.
std::string on_white(const std::vector<std::uint8_t>& rgba) {
  std::string rgb;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    // The colour is already multiplied by alpha, so white only adds what alpha leaves over, 255 -
    // a. Grey 64 at alpha 128 gives 64 + 127 = 191, and a transparent pixel gives 0 + 255 = 255.
    // The cap stops a sum above 255 from wrapping round in the byte.
    for (int c = 0; c < 3; ++c) rgb += static_cast<char>(std::min(255, rgba[i + c] + 255 - rgba[i + 3]));
  }
  return rgb;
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
  // Fatal, because the lines below take the first 12 entries without checking that they exist.
  ASSERT_GT(lines.size(), 20u);
  // The picture is 612 × 2 = 1224 by 792 × 2 = 1584 pixels. The scale line stretches the unit
  // square over the page, and the image matrix flips it: y = 1, the top of the page, maps to -1584
  // + 1584 = row 0.
  EXPECT_EQ(
      (std::vector<std::string>(lines.begin(), lines.begin() + 12)),
      (std::vector<std::string>{
          "%!PS-Adobe-3.0", "%%Creator: Vellarin", "%%LanguageLevel: 3", "%%Pages: 2", "%%EndComments", "%%Page: 1 1",
          "<< /PageSize [612 792] >> setpagedevice", "gsave", "612 792 scale", "/DeviceRGB setcolorspace",
          "<< /ImageType 1 /Width 1224 /Height 1584 /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix "
          "[1224 0 0 -1584 0 1584]",
          "/DataSource currentfile /ASCII85Decode filter << /Predictor 15 /Colors 3 /BitsPerComponent 8 "
          "/Columns 1224 >> /FlateDecode filter >> image"}));
  // The data of page 1 as drawn at 144 dpi, put onto white.
  const PageImage drawn =
      source.renderer.render({.page = 0, .tag = 0, .region = std::nullopt, .scale = 2, .text_only = false});
  ASSERT_EQ(drawn.width, 1224u);
  // The 12 header lines end with the image operator, so the data starts at index 12.
  std::size_t at = 12;
  // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not two strings of
  // several megabytes.
  EXPECT_TRUE(image_data(lines, at, 1224) == on_white(drawn.pixels)) << "the image data differs from the renderer's";
  // A text page compresses far below its raw 5.8 MB.
  EXPECT_LT(ps.size(), 2u * 400 * 1024);
  // The index now stands just after the first page's data, so the next four lines show how one
  // page closes and the next one opens.
  EXPECT_EQ(lines[at], "grestore");
  EXPECT_EQ(lines[at + 1], "showpage");
  EXPECT_EQ(lines[at + 2], "%%Page: 2 2");
  EXPECT_EQ(lines[at + 3], "<< /PageSize [612 792] >> setpagedevice");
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
  // Comments are skipped only here, between the magic number and the width. A line starting with #
  // would otherwise make the number reads fail.
  skip_comments();
  in >> ppm.width >> ppm.height >> max;
  // Exactly one whitespace byte separates the maximum value from the pixels. Skipping more would
  // eat pixels whose value happens to be a space or line feed, which is also why the rest is read
  // through raw buffer iterators.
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
  // The empty option exports the whole document; the value 1 is a zero-based index and exports
  // page 2 alone as EPS.
  for (const std::optional<std::uint64_t> eps : {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(1)}) {
    SCOPED_TRACE(eps ? "EPS of page 2" : "PostScript");
    const auto file = dir.path() / (eps ? "page.eps" : "doc.ps");
    ASSERT_TRUE(testkit::write_file(file, postscript(source, eps).value()));
    // A resolution of 144 dpi matches the renderer's scale of 2, so both sides have the same pixel
    // grid and can be compared byte for byte.
    std::vector<std::string> argv = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r144"};
    // An EPS sets no page size of its own, so Ghostscript has to take the size from the bounding
    // box for the dimensions to match.
    if (eps) argv.push_back("-dEPSCrop");
    argv.insert(argv.end(), {"-o", (dir.path() / "gs%d.ppm").string(), file.string()});
    const testkit::ProcessResult ran = testkit::run_tool(argv);
    ASSERT_TRUE(ran.ok()) << ran.describe() << ran.err;
    const std::uint64_t first = eps ? *eps : 0;
    const std::uint64_t count = eps ? 1 : source.page_count();
    for (std::uint64_t page = first; page < first + count; ++page) {
      // Ghostscript numbers its output from 1 in each run, whatever page the data came from: page
      // index 1 as EPS is gs1.ppm. The second run overwrites that name, so each run is compared
      // before the next starts.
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

// The bounding box needs whole points and is rounded up, 595.28 × 841.89 to 596 × 842, so nothing
// is cut off, while the scale keeps the exact size. The page is the second of two yet is numbered
// 1 1, and there is neither setpagedevice nor showpage.
TEST(PostScript, EpsOfOnePage) {
  const std::vector<std::pair<float, float>> sizes{{612, 792}, {595.28f, 841.89f}};
  // 5 pixels: transparent, opaque red, half-covered grey, white, blue.
  const std::vector<std::uint8_t> pixels{0,  0,   0,   0,   255, 0,   0, 255, 64,  64,
                                         64, 128, 255, 255, 255, 255, 0, 0,   255, 255};
  const base::ByteVec eps = postscript(sizes, stub(5, 1, pixels), 1).value();
  const std::vector<std::string> lines = lines_of(eps);
  // 12 header lines, one line of data for this tiny picture, then grestore and the end comment.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(
      (std::vector<std::string>(lines.begin(), lines.begin() + 12)),
      (std::vector<std::string>{
          "%!PS-Adobe-3.0 EPSF-3.0", "%%Creator: Vellarin", "%%LanguageLevel: 3", "%%BoundingBox: 0 0 596 842",
          "%%Pages: 1", "%%EndComments", "%%Page: 1 1", "gsave", "595.28 841.89 scale", "/DeviceRGB setcolorspace",
          "<< /ImageType 1 /Width 5 /Height 1 /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [5 0 0 "
          "-1 0 1]",
          "/DataSource currentfile /ASCII85Decode filter << /Predictor 15 /Colors 3 /BitsPerComponent 8 "
          "/Columns 5 >> /FlateDecode filter >> image"}));
  std::size_t at = 12;
  EXPECT_EQ(image_data(lines, at, 5), on_white(pixels));
  // Spells out the blended bytes so that on_white is itself checked and not only compared with the
  // export. The explicit length 15 is needed because the literal contains zero bytes, which would
  // otherwise end the string early.
  EXPECT_EQ(on_white(pixels), std::string("\xFF\xFF\xFF\xFF\x00\x00\xBF\xBF\xBF\xFF\xFF\xFF\x00\x00\xFF", 15));
  EXPECT_EQ((std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end())),
            (std::vector<std::string>{"grestore", "%%EOF"}));
  // Index 2 is one past the two sizes; the message counts pages from 1.
  EXPECT_EQ(postscript(sizes, stub(5, 1, pixels), 2).error(), "page 3 does not exist");
}

TEST(PostScript, EmptyDocumentAndFailingPages) {
  // With no sizes there is nothing to draw, and the result is still a complete file with a page
  // count of 0, not an error.
  EXPECT_EQ(lines_of(postscript({}, stub(1, 1, {}), std::nullopt).value()),
            (std::vector<std::string>{"%!PS-Adobe-3.0", "%%Creator: Vellarin", "%%LanguageLevel: 3", "%%Pages: 0",
                                      "%%EndComments", "%%EOF"}));
  const std::vector<std::pair<float, float>> sizes(6, {612, 792});
  // The message names the document's page, not its place in the output.
  EXPECT_EQ(postscript(sizes, stub(1, 1, {0, 0, 0, 255}, true), 4).error(), "Page 5 could not be exported completely");
  const DrawPage fails = [](std::uint64_t, float) {
    PageImage image;
    image.error = "page 1 took too long to draw";
    return image;
  };
  // The renderer's own error text is passed through unchanged.
  EXPECT_EQ(postscript(sizes, fails, std::nullopt).error(), "page 1 took too long to draw");
}

// Pages of noise, which no compression shrinks: the export stops at the
// first page that takes it past the limit, without drawing the rest.
TEST(PostScript, ExportStopsAtThePageThatPassesTheLimit) {
  std::vector<std::uint8_t> noise(std::size_t{1224} * 1584 * 4);
  // A fixed seed gives the same noise on each run, which keeps the page count expected below
  // stable.
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < noise.size(); ++i) {
    state = state * 1103515245u + 12345u;
    // Opaque alpha means that blending onto white leaves the noise as it is. The top byte of the
    // state is used because the low bits of such a generator repeat after short periods.
    noise[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(state >> 24);
  }
  std::size_t drawn = 0;
  const DrawPage page = stub(1224, 1584, noise);
  const DrawPage counted = [&](std::uint64_t index, float scale) {
    ++drawn;
    return page(index, scale);
  };
  // Sixty pages would come to well over 400 MB, so a count below 60 shows that the export stopped
  // early and did not merely fail after drawing everything.
  const std::vector<std::pair<float, float>> sizes(60, {612, 792});
  // A page has 5,816,448 bytes of RGB, and ASCII85 turns 4 bytes into 5 characters, about 7.3
  // million. Thirty-six pages stay under 268,435,456 bytes and one more goes over.
  EXPECT_EQ(postscript(sizes, counted, std::nullopt).error(),
            "PostScript export exceeds the 256 MiB limit; export fewer pages");
  // Each page is some 7.3 MB of text: the 37th passes 256 MiB.
  EXPECT_EQ(drawn, 37u);
}

// Four pages of a paper against pdftops at language level 3: at most ten
// times its size, and Ghostscript accepts the file.
TEST(PostScript, PaperPagesStayWithinTenTimesPdftops) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftops") || !testkit::tool_available("gs"))
    GTEST_SKIP() << "pdftops or Ghostscript is not installed";
  const std::filesystem::path pdf = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  Engine engine;
  const DocumentId id = engine
                            .open("paper.pdf", std::nullopt,
                                  std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(pdf)), std::nullopt)
                            .value();
  ExportSource source = ExportSource::from_document(*engine.document(id));
  // Taking the first four sizes from a shorter span would be undefined, so this check must be
  // fatal.
  ASSERT_GE(source.page_count(), 4u);
  // Holds the source by reference, so the source has to outlive the export call.
  const DrawPage draw = [&](std::uint64_t index, float scale) {
    return source.renderer.render(
        {.page = index, .tag = 0, .region = std::nullopt, .scale = scale, .text_only = false});
  };
  const auto ps = postscript(std::span(source.page_sizes).first(4), draw, std::nullopt);
  ASSERT_TRUE(ps.ok()) << ps.error();
  const testkit::ScratchDir dir;
  const auto ours = dir.path() / "ours.ps";
  const auto theirs = dir.path() / "pdftops.ps";
  ASSERT_TRUE(testkit::write_file(ours, *ps));
  // pdftops counts pages from 1, so 1 to 4 are the same pages as indexes 0 to 3 in our export.
  ASSERT_TRUE(testkit::run_tool({"pdftops", "-level3", "-f", "1", "-l", "4", pdf.string(), theirs.string()}).ok());
  const auto peer_size = std::filesystem::file_size(theirs);
  EXPECT_LE(ps->size(), 10 * peer_size) << ps->size() << " bytes against pdftops' " << peer_size;
  // The nullpage device interprets the whole file but writes no picture, so this checks only that
  // the PostScript runs. Any text on the error stream counts as a failure, even with a successful
  // exit.
  const testkit::ProcessResult gs =
      testkit::run_tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", ours.string()});
  EXPECT_TRUE(gs.ok() && gs.err.empty()) << gs.describe() << gs.err;
}

}  // namespace
}  // namespace vl::engine::exporting
