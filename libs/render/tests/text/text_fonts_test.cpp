// Fonts set up for text only against the same fonts set up for drawing, on
// corpus pages and a built one: every shown glyph has the same code,
// advance and Unicode text, the text pass parses no font face, and page
// text does not depend on whether the page was drawn first.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fonts/parsed_font.hpp"
#include "interp/context.hpp"
#include "interp/draw.hpp"
#include "interp/quiet_device.hpp"
#include "render/text/extract_page_text.hpp"
#include "testkit/corpus.hpp"
#include "testkit/hex.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::render::text {
namespace {

struct Shown {
  std::uint32_t code = 0;
  std::optional<double> advance;
  std::optional<std::string> unicode;
  bool operator==(const Shown&) const = default;
  friend void PrintTo(const Shown& shown, std::ostream* out) {
    *out << "code " << shown.code << " advance " << (shown.advance ? std::to_string(*shown.advance) : "none")
         << " text " << shown.unicode.value_or("(none)");
  }
};

// Records every glyph shown, asking for its outline as drawing devices do.
class RecordingDevice final : public interp::QuietDevice {
 public:
  std::vector<Shown> shown;

 protected:
  void do_draw_glyph(const interp::Glyph& glyph, const content::Matrix&, const content::Matrix&, const interp::Paint&,
                     const interp::GlyphMode&) override {
    if (glyph.kind == interp::Glyph::Kind::Outline) glyph.outline();
    shown.push_back({glyph.glyph_id, glyph.advance, glyph.unicode()});
  }
};

std::vector<Shown> shown_glyphs(const interp::Document& document, const interp::Page& page, interp::Cache& cache,
                                bool outlines) {
  interp::Settings settings;
  settings.glyph_outlines = outlines;
  RecordingDevice device;
  interp::Context context(document, page.initial_transform(),
                          cos::Rect{0, 0, static_cast<float>(page.width), static_cast<float>(page.height)}, cache,
                          settings);
  interp::draw_page_annotations(page, context, device);
  return device.shown;
}

std::shared_ptr<const interp::Document> open(const char* name) {
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name));
  auto parsed = interp::Document::parse(bytes, std::nullopt);
  if (!parsed.ok()) return nullptr;
  return std::move(parsed).value();
}

// Every page: the text set-up parses no face and shows what the drawing
// set-up shows, and the page's text does not depend on drawing it first.
void expect_text_set_up_as_drawing(const interp::Document& document) {
  interp::Cache text_cache;
  interp::Cache drawn_cache;
  std::size_t glyphs = 0;
  for (std::size_t p = 0; p < document.page_count(); ++p) {
    const interp::Page* page = document.page(p);
    ASSERT_TRUE(page);
    const std::uint64_t parsed = fonts::ParsedFont::parse_count();
    const std::vector<Shown> text_only = shown_glyphs(document, *page, text_cache, false);
    const std::optional<PageText> text = extract_page_text(document, p, interp::Settings{}, text_cache);
    EXPECT_EQ(fonts::ParsedFont::parse_count(), parsed) << "page " << p + 1;

    const std::vector<Shown> drawn = shown_glyphs(document, *page, drawn_cache, true);
    ASSERT_EQ(text_only.size(), drawn.size()) << "page " << p + 1;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      ASSERT_EQ(text_only[i], drawn[i]) << "page " << p + 1 << " glyph " << i << " code " << drawn[i].code;
    }
    glyphs += drawn.size();
    const std::optional<PageText> after_drawing = extract_page_text(document, p, interp::Settings{}, drawn_cache);
    ASSERT_TRUE(text && after_drawing);
    EXPECT_EQ(text->text(), after_drawing->text()) << "page " << p + 1;
  }
  EXPECT_GT(glyphs, 0u);
}

TEST(TextFonts, CorpusFontsSetUpForTextMeasureAsDrawn) {
  VL_SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* file;
    const char* fonts;
  };
  const Case cases[] = {
      {"pdfjs__issue6231_1.pdf", "embedded Type 1 with its built-in encoding"},
      {"pypdf__mistitled_outlines_example.pdf", "embedded Type 1, TeX fonts"},
      {"pdfjs__bug1872721.pdf", "CID-keyed CFF with /W"},
      {"pdfjs__bug1974436.pdf", "CID TrueType with /W"},
      {"pdfjs__issue12705.pdf", "Type 3"},
      {"pdfjs__issue6068.pdf", "embedded TrueType"},
      {"pdfium__bug_1296920.pdf", "standard Helvetica without /Widths"},
      {"pdfium__barcode_test.pdf", "standard Times-Roman"},
      {"qpdf__coalesce.pdf", "standard fonts on several pages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.fonts);
    const auto document = open(c.file);
    ASSERT_TRUE(document);
    expect_text_set_up_as_drawing(*document);
  }
}

// The corpus has no symbolic TrueType font without /Encoding: one built
// over the test fixture, its codes read through the (3,0) map.
TEST(TextFonts, SymbolicTrueTypeWithoutEncodingMeasuresAsDrawn) {
  const auto path = std::filesystem::path(VL_SOURCE_DIR) / "libs/fonts/tests/data/glyphs/symbol.ttf";
  const base::ByteVec program = testkit::read_file(path);
  ASSERT_FALSE(program.empty()) << path;
  testkit::PdfBuilder builder;
  const cos::ObjectId file = builder.add_stream("<< /Filter /ASCIIHexDecode >>", testkit::to_hex(program) + ">");
  const cos::ObjectId descriptor =
      builder.add("<< /Type /FontDescriptor /FontName /ABCDEF+Vellarin /Flags 4 /FontFile2 " +
                  std::to_string(file.number) + " 0 R >>");
  builder.add_page("BT /S 10 Tf 20 150 Td (AB) Tj 0 -20 Td (ABA) Tj ET",
                   "/MediaBox [0 0 200 200] /Resources << /Font << /S << /Type /Font /Subtype /TrueType /BaseFont "
                   "/ABCDEF+Vellarin /FirstChar 65 /LastChar 66 /Widths [700 1000] /FontDescriptor " +
                       std::to_string(descriptor.number) + " 0 R >> >> >>");
  expect_text_set_up_as_drawing(*builder.document());
}

}  // namespace
}  // namespace vl::render::text
