// Paragraphs of a real book moved, checked with pdftotext's word boxes and
// qpdf.
#include <gtest/gtest.h>

#include <cmath>

#include "edit/text/edits.hpp"
#include "edit/text/paragraphs.hpp"
#include "edit_fixture.hpp"
#include "model/page_geometry.hpp"
#include "page_words.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "traced_glyphs.hpp"

namespace vl::edit::text {
namespace {

// True when b is the same word as a, shifted by (dx, dy). All four edges are compared, so a word
// that changed its width or height does not match.
bool near(const Word& a, const Word& b, double dx, double dy) {
  constexpr double kTolerance = 0.02;
  return a.text == b.text && std::fabs(b.x0 - a.x0 - dx) <= kTolerance && std::fabs(b.x1 - a.x1 - dx) <= kTolerance &&
         std::fabs(b.y0 - a.y0 - dy) <= kTolerance && std::fabs(b.y1 - a.y1 - dy) <= kTolerance;
}

TEST(MoveParagraphsCorpus, WordsOfTheMovedParagraphMoveByTheDelta) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext"))
    GTEST_SKIP() << "needs qpdf, pdftotext";
  testkit::ScratchDir dir;
  const std::filesystem::path input = testkit::corpus_dir() / "pdfjs__freeculture.pdf";
  constexpr double kDx = 15.5;
  constexpr double kDy = -20.25;
  // The book itself may not pass the check without complaint, so its own exit code is kept as the
  // measure for the moved file.
  const int input_check = testkit::run_tool({"qpdf", "--check", input.string()}).exit_code;
  const cos::Document original = test::load(testkit::read_file(input));
  for (const std::size_t page : {6u, 19u, 40u}) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    // Each page starts from an unmoved copy, because the words before the move are read from the
    // input file.
    cos::Document document = original.clone();
    const std::vector<Paragraph> paragraphs = *page_paragraphs(document, page);
    ASSERT_FALSE(paragraphs.empty());
    // The paragraph of the most words that stays well inside the crop box
    // (pdftotext leaves out what lies past it).
    const cos::Rect crop = model::crop_box(test::page(document, page).dictionary, document);
    // The margin of 30 is larger than both parts of the delta, 15.5 and 20.25, so the chosen
    // paragraph is still inside the crop box after the move.
    const cos::Rect inner{crop.x0 + 30, crop.y0 + 30, crop.x1 - 30, crop.y1 - 30};
    // Counts spaces, not words. That is enough here, as the numbers are only compared with each
    // other.
    const auto word_count = [](const Paragraph& p) { return std::count(p.text.begin(), p.text.end(), ' '); };
    // The size of the list stands for no choice yet, and the ASSERT after the loop catches a page
    // where no paragraph fits. On a tie the earlier paragraph stays chosen.
    std::size_t chosen = paragraphs.size();
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
      if (!inner.contains(paragraphs[i].box, 0)) continue;
      if (chosen == paragraphs.size() || word_count(paragraphs[i]) > word_count(paragraphs[chosen])) chosen = i;
    }
    ASSERT_LT(chosen, paragraphs.size());
    SCOPED_TRACE(paragraphs[chosen].text);
    const std::vector<Word> before = words(input, page);
    // Page space has y upwards, so -20.25 moves the text down, which pdftotext reports as y
    // growing by 20.25. Hence the sign change in found(kDx, -kDy) below.
    ASSERT_TRUE(move_paragraphs(document, page, {chosen}, kDx, kDy).ok());
    const std::filesystem::path moved = test::save(document, dir, "moved.pdf");
    const std::vector<Word> after = words(moved, page);
    ASSERT_EQ(after.size(), before.size());

    // Every word either stays or moves by the delta (y down in pdftotext),
    // and those that move are the paragraph's.
    std::size_t moved_words = 0;
    for (const Word& word : before) {
      const auto found = [&](double dx, double dy) {
        return std::any_of(after.begin(), after.end(), [&](const Word& w) { return near(word, w, dx, dy); });
      };
      // A word also found at its old place counts as unmoved. This keeps out a word that stayed
      // while another with the same text happens to lie one delta away.
      if (found(kDx, -kDy) && !found(0, 0)) {
        ++moved_words;
        // The paragraph's text joins words hyphenated at a line end.
        const std::string part = word.text.ends_with('-') ? word.text.substr(0, word.text.size() - 1) : word.text;
        EXPECT_NE(paragraphs[chosen].text.find(part), std::string::npos) << word.text;
      } else {
        EXPECT_TRUE(found(0, 0)) << word.text << " at " << word.x0 << " " << word.y0;
      }
    }
    // Guards against a move that changed nothing, since every word would then pass as unmoved.
    EXPECT_GE(moved_words, 5u);
    const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", moved.string()});
    // Warnings the input already had are accepted; a different nonzero code means the move brought
    // in a problem of its own.
    EXPECT_TRUE(check.exit_code == 0 || check.exit_code == input_check) << check.out << check.err;
  }
}

// Every glyph of the moved paragraph lands exactly (10, 10) away in mutool
// trace; every other glyph stays where it was.
TEST(MoveParagraphsCorpus, EveryGlyphMovesByTheDeltaInMutoolTrace) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("mutool")) GTEST_SKIP() << "needs mutool";
  testkit::ScratchDir dir;
  const std::filesystem::path input = testkit::corpus_dir() / "pdfjs__freeculture.pdf";
  constexpr std::size_t kPage = 19;
  cos::Document document = test::load(testkit::read_file(input));
  const std::vector<Paragraph> paragraphs = *page_paragraphs(document, kPage);
  ASSERT_GE(paragraphs.size(), 2u);
  ASSERT_TRUE(move_paragraphs(document, kPage, {1}, 10, 10).ok());
  const std::filesystem::path moved = test::save(document, dir, "moved.pdf");
  // Joins the glyphs of all texts in drawing order, so the comparison does not depend on how they
  // are divided into texts before and after the move.
  const auto flat = [](const std::vector<std::vector<test::TracedGlyph>>& texts) {
    std::vector<test::TracedGlyph> out;
    for (const auto& glyphs : texts) out.insert(out.end(), glyphs.begin(), glyphs.end());
    return out;
  };
  const std::vector<test::TracedGlyph> before = flat(test::traced_texts(input, kPage));
  const std::vector<test::TracedGlyph> after = flat(test::traced_texts(moved, kPage));
  ASSERT_EQ(after.size(), before.size());
  std::size_t moved_glyphs = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].text + " at " + std::to_string(before[i].x) + " " + std::to_string(before[i].y));
    // Glyphs are paired by index. This holds only while the move keeps the drawing order, so a
    // mismatch ends the test before it compares positions of unrelated glyphs.
    ASSERT_EQ(after[i].text, before[i].text);
    const double dx = after[i].x - before[i].x;
    const double dy = after[i].y - before[i].y;
    // Up 10 on the page is down 10 in the trace's display space.
    const bool still = std::fabs(dx) <= 1e-3 && std::fabs(dy) <= 1e-3;
    // The delta (10, 10) has to show up as (10, -10) here, and a glyph shifted along one axis only
    // fails both tests.
    const bool shifted = std::fabs(dx - 10) <= 1e-3 && std::fabs(dy + 10) <= 1e-3;
    EXPECT_TRUE(still || shifted) << dx << " " << dy;
    moved_glyphs += shifted ? 1 : 0;
  }
  // A loose lower bound: characters of the text, such as spaces, need not each have a glyph of
  // their own.
  EXPECT_GE(moved_glyphs, paragraphs[1].text.size() / 2);
}

}  // namespace
}  // namespace vl::edit::text
