/*
 * Tests how the writing mode of a font is found, and what a group move does with vertical text.
 * The first tests pass small font dictionaries to is_vertical_font, with CMap streams placed in a
 * document so that references and chains can be followed. The last builds a page with a real
 * embedded font, saves it, compares the mode with what mutool reports where that tool is present,
 * and then tries to move the paragraph. Object numbers from 40 up link the fonts and CMaps, so the
 * helpers and the dictionaries must agree on them.
 */
#include "edit/text/writing_mode.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "edit/text/edits.hpp"
#include "fonts/parsed_font.hpp"
#include "testkit/corpus.hpp"
#include "testkit/pdf_objects.hpp"
#include "testkit/peer_tool.hpp"
#include "text_fixture.hpp"

namespace vl::edit::text {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// dict is pasted as it stands into the stream dictionary and program becomes the stream data, so a
// test can put the writing mode or the parent CMap in either place. Length counts the program
// alone, without the line break before endstream.
std::string cmap(int number, std::string_view dict, std::string_view program) {
  return testkit::obj(number, "<< /Type /CMap " + std::string(dict) + " /Length " + std::to_string(program.size()) +
                                  " >>\nstream\n" + std::string(program) + "\nendstream");
}

// A chain of n CMap streams from object 40 on, each using the next.
std::string chain(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    // The last CMap names no parent, which ends the chain: chain(3) gives 40 using 41, 41 using
    // 42, and 42 on its own.
    const std::string use = i + 1 < n ? "/UseCMap " + std::to_string(41 + i) + " 0 R" : "";
    out += cmap(40 + i, use, "begincmap endcmap");
  }
  return out;
}

// Folds the result and the error text into one string, so a table row can expect either in the
// same column.
std::string answer(const cos::Document& document, std::string_view font) {
  auto vertical = is_vertical_font(document, testkit::dict_of(font));
  if (!vertical.ok()) return vertical.error().fmt();
  return *vertical ? "vertical" : "horizontal";
}

TEST(IsVerticalFont, FollowsTheEncodingChain) {
  struct Case {
    const char* what;
    std::string objects;
    std::string font;
    std::string answer;
  };
  // The rows fix the precedence: a WMode defined in the program beats the dictionary entry, while
  // a UseCMap entry beats the usecmap operator. They also fix the depth limit, with seven linked
  // CMaps read and eight refused, and that a loop gets a message of its own.
  const std::vector<Case> cases = {
      {"a simple font", "", "<< /Subtype /Type1 /Encoding /Identity-V >>", "horizontal"},
      {"Identity-V", "", "<< /Subtype /Type0 /Encoding /Identity-V >>", "vertical"},
      {"Identity-H", "", "<< /Subtype /Type0 /Encoding /Identity-H >>", "horizontal"},
      {"no encoding", "", "<< /Subtype /Type0 >>", "horizontal"},
      {"the program is read after a WMode 0 entry", cmap(40, "/WMode 0", "/WMode 1 def"),
       "<< /Subtype /Type0 /Encoding 40 0 R >>", "vertical"},
      {"a WMode 1 entry", cmap(40, "/WMode 1", ""), "<< /Subtype /Type0 /Encoding 40 0 R >>", "vertical"},
      {"usecmap in the program", cmap(40, "", "/Identity-V usecmap"), "<< /Subtype /Type0 /Encoding 40 0 R >>",
       "vertical"},
      {"usecmap Identity-H", cmap(40, "", "/Identity-H usecmap"), "<< /Subtype /Type0 /Encoding 40 0 R >>",
       "horizontal"},
      {"UseCMap wins over usecmap", cmap(40, "/UseCMap /Identity-H", "/Identity-V usecmap"),
       "<< /Subtype /Type0 /Encoding 40 0 R >>", "horizontal"},
      {"seven linked CMaps", chain(7), "<< /Subtype /Type0 /Encoding 40 0 R >>", "horizontal"},
      {"eight linked CMaps", chain(8), "<< /Subtype /Type0 /Encoding 40 0 R >>",
       "the text encoding is nested too deeply"},
      {"two naming each other", cmap(40, "/UseCMap 41 0 R", "") + cmap(41, "/UseCMap 40 0 R", ""),
       "<< /Subtype /Type0 /Encoding 40 0 R >>", "the text encoding is cyclic"},
      {"a dictionary", "", "<< /Subtype /Type0 /Encoding << /Type /CMap >> >>", "the text encoding is invalid"},
      {"WMode 2", cmap(40, "/WMode 2", ""), "<< /Subtype /Type0 /Encoding 40 0 R >>",
       "the text writing mode is invalid"},
      {"WMode def of a string", cmap(40, "", "/WMode (1) def"), "<< /Subtype /Type0 /Encoding 40 0 R >>",
       "the text writing mode is invalid"},
      {"a whole real counts", cmap(40, "/WMode 1.0", ""), "<< /Subtype /Type0 /Encoding 40 0 R >>", "vertical"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The page has no text; the document is there to resolve references such as 40 0 R, and the
    // font itself is passed in directly.
    const cos::Document document = test::text_page(std::vector<std::string>{}, c.objects);
    EXPECT_EQ(answer(document, c.font), c.answer);
  }
}

TEST(IsVerticalFont, CMapOverItsDecodedSizeLimitIsRefused) {
  // 8 MiB of zeros and one byte more, Flate-compressed to a few kilobytes.
  const base::ByteVec big((std::size_t{8} << 20) + 1, '0');
  cos::Document document = test::text_page(std::vector<std::string>{});
  const cos::ObjectId id =
      *document.add_object(cos::Object(cos::Stream::new_compressed(testkit::dict_of("<< /Type /CMap >>"), big)));
  cos::Dictionary font = testkit::dict_of("<< /Subtype /Type0 >>");
  // The stream gets its number when it is added, so the reference is set afterwards and not
  // written into the parsed text.
  font.set("Encoding", cos::Object(id));
  auto vertical = is_vertical_font(document, font);
  ASSERT_FALSE(vertical.ok());
  EXPECT_EQ(vertical.error().fmt(), "the text encoding cannot be decoded within its size limit");
}

// A page of real text in DejaVu Sans embedded as a CID font, its encoding
// an embedded CMap whose program defines the writing mode, as CJK
// producers write it. The font program is set once the page is loaded.
cos::Document embedded_cmap_page(const base::ByteVec& program, int wmode) {
  // The parse result is used unchecked, so the caller must have parsed the same bytes successfully
  // first.
  const auto parsed = fonts::ParsedFont::parse(program);
  std::string codes;
  std::string unicode;
  for (const char32_t c : std::u32string(U"VERT")) {
    char entry[32];
    // The code written in the text is the glyph number itself: the CMap maps codes to CIDs from 0
    // up and CIDToGIDMap is Identity. A character the font lacks becomes glyph 0.
    const auto glyph = static_cast<unsigned>(parsed->glyph_index(c).value_or(0));
    // Four hex digits make the two-byte codes that the codespace range <0000> <FFFF> expects.
    std::snprintf(entry, sizeof entry, "%04X", glyph);
    codes += entry;
    std::snprintf(entry, sizeof entry, "<%04X> <%04X>\n", glyph, static_cast<unsigned>(c));
    unicode += entry;
  }
  // The mode stands only in the program, not in the stream dictionary of object 43, so it is found
  // only by reading the stream data.
  const std::string cmap_program =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /VLTest def /WMode " +
      std::to_string(wmode) +
      " def 1 begincodespacerange <0000> <FFFF> endcodespacerange 1 begincidrange <0000> <FFFF> 0 endcidrange "
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  // The count before beginbfchar must equal the number of entries, one for each of the four
  // letters of VERT. Change the word and this number changes too.
  const std::string to_unicode =
      "/CIDInit /ProcSet findresource begin begincmap 1 begincodespacerange <0000> <FFFF> "
      "endcodespacerange 4 beginbfchar\n" +
      unicode + "endbfchar endcmap";
  const std::string objects =
      testkit::obj(40,
                   "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding 43 0 R /DescendantFonts [41 0 R] "
                   "/ToUnicode 45 0 R >>") +
      testkit::obj(41,
                   "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /DW 1000 "
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                   "/FontDescriptor 42 0 R /CIDToGIDMap /Identity >>") +
      testkit::obj(42,
                   "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 4 /FontBBox [-1021 -463 1793 1232] "
                   "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 44 0 R >>") +
      cmap(43, "/CMapName /VLTest", cmap_program) +
      testkit::obj(45,
                   "<< /Length " + std::to_string(to_unicode.size()) + " >>\nstream\n" + to_unicode + "\nendstream");
  cos::Document document = test::text_page(std::vector<std::string>{"BT /F9 24 Tf 300 700 Td <" + codes + "> Tj ET"},
                                           objects, "", "/F9 40 0 R");
  // The descriptor in object 42 already names 44 as its FontFile2, so the number must stay the
  // same in both places.
  document.set_object(44, 0, cos::Object(cos::Stream::new_compressed(cos::Dictionary(), program)));
  return document;
}

// The writing mode read as a peer reads it, and a group move refused for
// vertical text with the file left byte for byte as it was.
TEST(EmbeddedCMapFixture, WritingModeAsPeersReadItAndGroupMoves) {
  const base::ByteVec program = testkit::read_file(kDejaVu);
  if (program.empty() || !fonts::ParsedFont::parse(program)) GTEST_SKIP() << "needs " << kDejaVu;
  // The two pages differ only in the WMode value, so a difference in outcome comes from the
  // writing mode and not from the font or the text.
  for (const int wmode : {0, 1}) {
    SCOPED_TRACE(wmode);
    cos::Document document = embedded_cmap_page(program, wmode);
    testkit::ScratchDir dir;
    const std::string path = test::save(document, dir, "written.pdf").string();
    if (testkit::tool_available("mutool")) {
      const std::string text = testkit::run_tool({"mutool", "draw", "-q", "-F", "stext", "-o", "-", path, "1"}).out;
      EXPECT_NE(text.find("wmode=\"" + std::to_string(wmode) + "\""), std::string::npos) << text;
      // Finding the letter V shows that the peer also mapped the glyph codes back through
      // ToUnicode.
      EXPECT_NE(text.find("c=\"V\""), std::string::npos) << text;
    }
    if (testkit::tool_available("qpdf")) {
      // qpdf returns 0 only when it has neither errors nor warnings to report.
      EXPECT_EQ(testkit::run_tool({"qpdf", "--check", path}).exit_code, 0);
    }
    const auto vertical = is_vertical_font(document, *document.object(40)->as_dict());
    ASSERT_TRUE(vertical.ok()) << vertical.error().fmt();
    EXPECT_EQ(*vertical, wmode == 1);
    // Saved before the move as the reference for the refusal. The comparison relies on two saves
    // of an unchanged document giving the same bytes.
    const base::ByteVec before = document.save(cos::SaveOptions::defaults())->bytes;
    // A selection of one paragraph takes the group path as well, so one line of text is enough
    // here.
    const auto moved = move_paragraphs(document, 0, {0}, 10, 10);
    if (wmode == 1) {
      ASSERT_FALSE(moved.ok());
      EXPECT_EQ(moved.error().fmt(), "vertical text cannot be moved in a group");
      EXPECT_EQ(document.save(cos::SaveOptions::defaults())->bytes, before);
    } else {
      EXPECT_TRUE(moved.ok()) << moved.error().fmt();
    }
  }
}

}  // namespace
}  // namespace vl::edit::text
