// New documents checked by peer programs: qpdf --check on every file,
// pdfimages -list for the image properties, pdftoppm pixels against the
// source pixels, pdftotext for text documents.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "create/images.hpp"
#include "create/text.hpp"
#include "create_fixture.hpp"
#include "testkit/jpeg_samples.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::create {
namespace {

// Base for the tests that hand finished PDFs to outside programs. A test calls save first, which
// writes and checks the file, and passes the path it returns to list_images, render or a tool of
// its own.
class PeerCheck : public ::testing::Test {
 protected:
  // A skip raised in SetUp keeps the test body from running, so a machine without these tools
  // reports skipped tests and no failures.
  void SetUp() override {
    for (const char* tool : {"qpdf", "pdfimages", "pdftoppm", "pdftotext"})
      if (!testkit::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
  }

  // Uses EXPECT throughout because the ASSERT macros return without a value and can't stand in a
  // function that returns a path. The name is the file name inside the scratch directory, so
  // saving twice under one name replaces the earlier file, as TextComesBack does in its loop.
  std::filesystem::path save(const cos::Document& doc, const std::string& name) {
    auto saved = doc.save(cos::SaveOptions{});
    EXPECT_TRUE(saved.ok());
    auto path = dir_ / name;
    EXPECT_TRUE(testkit::write_file(path, saved->bytes));
    auto check = testkit::run_tool({"qpdf", "--check", path.string()});
    // Both output streams go into the message, since the tool's own report is what tells which
    // part of the file is wrong.
    EXPECT_TRUE(check.ok()) << name << ": " << check.out << check.err;
    return path;
  }

  // The rows of pdfimages -list after its two header lines, split at blanks.
  static std::vector<std::vector<std::string>> list_images(const std::filesystem::path& pdf) {
    auto list = testkit::run_tool({"pdfimages", "-list", pdf.string()});
    EXPECT_TRUE(list.ok()) << list.err;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(list.out);
    std::string line;
    // The counter is there to pass over the column titles and the ruled line below them. Rows keep
    // their columns as text, so the callers compare strings such as "300".
    for (int i = 0; std::getline(lines, line); ++i) {
      if (i < 2) continue;
      std::istringstream words(line);
      std::vector<std::string> row;
      for (std::string w; words >> w;) row.push_back(w);
      rows.push_back(row);
    }
    return rows;
  }

  // Page 1 drawn at dpi as RGB bytes (PPM body), with its size.
  std::tuple<int, int, base::ByteVec> render(const std::filesystem::path& pdf, double dpi) {
    // Each call writes the same page.ppm, which is why the pixels are read into memory before
    // returning. With -singlefile the tool adds no page number to the prefix, so the name can be
    // foretold.
    auto prefix = dir_ / "page";
    auto run = testkit::run_tool(
        {"pdftoppm", "-r", std::to_string(dpi), "-singlefile", "-f", "1", "-l", "1", pdf.string(), prefix.string()});
    EXPECT_TRUE(run.ok()) << run.err;
    std::ifstream in(prefix.string() + ".ppm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // One whitespace byte separates the header from the pixels. The formatted reads stop in front
    // of it, and leaving it there would shift every channel by one byte.
    in.get();
    base::ByteVec body(std::size_t(w) * h * 3);
    in.read(reinterpret_cast<char*>(body.data()), static_cast<std::streamsize>(body.size()));
    return {w, h, body};
  }

  // Holds the saved PDFs and whatever the tools write. Googletest makes a new fixture object for
  // each test, so tests don't see each other's files.
  testkit::ScratchDir dir_;
};

// Source pixels over white, as the page shows them.
base::ByteVec over_white(const base::ByteVec& rgb, const base::ByteVec& alpha) {
  // There is one alpha value for three colour bytes, hence i / 3; an empty alpha means opaque. The
  // 127 rounds to the nearest value: colour 100 at alpha 128 gives (12800 + 32385 + 127) / 255 =
  // 177. Alpha 0 gives 255 and alpha 255 gives the colour back unchanged.
  base::ByteVec out(rgb.size());
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    int a = alpha.empty() ? 255 : alpha[i / 3];
    out[i] = static_cast<std::uint8_t>((rgb[i] * a + 255 * (255 - a) + 127) / 255);
  }
  return out;
}

base::ByteVec gray_to_rgb(const base::ByteVec& gray) {
  base::ByteVec out;
  for (std::uint8_t g : gray) out.insert(out.end(), {g, g, g});
  return out;
}

TEST_F(PeerCheck, ImagePagesShowTheirPixels) {
  // Alpha for 6 by 4 pixels, in the same row order as the colour rules, with column 0 fully clear.
  // Over white that column has to come out as 255 in each channel.
  base::ByteVec clear_first_column;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) clear_first_column.push_back(x == 0 ? 0 : 255);
  struct Case {
    const char* file;
    const char* colour;  // as pdfimages names it
    const char* bpc;
    const char* ppi;
    bool smask;
    base::ByteVec pixels;  // RGB over white, as drawn
  };
  // The expected ppi is also the resolution the page is drawn at later, so a wrong value here
  // shows up in the drawn size too. The CMYK case has no pixels: its listing is checked, but no
  // RGB values are compared.
  const Case cases[] = {
      {"rgb.png", "rgb", "8", "72", false, test::rgb_rule(6, 4)},
      {"rgba.png", "rgb", "8", "72", true, over_white(test::rgb_rule(6, 4), clear_first_column)},
      {"gray16.png", "gray", "8", "72", false, gray_to_rgb(test::gray_rule(6, 4))},
      {"gray8.tif", "gray", "8", "300", false, gray_to_rgb(test::gray_rule(6, 4))},
      {"rgb16.tif", "rgb", "8", "300", false, test::rgb_rule(6, 4)},
      {"cmyk.tif", "cmyk", "8", "300", false, {}},
      {"rgb24.bmp", "rgb", "8", "72", false, test::rgb_rule(6, 4)},
      {"rgba32-v5.bmp", "rgb", "8", "72", true, over_white(test::rgb_rule(6, 4), clear_first_column)},
      {"gray.gif", "gray", "8", "72", false, gray_to_rgb({0, 85, 170, 255})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<InputFile> files = {test::input_file(c.file, test::fixture(c.file))};
    auto doc = from_images_native_dpi(files);
    ASSERT_TRUE(doc.ok()) << doc.error().fmt();
    auto pdf = save(*doc, std::string(c.file) + ".pdf");
    auto rows = list_images(pdf);
    // A soft mask is listed as an image of its own, right after the image it belongs to.
    ASSERT_EQ(rows.size(), c.smask ? 2u : 1u);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi
    EXPECT_EQ(rows[0][2], "image");
    EXPECT_EQ(rows[0][5], c.colour);
    EXPECT_EQ(rows[0][7], c.bpc);
    EXPECT_EQ(rows[0][12], c.ppi);
    EXPECT_EQ(rows[0][13], c.ppi);
    if (c.smask) {
      EXPECT_EQ(rows[1][2], "smask");
    }
    if (c.pixels.empty()) continue;
    // Drawn 10 times larger, each source pixel is judged at the centre of
    // its block (the renderer smooths the edges between them).
    constexpr int kScale = 10;
    // At ten times the image's own resolution one source pixel covers 10 by 10 drawn ones: 6 by 4
    // pixels at 72 ppi drawn at 720 dpi give 60 by 40.
    auto [w, h, body] = render(pdf, std::stod(c.ppi) * kScale);
    // The GIF is the one case that isn't 6 wide. Its four grays become 12 bytes, and 12 / 3 / 2
    // gives the height of 2.
    const int width = c.file == std::string("gray.gif") ? 2 : 6;
    const int height = static_cast<int>(c.pixels.size() / 3 / width);
    ASSERT_EQ(w, width * kScale);
    ASSERT_EQ(h, height * kScale);
    int worst = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          // The centre of source pixel x 2, y 1 on a page 60 wide lies in row 15 and column 25, so
          // its red byte is at (15 * 60 + 25) * 3 = 2775.
          int drawn = body[((std::size_t(y) * kScale + kScale / 2) * w + x * kScale + kScale / 2) * 3 + ch];
          worst = std::max(worst, std::abs(drawn - c.pixels[(std::size_t(y) * width + x) * 3 + ch]));
        }
    // Leaves room for rounding in the renderer, while a swapped channel or a shifted row would be
    // much further off.
    EXPECT_LE(worst, 2);
  }
}

TEST_F(PeerCheck, WhiteIsZeroScanShowsBlackWhereItsSamplesAreOne) {
  for (auto [file, black_at_one] :
       {std::pair{"bilevel-white-is-zero.tif", true}, {"bilevel-black-is-zero.tif", false}}) {
    std::vector<InputFile> files = {test::input_file(file, test::fixture(file))};
    auto doc = from_images_native_dpi(files);
    ASSERT_TRUE(doc.ok());
    // Drawing at 300 dpi, the resolution of these scans, maps one sample to one drawn pixel, so
    // the page is 8 by 2 and no scaling blurs the samples.
    auto [w, h, body] = render(save(*doc, std::string(file) + ".pdf"), 300);
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 2);
    // Row 0 is 10100000: pixel 0 holds a 1, pixel 1 a 0.
    EXPECT_EQ(body[0] < 128, black_at_one) << file;
    EXPECT_EQ(body[3] < 128, !black_at_one) << file;
  }
}

TEST_F(PeerCheck, JpegPassesThroughUnchanged) {
  testkit::JpegSpec spec;
  spec.width = 40;
  spec.height = 24;
  spec.jfif_marker = true;
  base::ByteVec rgb = testkit::solid_jpeg(spec, {200, 30, 60});
  // Copied from the first spec, so both files share the size and the JFIF marker and differ in
  // their colour handling.
  testkit::JpegSpec cmyk_spec = spec;
  cmyk_spec.components = 4;
  cmyk_spec.input = JCS_CMYK;
  cmyk_spec.stored = JCS_CMYK;
  cmyk_spec.adobe_marker = true;
  base::ByteVec cmyk = testkit::solid_jpeg(cmyk_spec, {255, 255, 255, 255});  // Adobe-inverted: no ink
  std::vector<InputFile> files = {{"rgb.jpg", rgb}, {"cmyk.jpg", cmyk}};
  auto doc = from_images_native_dpi(files);
  ASSERT_TRUE(doc.ok());
  auto pdf = save(*doc, "jpegs.pdf");
  auto rows = list_images(pdf);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][8], "jpeg");
  EXPECT_EQ(rows[1][5], "cmyk");
  auto out = dir_ / "x";
  // With -j the tool writes JPEG data out as it is stored, so the first image, numbered 000, can
  // be compared byte for byte with the input.
  ASSERT_TRUE(testkit::run_tool({"pdfimages", "-j", pdf.string(), out.string()}).ok());
  std::ifstream in(out.string() + "-000.jpg", std::ios::binary);
  base::ByteVec extracted(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(extracted, rgb);
  // The inverted CMYK page shows white, not black.
  auto prefix = dir_ / "p2";
  // The second input file is on page 2. The render helper draws page 1, so the tool is called
  // directly here.
  ASSERT_TRUE(
      testkit::run_tool({"pdftoppm", "-r", "72", "-f", "2", "-l", "2", "-singlefile", pdf.string(), prefix.string()})
          .ok());
  std::ifstream page(prefix.string() + ".ppm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  page >> magic >> w >> h >> max;
  page.get();
  // Reads the red byte of the first pixel. At the end of the file get returns a negative number,
  // so an empty picture fails here as well.
  EXPECT_GT(page.get(), 240);
}

TEST_F(PeerCheck, TextComesBack) {
  struct Case {
    base::ByteVec bytes;
    std::string text;
  };
  // The same accented letter comes in as two UTF-16 bytes after a mark and as the single byte E9,
  // and both must come back as the UTF-8 pair C3 A9.
  const Case cases[] = {
      {base::to_vec("Dear reader,\nthis is a note."), "Dear reader,\nthis is a note."},
      {{0xFF, 0xFE, 'A', 0, 0xE9, 0}, "A\xC3\xA9"},  // UTF-16 with a mark
      {{'c', 'a', 'f', 0xE9}, "caf\xC3\xA9"},        // windows-1252
  };
  for (const Case& c : cases) {
    auto doc = from_text("notes", text::decode_bytes(c.bytes), 612, 792, 11);
    ASSERT_TRUE(doc.ok());
    EXPECT_TRUE(doc->warnings.empty());
    auto pdf = save(doc->document, "text.pdf");
    auto out = testkit::run_tool({"pdftotext", "-enc", "UTF-8", "-nopgbrk", pdf.string(), "-"});
    ASSERT_TRUE(out.ok());
    // The tool may end its output with line or page breaks that aren't part of the text. They are
    // taken off the end, so breaks inside the text still count.
    std::string got = out.out;
    while (!got.empty() && (got.back() == '\n' || got.back() == '\f')) got.pop_back();
    EXPECT_EQ(got, c.text);
  }
  // 100 lines give three pages: 47, 47 and 6.
  std::string many;
  // 47 and 47 make 94 lines, which leaves 6 for the third page. The figure of 47 depends on the
  // page height of 792 and the size of 11 passed below.
  for (int i = 0; i < 100; ++i) many += "line " + std::to_string(i) + "\n";
  auto doc = from_text("many", many, 612, 792, 11);
  auto pdf = save(doc->document, "many.pdf");
  auto info = testkit::run_tool({"qpdf", "--show-npages", pdf.string()});
  EXPECT_EQ(info.out, "3\n");
}

// Characters outside WinAnsiEncoding are set in embedded subsets of the
// installed fonts and read back exactly; those no font has are named.
TEST_F(PeerCheck, OtherScriptsComeBackFromEmbeddedSubsets) {
  // Asked for here and not in SetUp, so that a missing pdffonts skips this one test and leaves the
  // others running.
  if (!testkit::tool_available("pdffonts")) GTEST_SKIP() << "pdffonts is not installed";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> warnings;
  };
  // Each case mixes in characters that Helvetica can't show. The missing case also has a Greek
  // letter, so it still needs an embedded subset besides the replacement.
  const Case cases[] = {
      {"greek", "Caf\xC3\xA9 \xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xA9mega", {}},
      {"cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80!", {}},
      // Japanese and Simplified Chinese.
      {"cjk", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA8\xE6\xB1\x89\xE8\xAF\xAD (x)\nnext line", {}},
      {"missing",
       "a\xF4\x8F\xBF\xBD"
       "b \xCE\xB1",
       {"1 characters could not be shown (no installed font has them): U+10FFFD"}},
  };
  for (const Case& c : cases) {
    auto doc = from_text("notes", c.text, 612, 792, 11);
    ASSERT_TRUE(doc.ok()) << c.name;
    EXPECT_EQ(doc->warnings, c.warnings) << c.name;
    auto pdf = save(doc->document, std::string(c.name) + ".pdf");
    auto out = testkit::run_tool({"pdftotext", "-enc", "UTF-8", "-nopgbrk", pdf.string(), "-"});
    ASSERT_TRUE(out.ok()) << c.name;
    std::string got = out.out;
    while (!got.empty() && (got.back() == '\n' || got.back() == '\f')) got.pop_back();
    std::string expected = c.text;
    // The character takes four bytes in UTF-8 and all four give way to one question mark.
    // Replacing fewer would leave broken UTF-8 in the expected text.
    if (!c.warnings.empty()) expected.replace(expected.find("\xF4\x8F\xBF\xBD"), 4, "?");
    EXPECT_EQ(got, expected) << c.name;
    // pdffonts: Helvetica, then each embedded subset ("yes yes" for
    // embedded and subset, with a ToUnicode map).
    auto fonts = testkit::run_tool({"pdffonts", pdf.string()});
    ASSERT_TRUE(fonts.ok()) << c.name;
    std::istringstream lines(fonts.out);
    std::string line;
    int subsets = 0;
    for (int i = 0; std::getline(lines, line); ++i) {
      // Plain Helvetica is recognised at the start of the line. A subset's name starts with its
      // tag, so it isn't passed over here.
      if (i < 2 || line.find("Helvetica") == 0) continue;
      // A subset tag is six letters and a plus sign, which puts the plus at index 6.
      EXPECT_EQ(line[6], '+') << line;
      EXPECT_NE(line.find("CID "), std::string::npos) << line;
      EXPECT_NE(line.find("Identity-H"), std::string::npos) << line;
      EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;
      ++subsets;
    }
    // How many subsets there are depends on the fonts installed, since one font may cover a text
    // that elsewhere takes two. So the test asks for at least one.
    EXPECT_GE(subsets, 1) << c.name << "\n" << fonts.out;
  }
}

TEST_F(PeerCheck, BlankPagesAreValid) {
  auto doc = blank(595, 842, 3);
  ASSERT_TRUE(doc.ok());
  auto pdf = save(*doc, "blank.pdf");
  // The page count is read back by the outside tool, so it shows that the page tree can be
  // followed, not just that a number was stored.
  EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", pdf.string()}).out, "3\n");
}

}  // namespace
}  // namespace vl::create
