/*
 * Exercises the text editor on small in-memory pages: replacing a line, rewriting a paragraph,
 * spelling out ligatures and choosing a font family from a name. An edit test builds a document
 * from a content stream, edits it in place, then looks for operators in the rewritten stream or
 * reads the lines back. Results are flattened to strings by outcome(), so errors and font choices
 * compare alike. Refusals are checked by saving before and after and comparing bytes. The page's
 * fonts are 500 units wide per code, so at size 10 each character takes 5 points, and the expected
 * numbers follow from that.
 */
#include "edit/text/edits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "base/ligatures.hpp"
#include "cos/resolve.hpp"
#include "edit/text/paragraphs.hpp"
#include "text_fixture.hpp"

namespace vl::edit::text {
namespace {

// A third font, F3: a subset whose codes show only "A" to "F".
const std::string kSubset =
    testkit::obj(
        13,
        "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+TimesNewRomanPSMT /FirstChar 65 /LastChar 70 "
        "/Widths [500 500 500 500 500 500] /Encoding << /Type /Encoding /Differences [65 /A /B /C /D /E /F] >> "
        "/ToUnicode 14 0 R >>") +
    testkit::obj(14,
                 "<< /Length 150 >>\nstream\n/CIDInit /ProcSet findresource begin "
                 "begincmap 1 begincodespacerange <00> <FF> endcodespacerange "
                 "1 beginbfrange <41> <46> <0041> endbfrange endcmap\nendstream");

// The fixture's page with F3 among its fonts.
cos::Document subset_page(const std::string& content) {
  // kSubset brings its own object numbers, 13 and 14, which the fixture leaves free between its
  // fonts (10 to 12) and its content streams (20 onwards). The last argument only adds the F3 name
  // to the page's /Font dictionary; without it the objects would exist but Tf could not reach
  // them.
  return test::text_page(std::vector{content}, kSubset, "", "/F3 13 0 R");
}

std::string page_content(const cos::Document& document) { return test::joined_content(document); }

std::vector<std::string> line_texts(const cos::Document& document) {
  std::vector<std::string> out;
  // The lines are copied out of the result before the loop. Before C++23, a range-for directly
  // over the dereferenced temporary would read lines whose owner is already destroyed.
  const std::vector<TextLine> lines = *find_lines(document, 0);
  for (const TextLine& line : lines) out.push_back(line.text);
  return out;
}

// The first page's /Font dictionary.
cos::Resolved<cos::Dictionary> page_fonts(const cos::Document& document) {
  // Follows page, /Resources, /Font, resolving references on the way. The page and its resources
  // are taken for granted; whether /Font was found is left for the caller to test.
  return cos::dictionary(
      document,
      cos::Resolved<cos::Dictionary>(*cos::dictionary(
          document, cos::Resolved<cos::Dictionary>(*document.object(test::page(document, 0).id.number)->as_dict()),
          "Resources")),
      "Font");
}

// Two saves of an unchanged document must give the same bytes, since the refusal tests compare
// them to show that nothing was touched.
base::ByteVec saved(const cos::Document& document) { return document.save(cos::SaveOptions::defaults())->bytes; }

// Folds three endings into one string: the error's message, the name of a font the editor chose by
// itself, or "own font" when no name was reported.
std::string outcome(const base::Result<std::optional<std::string>, Error>& result) {
  if (!result.ok()) return result.error().fmt();
  return result->value_or("own font");
}

// For a paragraph, "own font" also covers a font the caller asked for by name, because the edit
// reports only its own choices.
std::string outcome(const base::Result<ParagraphOutcome, Error>& result) {
  if (!result.ok()) return result.error().fmt();
  return result->font.value_or("own font");
}

TEST(ReplaceLineText, OwnFontOrTheStandardFontOfTheFamily) {
  struct Case {
    const char* what;
    std::string content;
    std::string text;
    std::string outcome;
    std::string written;  // a piece of the new content
  };
  // The F3 rows with letters outside A to F force a switch of font, and the written piece shows
  // the old font set again afterwards. In the q/Q rows, Q brings back size 10, so 24 must not
  // appear. The double quote operator is unfolded into its parts: 2 1 (old) " becomes 2 Tw, 1 Tc,
  // T* and a plain Tj. With "\r\n", each of the two characters becomes a space. Once one letter
  // needs the fallback font the whole text goes there, so "A" is coded 01 beside the Cyrillic 02.
  const std::vector<Case> cases = {
      {"own font", "BT /F1 10 Tf 72 700 Td (old) Tj ET", "new", "own font", "(new) Tj"},
      {"TJ becomes one Tj", "BT /F1 10 Tf 72 700 Td [(o) -20 (ld)] TJ ET", "new", "own font", "(new) Tj"},
      {"line breaks become spaces", "BT /F1 10 Tf 72 700 Td (old) Tj ET", "a\r\nb", "own font", "(a  b) Tj"},
      {"double quote keeps its spacing and move", "BT /F1 10 Tf 12 TL 72 700 Td 2 1 (old) \" ET", "new", "own font",
       "2 Tw\n1 Tc\nT*\n(new) Tj"},
      {"single quote keeps its move", "BT /F1 10 Tf 12 TL 72 700 Td (old) ' ET", "new", "own font", "T*\n(new) Tj"},
      {"a letter the subset lacks", "BT /F3 10 Tf 72 700 Td (ABC) Tj ET", "ABCx", "Times-Roman",
       "/VLEdTimesRoman 10 Tf\n(ABCx) Tj\n/F3 10 Tf"},
      // The size in force at the line, not the last Tf before it.
      {"the size survives q and Q", "BT /F3 10 Tf 72 700 Td q /F3 24 Tf Q (ABC) Tj ET", "xyz", "Times-Roman",
       "/VLEdTimesRoman 10 Tf"},
      {"a tab is a space in the standard font", "BT /F3 10 Tf 72 700 Td (AB) Tj ET", "a\tb", "Times-Roman", "(a b) Tj"},
      // Past WinAnsi: the Japanese fallback, Mincho for a serif line.
      {"kana", "BT /F3 10 Tf 72 700 Td q /F3 24 Tf Q (AB) Tj ET", "\xE3\x81\x82", "BIZ UDMincho Type3",
       "/VLJp 10 Tf\n<01> Tj\n/F3 10 Tf"},
      {"Cyrillic in a sans line", "BT /F1 10 Tf 72 700 Td (AB) Tj ET", "A\xD0\x96", "BIZ UDPGothic Type3",
       "/VLJp 10 Tf\n<0102> Tj\n/F1 10 Tf"},
      {"an emoji no face has", "BT /F3 10 Tf 72 700 Td (AB) Tj ET", "\xF0\x9F\x98\x80",
       "no fallback font has a glyph for U+1F600", ""},
      // The standard fonts lack ligatures: spelled out, no fallback font.
      {"ligatures spelled out", "BT /F3 10 Tf 72 700 Td (AB) Tj ET", "\xEF\xAC\x81ne \xEF\xAC\x83x", "Times-Roman",
       "/VLEdTimesRoman 10 Tf\n(fine ffix) Tj"},
      {"a ligature beside an emoji", "BT /F3 10 Tf 72 700 Td (AB) Tj ET", "\xEF\xAC\x81\xF0\x9F\x98\x80",
       "no fallback font has a glyph for U+1F600", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cos::Document document = subset_page(c.content);
    const base::ByteVec before = saved(document);
    EXPECT_EQ(outcome(replace_line_text(document, 0, 0, c.text)), c.outcome);
    // An empty piece marks a case that must be refused. It needs its own branch, as searching for
    // an empty string succeeds in whatever content there is.
    if (c.written.empty()) {
      EXPECT_EQ(saved(document), before);
      continue;
    }
    EXPECT_NE(page_content(document).find(c.written), std::string::npos) << page_content(document);
  }
}

TEST(ReplaceLineText, TextDrawnOverTheLineGoesWithIt) {
  cos::Document document = subset_page(
      "BT /F1 10 Tf 72 700 Td (old) Tj ET BT /F1 10 Tf 72.5 700 Td (old) Tj ET BT /F1 10 Tf 72 688 Td (next) Tj ET");
  ASSERT_EQ(outcome(replace_line_text(document, 0, 0, "new")), "own font");
  EXPECT_EQ(line_texts(document), (std::vector<std::string>{"new", "next"}));
}

TEST(ReplaceLineText, RefusalsLeaveTheFileAsItWas) {
  cos::Document document = subset_page("BT /F1 10 Tf 72 700 Td (old) Tj ET");
  const base::ByteVec before = saved(document);
  EXPECT_EQ(outcome(replace_line_text(document, 0, 1, "x")), "page 1 has no line 2");
  EXPECT_EQ(outcome(replace_line_text(document, 1, 0, "x")), "page 1 does not exist");
  // Both refusals ran on the same document, so this one comparison covers the two.
  EXPECT_EQ(saved(document), before);
}

TEST(EditParagraph, WritesOneBlockInTheOperatorOrder) {
  cos::Document document = subset_page("BT /F1 10 Tf 72 700 Td (one) Tj ET");
  ASSERT_EQ(outcome(edit_paragraph(document, 0, 0, "two", {})), "own font");
  // The whole stream is compared, so an additional operator fails the test. The new block stands
  // before the old text object and sets its full text state itself, inside q and Q. The old object
  // keeps its Tf and Td and loses only the shown string, which is why two spaces remain before ET.
  EXPECT_EQ(page_content(document),
            "q\nBT\n/F1 10 Tf\n0 Tc\n0 Tw\n100 Tz\n0 TL\n0 Ts\n1 0 0 1 72 700 Tm\n(two) Tj\nET\nQ\n"
            "0 Tc\n0 Tw\n100 Tz\n0 TL\n0 Ts\nBT /F1 10 Tf 72 700 Td  ET");
  EXPECT_EQ(line_texts(document), (std::vector<std::string>{"two"}));
}

TEST(EditParagraph, FramedInsideATextObjectThatKeepsOtherText) {
  cos::Document document = subset_page("BT /F1 10 Tf 72 700 Td (keep) Tj 1 0 0 rg 0 -12 Td (edit) Tj ET");
  ASSERT_EQ(page_paragraphs(document, 0)->size(), 2u);
  ASSERT_EQ(outcome(edit_paragraph(document, 0, 1, "done", {})), "own font");
  const std::string content = page_content(document);
  // A q may not stand inside a text object, so the shared one is closed with ET before the new
  // block starts.
  EXPECT_NE(content.find("(keep) Tj 1 0 0 rg 0 -12 Td ET\nq\n"), std::string::npos) << content;
  // BT resets the text matrix, so the reopened object needs a Tm to put back the position the Td
  // had reached: 700 - 12 = 688. Font, spacing and colour are also written again for whatever text
  // follows.
  EXPECT_NE(content.find("Q\n/F1 10 Tf\n0 Tc\n0 Tw\n100 Tz\n0 TL\n0 Ts\n1 0 0 rg\nBT\n1 0 0 1 72 688 Tm\n"),
            std::string::npos)
      << content;
  EXPECT_EQ(line_texts(document), (std::vector<std::string>{"keep", "done"}));
}

TEST(EditParagraph, NumbersAreClampedAndWritten) {
  struct Case {
    const char* what;
    ParagraphChange change;
    std::vector<std::string> written;
  };
  const auto with = [](auto set) {
    ParagraphChange c;
    set(c);
    return c;
  };
  // At size 10 the limits can be followed by hand: line spacing 0.2 is raised to 0.5, a step of 5
  // points, and 8 is lowered to 5, a step of 50. Width 1 becomes 10 points; "one" is 15 wide, yet
  // the word is not split. Right aligned, "one two three" takes 65 of the 100 points, so a Td
  // moves it before it is shown. The underline is stroked inside its own q and Q, hence the two
  // closing Qs.
  const std::vector<Case> cases = {
      {"scale 5 is 10 %", with([](auto& c) { c.scale = 5; }), {"10 Tz"}},
      {"scale 2000 is 1000 %", with([](auto& c) { c.scale = 2000; }), {"1000 Tz"}},
      {"line spacing 0.2 is 0.5", with([](auto& c) { c.line_spacing = 0.2; }), {"0 -5 Td"}},
      {"line spacing 8 is 5", with([](auto& c) { c.line_spacing = 8; }), {"0 -50 Td"}},
      // One em wide: every word on a line of its own.
      {"width 1 is one em", with([](auto& c) { c.width = 1; }), {"(one) Tj", "0 -12 Td\n(two) Tj"}},
      {"size 0.01 is 0.1", with([](auto& c) { c.size = 0.01; }), {"/F1 0.1 Tf"}},
      {"a move",
       with([](auto& c) {
         c.offset = std::pair{10.0, 5.0};
       }),
       {"q\n1 0 0 1 10 5 cm\nBT"}},
      {"a colour",
       with([](auto& c) {
         c.color = std::array{1.0, 0.0, 0.5};
       }),
       {"1 0 0.5 rg"}},
      {"underlined", with([](auto& c) { c.underline = true; }), {"0.6 w", " l\nS\nQ\nQ"}},
      {"right aligned",
       with([](auto& c) {
         c.align = Align::Right;
         c.width = 100;
       }),
       {"Td\n(one two three) Tj"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three separate text objects that are read as one paragraph. Several lines are needed,
    // because line spacing only shows in the Td between them.
    cos::Document document = subset_page(
        "BT /F1 10 Tf 72 700 Td (one) Tj ET BT /F1 10 Tf 72 688 Td (two) Tj ET BT /F1 10 Tf 72 676 Td (three) Tj ET");
    // Passing no text keeps the paragraph's words, so the change alone accounts for what is
    // written.
    ASSERT_EQ(outcome(edit_paragraph(document, 0, 0, std::nullopt, c.change)), "own font");
    const std::string content = page_content(document);
    for (const std::string& piece : c.written) EXPECT_NE(content.find(piece), std::string::npos) << content;
  }
}

// At width 50, "aa bb cc" takes 40 and " dd" would bring it to 55, so the line breaks there. The
// pieces are matched as one run: a repeated 5 Tw before the second line would fail the test, and
// so would a missing 0 Tw before the last.
TEST(EditParagraph, JustifyWritesWordSpacingOnlyWhenItChanges) {
  cos::Document document =
      subset_page("BT /F1 10 Tf 72 700 Td (aaaa bb cc) Tj ET BT /F1 10 Tf 72 688 Td (dd ee ff) Tj ET");
  ParagraphChange change;
  change.align = Align::Justify;
  change.width = 50;
  ASSERT_EQ(outcome(edit_paragraph(document, 0, 0, "aa bb cc dd ee ff gg", change)), "own font");
  // Lines "aa bb cc" (40 wide, 2 spaces: 5 each), "dd ee ff", then "gg"
  // alone, the last, at 0.
  const std::string content = page_content(document);
  EXPECT_NE(content.find("5 Tw\n(aa bb cc) Tj\n0 -12 Td\n(dd ee ff) Tj\n0 -12 Td\n0 Tw\n(gg) Tj"), std::string::npos)
      << content;
}

// A justified paragraph of four lines, 60 points wide, its spaces widened
// by Tw, broken looser than a greedy wrap would: a change of words keeps
// it justified and keeps the breaks of the lines the change left alone.
TEST(EditParagraph, AJustifiedParagraphStaysJustifiedWithItsLineBreaks) {
  // Each line but the last fills 60 points: 30 + 30, then 55 + 2 × 2.5, then 40 + 2 × 10. A greedy
  // wrap would have pulled "cccc" up to the first line, as "aaa bb cccc" is only 55 wide.
  const std::string justified =
      "BT /F1 10 Tf 72 700 Td 30 Tw (aaa bb) Tj 0 -12 Td 2.5 Tw (cccc dd eee) Tj 0 -12 Td 10 Tw (ff gg hh) Tj "
      "0 -12 Td 0 Tw (ii) Tj ET";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
    std::vector<std::string> written;  // lines with their word spacing
  };
  // The new spacing is the room left over, shared among the spaces. "aaaaaaa bb" is 50 wide with
  // one space, giving 10; "cccc dddd eee" is 65 with two, giving -2.5.
  const std::vector<Case> cases = {
      {"a word of the last line",
       "aaa bb cccc dd eee ff gg hh jj",
       {"aaa bb", "cccc dd eee", "ff gg hh", "jj"},
       {"30 Tw\n(aaa bb) Tj", "2.5 Tw\n(cccc dd eee) Tj", "0 Tw\n(jj) Tj"}},
      // The first line takes no more words than before: the rest follow.
      {"a longer first word",
       "aaaaaaa bb cccc dd eee ff gg hh ii",
       {"aaaaaaa bb", "cccc dd eee", "ff gg hh", "ii"},
       {"10 Tw\n(aaaaaaa bb) Tj", "2.5 Tw\n(cccc dd eee) Tj", "0 Tw\n(ii) Tj"}},
      // A line a little too long closes up its spaces.
      {"a longer word in a full line",
       "aaa bb cccc dddd eee ff gg hh ii",
       {"aaa bb", "cccc dddd eee", "ff gg hh", "ii"},
       {"-2.5 Tw\n(cccc dddd eee) Tj", "10 Tw\n(ff gg hh) Tj"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cos::Document document = subset_page(justified);
    ASSERT_EQ(page_paragraphs(document, 0)->size(), 1u);
    // The change is empty, so justification has to be recognised from how the lines are drawn.
    ASSERT_EQ(outcome(edit_paragraph(document, 0, 0, c.text, {})), "own font");
    EXPECT_EQ(line_texts(document), c.lines);
    const std::string content = page_content(document);
    for (const std::string& piece : c.written) EXPECT_NE(content.find(piece), std::string::npos) << piece << content;
  }
}

// A word broken over two lines by a hyphen stays broken there when the
// change is elsewhere, and a line the change reaches joins it again.
TEST(EditParagraph, AHyphenatedWordKeepsItsBreak) {
  cos::Document document =
      subset_page("BT /F1 10 Tf 72 700 Td 2.5 Tw (aaa bbb cc-) Tj 0 -12 Td (dd eeee fff) Tj 0 -12 Td 0 Tw (gg) Tj ET");
  // Reading joins "cc-" and "dd" into "ccdd", and that joined form is what the edit receives. To
  // keep the break, the edit has to match the word against both halves and write the hyphen back.
  ASSERT_EQ(page_paragraphs(document, 0)->front().text, "aaa bbb ccdd eeee fff gg");
  ASSERT_EQ(outcome(edit_paragraph(document, 0, 0, "aaa bbb ccdd eeee fff hh", {})), "own font");
  EXPECT_EQ(line_texts(document), (std::vector<std::string>{"aaa bbb cc-", "dd eeee fff", "hh"}));
}

// The window hands the text back with its ligatures spelled out: those
// words are not changes, and their lines keep their breaks.
TEST(EditParagraph, LigaturesSpelledOutAreTheSameWords) {
  // F4: the fixture's round font with the fi ligature at code 251.
  std::string widths;
  // One width for each code from 32 to 251, as /FirstChar and /LastChar declare. The fixture's own
  // fonts stop at 126, short of the ligature, which is byte FB in the hex string below.
  for (int i = 32; i <= 251; ++i) widths += "500 ";
  const std::string font = testkit::obj(
      15, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 251 /Widths [" + widths +
              "] /Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [251 /fi] >> >>");
  cos::Document document = test::text_page(
      std::vector<std::string>{"BT /F4 10 Tf 72 700 Td 30 Tw (aaa bb) Tj 0 -12 Td 2.5 Tw <6363636320FB20656565> Tj "
                               "0 -12 Td 0 Tw (gg) Tj ET"},
      font, "", "/F4 15 0 R");
  const std::string fi = "\xEF\xAC\x81";
  const std::vector<Paragraph> before = *page_paragraphs(document, 0);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(before.front().text, "aaa bb cccc " + fi + " eee gg");
  ASSERT_EQ(outcome(edit_paragraph(document, 0, 0, "aaa bb cccc fi eee hh", {})), "own font");
  // The second line comes back with the ligature itself although the text passed in spelled it as
  // two letters. Only the last word counts as changed.
  EXPECT_EQ(line_texts(document), (std::vector<std::string>{"aaa bb", "cccc " + fi + " eee", "hh"}));
}

// The fallback font gives codes by first appearance, so byte 32 may be
// any character: justified lines widen their spaces by kerning, not Tw.
TEST(EditParagraph, FallbackFontJustifiesByKerning) {
  cos::Document document = subset_page("BT /F1 10 Tf 72 700 Td (one) Tj ET BT /F1 10 Tf 72 688 Td (two) Tj ET");
  ParagraphChange change;
  change.align = Align::Justify;
  change.width = 60;
  const std::string zhe = "\xD0\x96";
  const std::string text = zhe + " " + zhe + zhe + " " + zhe + " " + zhe + zhe + zhe + zhe + " " + zhe;
  ASSERT_EQ(outcome(edit_paragraph(document, 0, 0, text, change)), "BIZ UDPGothic Type3");
  const std::string content = page_content(document);
  EXPECT_NE(content.find("/VLJp 10 Tf"), std::string::npos) << content;
  // Zhe is code 1, the space code 2: a kerning step after each space.
  EXPECT_NE(content.find("[<0102> -"), std::string::npos) << content;
  // Tw acts on the single-byte code 32, whatever character that code shows. The 0 Tw in the
  // block's opening state does not match here, because other operators follow it.
  EXPECT_EQ(content.find(" Tw\n<"), std::string::npos) << content;
  EXPECT_EQ(line_texts(document).front(), zhe + " " + zhe + zhe + " " + zhe);
}

TEST(EditParagraph, AutomaticStandardFontsKeepEarlierEdits) {
  cos::Document document = subset_page("BT /F1 10 Tf 72 700 Td (sans) Tj ET BT /F3 10 Tf 72 600 Td (ABC) Tj ET");
  ParagraphChange bold;
  bold.bold = true;
  EXPECT_EQ(outcome(edit_paragraph(document, 0, 0, std::nullopt, bold)), "Helvetica-Bold");
  // F3 lacks the letters of "serif", so a standard font is added by the editor. It must join the
  // bold one from the first edit in /Font, not replace it; the first paragraph would otherwise
  // name a missing font.
  EXPECT_EQ(outcome(edit_paragraph(document, 0, 1, "serif", {})), "Times-Roman");
  const cos::Resolved<cos::Dictionary> fonts = page_fonts(document);
  ASSERT_TRUE(fonts);
  EXPECT_TRUE(cos::dictionary(document, fonts, "VLEdHelveticaBold")->get("BaseFont")->is_name("Helvetica-Bold"));
  EXPECT_TRUE(cos::dictionary(document, fonts, "VLEdTimesRoman")->get("BaseFont")->is_name("Times-Roman"));
  // A named font is not reported.
  ParagraphChange courier;
  courier.font = FontChoice{false, added::FontFamily::Courier, true};
  EXPECT_EQ(outcome(edit_paragraph(document, 0, 0, std::nullopt, courier)), "own font");
  EXPECT_NE(page_content(document).find("/VLEdCourierOblique"), std::string::npos);
}

// Font lists and checkers read a page's fonts as objects of their own; a
// second edit in the same font refers to the first one's.
TEST(EditText, StandardFontsAreStoredAsObjectsOnce) {
  struct Case {
    const char* what;
    std::function<base::Status<Error>(cos::Document&, std::string_view)> edit;
  };
  // The two edits return different value types. Dropping the value and keeping the error lets both
  // fit the one function type in Case.
  const auto status = [](const auto& result) {
    return result.ok() ? base::ok_status<Error>() : base::Status<Error>(base::err(result.error()));
  };
  const std::vector<Case> cases = {
      {"paragraph",
       [&](cos::Document& d, std::string_view text) { return status(edit_paragraph(d, 0, 0, std::string(text), {})); }},
      {"line", [&](cos::Document& d, std::string_view text) { return status(replace_line_text(d, 0, 0, text)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cos::Document document = subset_page("BT /F3 10 Tf 72 700 Td (ABC) Tj ET");
    // Yields an id only when the font entry is a reference; a dictionary written in place gives
    // nothing and fails the check below. The fonts are looked up anew on each call, since an edit
    // may change them.
    const auto entry = [&] {
      const cos::Resolved<cos::Dictionary> fonts = page_fonts(document);
      const cos::Object* font = fonts ? fonts->get("VLEdTimesRoman") : nullptr;
      return font ? font->as_reference() : std::nullopt;
    };
    ASSERT_TRUE(c.edit(document, "abc").ok());
    const std::optional<cos::ObjectId> first = entry();
    ASSERT_TRUE(first);
    const auto font = document.object(first->number);
    ASSERT_TRUE(font && font->as_dict());
    EXPECT_TRUE(font->as_dict()->get("BaseFont")->is_name("Times-Roman"));
    ASSERT_TRUE(c.edit(document, "abcd").ok());
    // An equal id shows that the second edit reused the stored font object.
    EXPECT_EQ(entry(), first);
  }
}

TEST(EditParagraph, RefusalsLeaveTheFileAsItWas) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto with = [](auto set) {
    ParagraphChange c;
    set(c);
    return c;
  };
  struct Case {
    ParagraphChange change;
    std::size_t paragraph;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, 1, "page 1 has no paragraph 2"},
      {with([&](auto& c) {
         c.offset = std::pair{inf, 0.0};
       }),
       0, "the paragraph can't be moved that far"},
      {with([&](auto& c) { c.width = nan; }), 0, "the paragraph's width must be a number"},
      {with([&](auto& c) { c.size = inf; }), 0, "the paragraph's size must be a number"},
      {with([&](auto& c) { c.scale = -inf; }), 0, "the paragraph's scale must be a number"},
      {with([&](auto& c) { c.line_spacing = nan; }), 0, "the paragraph's line spacing must be a number"},
      {with([&](auto& c) { c.char_spacing = inf; }), 0, "the paragraph's character spacing must be a number"},
      {with([&](auto& c) {
         c.color = std::array{0.0, inf, 0.0};
       }),
       0, "the paragraph's colour must be three numbers"},
      {with([&](auto& c) {
         c.offset = std::pair{1.0, 0.0};
       }),
       0, "the paragraph is drawn in a space it can't be moved in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // This matrix flattens the vertical axis: its determinant is 1 × 0 - 0 × 0 = 0, so it has no
    // inverse to carry a move on the page into the paragraph's own space.
    cos::Document document = subset_page("q 1 0 0 0 0 0 cm BT /F1 10 Tf 72 700 Td (one) Tj ET Q");
    // The expected message picks the page: only the last case contains "space" ("spacing" does not
    // match). A reworded message containing it would silently run on the flattened page.
    if (c.message.find("space") == std::string::npos) document = subset_page("BT /F1 10 Tf 72 700 Td (one) Tj ET");
    const base::ByteVec before = saved(document);
    EXPECT_EQ(outcome(edit_paragraph(document, 0, c.paragraph, "x", c.change)), c.message);
    EXPECT_EQ(saved(document), before);
  }
}

TEST(SpellOutLigatures, LatinLigaturesBecomeTheirLetters) {
  // Some literals are split after an escape because a hex escape takes every hex digit that
  // follows: "\x83cient" would swallow the c. "\x81rst" needs no split, as r is not a hex digit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain text", "plain text"},
      {"\xEF\xAC\x80", "ff"},
      {"\xEF\xAC\x81rst", "first"},
      {"\xEF\xAC\x82ow", "flow"},
      {"e\xEF\xAC\x83"
       "cient",
       "efficient"},
      {"ba\xEF\xAC\x84"
       "e",
       "baffle"},
      {"\xEF\xAC\x85\xEF\xAC\x86", "stst"},
      // Past the Latin ligatures (Armenian men now) and other letters stay.
      {"\xEF\xAC\x93", "\xEF\xAC\x93"},
      {"caf\xC3\xA9 \xE6\x97\xA5", "caf\xC3\xA9 \xE6\x97\xA5"},
      // An ill-formed byte is kept as it was, for the encoder to judge.
      {"a\xFF"
       "b\xEF\xAC\x81",
       "a\xFF"
       "bfi"},
  };
  for (const auto& [text, spelled] : cases) EXPECT_EQ(base::spell_out_ligatures(text), spelled) << text;
}

TEST(FamilyOfFontName, ByWordsInTheName) {
  using added::FontFamily;
  // Several names hold more than one telling word, so precedence matters: "DejaVu Sans Mono" is
  // Courier, so Mono outranks Sans, and "Microsoft Sans Serif" is Helvetica, so Sans outranks
  // Serif. A subset prefix such as "ABCDEF+" does not affect the choice.
  const std::vector<std::pair<const char*, FontFamily>> cases = {
      {"ABCDEF+Arial-BoldMT", FontFamily::Helvetica},
      {"TimesNewRomanPS-ItalicMT", FontFamily::Times},
      {"CourierNewPSMT", FontFamily::Courier},
      {"DejaVu Sans Mono", FontFamily::Courier},
      {"MS PGothic", FontFamily::Helvetica},
      {"NotoSans-Regular", FontFamily::Helvetica},
      {"PT Serif", FontFamily::Times},
      {"MS-Mincho", FontFamily::Times},
      {"Microsoft Sans Serif", FontFamily::Helvetica},
      {"Consolas", FontFamily::Courier},
      {"Cambria Math", FontFamily::Times},
      {"Calibri", FontFamily::Helvetica},
      {"", FontFamily::Helvetica},
  };
  for (const auto& [name, family] : cases) EXPECT_EQ(family_of_font_name(name), family) << name;
}

}  // namespace
}  // namespace vl::edit::text
