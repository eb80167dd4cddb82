// Every paragraph of a few corpus pages edited, checked with qpdf and
// pdftotext.
#include <gtest/gtest.h>

#include <cctype>

#include "edit/text/edits.hpp"
#include "edit/text/paragraphs.hpp"
#include "edit_fixture.hpp"
#include "model/page_geometry.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::edit::text {
namespace {

std::string letters(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

TEST(EditParagraphCorpus, EveryParagraphOfAPageRewritten) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext"))
    GTEST_SKIP() << "needs qpdf, pdftotext";
  testkit::ScratchDir dir;
  const std::vector<std::pair<const char*, std::vector<std::size_t>>> files = {
      {"pdfjs__freeculture.pdf", {0, 1, 2, 3, 4}}, {"opf__504076.pdf", {0}}};
  for (const auto& [file, pages] : files) {
    cos::Document document = test::load(testkit::read_file(testkit::corpus_dir() / file));
    std::vector<std::pair<std::size_t, std::string>> old_texts;
    std::size_t edited = 0;
    for (const std::size_t page : pages) {
      SCOPED_TRACE(std::string(file) + " page " + std::to_string(page + 1));
      const std::vector<Paragraph> paragraphs = *page_paragraphs(document, page);
      // From the last, so the paragraphs before keep their places.
      for (std::size_t i = paragraphs.size(); i-- > 0;) {
        // One word, so narrow paragraphs do not wrap it.
        const std::string text = "Edited" + std::to_string(page) + "x" + std::to_string(i);
        auto result = edit_paragraph(document, page, i, text, {});
        ASSERT_TRUE(result.ok()) << result.error().fmt();
        if (letters(paragraphs[i].text).size() >= 24) old_texts.emplace_back(page, letters(paragraphs[i].text));
        ++edited;
      }
    }
    EXPECT_GT(edited, pages.size());
    const auto path = test::save(document, dir, "edited.pdf");
    // As clean as the file was: 504076 has broken strings of its own.
    const int before = testkit::run_tool({"qpdf", "--check", (testkit::corpus_dir() / file).string()}).exit_code;
    const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", path.string()});
    EXPECT_TRUE(check.exit_code == 0 || check.exit_code == before) << check.out << check.err;
    for (const std::size_t page : pages) {
      SCOPED_TRACE(std::string(file) + " page " + std::to_string(page + 1));
      const std::string p = std::to_string(page + 1);
      const std::string shown = letters(testkit::run_tool({"pdftotext", "-f", p, "-l", p, path.string(), "-"}).out);
      const std::vector<Paragraph> paragraphs = *page_paragraphs(document, page);
      const cos::Rect crop = model::crop_box(test::page(document, page).dictionary, document);
      for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        // pdftotext leaves out what lies past the crop box (printers' marks).
        if (!crop.contains(paragraphs[i].box, 1)) continue;
        EXPECT_NE(shown.find(letters(paragraphs[i].text)), std::string::npos) << paragraphs[i].text;
      }
      for (const auto& [old_page, old] : old_texts) {
        if (old_page == page) {
          EXPECT_EQ(shown.find(old), std::string::npos) << old;
        }
      }
    }
  }
}

// CJK text in composite fonts: the line's own text written again through
// its own font, or refused; never bytes that read back as other text.
TEST(ReplaceLineCorpus, CompositeFontsReencodeOrRefuse) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "needs pdftotext";
  testkit::ScratchDir dir;
  for (const char* file : {"pdfjs__noembed-sjis.pdf", "pdfjs__issue19182.pdf"}) {
    SCOPED_TRACE(file);
    cos::Document document = test::load(testkit::read_file(testkit::corpus_dir() / file));
    // noembed-sjis's 90ms-RKSJ-H codes have no Unicode text here: no line
    // is listed, and the edit is refused.
    const std::vector<TextLine> lines = *find_lines(document, 0);
    const std::string original = test::save(document, dir, "before.pdf").string();
    const std::string before = testkit::run_tool({"pdftotext", "-f", "1", "-l", "1", original, "-"}).out;
    const base::ByteVec unchanged = document.save(cos::SaveOptions::defaults())->bytes;
    auto replaced = replace_line_text(document, 0, 0, lines.empty() ? "x" : lines[0].text);
    if (!replaced.ok()) {
      EXPECT_EQ(document.save(cos::SaveOptions::defaults())->bytes, unchanged) << replaced.error().fmt();
      continue;
    }
    const std::string path = test::save(document, dir, "after.pdf").string();
    EXPECT_EQ(testkit::run_tool({"pdftotext", "-f", "1", "-l", "1", path, "-"}).out, before);
  }
}

}  // namespace
}  // namespace vl::edit::text
