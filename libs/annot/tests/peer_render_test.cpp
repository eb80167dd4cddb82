// Each comment kind on a page of its own, checked by peers: the paths,
// colours, alpha and widths mutool traces from the appearance; pixels that
// pdftoppm renders inside and around Rect; qpdf --check on the file; no
// complaint from pdftoppm or mutool draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cos/rect.hpp"
#include "test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::annot {
namespace {

// The page is square, and pdftoppm runs at 72 dpi, so one point becomes one pixel: this number is
// at once the page's width, its height and the width expected of the image.
constexpr double kPageSize = 300;

// A point and the colour expected there. The colour defaults to white, so Pixel{x, y} with only a
// position means "nothing painted here"; the ring check around Rect relies on that.
struct Pixel {
  double x = 0;  // page space, y up
  double y = 0;
  int r = 255, g = 255, b = 255;
};

// One kind of comment with all that the peers should find on its page. The place in the table
// fixes the page: row i is drawn on page i + 1.
struct KindRow {
  const char* kind;
  std::string annotation;
  // Each names a traced element and attributes it must carry, such as
  // "stroke_path linewidth=\"1.2\" color=\"0 .47 .84\"".
  std::vector<std::string> trace;
  // Points to sample within Rect. Some expect white on purpose, where the shape must leave the
  // page bare: the strike-out is red at y 108.4 but white at y 102.
  std::vector<Pixel> inside;
};

// A 1 by 1 red image for the picture stamps (object 3); the zero byte
// makes the length explicit.
constexpr char kRedImageText[] =
    "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length 3 >>\n"
    "stream\n\xff\x00\x00\nendstream";
// sizeof also counts the terminating zero, hence the minus 1. The three bytes ff 00 00 between the
// stream keywords must agree with /Length 3.
const std::string kRedImage(kRedImageText, sizeof kRedImageText - 1);

// Builds the table on the first call and hands out the same one afterwards, so the document
// written in SetUp and the checks in the tests agree on the order of pages.
const std::vector<KindRow>& kind_rows() {
  // Pixel colours are the traced components times 255: .47 and .84 give 120 and 214. With alpha .5
  // over white, blue becomes 127 127 255. In the translucent rectangle, (50.5, 100) expects 255
  // 127 127, which is half red over white with no blue beneath, so the fill must not reach under
  // the outer edge of the border. Names without attributes, such as "curveto", only ask that the
  // element occurs.
  static const std::vector<KindRow> rows = {
      {"sticky note",
       "<< /Subtype /Text /Rect [100 100 140 140] >>",
       {"fill_path color=\"1 .82 0\"", "stroke_path linewidth=\".8\" linecap=\"1,1,1\" color=\".25 .25 .25\""},
       {{120, 116, 255, 209, 0}}},
      {"translucent note balloon",
       "<< /Subtype /Text /Rect [100 100 120 120] /Name /Comment /C [0 0 1] /CA 0.5 >>",
       {"fill_path color=\"0 0 1\" alpha=\".5\""},
       {{108, 116.5, 127, 127, 255}}},
      {"file attachment",
       "<< /Subtype /FileAttachment /Rect [100 100 120 120] /FS (notes.txt) >>",
       {"stroke_path linewidth=\"1.2\" color=\"0 .47 .84\"", "fill_path color=\"0 .47 .84\""},
       {{110, 114, 0, 120, 214}}},
      {"program stamp",
       "<< /Subtype /Stamp /Rect [50 100 250 160] /VLStamp true /Name /Approved >>",
       {"fill_path color=\".896 .946 .896\"", "stroke_path linewidth=\"3\" color=\".13 .55 .13\"",
        "fill_text color=\".13 .55 .13\"", "span font=\"Helvetica-Bold\""},
       {{62, 112, 228, 241, 228}}},
      {"signing stamp with by-line",
       "<< /Subtype /Stamp /Rect [50 100 250 140] /VLStamp true /Name /VLSignHere /VLByLine (Ann) >>",
       {"fill_path color=\".85 .35 .05\"", "stroke_path linewidth=\"2.8\" linejoin=\"1\"", "fill_text color=\"1 1 1\"",
        "span font=\"Helvetica-Bold\"", "span font=\"Helvetica\""},
       {{240, 106, 217, 89, 13}}},
      {"typed signature outline",
       "<< /Subtype /Stamp /Rect [100 100 200 200] /VLOutline [[0 0 1 0 1 1]] >>",
       {"fill_path winding=\"eofill\" color=\"0 0 0\""},
       {{180, 120, 0, 0, 0}, {120, 180, 255, 255, 255}}},
      {"picture",
       "<< /Subtype /Stamp /Rect [100 100 200 150] /VLPicture 3 0 R /VLPictureImage true >>",
       {"fill_image"},
       {{150, 125, 255, 0, 0}, {105, 145, 255, 0, 0}}},
      {"turned picture",
       "<< /Subtype /Stamp /Rect [100 100 200 150] /VLPicture 3 0 R /VLPictureImage true "
       "/VLPictureRotate 90 >>",
       {"fill_image"},
       {{150, 125, 255, 0, 0}, {105, 145, 255, 0, 0}}},
      {"check mark",
       "<< /Subtype /Stamp /Rect [100 100 160 140] /Name /VLCheck >>",
       {"stroke_path linewidth=\"4.8\" linecap=\"1,1,1\" linejoin=\"1\" color=\"0 0 0\""},
       {{124, 108, 0, 0, 0}}},
      {"dot mark",
       "<< /Subtype /Stamp /Rect [100 100 160 140] /Name /VLDot /C [1 0 0] >>",
       {"fill_path color=\"1 0 0\""},
       {{130, 120, 255, 0, 0}}},
      {"highlight",
       "<< /Subtype /Highlight /Rect [50 100 250 120] /C [1 1 0] /QuadPoints [50 120 250 120 50 100 250 100] >>",
       {"group blendmode=\"Multiply\"", "fill_path color=\"1 1 0\""},
       {{150, 110, 255, 255, 0}}},
      {"underline",
       "<< /Subtype /Underline /Rect [50 100 250 120] /C [0 0 1] /QuadPoints [50 120 250 120 50 100 250 100] >>",
       {"stroke_path linewidth=\"1.4\" color=\"0 0 1\""},
       {{150, 101.6, 0, 0, 255}, {150, 110, 255, 255, 255}}},
      {"strike-out",
       "<< /Subtype /StrikeOut /Rect [50 100 250 120] /C [1 0 0] /QuadPoints [50 120 250 120 50 100 250 100] >>",
       {"stroke_path linewidth=\"1.4\" color=\"1 0 0\""},
       {{150, 108.4, 255, 0, 0}, {150, 102, 255, 255, 255}}},
      {"squiggly",
       "<< /Subtype /Squiggly /Rect [50 100 250 120] /C [0 0.6 0] /QuadPoints [50 120 250 120 50 100 250 100] >>",
       {"stroke_path linewidth=\"1\" linejoin=\"1\" color=\"0 .6 0\""},
       {{150, 115, 255, 255, 255}}},
      {"redaction mark",
       "<< /Subtype /Redact /Rect [50 100 250 120] /QuadPoints [50 120 250 120 50 100 250 100] >>",
       {"stroke_path linewidth=\"1\" color=\".89 .13 .13\""},
       {{150, 110, 255, 255, 255}}},
      {"translucent rectangle",
       "<< /Subtype /Square /Rect [50 50 150 150] /C [1 0 0] /IC [0 0 1] /CA 0.5 /Border [0 0 4] >>",
       {"fill_path color=\"0 0 1\" alpha=\".5\"", "stroke_path linewidth=\"4\" color=\"1 0 0\" alpha=\".5\""},
       {{100, 100, 127, 127, 255}, {50.5, 100, 255, 127, 127}}},
      {"dashed oval",
       "<< /Subtype /Circle /Rect [100 100 200 160] /C [0 0 1] /BS << /W 4 /S /D /D [6 2] >> >>",
       {"stroke_path linewidth=\"4\" dash=\"6 2\" color=\"0 0 1\""},
       {{150, 130, 255, 255, 255}, {198, 131, 0, 0, 255}}},
      {"caret",
       "<< /Subtype /Caret /Rect [100 100 120 130] >>",
       {"fill_path color=\"0 .47 .84\""},
       {{110, 110, 0, 120, 214}}},
      {"ink",
       "<< /Subtype /Ink /Rect [50 50 250 250] /C [0 0 1] /BS << /W 3 >> /InkList [[60 60 150 200 240 60]] >>",
       {"stroke_path linewidth=\"3\" linecap=\"1,1,1\" linejoin=\"1\" color=\"0 0 1\"", "curveto"},
       {{60, 60, 0, 0, 255}, {150, 100, 255, 255, 255}}},
      {"arrow with measurement",
       "<< /Subtype /Line /Rect [40 80 260 120] /L [50 100 250 100] /C [0 0 1] /IC [1 0 0] /BS << /W 2 >> "
       "/LE [/None /ClosedArrow] /VLMeasureValue (20 cm) >>",
       {"stroke_path linewidth=\"2\" color=\"0 0 1\"", "fill_path color=\"1 0 0\"",
        "span font=\"Helvetica\" trm=\"10 0 0 10\""},
       {{150, 100, 0, 0, 255}, {243, 101.5, 255, 0, 0}}},
      {"polyline with endings",
       "<< /Subtype /PolyLine /Rect [40 40 260 260] /Vertices [60 60 150 240 240 60] /C [0 0.5 0] /BS << /W 2 >> "
       "/LE [/Square /Butt] >>",
       {"stroke_path linewidth=\"2\" color=\"0 .5 0\"", "fill_path color=\"0 .5 0\""},
       {{60, 60, 0, 128, 0}, {150, 100, 255, 255, 255}}},
      {"polygon",
       "<< /Subtype /Polygon /Rect [50 50 250 250] /Vertices [60 60 240 60 150 240] /IC [0 1 0] /C [0 0 0] >>",
       {"fill_path color=\"0 1 0\"", "stroke_path linewidth=\"1\" color=\"0 0 0\""},
       {{150, 120, 0, 255, 0}}},
      {"cloudy polygon",
       "<< /Subtype /Polygon /Rect [60 60 240 240] /Vertices [80 80 220 80 220 220 80 220] /IC [0 0 1] /C [1 0 0] "
       "/BE << /S /C /I 1 >> >>",
       {"fill_path color=\"0 0 1\"", "stroke_path color=\"1 0 0\"", "curveto"},
       {{150, 150, 0, 0, 255}, {150, 76, 0, 0, 255}}},
      {"text box",
       "<< /Subtype /FreeText /Rect [50 100 250 160] /C [1 1 0.8] /Border [0 0 1] /DA (0 0 1 rg /Helv 12 Tf) "
       "/Contents (Hello) >>",
       {"fill_path color=\"1 1 .8\"", "stroke_path linewidth=\"1\" color=\"0 0 1\"", "fill_text color=\"0 0 1\"",
        "span font=\"Helvetica\" trm=\"12 0 0 12\""},
       {{240, 105, 255, 255, 204}}},
      {"callout",
       "<< /Subtype /FreeText /Rect [40 40 260 200] /CL [50 50 100 120 150 120] /RD [100 60 0 0] /LE /ClosedArrow "
       "/DA (1 0 0 rg /Helv 10 Tf) /Contents (Look here) >>",
       {"stroke_path linewidth=\".5\" color=\"1 0 0\"", "fill_path color=\"1 1 1\"", "fill_text color=\"1 0 0\""},
       {{60, 150, 255, 255, 255}, {200, 110, 255, 255, 255}}},
  };
  return rows;
}

// The lines of one page of a mutool trace.
std::vector<std::string> page_trace(const std::string& trace, std::size_t page) {
  // The closing quote belongs to the search text; without it, page 1 would also match page 10.
  const std::string start = "<page number=\"" + std::to_string(page) + "\"";
  std::size_t at = trace.find(start);
  std::vector<std::string> lines;
  // A page that was not found gives no lines, which the caller's ASSERT_FALSE on empty() reports.
  if (at == std::string::npos) return lines;
  std::istringstream in(trace.substr(at));
  std::string line;
  // Drops the page's own opening tag, so a page that draws nothing also comes back empty.
  std::getline(in, line);
  while (std::getline(in, line) && !line.starts_with("</page>")) lines.push_back(line);
  return lines;
}

// True if a single line of the trace has the expected tag and all the expected attributes, in
// whatever order they stand. Attributes spread over two elements do not count. The expectation is
// first cut at spaces and its quoted values are then put together again.
bool traced(const std::vector<std::string>& lines, const std::string& expectation) {
  std::istringstream words(expectation);
  std::string tag;
  words >> tag;
  std::vector<std::string> attributes;
  for (std::string a; words >> a;) {
    // Attribute values hold spaces: join the pieces of one quoted value.
    if (!attributes.empty() && std::count(attributes.back().begin(), attributes.back().end(), '"') == 1) {
      // One quote in the last piece means its value is still open. From color="0 .47 .84" the
      // words are color="0, then .47, then .84"; the third brings the second quote, so the next
      // word starts a new attribute. Pieces are joined by one space, so expected values must use
      // single spaces too.
      attributes.back() += " " + a;
    } else {
      attributes.push_back(a);
    }
  }
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    // Nested elements are indented, so the tag is looked for at the first character that is not a
    // space. Blank lines never match.
    const std::size_t open = line.find_first_not_of(' ');
    if (open == std::string::npos || line.compare(open, tag.size() + 1, "<" + tag) != 0) return false;
    // The space put in front keeps an attribute from matching the tail of a longer name, and its
    // closing quote keeps linewidth="1" from matching linewidth="1.4". Without attributes all_of
    // is true, and the tag alone decides.
    return std::all_of(attributes.begin(), attributes.end(),
                       [&](const std::string& a) { return line.find(" " + a) != std::string::npos; });
  });
}

// A binary PPM (P6) image.
struct Image {
  // A width and height of 0 also stand for an image that could not be read.
  int width = 0;
  int height = 0;
  // Three bytes per pixel, row after row from the top of the page.
  std::vector<unsigned char> rgb;

  // Does not check its arguments, so callers must stay within width and height. At width 300,
  // pixel (10, 2) starts at byte (2 * 300 + 10) * 3 = 1830. The cast comes first so that the
  // product is computed in size_t.
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// Reads the header as text and copies the samples behind it. Anything but a complete P6 file with
// a maximum of 255 gives an empty Image, not an exception or a test failure of its own.
Image read_ppm(const std::filesystem::path& path) {
  const base::ByteVec bytes = testkit::read_file(path);
  // The header fits easily in 64 bytes, which saves copying the whole picture into the stream; min
  // keeps the range valid for shorter files.
  std::istringstream header(std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 64)));
  std::string magic;
  int max = 0;
  Image image;
  header >> magic >> image.width >> image.height >> max;
  // One whitespace byte separates the maximum from the samples. For "P6", "300 300" and "255" on
  // lines of their own, tellg gives 14 and the samples start at 15. It must be skipped by count: a
  // sample may itself have the value of a whitespace character.
  const std::size_t data = static_cast<std::size_t>(header.tellg()) + 1;
  const std::size_t size = static_cast<std::size_t>(image.width) * image.height * 3;
  // A header that fails to parse leaves max at something other than 255 and is turned away here as
  // well. The size test must come before the copy below, which would otherwise run past the end of
  // the bytes.
  if (magic != "P6" || max != 255 || bytes.size() < data + size) return {};
  image.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(data),
                   bytes.begin() + static_cast<std::ptrdiff_t>(data + size));
  return image;
}

// The pixel that holds a point of the page at 72 dpi.
testing::AssertionResult pixel_is(const Image& image, const Pixel& p) {
  const int x = static_cast<int>(std::floor(p.x));
  // Page y runs up and image rows run down. y 101.6 gives floor(198.4), row 198, which covers y
  // 101 to 102. A whole number picks the pixel just below it: y 100 gives row 200, covering 99 to
  // 100. Keep this in mind when choosing points close to an edge.
  const int y = static_cast<int>(std::floor(kPageSize - p.y));
  // Must come before image.at. An empty Image fails here for every point.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return testing::AssertionFailure() << "off the page";
  const unsigned char* c = image.at(x, y);
  // Leaves room for rounding and blending: half of 255 is 127.5, which a renderer may take either
  // way.
  constexpr int kTolerance = 8;
  if (std::abs(c[0] - p.r) <= kTolerance && std::abs(c[1] - p.g) <= kTolerance && std::abs(c[2] - p.b) <= kTolerance) {
    return testing::AssertionSuccess();
  }
  // The casts to int make the stream print numbers; an unsigned char would come out as a
  // character.
  return testing::AssertionFailure() << "pixel at (" << p.x << ", " << p.y << ") is " << int(c[0]) << " " << int(c[1])
                                     << " " << int(c[2]) << ", expected " << p.r << " " << p.g << " " << p.b;
}

// Takes Rect from the row's own text, not from the saved file. It expects four numbers there and
// does not check for them. Sorting the corners matters to the ring check, which steps outwards
// from x0, y0 and x1, y1.
cos::Rect rect_of(const std::string& annotation) {
  const cos::Dictionary dict = test::dict_of(annotation);
  std::vector<double> r;
  for (const cos::Object& v : *dict.get_array("Rect")) r.push_back(*v.as_f64());
  return {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
}

// Each test gets a freshly written file with one page per row. The tools are looked for only once,
// and if one of the three is missing, every test is skipped, even one that does not use it.
class PeerRender : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* tool : {"mutool", "pdftoppm", "qpdf"}) {
      if (!testkit::tool_available(tool)) missing_ = tool;
    }
  }
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so path_ may stay empty here.
    if (missing_ != nullptr) GTEST_SKIP() << missing_ << " is not installed";
    std::vector<std::vector<std::string>> pages;
    for (const KindRow& row : kind_rows()) pages.push_back({row.annotation});
    test::PageOptions options;
    options.width = options.height = kPageSize;
    // The picture rows refer to the image as 3 0 R, so it has to land on that object number.
    options.extra_objects = {kRedImage};
    path_ = test::write_temp("kinds.pdf", test::saved(test::document_with_pages(pages, options)));
  }

  // Null while every tool has been found, otherwise the name of the last one missing. It points at
  // a string literal, so it stays valid between tests.
  static inline const char* missing_ = nullptr;
  std::filesystem::path path_;
};

TEST_F(PeerRender, QpdfChecksTheFileClean) {
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", path_.string()});
  EXPECT_TRUE(check.ok()) << check.describe() << "\n" << check.out << check.err;
}

TEST_F(PeerRender, MutoolTracesEachKindsPathsColoursAndWidths) {
  const testkit::ProcessResult trace = testkit::run_tool({"mutool", "trace", path_.string()});
  ASSERT_TRUE(trace.ok()) << trace.describe() << trace.err;
  EXPECT_EQ(testkit::peer_complaints(trace.err), "");
  const std::vector<KindRow>& rows = kind_rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].kind);
    const std::vector<std::string> lines = page_trace(trace.out, i + 1);
    // An ASSERT leaves the whole test: after a page without trace, the rows behind it go
    // unchecked. The EXPECT below lets the others of the row run.
    ASSERT_FALSE(lines.empty());
    for (const std::string& expectation : rows[i].trace) EXPECT_TRUE(traced(lines, expectation)) << expectation;
  }
  // Drawing with mutool reports no error either (the build's missing ICC
  // support is its only remark).
  const testkit::ProcessResult draw = testkit::run_tool(
      {"mutool", "draw", "-q", "-r", "36", "-o", (path_.parent_path() / "mutool-%d.png").string(), path_.string()});
  // The PNG files are not looked at; only the tool's result and its messages count.
  EXPECT_TRUE(draw.ok()) << draw.describe();
  EXPECT_EQ(testkit::peer_complaints(draw.err), "");
}

TEST_F(PeerRender, PopplerPaintsInsideRectAndNothingAroundIt) {
  const std::filesystem::path prefix = path_.parent_path() / "page";
  // No format option is given, so the output is PPM, as read_ppm needs. At 72 dpi pixel_is can use
  // page coordinates without scaling.
  const testkit::ProcessResult render = testkit::run_tool({"pdftoppm", "-r", "72", path_.string(), prefix.string()});
  ASSERT_TRUE(render.ok()) << render.describe() << render.err;
  EXPECT_EQ(render.err, "");
  const std::vector<KindRow>& rows = kind_rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].kind);
    const std::string number = std::to_string(i + 1);
    // pdftoppm pads page numbers to the digits of the page count. With 25 rows, page 1 is in
    // page-01.ppm; the padding follows by itself when the table grows to 100.
    const std::string padded = std::string(std::to_string(rows.size()).size() - number.size(), '0') + number;
    const Image image = read_ppm(prefix.string() + "-" + padded + ".ppm");
    // Also catches a missing or damaged image, whose width is 0.
    ASSERT_EQ(image.width, static_cast<int>(kPageSize));
    for (const Pixel& p : rows[i].inside) EXPECT_TRUE(pixel_is(image, p));
    // A ring 3 points outside Rect stays white.
    const cos::Rect r = rect_of(rows[i].annotation);
    // An eighth is exact in binary, so t reaches 1 and both ends of each side are sampled: nine
    // steps of four points.
    for (double t = 0; t <= 1; t += 0.125) {
      const double x = r.x0 + (r.x1 - r.x0) * t;
      const double y = r.y0 + (r.y1 - r.y0) * t;
      // For Rect [50 100 250 120] these lie at y 97 and 123 and at x 47 and 253. A new row must
      // keep its Rect more than 3 points from the page's edge, or pixel_is answers "off the page".
      for (const Pixel& p : {Pixel{x, r.y0 - 3}, Pixel{x, r.y1 + 3}, Pixel{r.x0 - 3, y}, Pixel{r.x1 + 3, y}}) {
        EXPECT_TRUE(pixel_is(image, p));
      }
    }
  }
}

}  // namespace
}  // namespace vl::annot
