// What the letters of a page's words read as, whatever way the page draws
// them: ligature glyphs as their letters, a word drawn in kerned pieces as
// one word, ZapfDingbats glyphs as the dingbats they show. pdftotext, when
// present, reads the same words from the same file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ligatures.hpp"
#include "render/text/extract_page_text.hpp"
#include "render/text/search.hpp"
#include "testkit/hex.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::render::text {
namespace {

using testkit::PdfBuilder;

std::string page_with(const std::string& fonts) {
  return "/MediaBox [0 0 200 200] /Resources << /Font << " + fonts + " >> >>";
}

std::optional<PageText> extract(PdfBuilder& builder) {
  interp::Cache cache;
  return extract_page_text(*builder.document(), 0, interp::Settings{}, cache);
}

// An outside reader's text of the built page (pdftotext unless told: the
// command before the file, the file last, then "-" for pdftotext),
// leading blanks and trailing line ends dropped; none without the reader.
std::optional<std::string> peer_text(PdfBuilder& builder, std::vector<std::string> command = {"pdftotext", "-q"}) {
  if (!testkit::tool_available(command.front())) return std::nullopt;
  testkit::ScratchDir dir;
  if (!testkit::write_file(dir / "page.pdf", *builder.bytes())) return "<unwritten>";
  const bool to_stdout = command.front() == "pdftotext";
  command.push_back((dir / "page.pdf").string());
  if (to_stdout) command.push_back("-");
  const auto peer = testkit::run_tool(command);
  std::string out = peer.exited_with(0) ? peer.out : "<failed>";
  out.erase(0, out.find_first_not_of(' '));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '\f')) out.pop_back();
  return out;
}

// Each ligature in each of the ways a font tells its text: the glyph's name
// in a /Differences encoding, a ToUnicode CMap to the ligature character,
// and a ToUnicode CMap to the letters. "o" + ligature + "ce" reads as its
// letters, one glyph each, sharing the ligature's advance; the word is
// found and highlighted as one box.
TEST(GlyphLetters, LigaturesReadAsTheirLetters) {
  struct Ligature {
    const char* glyph_name;
    const char* code_point;  // hex UTF-16, or nullptr where Unicode has none
    const char* letters;
  };
  const Ligature ligatures[] = {
      {"ff", "FB00", "ff"},   {"fi", "FB01", "fi"}, {"fl", "FB02", "fl"},  {"ffi", "FB03", "ffi"},
      {"ffl", "FB04", "ffl"}, {"st", "FB06", "st"}, {"ft", nullptr, "ft"}, {"f_f_i", "FB03", "ffi"},
  };
  enum class Way { GlyphName, ToUnicodeLigature, ToUnicodeLetters };
  for (const Ligature& ligature : ligatures) {
    for (const Way way : {Way::GlyphName, Way::ToUnicodeLigature, Way::ToUnicodeLetters}) {
      if (way == Way::ToUnicodeLigature && !ligature.code_point) continue;
      SCOPED_TRACE(std::string(ligature.glyph_name) + " way " + std::to_string(static_cast<int>(way)));
      PdfBuilder builder;
      std::string extra = "/Encoding << /Differences [128 /" + std::string(ligature.glyph_name) + "] >>";
      if (way != Way::GlyphName) {
        std::string target;
        if (way == Way::ToUnicodeLigature) {
          target = ligature.code_point;
        } else {
          // Letters of Basic Latin: 00 and their ASCII code in hex.
          for (const char* c = ligature.letters; *c; ++c)
            target += "00" + testkit::to_hex(base::as_bytes(std::string_view(c, 1)));
        }
        const auto cmap = builder.add_stream("<< >>",
                                             "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                             "1 begincodespacerange <00> <FF> endcodespacerange\n2 beginbfrange\n"
                                             "<20> <7F> <0020>\n<80> <80> <" +
                                                 target + ">\nendbfrange\nendcmap end end\n");
        extra = "/ToUnicode " + std::to_string(cmap.number) + " 0 R";
      }
      builder.add_page("BT /L 12 Tf 20 150 Td (o\\200ce) Tj ET",
                       page_with("/L << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 128 /LastChar 128 "
                                 "/Widths [800] " +
                                 extra + " >>"));
      const std::string letters = ligature.letters;
      const std::string word = "o" + letters + "ce";
      const auto text = extract(builder);
      ASSERT_TRUE(text);
      EXPECT_EQ(text->text(), word);
      ASSERT_EQ(text->size(), word.size());
      // The ligature's 800 units at 12 points, shared out along the line.
      const float share = 9.6f / static_cast<float>(letters.size());
      for (std::size_t k = 1; k <= letters.size(); ++k) {
        const Rect& box = text->glyphs()[k].bbox;
        EXPECT_NEAR(box.x1 - box.x0, share, 0.01) << k;
        EXPECT_NEAR(box.x0, text->glyphs()[k - 1].bbox.x1, 0.01) << k;
      }
      const std::vector<GlyphRange> hits = text->find_plain(word);
      ASSERT_EQ(hits, (std::vector<GlyphRange>{{0, word.size()}}));
      std::vector<std::size_t> glyphs;
      for (std::size_t i = hits[0].start; i < hits[0].end; ++i) glyphs.push_back(i);
      EXPECT_EQ(text->rects_for_glyphs(glyphs).size(), 1u);
      EXPECT_EQ(text->find_plain("o" + letters.substr(0, 1)).size(), 1u);  // into the ligature
      if (const auto peer = peer_text(builder); peer && way != Way::GlyphName) {
        EXPECT_EQ(base::spell_out_ligatures(*peer), word);  // pdftotext keeps the ligature character
      }
    }
  }
}

// Condensed type: the letters of a ligature stand closer than a glyph
// printed twice for a bold look, and still all read.
TEST(GlyphLetters, CondensedLigaturesKeepEveryLetter) {
  PdfBuilder builder;
  builder.add_page("BT /L 12 Tf 30 Tz 20 150 Td (o\\200ce o\\201ce) Tj ET",
                   page_with("/L << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [128 "
                             "/ff /ffi] >> >>"));
  const auto text = extract(builder);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "offce office");
}

// One word drawn in pieces. Its text parts the pieces where a gap is as
// wide as the page's word spaces (a quarter em on a page that sets none
// wider, as other readers part it), and search never matches across a gap
// the text parts: "demande" is not found in "deman de", "the" not in "but
// he". A gap closed by a kern is no break at all, nor one well below the
// page's own word spaces (there Ghostscript reads the word whole too,
// where pdftotext parts from about a sixth of an em on).
TEST(GlyphLetters, WordsPartWhereThePagesSpacingPartsThem) {
  struct Case {
    const char* what;
    const char* shown;
    const char* text;
    const char* query;
    std::size_t hits;
    std::vector<std::string> peer;  // the outside reader that reads the same text
  };
  const std::vector<std::string> pdftotext = {"pdftotext", "-q", "-raw"};
  const std::vector<std::string> ghostscript = {
      "gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-"};
  const Case cases[] = {
      {"a gap of a quarter em", "[(deman) -250 (de)] TJ", "deman de", "demande", 0, pdftotext},
      {"a gap closed by a kern", "[(deman) 150 (de)] TJ", "demande", "demande", 1, pdftotext},
      {"a gap wider than a space", "[(deman) -400 (de)] TJ", "deman de", "demande", 0, pdftotext},
      {"a space", "(deman de) Tj", "deman de", "demande", 0, pdftotext},
      {"the word as written", "[(deman) -250 (de)] TJ", "deman de", "deman de", 1, pdftotext},
      {"a match inside a word does not pass the gap", "[(but) -250 (he)] TJ", "but he", "the", 0, pdftotext},
      {"tight word spaces alike part words", "[(the) -250 (nation) -250 (is) -260 (one)] TJ", "the nation is one",
       "then", 0, pdftotext},
      {"a word space in a heading set with kerns", "[(6.2)-1000(T)74(race)-250(Stitching)] TJ", "6.2 Trace Stitching",
       "traces", 0, pdftotext},
      {"a gap well below the page's word spaces", "[(deman) -180 (de) -400 (is) -400 (one)] TJ", "demande is one",
       "demande", 1, ghostscript},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PdfBuilder builder;
    builder.add_page("BT /F 12 Tf 20 150 Td " + std::string(c.shown) + " ET",
                     page_with("/F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    const auto text = extract(builder);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), c.text);
    EXPECT_EQ(text->find_plain(c.query).size(), c.hits);
    EXPECT_EQ(text->find(c.query, false, true).size(), c.hits);
    if (const auto peer = peer_text(builder, c.peer)) {
      EXPECT_EQ(*peer, c.text);
    }
  }
}

// ZapfDingbats draws dingbats at the codes of digits and letters: by its
// built-in encoding and by its glyph names they read as the dingbats.
TEST(GlyphLetters, ZapfDingbatsReadsAsDingbats) {
  struct Case {
    const char* what;
    const char* font;
    const char* shown;
    const char* expected;
  };
  const Case cases[] = {
      {"built-in encoding", "/BaseFont /ZapfDingbats", "(348n) Tj", "\u2713\u2714\u2718\u25A0"},
      {"a subset with glyph names", "/BaseFont /ABCDEF+ZapfDingbats /Encoding << /Differences [65 /a20 /a19 /a74] >>",
       "(ABC) Tj", "\u2714\u2713\u274F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PdfBuilder builder;
    builder.add_page("BT /D 12 Tf 20 150 Td " + std::string(c.shown) + " ET",
                     page_with("/D << /Type /Font /Subtype /Type1 " + std::string(c.font) + " >>"));
    const auto text = extract(builder);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), c.expected);
  }
}

}  // namespace
}  // namespace vl::render::text
