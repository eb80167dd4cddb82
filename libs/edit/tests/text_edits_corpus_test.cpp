// Every paragraph of a few corpus pages edited, checked with qpdf and
// pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "base/ligatures.hpp"
#include "edit/font_family.hpp"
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

std::string letters(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

constexpr double kDots = 30.0 / 72;
// Ink of a glyph may reach this far past its paragraph's box.
constexpr double kInk = 4;

// The page's crop box drawn by pdftoppm at 30 dpi, as PPM bytes.
base::ByteVec page_render(const std::filesystem::path& pdf, std::size_t page, const testkit::ScratchDir& dir,
                          const std::string& name) {
  const std::string p = std::to_string(page + 1);
  testkit::run_tool({"pdftoppm", "-cropbox", "-r", "30", "-f", p, "-l", p, "-singlefile", pdf.string(),
                     (dir.path() / name).string()});
  return testkit::read_file(dir.path() / (name + ".ppm"));
}

TEST(EditParagraphCorpus, EveryParagraphOfAPageRewritten) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext") || !testkit::tool_available("pdftoppm"))
    GTEST_SKIP() << "needs qpdf, pdftotext, pdftoppm";
  const bool trace = testkit::tool_available("mutool");
  testkit::ScratchDir dir;
  const std::vector<std::pair<const char*, std::vector<std::size_t>>> files = {
      {"pdfjs__freeculture.pdf", {0, 1, 2, 3, 4}}, {"opf__504076.pdf", {0}}};
  for (const auto& [file, pages] : files) {
    cos::Document document = test::load(testkit::read_file(testkit::corpus_dir() / file));
    // Each new text and the first character its paragraph had.
    std::vector<std::tuple<std::size_t, std::string, std::string>> first_chars;
    std::vector<std::pair<std::size_t, std::string>> old_texts;
    std::map<std::size_t, std::vector<cos::Rect>> boxes;
    std::size_t edited = 0;
    for (const std::size_t page : pages) {
      SCOPED_TRACE(std::string(file) + " page " + std::to_string(page + 1));
      const std::vector<Paragraph> paragraphs = *page_paragraphs(document, page);
      for (const Paragraph& paragraph : paragraphs) boxes[page].push_back(paragraph.box);
      // From the last, so the paragraphs before keep their places.
      for (std::size_t i = paragraphs.size(); i-- > 0;) {
        // One word, so narrow paragraphs do not wrap it.
        const std::string text = "Edited" + std::to_string(page) + "x" + std::to_string(i);
        auto result = edit_paragraph(document, page, i, text, {});
        ASSERT_TRUE(result.ok()) << result.error().fmt();
        first_chars.emplace_back(page, text, paragraphs[i].text.substr(0, 1));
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
    std::size_t placed = 0;
    std::size_t changed = 0;
    for (const std::size_t page : pages) {
      SCOPED_TRACE(std::string(file) + " page " + std::to_string(page + 1));
      const std::string p = std::to_string(page + 1);
      const std::string shown = letters(testkit::run_tool({"pdftotext", "-f", p, "-l", p, path.string(), "-"}).out);
      const std::vector<Paragraph> paragraphs = *page_paragraphs(document, page);
      const cos::Rect crop = model::crop_box(test::page(document, page).dictionary, document);
      // The render changes only inside the old and the new paragraphs.
      for (const Paragraph& paragraph : paragraphs) boxes[page].push_back(paragraph.box);
      const base::ByteVec old_render = page_render(testkit::corpus_dir() / file, page, dir, "old");
      const base::ByteVec new_render = page_render(path, page, dir, "new");
      ASSERT_EQ(new_render.size(), old_render.size());
      const auto [width, height, start] = test::ppm_layout(old_render);
      std::size_t outside = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const std::size_t at = start + 3 * (static_cast<std::size_t>(y) * width + x);
          if (std::equal(old_render.begin() + at, old_render.begin() + at + 3, new_render.begin() + at)) continue;
          const double px = crop.x0 + (x + 0.5) / kDots;
          const double py = crop.y1 - (y + 0.5) / kDots;
          const bool inside = std::any_of(boxes[page].begin(), boxes[page].end(), [&](const cos::Rect& b) {
            return px > b.x0 - kInk && px < b.x1 + kInk && py > b.y0 - kInk && py < b.y1 + kInk;
          });
          outside += inside ? 0 : 1;
          ++changed;
        }
      }
      EXPECT_EQ(outside, 0u);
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
      if (!trace) continue;
      // The new text begins where the paragraph's first glyph was drawn
      // (mutool trace).
      const std::vector<std::vector<test::TracedGlyph>> before = test::traced_texts(testkit::corpus_dir() / file, page);
      const std::vector<std::vector<test::TracedGlyph>> after = test::traced_texts(path, page);
      for (const auto& [edited_page, text, first] : first_chars) {
        if (edited_page != page || !std::isalnum(static_cast<unsigned char>(first[0]))) continue;
        SCOPED_TRACE(text);
        const auto drawn = std::find_if(after.begin(), after.end(), [&](const std::vector<test::TracedGlyph>& glyphs) {
          std::string joined;
          for (const test::TracedGlyph& g : glyphs) joined += g.text;
          return joined == text;
        });
        ASSERT_NE(drawn, after.end());
        const test::TracedGlyph& start = drawn->front();
        bool found = false;
        for (const std::vector<test::TracedGlyph>& glyphs : before) {
          for (const test::TracedGlyph& g : glyphs) {
            // Some lines begin with space glyphs that the paragraph's text
            // trims away.
            found = found || ((g.text == first || g.text == " ") && std::fabs(g.x - start.x) <= 0.01 &&
                              std::fabs(g.y - start.y) <= 0.01);
          }
        }
        EXPECT_TRUE(found) << first << " at " << start.x << " " << start.y;
        ++placed;
      }
    }
    EXPECT_GT(changed, 0u);
    if (trace) {
      EXPECT_GE(placed, pages.size());
    }
  }
}

// The words of a text, white space of any kind between them made one
// space and the Latin ligatures spelt out, as pdftotext writes them.
std::string spaced_words(std::string_view text) {
  std::string plain(text);
  for (const auto& [ligature, letters] :
       {std::pair{"\uFB00", "ff"}, std::pair{"\uFB01", "fi"}, std::pair{"\uFB02", "fl"}, std::pair{"\uFB03", "ffi"},
        std::pair{"\uFB04", "ffl"}}) {
    for (std::size_t at; (at = plain.find(ligature)) != std::string::npos;) {
      plain.replace(at, std::string_view(ligature).size(), letters);
    }
  }
  std::istringstream in{plain};
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// A word broken at a line's end ("com- pile") made one again.
std::string joined_at_breaks(std::string text) {
  for (std::size_t at = 1; (at = text.find("- ", at)) != std::string::npos;) {
    const bool letters = at + 2 < text.size() && std::islower(static_cast<unsigned char>(text[at - 1])) &&
                         std::islower(static_cast<unsigned char>(text[at + 2]));
    if (letters) {
      text.erase(at, 2);
    } else {
      ++at;
    }
  }
  return text;
}

std::optional<std::size_t> paragraph_starting(const std::vector<Paragraph>& paragraphs, std::string_view start) {
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (paragraphs[i].text.starts_with(start)) return i;
  }
  return std::nullopt;
}

// A paper set in subset fonts whose space code has no glyph and no width:
// the rewritten words keep their gaps, for pdftotext, MuPDF and our own
// reading.
TEST(EditParagraphCorpus, RewrittenWordsStayApartInFontsWithoutASpace) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* tool : {"qpdf", "pdftotext", "mutool"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "needs " << tool;
  }
  struct Case {
    const char* starts;  // the paragraph's first words
    std::optional<std::string> text;
    std::optional<Align> align;
  };
  const std::string typed = "Browsers run scripts of many kinds and sizes every day of the week";
  const std::vector<Case> cases = {
      {"Dynamic languages such as JavaScript are more", std::nullopt, std::nullopt},  // its own words again
      {"Dynamic languages such as JavaScript are more", typed, std::nullopt},
      {"Compilers for statically typed languages", std::nullopt, Align::Justify},  // widened gaps
      {"Compilers for statically typed languages", typed, Align::Center},
  };
  testkit::ScratchDir dir;
  const base::ByteVec original = testkit::read_file(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.starts) + " / " + c.text.value_or("own text"));
    cos::Document document = test::load(original);
    const std::vector<Paragraph> before = *page_paragraphs(document, 0);
    const std::optional<std::size_t> index = paragraph_starting(before, c.starts);
    ASSERT_TRUE(index);
    ParagraphChange change;
    change.align = c.align;
    const auto edited = edit_paragraph(document, 0, *index, c.text, change);
    ASSERT_TRUE(edited.ok()) << edited.error().fmt();
    EXPECT_FALSE(edited->font.has_value()) << "drawn in its own font";
    const std::string wanted = spaced_words(c.text.value_or(before[*index].text));

    // Our own reading; a centred paragraph may join its neighbour.
    std::string read;
    const std::vector<Paragraph> after = *page_paragraphs(document, 0);
    for (const Paragraph& p : after) read += p.text + " ";
    EXPECT_NE(spaced_words(read).find(wanted), std::string::npos) << read;

    const std::string path = test::save(document, dir, "spaced.pdf").string();
    EXPECT_EQ(testkit::run_tool({"qpdf", "--check", path}).exit_code, 0);
    // pdftotext breaks the rewrapped lines where it likes and hyphens stay
    // as the text has them: the words in order, joined by single spaces.
    const std::string shown = spaced_words(testkit::run_tool({"pdftotext", "-f", "1", "-l", "1", path, "-"}).out);
    EXPECT_NE(shown.find(wanted), std::string::npos) << shown;

    // MuPDF reads words apart by the gaps drawn, as no space is drawn. A
    // paragraph set again in its own words keeps its hyphenated line
    // breaks, which MuPDF reads as a hyphen and a space.
    const std::string traced = joined_at_breaks(
        spaced_words(testkit::run_tool({"mutool", "draw", "-q", "-F", "txt", "-o", "-", path, "1"}).out));
    EXPECT_NE(traced.find(joined_at_breaks(wanted)), std::string::npos) << traced;
  }
}

// A move shifts the paragraph's box by the offset in user space whatever
// the page's turn: qpdf's boxes file turns its pages by 0, 90, 180 and 270
// degrees; tracemonkey's justified abstract is rewrapped ragged, so its box
// may come out narrower, never wider.
TEST(EditParagraphCorpus, AMoveShiftsTheBoxByTheOffsetOnEveryTurn) {
  VL_SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* file;
    std::size_t page;
    const char* starts;
    double dx, dy;
  };
  const std::vector<Case> cases = {
      {"qpdf__boxes.pdf", 0, "Rotate: 0", 0, 34.7},
      {"qpdf__boxes.pdf", 1, "Rotate: 90", 0, 34.7},
      {"qpdf__boxes.pdf", 2, "Rotate: 180", -20, 0},
      {"qpdf__boxes.pdf", 3, "Rotate: 270", 12, -30},
      {"pdfjs__tracemonkey.pdf", 0, "Dynamic languages such as JavaScript are more", -15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " page " + std::to_string(c.page + 1) + " " + c.starts);
    cos::Document document = test::load(testkit::read_file(testkit::corpus_dir() / c.file));
    const std::vector<Paragraph> before = *page_paragraphs(document, c.page);
    const std::optional<std::size_t> index = paragraph_starting(before, c.starts);
    ASSERT_TRUE(index);
    ParagraphChange change;
    change.offset = std::pair{c.dx, c.dy};
    const auto edited = edit_paragraph(document, c.page, *index, std::nullopt, change);
    ASSERT_TRUE(edited.ok()) << edited.error().fmt();
    const std::vector<Paragraph> after = *page_paragraphs(document, c.page);
    const std::optional<std::size_t> moved = paragraph_starting(after, c.starts);
    ASSERT_TRUE(moved);
    const cos::Rect& was = before[*index].box;
    const cos::Rect& now = after[*moved].box;
    // The top-left corner and the width; a rewrap may end on another line.
    EXPECT_NEAR(now.x0 - was.x0, c.dx, 0.5);
    EXPECT_NEAR(now.y1 - was.y1, c.dy, 0.5);
    EXPECT_LE(now.x1 - now.x0, was.x1 - was.x0 + 0.5);
    EXPECT_GT(now.x1 - now.x0, 0.9 * (was.x1 - was.x0));
  }
}

// Bold on tracemonkey's abstract, whose "\xEF\xAC\x81" and kin the standard
// fonts cannot encode: the paragraph is spelled out in the mapped bold
// standard font, with no fallback Type 3 font, and reads back whole.
TEST(EditParagraphCorpus, BoldAbstractSpellsOutItsLigaturesInAStandardFont) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* tool : {"qpdf", "pdftotext", "pdffonts"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "needs " << tool;
  }
  testkit::ScratchDir dir;
  const std::filesystem::path original = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  cos::Document document = test::load(testkit::read_file(original));
  const std::vector<Paragraph> before = *page_paragraphs(document, 0);
  const std::optional<std::size_t> index = paragraph_starting(before, "Dynamic languages such as JavaScript are more");
  ASSERT_TRUE(index);
  const std::string text = before[*index].text;
  ASSERT_NE(text.find("\xEF\xAC\x81"), std::string::npos) << "the abstract holds the fi ligature";
  ParagraphChange change;
  change.bold = true;
  const auto edited = edit_paragraph(document, 0, *index, std::nullopt, change);
  ASSERT_TRUE(edited.ok()) << edited.error().fmt();
  ASSERT_TRUE(edited->font.has_value());
  const std::string base_font = *edited->font;
  const Paragraph& was = before[*index];
  EXPECT_EQ(base_font, added::base_font_name(family_of_font_name(was.font), true, was.italic));

  const std::string path = test::save(document, dir, "bold.pdf").string();
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", path});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  const auto type3_count = [](const std::string& listing) {
    std::size_t n = 0;
    for (std::size_t at = listing.find("Type 3"); at != std::string::npos; at = listing.find("Type 3", at + 1)) ++n;
    return n;
  };
  const std::string fonts_before = testkit::run_tool({"pdffonts", "-f", "1", "-l", "1", original.string()}).out;
  const std::string fonts = testkit::run_tool({"pdffonts", "-f", "1", "-l", "1", path}).out;
  EXPECT_NE(fonts.find(base_font), std::string::npos) << fonts;
  EXPECT_EQ(type3_count(fonts), type3_count(fonts_before)) << fonts;

  const std::string wanted = spaced_words(base::spell_out_ligatures(text));
  EXPECT_EQ(wanted.find("\xEF\xAC"), std::string::npos) << wanted;
  // The wider bold lines reach into the block below, so the words are read
  // in the order drawn.
  const std::string shown = spaced_words(testkit::run_tool({"pdftotext", "-raw", "-f", "1", "-l", "1", path, "-"}).out);
  EXPECT_NE(shown.find(wanted), std::string::npos) << shown;
  const std::vector<Paragraph> after = *page_paragraphs(document, 0);
  const std::optional<std::size_t> rewritten = paragraph_starting(after, "Dynamic languages such as JavaScript");
  ASSERT_TRUE(rewritten);
  EXPECT_TRUE(after[*rewritten].bold);
  EXPECT_EQ(spaced_words(after[*rewritten].text), wanted);
}

// The abstract of a justified two-column paper: a word deleted keeps the
// subset font the paper set it in, its ligatures spelled out or not; a
// word its subset cannot show re-sets it in a standard face, two lines
// longer, over the heading below, which the edit warns of. pdftotext's word boxes agree: a word of the
// paragraph inside the heading's box only with the warning.
TEST(EditParagraphCorpus, AGrownParagraphWarnsOfTheHeadingItOverlaps) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* tool : {"pdftotext", "pdffonts"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "needs " << tool;
  }
  const std::filesystem::path original = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  // pdffonts' listing of page 1 but the object numbers, which a save renews.
  const auto page_fonts = [](const std::filesystem::path& file) {
    std::istringstream listing(testkit::run_tool({"pdffonts", "-f", "1", "-l", "1", file.string()}).out);
    std::string fonts;
    std::size_t numbers = std::string::npos;
    for (std::string line; std::getline(listing, line);) {
      if (numbers == std::string::npos) numbers = line.find("object ID");
      fonts += line.substr(0, numbers) + "\n";
    }
    return fonts;
  };
  const std::string fonts_before = page_fonts(original);
  // The heading's line in the left column, as pdftotext reads it.
  const std::vector<Word> page = words(original, 0);
  const auto heading = std::find_if(page.begin(), page.end(), [](const Word& w) { return w.text == "Categories"; });
  ASSERT_NE(heading, page.end());
  Word line = *heading;
  for (const Word& w : page) {
    if (std::fabs(w.y0 - heading->y0) < 1 && w.x1 < 300)
      line = {"", std::min(line.x0, w.x0), line.y0, std::max(line.x1, w.x1), line.y1};
  }
  struct Case {
    const char* what;
    std::string (*text)(const std::string& old);
    bool own_font;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"a word deleted",
       [](const std::string& old) { return std::string(old).replace(old.find(" more"), 5, ""); },
       true,
       {}},
      // As the window's editor hands it back.
      {"a word deleted, the ligatures spelled out",
       [](const std::string& old) {
         const std::string spelled = base::spell_out_ligatures(old);
         return std::string(spelled).replace(spelled.find(" more"), 5, "");
       },
       true,
       {}},
      {"a word appended",
       [](const std::string& old) {
         return old +
                " Stra\xC3\x9F"
                "e";
       },
       false,
       {"the edited paragraph is now 2 lines longer and overlaps the text below it"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ScratchDir dir;
    cos::Document document = test::load(testkit::read_file(original));
    const std::vector<Paragraph> before = *page_paragraphs(document, 0);
    const std::optional<std::size_t> index =
        paragraph_starting(before, "Dynamic languages such as JavaScript are more");
    ASSERT_TRUE(index);
    const auto edited = edit_paragraph(document, 0, *index, c.text(before[*index].text), {});
    ASSERT_TRUE(edited.ok()) << edited.error().fmt();
    EXPECT_EQ(!edited->font.has_value(), c.own_font) << edited->font.value_or("");
    EXPECT_EQ(edited->warnings, c.warnings);
    const std::filesystem::path path = test::save(document, dir, "edited.pdf");
    if (c.own_font) {
      EXPECT_EQ(page_fonts(path), fonts_before);
    }
    std::size_t inside = 0;
    for (const Word& w : words(path, 0)) {
      const bool heading_word = std::fabs(w.y0 - line.y0) < 1;
      const bool overlaps = w.x0 < line.x1 && w.x1 > line.x0 && w.y0 < line.y1 - 1 && w.y1 > line.y0 + 1;
      if (overlaps && !heading_word) ++inside;
    }
    EXPECT_EQ(inside > 0, !edited->warnings.empty()) << inside << " words inside the heading's box";
  }
}

// Text past WinAnsi in a real paper: a Cyrillic line and a justified
// Japanese paragraph, each drawn with the fallback Type 3 font, which the
// peer tools list, draw without complaint and read back as that text.
TEST(FallbackFontCorpus, CyrillicLineAndJapaneseParagraphReadBack) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "mutool"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "needs " << tool;
  }
  testkit::ScratchDir dir;
  cos::Document document = test::load(testkit::read_file(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf"));
  const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80";
  const auto line = replace_line_text(document, 0, 0, cyrillic);
  ASSERT_TRUE(line.ok()) << line.error().fmt();
  // NimbusRomNo9L names no serif word: the Gothic face.
  EXPECT_EQ(line->value_or(""), "BIZ UDPGothic Type3");
  const std::vector<Paragraph> paragraphs = *page_paragraphs(document, 1);
  ASSERT_FALSE(paragraphs.empty());
  const std::string japanese =
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE3\x81\xAE \xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88";
  std::string long_text;
  for (int i = 0; i < 12; ++i) long_text += japanese + " ";
  ParagraphChange justify;
  justify.align = Align::Justify;
  const auto paragraph = edit_paragraph(document, 1, paragraphs.size() - 1, long_text, justify);
  ASSERT_TRUE(paragraph.ok()) << paragraph.error().fmt();
  const std::string path = test::save(document, dir, "fallback.pdf").string();

  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", path});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  for (const char* page : {"1", "2"}) {
    SCOPED_TRACE(std::string("page ") + page);
    const std::string fonts = testkit::run_tool({"pdffonts", "-f", page, "-l", page, path}).out;
    // The font is a direct dictionary of the page's resources, which
    // pdffonts lists without a name or object, and without looking for its
    // ToUnicode map (it does so through the font's reference only): the
    // map is checked through pdftotext below.
    EXPECT_NE(fonts.find("[none]                               Type 3            Custom           yes"),
              std::string::npos)
        << fonts;
    const testkit::ProcessResult drawn =
        testkit::run_tool({"mutool", "draw", "-q", "-o", (dir.path() / "p.png").string(), "-r", "30", path, page});
    EXPECT_EQ(drawn.err.find("error"), std::string::npos) << drawn.err;
  }
  const std::string first = testkit::run_tool({"pdftotext", "-f", "1", "-l", "1", path, "-"}).out;
  EXPECT_NE(first.find(cyrillic), std::string::npos) << first;
  const std::string second = testkit::run_tool({"pdftotext", "-f", "2", "-l", "2", path, "-"}).out;
  EXPECT_NE(second.find(japanese), std::string::npos) << second;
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
