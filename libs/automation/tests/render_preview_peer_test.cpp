// render_preview draws what pdftoppm draws when it is asked for the same
// longest side: real pages, turned pages and a page larger than the default
// bound, compared pixel by pixel on white; it and page_render draw the form
// values a form leaves to the viewer, as pdftoppm does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "create/images.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;

struct Rgb {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  base::ByteVec bytes;  // three a pixel, on white
};

// Our PNG, its alpha laid over white as the peer's page background is.
Rgb png_on_white(const base::ByteVec& png) {
  auto images = create::read_images("preview.png", png);
  if (!images.ok() || images->empty()) return {};
  const create::SourceImage& image = images->front();
  const std::size_t count = std::size_t{image.width} * image.height;
  const std::size_t components = image.data.size() / count;
  Rgb out{image.width, image.height, base::ByteVec(count * 3)};
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned alpha = image.soft_mask ? image.soft_mask->data[i] : 255;
    for (std::size_t c = 0; c < 3; ++c) {
      const unsigned v = image.data[i * components + (components == 1 ? 0 : c)];
      out.bytes[i * 3 + c] = static_cast<std::uint8_t>((v * alpha + 255 * (255 - alpha) + 127) / 255);
    }
  }
  return out;
}

// The one PPM pdftoppm wrote under that prefix.
Rgb read_ppm(const std::filesystem::path& path) {
  const base::ByteVec bytes = testkit::read_file(path);
  std::istringstream in(std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 32)));
  std::string magic;
  std::size_t maximum = 0;
  Rgb out;
  in >> magic >> out.width >> out.height >> maximum;
  const std::size_t start = static_cast<std::size_t>(in.tellg()) + 1;
  if (magic != "P6" || maximum != 255 || bytes.size() != start + std::size_t{out.width} * out.height * 3) return {};
  out.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  return out;
}

struct Difference {
  double mean = 255;     // mean absolute difference per channel
  double far_share = 1;  // share of channels more than 48 apart
};

// Compared in blocks of 4 × 4 pixels: at a preview's 40 to 90 pixels per
// inch each renderer draws small text its own way (poppler's glyphs come out
// heavier), while a wrong page, scale, turn or box still moves whole blocks.
Difference difference(const Rgb& a, const Rgb& b) {
  constexpr std::uint32_t kBlock = 4;
  if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size() || a.width < kBlock ||
      a.height < kBlock) {
    return {};
  }
  std::uint64_t count = 0, far = 0;
  double sum = 0;
  for (std::uint32_t by = 0; by + kBlock <= a.height; by += kBlock) {
    for (std::uint32_t bx = 0; bx + kBlock <= a.width; bx += kBlock) {
      for (std::size_t c = 0; c < 3; ++c) {
        int total = 0;
        for (std::uint32_t y = by; y < by + kBlock; ++y) {
          for (std::uint32_t x = bx; x < bx + kBlock; ++x) {
            const std::size_t at = (std::size_t{y} * a.width + x) * 3 + c;
            total += int(a.bytes[at]) - int(b.bytes[at]);
          }
        }
        const double d = std::abs(total) / double(kBlock * kBlock);
        sum += d;
        far += d > 48 ? 1 : 0;
        ++count;
      }
    }
  }
  return {sum / double(count), double(far) / double(count)};
}

// A landscape page of 1500 × 1000 points: the default bound of 1024 pixels
// shrinks it.
base::ByteVec large_page() {
  const std::string content =
      "BT /F1 72 Tf 100 800 Td (A large preview) Tj ET\n"
      "0 0 1 RG 8 w 100 100 m 1400 700 l S\n"
      "1 0 0 rg 1000 150 300 200 re f\n"
      "0 0.6 0 rg 300 300 m 500 600 l 700 300 l h f\n";
  return testkit::pdf(
             testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
             testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
             testkit::obj(3,
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1500 1000] /Contents 4 0 R "
                          "/Resources << /Font << /F1 5 0 R >> >> >>") +
             testkit::obj(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream") +
             testkit::obj(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"))
      ->to_vec();
}

TEST(RenderPreview, MatchesPdftoppmScaledToTheSameSide) {
  if (!testkit::corpus_available() || !testkit::tool_available("pdftoppm")) GTEST_SKIP() << "no corpus or pdftoppm";
  testkit::ScratchDir folder;
  ASSERT_TRUE(testkit::write_file(folder / "large.pdf", large_page()));
  const std::filesystem::path corpus = testkit::corpus_dir();
  const struct {
    std::filesystem::path pdf;
    int page;
    std::optional<int> max_side;  // none: the default, 1024
  } cases[] = {
      {folder / "large.pdf", 1, std::nullopt},
      {corpus / "pdfjs__calrgb.pdf", 1, std::nullopt},
      {corpus / "pdfjs__tracemonkey.pdf", 1, 500},
      {corpus / "pdfjs__freeculture.pdf", 1, 700},
      // Turned pages whose crop box is not at the origin.
      {corpus / "qpdf__boxes.pdf", 2, 400},
      {corpus / "qpdf__boxes.pdf", 3, 400},
      {corpus / "qpdf__boxes.pdf", 4, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf.filename().string() + " page " + std::to_string(c.page));
    Session session;
    const Json doc = test::open_pdf(session, testkit::read_file(c.pdf));
    Json args = {{"doc", doc}, {"page", c.page}};
    if (c.max_side) args["max_side"] = *c.max_side;
    auto parts = dispatch(session, "render_preview", args);
    ASSERT_TRUE(parts.ok()) << parts.error().message();
    ASSERT_EQ(parts->size(), 1u);
    const auto& image = std::get<ImageContent>(parts->front());
    const Rgb ours = png_on_white(image.png);
    ASSERT_EQ(ours.width, image.width);
    ASSERT_EQ(ours.height, image.height);
    const int side = c.max_side.value_or(1024);
    EXPECT_EQ(std::max(ours.width, ours.height), static_cast<std::uint32_t>(side));

    const std::string n = std::to_string(c.page);
    const auto run = testkit::run_tool({"pdftoppm", "-cropbox", "-scale-to", std::to_string(side), "-f", n, "-l", n,
                                        "-singlefile", c.pdf.string(), (folder / "peer").string()});
    ASSERT_TRUE(run.exited_with(0)) << run.err;
    const Rgb peer = read_ppm(folder / "peer.ppm");
    ASSERT_EQ(ours.width, peer.width);
    ASSERT_EQ(ours.height, peer.height);
    const Difference d = difference(ours, peer);
    EXPECT_LT(d.mean, 8.0);
    EXPECT_LT(d.far_share, 0.01);
  }
}

// LibreOffice left its text widgets empty appearances and asks viewers for
// new ones: the tools' pictures are the window's pages, with the value in
// the field, one pixel a point.
TEST(RenderPreview, ToolPicturesShowTheValuesAFormLeavesToTheViewer) {
  if (!testkit::corpus_available() || !testkit::tool_available("pdftoppm")) GTEST_SKIP() << "no corpus or pdftoppm";
  const std::filesystem::path pdf = testkit::corpus_dir() / "pypdf__libreoffice-form.pdf";
  Session session;
  const Json doc = test::open_pdf(session, testkit::read_file(pdf));
  const Json fields = test::call(session, "form_fields", {{"doc", doc}});
  Json rect;  // x0 top x1 bottom, points from the page's top left
  for (const Json& field : fields["fields"]) {
    if (field["name"] == "First Name") rect = field["rect"];
  }
  ASSERT_TRUE(rect.is_array());
  // Pixels darker than mid-grey inside the widget less 1.5 points at each
  // side, its border left out.
  const auto ink = [&](const Rgb& picture) {
    std::size_t dark = 0;
    for (auto y = static_cast<std::uint32_t>(rect[1].get<double>() + 1.5); y < rect[3].get<double>() - 1.5; ++y) {
      for (auto x = static_cast<std::uint32_t>(rect[0].get<double>() + 1.5); x < rect[2].get<double>() - 1.5; ++x) {
        dark += picture.bytes[(std::size_t{y} * picture.width + x) * 3] < 128;
      }
    }
    return dark;
  };
  testkit::ScratchDir folder;
  const auto run = testkit::run_tool({"pdftoppm", "-r", "72", "-singlefile", pdf.string(), (folder / "peer").string()});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  const Rgb peer = read_ppm(folder / "peer.ppm");
  ASSERT_EQ(peer.height, 842u);
  EXPECT_GT(ink(peer), 10u);
  for (const auto& [tool, args] : {std::pair{"page_render", Json{{"doc", doc}, {"page", 1}, {"dpi", 72}}},
                                   std::pair{"render_preview", Json{{"doc", doc}, {"page", 1}}}}) {
    auto parts = dispatch(session, tool, args);
    ASSERT_TRUE(parts.ok()) << tool << ": " << parts.error().message();
    const Rgb ours = png_on_white(std::get<ImageContent>(parts->front()).png);
    ASSERT_EQ(ours.height, 842u) << tool;
    EXPECT_GT(ink(ours), 10u) << tool;
  }
}

}  // namespace
}  // namespace vl::automation
