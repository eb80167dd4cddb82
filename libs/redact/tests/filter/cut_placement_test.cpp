// Cutting glyphs out of a run keeps every other glyph where readers draw
// it: the cutter measures each glyph with the widths the page is drawn
// with, standard fonts without /Widths among them.
#include <gtest/gtest.h>

#include <cmath>

#include "redaction_fixture.hpp"

namespace vl::redact {
namespace {

using testing::Word;

struct FontCase {
  const char* name;
  std::string font;
  double slash;  // the advance of "/" at 24 pt
};

// Where pdftotext finds a word on the 300-point-high page, in page space.
std::optional<cos::Rect> page_box(const std::vector<Word>& words, std::string_view text) {
  for (const Word& w : words) {
    if (w.text == text) return cos::Rect{w.box.x0, 300 - w.box.y1, w.box.x1, 300 - w.box.y0};
  }
  return std::nullopt;
}

TEST(CutPlacement, KeptGlyphsStayWhereTheyWereDrawn) {
  if (!testing::peers_available()) GTEST_SKIP() << "qpdf or pdftotext missing";
  // Every glyph half an em wide, whatever the font draws.
  std::string widths;
  for (int code = 32; code <= 122; ++code) widths += "500 ";
  const FontCase cases[] = {
      {"Helvetica", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>", 6.672},
      {"Times", "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>", 6.672},
      {"Courier", "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold >>", 14.4},
      {"stated widths",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 122 /Widths [" + widths + "] >>",
       12},
  };
  for (const FontCase& c : cases) {
    testkit::PdfBuilder b;
    const cos::ObjectId font = b.add(c.font);
    b.add_page("BT /F1 24 Tf 72 220 Td (Potato 0) Tj 0 -60 Td (/DeviceCMYK 42) Tj ET",
               "/MediaBox [0 0 400 300] /Resources << /Font << /F1 " + std::to_string(font.number) + " 0 R >> >>");
    testkit::ScratchDir dir;
    const std::filesystem::path original = dir / "original.pdf";
    const base::SharedBytes bytes = b.bytes();
    ASSERT_TRUE(testkit::write_file(original, bytes->span()));
    const std::vector<Word> before = testing::words(original, 1);
    const std::optional<cos::Rect> potato = page_box(before, "Potato");
    const std::optional<cos::Rect> device = page_box(before, "/DeviceCMYK");
    ASSERT_TRUE(potato && device) << c.name;

    cos::Document document = testkit::load_or_fail<cos::Document>(bytes);
    testing::add_mark(document, model::pages(document).at(0), *potato);
    // Over DeviceCMYK only: the slash before it stays.
    testing::add_mark(document, model::pages(document).at(0),
                      {device->x0 + c.slash, device->y0, device->x1, device->y1});
    const auto applied = apply_redactions(document, std::nullopt);
    ASSERT_TRUE(applied.ok()) << c.name << ": " << applied.error().fmt();
    const testing::Saved saved = testing::save_and_read(document, dir, "out.pdf");
    EXPECT_TRUE(saved.check) << c.name << ": " << saved.check_output;

    const std::vector<Word> after = testing::words(saved.path, 1);
    std::vector<std::string> texts;
    for (const Word& w : after) texts.push_back(w.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "/", "42"})) << c.name;
    for (const Word& w : after) {
      const std::string_view was = w.text == "/" ? "/DeviceCMYK" : std::string_view(w.text);
      const auto kept = std::find_if(before.begin(), before.end(), [&](const Word& o) { return o.text == was; });
      ASSERT_NE(kept, before.end()) << c.name << ": " << w.text;
      EXPECT_NEAR(w.box.x0, kept->box.x0, 0.05) << c.name << ": " << w.text;
      EXPECT_NEAR(w.box.y0, kept->box.y0, 0.05) << c.name << ": " << w.text;
      if (w.text != "/") {
        EXPECT_NEAR(w.box.x1, kept->box.x1, 0.05) << c.name << ": " << w.text;
      }
    }
  }
}

}  // namespace
}  // namespace vl::redact
