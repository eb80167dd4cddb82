// Page requests answered by the synchronous renderer over the document's
// own jobs: sizes, tiles, limits, options and failures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/read_only_bytes.hpp"
#include "render/raster/renderer.hpp"
#include "testkit/child_process.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::render::raster {
namespace {

using testkit::PdfBuilder;

// Pages count from zero here while the error messages count from one, so request(0, 1) is "page
// 1". With the region left empty the answer covers the whole page; a test that wants a tile sets
// the region afterwards.
RenderRequest request(std::uint64_t page, float scale, bool text_only = false) {
  return RenderRequest{page, 0, std::nullopt, scale, text_only};
}

// Both colours are opaque, so comparing with them checks the alpha byte as well. The value read
// from an image is optional, and a pixel that has none compares unequal to either colour.
const std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};
const std::array<std::uint8_t, 4> kBlack{0, 0, 0, 255};

// At scale 2 a page of 612 by 792 points becomes 1224 by 1584 pixels. PDF y grows upwards and
// image rows grow downwards, so the 10 point square at the origin fills columns 0 to 19 of the
// last 20 rows, 1564 to 1583. Pixel (5, 1580) lies inside it, while (0, 0) is untouched paper.
TEST(PageJob, LetterPageAtTwiceTheSize) {
  PdfBuilder builder;
  builder.add_page("0 0 0 rg 0 0 10 10 re f", "/MediaBox [0 0 612 792]");
  Renderer renderer(builder.bytes(), {});
  const PageImage answer = renderer.render(request(0, 2));
  ASSERT_TRUE(answer.ok()) << *answer.error;
  EXPECT_EQ(answer.width, 1224u);
  EXPECT_EQ(answer.height, 1584u);
  EXPECT_EQ(answer.rgba(0, 0), kWhite);
  EXPECT_EQ(answer.rgba(5, 1580), kBlack);  // the square at the bottom left
  EXPECT_FALSE(answer.text);
}

// Without strict scale, an excessive request is brought into range and still answered. The scale
// of 1000 does not fail, the width of 5000 is cut to 4096 and the height of 0 is raised to 1.
TEST(PageJob, TileIsDrawnAtTheClampedScaleAndSize) {
  PdfBuilder builder;
  builder.add_page("", "/MediaBox [0 0 612 792]");
  Renderer renderer(builder.bytes(), {});
  RenderRequest tile = request(0, 1000);
  tile.region = PixelRect{100, 200, 5000, 0};
  const PageImage answer = renderer.render(tile);
  ASSERT_TRUE(answer.ok()) << *answer.error;
  EXPECT_EQ(answer.width, 4096u);
  EXPECT_EQ(answer.height, 1u);
  // The answer carries the request exactly as it was made, not the clamped values, so a caller can
  // match answers to requests by comparing them.
  EXPECT_EQ(answer.request, tile);
}

// Each failure comes back as an error text in the answer, with no pixels and a width of zero.
// Indexes 0 to 5 are letter pages, index 6 is the 14400 point square, and index 7 is the first one
// past the end, reported as page 8.
TEST(PageJob, Failures) {
  PdfBuilder builder;
  for (int i = 0; i < 6; ++i) builder.add_page("", "/MediaBox [0 0 612 792]");
  builder.add_page("", "/MediaBox [0 0 14400 14400]");
  const auto bytes = builder.bytes();
  Renderer renderer(bytes, {});
  RenderOptions strict;
  strict.strict_scale = true;
  // Both renderers read the same bytes, so the options are the only difference between them.
  Renderer strict_renderer(bytes, strict);
  struct Case {
    const char* what;
    Renderer& renderer;
    RenderRequest request;
    const char* error;
  };
  // The maxima in the messages follow from the page sizes: 0.5555555 × 14400 is 8000 pixels a
  // side, and 10.343434 × 792 is 8192 pixels on the longer side. Scale 1 is therefore too much for
  // the large page. A scale of zero is refused with the same wording, although it lies below the
  // maximum.
  const Case cases[] = {
      {"beyond the last page", renderer, request(7, 1), "page 8 does not exist"},
      {"text beyond the last page", renderer, request(7, 1, true), "page 8 does not exist"},
      {"strict scale above the page's maximum", strict_renderer, request(6, 1),
       "requested page 7 raster scale 1 exceeds renderer limits (maximum scale 0.5555555)"},
      {"strict scale of zero", strict_renderer, request(0, 0),
       "requested page 1 raster scale 0 exceeds renderer limits (maximum scale 10.343434)"},
  };
  for (const Case& c : cases) {
    const PageImage answer = c.renderer.render(c.request);
    EXPECT_EQ(answer.error, c.error) << c.what;
    EXPECT_TRUE(answer.pixels.empty()) << c.what;
    EXPECT_EQ(answer.width, 0u) << c.what;
  }
  // Constructing a renderer over bytes that are no PDF succeeds; the failure only shows in the
  // answers, and it reads the same for images and for text.
  Renderer junk(std::make_shared<const base::ReadOnlyBytes>(base::to_vec("not a pdf at all")), {});
  EXPECT_EQ(junk.render(request(0, 1)).error, "the document could not be parsed");
  EXPECT_EQ(junk.render(request(0, 1, true)).error, "the document could not be parsed");
}

// A page given no time stops at the interpreter's first look at the clock:
// the save limit, reached only after 4096 operators, never warns, and the
// page is answered as having taken too long. With the standard limit the
// same page runs to the end.
TEST(PageJob, PagePastItsTimeLimitStopsEarly) {
  std::string content;
  // 5000 saves without a restore go past the limit of 4096, so a full run has to end with the
  // DrawingLimited warning. Its absence later proves that the run stopped before that point.
  for (int i = 0; i < 5000; ++i) content += "q ";
  PdfBuilder builder;
  builder.add_page(content, "/MediaBox [0 0 100 100]");
  const auto bytes = builder.bytes();
  for (const bool text_only : {false, true}) {
    // The full run comes first to show that the page itself can be answered, so that the error
    // below can only come from the time limit.
    const PageImage full = Renderer(bytes, {}).render(request(0, 1, text_only));
    ASSERT_TRUE(full.ok()) << *full.error;
    EXPECT_EQ(full.warnings, (std::vector<RenderWarning>{{RenderWarning::Kind::DrawingLimited, {}}})) << text_only;
    Renderer hurried(bytes, {}, document_page_jobs(), std::chrono::milliseconds(0));
    const PageImage stopped = hurried.render(request(0, 1, text_only));
    // The limit given is 0 ms, yet the message speaks of 1 s: the time shown is not allowed to
    // read as zero.
    EXPECT_EQ(stopped.error, std::string(text_only ? "text extraction for page" : "page") +
                                 " 1 took longer than 1 s and was skipped; the page may be damaged or extremely "
                                 "complex");
    EXPECT_TRUE(stopped.warnings.empty()) << text_only;
    EXPECT_TRUE(stopped.pixels.empty());
  }
}

// The output of a page at its largest (8000 × 8000 pixels, 256 MB) in a
// process that cannot have that much more memory: the page is too large to
// render, not a crash.
TEST(PageJob, OutputThatCannotBeAllocatedIsTooLargeToRender) {
  if (!testkit::address_space_cap_applies()) GTEST_SKIP() << "no address-space cap under the sanitizers";
  PdfBuilder builder;
  builder.add_page("", "/MediaBox [0 0 1000 1000]");
  const auto bytes = builder.bytes();
  std::uint64_t in_use = 0;
  std::ifstream status("/proc/self/status");
  // The kernel reports VmSize in kB, hence the factor of 1024. Cutting 7 characters removes the
  // label; stoull then skips the blanks and stops before the unit. Should the line be absent, the
  // value stays 0 and the assertion below ends the test instead of setting a meaningless cap.
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) in_use = std::stoull(line.substr(7)) * 1024;
  }
  ASSERT_GT(in_use, 0u);
  // The cap leaves 128 MiB above what is already in use. The output needs 8000 × 8000 × 4 =
  // 256,000,000 bytes, so its allocation has to fail, while smaller ones still have room. It runs
  // in a child because the cap would otherwise hold for the tests that follow.
  const testkit::ProcessResult r =
      testkit::run_in_child([&] { return Renderer(bytes, {}).render(request(0, 8)).error.value_or("drawn"); },
                            {.seconds = 60, .address_space = in_use + (std::uint64_t{128} << 20)});
  ASSERT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.out, "page 1 is too large to render");
}

// A box 0.4 points wide is refused even though its width is above zero, and the message quotes the
// size as the document gives it.
TEST(PageJob, NarrowPageBoxIsRefused) {
  PdfBuilder builder;
  builder.add_page("", "/MediaBox [0 0 0.4 792]");
  Renderer renderer(builder.bytes(), {});
  EXPECT_EQ(renderer.render(request(0, 1)).error, "page 1 has an empty or invalid page box (0.4\u00d7792 pt)");
}

// A text answer is ok with a width of zero and no pixels, so neither of these may be taken as a
// sign of failure. A page without text still gets a text object, an empty one, which keeps
// "nothing written here" apart from "no text was asked for".
TEST(PageJob, TextRequestAnswersTextWithoutPixels) {
  PdfBuilder builder;
  builder.add_page("BT /F1 12 Tf 20 150 Td (Hello) Tj ET",
                   "/MediaBox [0 0 200 200] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                   "/BaseFont /Helvetica >> >> >>");
  builder.add_page("", "/MediaBox [0 0 200 200]");
  Renderer renderer(builder.bytes(), {});
  const PageImage answer = renderer.render(request(0, 1, true));
  ASSERT_TRUE(answer.ok());
  ASSERT_TRUE(answer.text);
  EXPECT_EQ(answer.text->text(), "Hello");
  EXPECT_TRUE(answer.pixels.empty());
  EXPECT_EQ(answer.width, 0u);
  const PageImage empty = renderer.render(request(1, 1, true));
  ASSERT_TRUE(empty.ok());
  ASSERT_TRUE(empty.text);
  EXPECT_TRUE(empty.text->empty());
}

// Three black squares on a 200 point page each depend on one switch. The Marks square is at the
// bottom left, the Notes square at the top left and the annotation at the bottom right; the page
// is white wherever a square is hidden.
TEST(PageJob, OptionsSwitchLayersAndHideComments) {
  PdfBuilder builder;
  const auto layer = builder.add("<< /Type /OCG /Name (Marks) >>");
  // Hidden by the document's default configuration.
  const auto notes = builder.add("<< /Type /OCG /Name (Notes) >>");
  // The builder's object 2 is taken to be the catalog. It is copied, extended with the layer
  // configuration and put back under the same number, which keeps its other entries.
  cos::Dictionary catalog = *builder.file().object(2)->as_dict();
  catalog.set("OCProperties",
              testkit::cos_object("<< /OCGs [" + std::to_string(layer.number) + " 0 R " + std::to_string(notes.number) +
                                  " 0 R] /D << /OFF [" + std::to_string(notes.number) + " 0 R] >> >>"));
  builder.set(cos::ObjectId{2, 0}, cos::Object(catalog));
  const auto square = builder.add(
      "<< /Type /Annot /Subtype /Square /Rect [100 0 200 100] /C [0 0 0] /IC [0 0 0] "
      "/AP << /N " +
      std::to_string(builder
                         .add_stream("<< /Type /XObject /Subtype /Form /BBox [0 0 100 "
                                     "100] >>",
                                     "0 0 0 rg 0 0 100 100 re f")
                         .number) +
      " 0 R >> >>");
  builder.add_page("/OC /L BDC 0 0 0 rg 0 0 100 100 re f EMC /OC /N BDC 0 0 0 rg 0 100 100 100 re f EMC",
                   "/MediaBox [0 0 200 200] /Resources << /Properties << /L " + std::to_string(layer.number) +
                       " 0 R /N " + std::to_string(notes.number) + " 0 R >> >> /Annots [" +
                       std::to_string(square.number) + " 0 R]");
  const auto bytes = builder.bytes();
  // Saving numbers the objects afresh: find the layers in the saved file.
  const auto document = interp::Document::parse(bytes, std::nullopt).value();
  const cos::Dictionary& properties =
      *document->page(0)->dictionary.get("Resources")->as_dict()->get("Properties")->as_dict();
  const cos::ObjectId saved_layer = *properties.get("L")->as_reference();
  const cos::ObjectId saved_notes = *properties.get("N")->as_reference();

  using Layers = std::vector<interp::LayerState>;
  struct Row {
    std::optional<Layers> layers;
    bool hide_comments;
    std::array<std::uint8_t, 4> layer, notes, comment;
  };
  const Row rows[] = {
      // The document's own configuration: Notes is off.
      {std::nullopt, false, kBlack, kWhite, kBlack},
      // Marks switched off, comments hidden.
      {Layers{{saved_layer, false}}, true, kWhite, kWhite, kWhite},
      // A layer hidden by default shown by the caller.
      {Layers{{saved_notes, true}}, false, kBlack, kBlack, kBlack},
  };
  for (const Row& row : rows) {
    RenderOptions options;
    // The layers stay null when a row gives none, which leaves the document's own configuration in
    // force. A list overrides just the layers it names: the last row turns Notes on and Marks
    // stays visible.
    if (row.layers) options.layers = std::make_shared<const Layers>(*row.layers);
    options.hide_comments = row.hide_comments;
    const PageImage image = Renderer(bytes, options).render(request(0, 1));
    ASSERT_TRUE(image.ok());
    // At scale 1 the rows are flipped against the PDF's y axis, so a square drawn from y 0 to 100
    // is found in rows 100 to 199, here at row 150.
    EXPECT_EQ(image.rgba(50, 150), row.layer);     // the layer's square
    EXPECT_EQ(image.rgba(50, 50), row.notes);      // the default-off layer's square
    EXPECT_EQ(image.rgba(150, 150), row.comment);  // the comment's appearance
  }
}

}  // namespace
}  // namespace vl::render::raster
