/*
 * Runs the command-line program on small files made in a scratch folder and judges it by what a
 * caller can see: the exit code, the exact text on standard error, and the bytes of the picture
 * written. The early tests pin down refusals and their order, the later ones the drawn pixels.
 * Pixel tests write a PAM, which read_pam turns into RGB on white, and compare it with other
 * renderers, with the engine called directly, or with chosen points. Tests that need a peer tool
 * or the corpus are skipped where it is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "engine/engine.hpp"
#include "pictures.hpp"
#include "sample_pdf.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"
#include "testkit/xfa_forms.hpp"

namespace vl::cli {
namespace {

using test::path_in;
using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

// Many rows hold more than one mistake, so the message that comes out shows which check ran first.
// The row with "two" and "x" also lacks --out, yet must complain about the page alone.
TEST(Render, ArgumentsAreRefusedInOrderBeforeTheFileIsRead) {
  // Nothing may exist at this path. A check that ran after the file was opened would then show up
  // as "No such file or directory" in place of the row's own message.
  const std::string missing = "/nonexistent/in.pdf";
  const struct {
    std::vector<std::string> args;
    // Held without the program's name and the line end, which the comparison below adds.
    const char* message;
  } cases[] = {
      {{"render"}, "render: missing file"},
      // The page is checked before the resolution and the output.
      {{"render", missing, "--page", "two", "--dpi", "x"}, "bad --page"},
      {{"render", missing, "--page", "0"}, "--page must be at least 1"},
      {{"render", missing, "--dpi", "fine", "--out", "a.png"}, "bad --dpi"},
      // Resolutions that no page can be drawn at: not reduced to the largest.
      {{"render", missing, "--dpi", "0", "--out", "a.png"}, "bad --dpi"},
      {{"render", missing, "--dpi", "-96", "--out", "a.png"}, "bad --dpi"},
      {{"render", missing, "--dpi", "nan", "--out", "a.png"}, "bad --dpi"},
      {{"render", missing, "--dpi", "inf", "--out", "a.png"}, "bad --dpi"},
      {{"render", missing}, "render: missing --out (.png, .jpg, .tif or .pam)"},
      // Unknown and missing extensions fail before the file is read.
      {{"render", missing, "--out", "page.gif"}, "render: --out page.gif: use a .png, .jpg, .tif or .pam name"},
      {{"render", missing, "--out", "page"}, "render: --out page: use a .png, .jpg, .tif or .pam name"},
      // Only then is the input read.
      {{"render", missing, "--out", "page.PNG"}, "/nonexistent/in.pdf: No such file or directory"},
  };
  for (const auto& c : cases) {
    const testkit::ProcessResult r = run_cli(c.args);
    EXPECT_TRUE(r.exited_with(1)) << c.message;
    // Compared whole, so a second message or a stray warning also fails the row.
    EXPECT_EQ(r.err, "vellarin-cli: " + std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST(Render, WritesEachFormatWithItsSizeAndSaysSoOnStandardError) {
  ScratchDir folder;
  const std::string pdf = write_in(folder, "sample.pdf", sample::make_sample_pdf());
  const struct {
    const char* name;
    // A std::string and not a char pointer, because the TIFF mark holds a zero byte: built with
    // its length it keeps all 4 bytes, while a plain C string would end after 3 and check less.
    std::string magic;
  } cases[] = {
      // Extensions in any case choose the format.
      {"page.PNG", "\x89PNG\r\n\x1a\n"},
      {"page.Jpeg", "\xFF\xD8\xFF"},
      {"page.jpg", "\xFF\xD8\xFF"},
      {"page.tif", std::string("II*\0", 4)},
      {"page.pam", "P7\nWIDTH 816\nHEIGHT 1056\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"},
  };
  for (const auto& c : cases) {
    // No page and no resolution: page 1 at 96 dpi, so US Letter is 816 × 1056.
    const testkit::ProcessResult r = run_cli({"render", pdf, "--out", path_in(folder, c.name)});
    ASSERT_TRUE(r.ok()) << r.err;
    EXPECT_EQ(r.out, "");
    // The literal is split after the multiplication sign because a hex escape takes in every hex
    // digit that follows: unsplit, the 1056 would be read as part of \x97. The size is 612 × 792
    // pt times 96/72.
    EXPECT_TRUE(
        r.err.starts_with("rendered page 1 at 96 dpi: 816\xC3\x97"
                          "1056 px in "))
        << r.err;
    // The time differs from run to run, so the line is checked at its two ends. Ending right after
    // "ms" also shows that a plain page gets no note about an XFA form.
    EXPECT_TRUE(r.err.ends_with(" ms\n")) << r.err;
    EXPECT_TRUE(test::read_all(path_in(folder, c.name)).starts_with(c.magic)) << c.name;
  }
  // PAM pixels are not compressed, so the file is its header plus four bytes a pixel: 816 × 1056 ×
  // 4 = 3,446,784. The header's length is taken from cases[4], so the PAM row must keep that place
  // in the table.
  EXPECT_EQ(test::read_all(path_in(folder, "page.pam")).size(),
            std::string_view(cases[4].magic).size() + std::size_t{816} * 1056 * 4);
  // The picture files state the resolution they were drawn at.
  if (testkit::tool_available("tiffinfo")) {
    const testkit::ProcessResult info = testkit::run_tool({"tiffinfo", path_in(folder, "page.tif")});
    EXPECT_NE(info.out.find("Resolution: 96, 96 pixels/inch"), std::string::npos) << info.out;
  }
  // The resolution is echoed in its shortest form.
  const testkit::ProcessResult r =
      run_cli({"render", pdf, "--page", "2", "--dpi", "150.5", "--out", path_in(folder, "p.png")});
  EXPECT_TRUE(r.err.starts_with("rendered page 2 at 150.5 dpi: ")) << r.err;
}

TEST(Render, APagePastTheEndFailsWithTheRenderersMessageAndWritesNothing) {
  ScratchDir folder;
  const std::string pdf = write_in(folder, "sample.pdf", sample::make_sample_pdf());
  // The output exists beforehand with known content, so a run that truncates or replaces it before
  // finding the page missing is caught.
  const std::string out = write_in(folder, "keep.png", "untouched");
  // The sample has two pages: page 2 is drawn in the test above, and 3 is the first number past
  // the end.
  const testkit::ProcessResult r = run_cli({"render", pdf, "--page", "3", "--out", out});
  EXPECT_TRUE(r.exited_with(1));
  EXPECT_EQ(r.err, "vellarin-cli: page 3 does not exist\n");
  EXPECT_EQ(test::read_all(out), "untouched");
}

// A resolution above what the page can be drawn at is refused with the
// page's largest resolution, not silently reduced: a 1000 × 1000 pt page is
// drawn at most at scale 8 (8000 × 8000 pixels), 576 dpi.
TEST(Render, AResolutionBeyondThePagesLimitIsRefused) {
  ScratchDir folder;
  const std::string pdf =
      write_in(folder, "square.pdf",
               *testkit::pdf(testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                             testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                             testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1000 1000] >>")));
  const std::string out = write_in(folder, "keep.png", "untouched");
  // 720 dpi asks for scale 720 / 72 = 10, or 10000 × 10000 pixels, above the limit of 8.
  const testkit::ProcessResult r = run_cli({"render", pdf, "--dpi", "720", "--out", out});
  EXPECT_TRUE(r.exited_with(1));
  EXPECT_EQ(r.err, "vellarin-cli: --dpi 720 is more than this page allows (576 dpi)\n");
  // Compared inside EXPECT_TRUE so that a failure does not print a whole picture into the log.
  EXPECT_TRUE(test::read_all(out) == "untouched");
}

// An encrypted file fails render with the open error that info and text
// give, not as a file that could not be parsed.
TEST(Render, OpenErrorsAreThoseOfTheOtherCommands) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  ScratchDir folder;
  const std::string plain = write_in(folder, "plain.pdf", sample::make_sample_pdf());
  const std::string locked = path_in(folder, "locked.pdf");
  // The arguments are the user password, the owner password and the key length in bits; "--" ends
  // the encryption options.
  ASSERT_TRUE(testkit::run_tool({"qpdf", "--encrypt", "user", "owner", "256", "--", plain, locked}).ok());
  const std::string out = path_in(folder, "page.png");
  // The wording after the file's name is the same for each command, but text also puts its own
  // name before the path.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      // Each names the file it could not open.
      {{"render", locked, "--out", out}, "vellarin-cli: " + locked + ": the document is protected by a password\n"},
      {{"render", locked, "--out", out, "--password", "wrong"},
       "vellarin-cli: " + locked + ": the password is incorrect\n"},
      {{"info", locked}, "vellarin-cli: " + locked + ": the document is protected by a password\n"},
      {{"info", locked, "--password", "wrong"}, "vellarin-cli: " + locked + ": the password is incorrect\n"},
      {{"text", locked}, "vellarin-cli: text: " + locked + ": the document is protected by a password\n"},
      {{"text", locked, "--password", "wrong"}, "vellarin-cli: text: " + locked + ": the password is incorrect\n"},
      {{"extract", locked, "--pages", "1", "--out", out},
       "vellarin-cli: " + locked + ": the document is protected by a password\n"},
  };
  for (const auto& c : cases) {
    const testkit::ProcessResult r = run_cli(c.args);
    // The argument count tells apart rows of one command: render has 4 arguments without a
    // password and 6 with a wrong one.
    EXPECT_TRUE(r.exited_with(1)) << c.args[0] << " " << c.args.size();
    EXPECT_EQ(r.err, c.err);
  }
  // The right password must work on the same file, which shows that the refusals above come from
  // the password and not from a damaged file.
  const testkit::ProcessResult opened = run_cli({"render", locked, "--out", out, "--password", "user"});
  EXPECT_TRUE(opened.ok()) << opened.err;
}

// At the same resolution the picture has the peers' size and nearly their
// pixels.
TEST(Render, MatchesPdftoppmAndMutoolAtTheSameResolution) {
  if (!testkit::tool_available("pdftoppm") || !testkit::tool_available("mutool")) GTEST_SKIP() << "no peer tools";
  ScratchDir folder;
  // The sample, and a rotated page with text and a clipped gradient of
  // strokes.
  const std::string rotated =
      write_in(folder, "rotated.pdf",
               *testkit::pdf(testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                             testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                             testkit::obj(3,
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Rotate 90 "
                                          "/Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>") +
                             testkit::obj(4,
                                          "<< /Length {{len}} >>\nstream\n"
                                          "BT /F1 24 Tf 20 150 Td (Rotated page) Tj ET\n"
                                          "0 0.5 0 RG 3 w 20 20 m 280 120 l S\n"
                                          "1 0 0 rg 200 30 60 40 re f\n"
                                          "endstream") +
                             testkit::obj(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")));
  const std::string sample = write_in(folder, "sample.pdf", sample::make_sample_pdf());
  for (const std::string& pdf : {sample, rotated}) {
    const std::string ours = path_in(folder, "ours.pam");
    // Both rounds write to the same names, so each tool must succeed before anything is compared;
    // otherwise the second round could read pictures left by the first.
    ASSERT_TRUE(run_cli({"render", pdf, "--dpi", "150", "--out", ours}).ok()) << pdf;
    // pdftoppm takes a name without extension and adds .ppm itself, and -singlefile keeps the page
    // number out of it. That gives the poppler.ppm read below.
    ASSERT_TRUE(testkit::run_tool(
                    {"pdftoppm", "-r", "150", "-f", "1", "-l", "1", "-singlefile", pdf, path_in(folder, "poppler")})
                    .ok());
    ASSERT_TRUE(
        testkit::run_tool({"mutool", "draw", "-q", "-r", "150", "-o", path_in(folder, "mupdf.ppm"), pdf, "1"}).ok());
    const test::Rgb mine = test::read_pam(ours);
    for (const char* peer : {"poppler.ppm", "mupdf.ppm"}) {
      const test::Rgb theirs = test::read_ppm(path_in(folder, peer));
      // The rotated page is 200 × 300 pt as seen, so at 150 dpi its width is 416.67 pixels: the
      // rounding has to agree with the peers' too.
      EXPECT_EQ(mine.width, theirs.width) << pdf << " vs " << peer;
      EXPECT_EQ(mine.height, theirs.height) << pdf << " vs " << peer;
      const test::Difference d = test::difference(mine, theirs);
      // The two limits catch different faults. Every channel off by 5 gives a mean of 5 but no far
      // channels; 1.5% of the channels off by 100 gives a mean of 1.5 but a far share of 0.015.
      // Pictures of unequal size come back as 255 and 1 and fail both.
      EXPECT_LT(d.mean, 2.0) << pdf << " vs " << peer;
      EXPECT_LT(d.far_share, 0.01) << pdf << " vs " << peer;
    }
  }
}

// A form that leaves its values to the viewer to draw is drawn as the
// window draws it: the values show, in the session renderer's very pixels.
TEST(Render, DrawsFormValuesAsTheWindowDoes) {
  VL_SKIP_WITHOUT_CORPUS();
  ScratchDir folder;
  // The same bytes go to the command, through a file, and to the engine, so a difference in pixels
  // can come only from the drawing.
  const engine::FileBytes bytes = std::make_shared<const base::ReadOnlyBytes>(
      testkit::read_file(testkit::corpus_dir() / "pypdf__libreoffice-form.pdf"));
  const std::string pdf = write_in(folder, "form.pdf", *bytes);
  const std::string ours = path_in(folder, "ours.pam");
  // At 72 dpi a pixel is one point, so the field's rectangle can be used below as pixel positions
  // without scaling.
  ASSERT_TRUE(run_cli({"render", pdf, "--dpi", "72", "--out", ours}).ok());
  const test::Rgb mine = test::read_pam(ours);

  engine::Engine engine;
  const engine::Document& session =
      *engine.document(engine.open("form.pdf", std::nullopt, bytes, std::nullopt).value());
  const render::raster::PageImage window = session.page_renderer().render({0, 0, std::nullopt, 1.0f, false});
  ASSERT_TRUE(window.ok());
  ASSERT_EQ(mine.width, window.width);
  ASSERT_EQ(mine.height, window.height);
  std::vector<std::uint8_t> window_on_white;
  // The same flattening as in read_pam, which the exact comparison depends on: colour plus 255
  // minus alpha. A clear pixel (0, alpha 0) becomes 255, and black at alpha 128 becomes 127.
  for (std::size_t i = 0; i + 3 < window.pixels.size(); i += 4) {
    for (int c = 0; c < 3; ++c)
      window_on_white.push_back(
          static_cast<std::uint8_t>(std::min(255, window.pixels[i + c] + 255 - window.pixels[i + 3])));
  }
  EXPECT_TRUE(mine.bytes == window_on_white);

  // Stays all zero if no field has the name. The loops below then cover no pixel, and the ink
  // check fails rather than passing unnoticed.
  std::array<double, 4> rect{};
  for (const forms::Field& field : session.fields()) {
    if (field.name == "First Name") rect = field.widgets.at(0).rect;
  }
  const double top = session.view().pages.at(0).height;
  std::size_t ink = 0;
  // PDF rectangles count up from the bottom of the page and picture rows down from the top, so the
  // upper edge, rect[3], gives the first row. With a page height of 792 and a field from 700 to
  // 720, rows 73 to 90 are read. The 1.5 points left out on each side keep a border from counting
  // as ink.
  for (auto y = static_cast<std::size_t>(top - rect[3] + 1.5); y < top - rect[1] - 1.5; ++y) {
    for (auto x = static_cast<std::size_t>(rect[0] + 1.5); x < rect[2] - 1.5; ++x) {
      ink += mine.bytes[(y * mine.width + x) * 3] < 128;
    }
  }
  // Equal pictures alone would also pass if both left the values out; dark pixels inside the field
  // show that the text is there.
  EXPECT_GT(ink, 10u);
}

// A dynamic XFA form is drawn and read laid out from its template, as the
// window shows it, not as the page the file holds: a filled circle and a
// line of text; the summary line says that the file's own page is not
// what was drawn.
TEST(Render, ADynamicFormIsDrawnAndReadLaidOut) {
  ScratchDir folder;
  const std::string pdf = write_in(
      folder, "form.pdf",
      *testkit::dynamic_xfa_form(
          "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
          "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"position\" "
          "w=\"612pt\" h=\"792pt\"><pageSet><pageArea><contentArea x=\"0pt\" y=\"0pt\" w=\"612pt\" h=\"792pt\"/>"
          "<medium stock=\"letter\" short=\"612pt\" long=\"792pt\"/></pageArea></pageSet>"
          "<draw name=\"disc\" x=\"100pt\" y=\"100pt\" w=\"100pt\" h=\"100pt\"><value><arc><fill><color "
          "value=\"0,0,0\"/></fill></arc></value></draw>"
          "<draw name=\"line\" x=\"100pt\" y=\"300pt\" w=\"300pt\" h=\"20pt\"><value><text>Laid out from the "
          "template</text></value></draw></subform></template></xdp:xdp>"));
  const std::string out = path_in(folder, "page.pam");
  const testkit::ProcessResult drawn = run_cli({"render", pdf, "--page", "1", "--dpi", "72", "--out", out});
  ASSERT_TRUE(drawn.exited_with(0)) << drawn.err;
  EXPECT_TRUE(
      drawn.err.starts_with("rendered page 1 at 72 dpi: 612\xC3\x97"
                            "792 px in "))
      << drawn.err;
  EXPECT_NE(drawn.err.find(" ms, laid out from the XFA form (the file's own page, a placeholder, is not drawn)\n"),
            std::string::npos)
      << drawn.err;
  const test::Rgb picture = test::read_pam(out);
  // Must hold before the points are read, since grey finds a pixel's row by this width.
  ASSERT_EQ(picture.width, 612U);
  // Reads the red channel alone, which is enough to tell the black disc from white paper.
  const auto grey = [&](std::uint32_t x, std::uint32_t y) { return picture.bytes.at((y * picture.width + x) * 3); };
  // The disc's box runs from 100 to 200 both ways, so 150, 150 is its centre, while 50, 50 lies
  // outside it on bare page.
  EXPECT_LT(grey(150, 150), 64);
  EXPECT_GT(grey(50, 50), 192);
  // The text command has to use the laid-out form as well, not just the drawing: the phrase looked
  // for is the one given in the template.
  const testkit::ProcessResult read = run_cli({"text", pdf});
  ASSERT_TRUE(read.exited_with(0)) << read.err;
  EXPECT_NE(read.out.find("Laid out from the template"), std::string::npos) << read.out;
}

}  // namespace
}  // namespace vl::cli
