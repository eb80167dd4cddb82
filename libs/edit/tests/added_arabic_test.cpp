// Added text with Arabic: the character classes and line layout, the Type 3
// glyph fonts the drawing builds, and what peer tools read of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <tuple>

#include "base/utf8.hpp"
#include "cos/writer.hpp"
#include "edit/added.hpp"
#include "edit_fixture.hpp"
#include "fonts/script_faces.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::edit::added {
namespace {

// "marhaban" and "salam" in Arabic letters.
const std::string kHello = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
// Spells U+0633 U+0644 U+0627 U+0645. The lam and alef in the middle join into one ligature glyph,
// which lets the peer test check that a single glyph reads back as two letters.
const std::string kPeace = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";

// The rect is left, bottom, right, top, so the default box is 228 points wide and 100 high. Fields
// not set here keep the item's defaults, and the content checks below rely on those: Helvetica at
// 12 points.
TextItem text_item(std::string text, Rect rect = {72, 600, 300, 700}) {
  TextItem item;
  item.text = std::move(text);
  item.rect = rect;
  return item;
}

// Serialises the object to PDF syntax, so a comparison covers the number formatting as well as the
// values.
std::string written(const cos::Object& object) {
  base::ByteVec out;
  cos::writer::write_object(object, out);
  return std::string(base::as_chars(out));
}

// Returns the dictionary by value, so a caller that edits the document has to call again to see
// the change. Both lookups are dereferenced unchecked: the page must already have Resources with a
// Font dictionary in it.
cos::Dictionary page_fonts(const cos::Document& doc) {
  return *test::page(doc, 0).dictionary.get_dict("Resources")->get_dict("Font");
}

std::vector<std::string> font_names(const cos::Document& doc) {
  std::vector<std::string> out;
  for (const auto& [key, value] : page_fonts(doc)) out.emplace_back(base::as_chars(key));
  return out;
}

// Follows the reference by object number and undoes the stream's filters, so the tests can search
// plain text. An object that isn't a stream is a precondition failure here, not a reported one.
std::string stream_text(const cos::Document& doc, const cos::Object& reference) {
  const base::ByteVec bytes = *doc.object(reference.as_reference()->number)->as_stream()->decoded_content();
  return std::string(base::as_chars(bytes));
}

// The Arabic face is optional in a build. Tests that shape or draw Arabic skip when this is false;
// the tests of character classes and error messages don't ask, since they need no glyphs.
bool have_face() { return fonts::builtin_face() != nullptr; }

TEST(ArabicLayout, CharacterClassesAndBrackets) {
  // Most rows sit on the edges of ranges: 0x05FF and 0x0700 lie just outside the first block,
  // 0xFEFC is the last accepted form and 0xFEFD is already out. U+061C is the row where the
  // classes overlap: it is Arabic and a control, so it needs no glyph.
  const std::vector<std::tuple<char32_t, bool, bool, bool>> classes = {
      // character, is_arabic, is_bidi_control, needs_arabic_glyph
      {0x05FF, false, false, false}, {0x0600, true, false, true},   {0x061C, true, true, false},
      {0x06FF, true, false, true},   {0x0700, false, false, false}, {0x0750, true, false, true},
      {0x0870, true, false, true},   {0xFB50, true, false, true},   {0xFDFF, true, false, true},
      {0xFE70, true, false, true},   {0xFEFC, true, false, true},   {0xFEFD, false, false, false},
      {0x200E, false, true, false},  {0x202A, false, true, false},  {0x202E, false, true, false},
      {0x2066, false, true, false},  {0x2069, false, true, false},  {U'a', false, false, false},
  };
  for (const auto& [c, arabic, control, needs] : classes) {
    // Prints the code point in decimal when a row fails, for example 1564 for U+061C; the
    // expectations alone would show just the variable's name and two booleans.
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_EQ(is_arabic(c), arabic);
    EXPECT_EQ(is_bidi_control(c), control);
    EXPECT_EQ(needs_arabic_glyph(c), needs);
  }
  // The letter at the end maps to itself, which is what allows mirror_bracket to be run over every
  // character of a string, as the layout test below does.
  const std::vector<std::pair<char32_t, char32_t>> mirrors = {{U'(', U')'}, {U')', U'('}, {U'<', U'>'}, {U']', U'['},
                                                              {U'{', U'}'}, {0xAB, 0xBB}, {0xBB, 0xAB}, {U'a', U'a'}};
  for (const auto& [c, mirrored] : mirrors) EXPECT_EQ(mirror_bracket(c), mirrored);
}

TEST(ArabicLayout, FontErrorsByteForByte) {
  using fonts::script::OutlineError;
  // The missing-font message leaves the text out, so the "x" passed here must not show up in it.
  // The other two quote the text.
  EXPECT_EQ(arabic_font_error(OutlineError::NoFont, "x").fmt(),
            "Arabic text needs Vellarin's Arabic font, which this build doesn't include (to build it in, set "
            "LOOMKIT_FONTS_DIR to a loomkit-fonts checkout that has an Arab face)");
  EXPECT_EQ(arabic_font_error(OutlineError::NoGlyph, kHello).fmt(), "the Arabic font can't show \"" + kHello + "\"");
  EXPECT_EQ(arabic_font_error(OutlineError::TooComplex, kHello).fmt(),
            "the Arabic font's glyphs for \"" + kHello + "\" are too complex");
}

TEST(ArabicLayout, DirectionsRunsAndWidths) {
  if (!have_face()) GTEST_SKIP() << "no Arabic face in this build";
  // Paragraph directions from the first strong character.
  const std::vector<Line> lines = wrap_lines(text_item(kHello + " abc\nabc " + kHello + "\nabc"));
  EXPECT_EQ(lines, (std::vector<Line>{{kHello + " abc", true}, {"abc " + kHello, false}, {"abc", false}}));

  // Right to left: the Latin word comes first on the page, the Arabic
  // word's clusters follow in page order.
  const TextItem item = text_item("");
  // The caller passes the direction, here right to left, and the runs come back from left to right
  // as they stand on the page. The first run is exactly "abc", so the space between the words
  // isn't part of it.
  const auto mixed = layout_line(item, kHello + " abc", true);
  ASSERT_TRUE(mixed.ok());
  ASSERT_GE(mixed->runs.size(), 2u);
  EXPECT_EQ(std::get<std::string>(mixed->runs.front()), "abc");
  // std::get throws if the variant holds the other type, so this line also checks that the last
  // run is made of glyphs.
  const Glyphs& glyphs = std::get<Glyphs>(mixed->runs.back());
  // Joined forms: the first letter of the word is the rightmost cluster.
  EXPECT_EQ(glyphs.back().text, "\xD9\x85");
  // Three ways to a width have to agree: the sum over the runs, the width stored by layout_line,
  // and measured_line_width, which starts again from the text.
  double width = 0;
  for (const added::Run& run : mixed->runs) width += run_width(run, item);
  EXPECT_DOUBLE_EQ(mixed->width, width);
  EXPECT_DOUBLE_EQ(measured_line_width(item, kHello + " abc", true), width);

  // A standard-font segment of a right-to-left run, brackets the face
  // lacks: reversed and mirrored.
  std::string brackets;
  std::string expected;
  // A pair is left out as soon as the face has either half, since that half would become a glyph
  // and split the standard-font run. Closing comes before opening, so two missing pairs give
  // ")(><".
  for (const auto& [open, close] : {std::pair{U'(', U')'}, {U'<', U'>'}, {U'[', U']'}, {U'{', U'}'}, {0xAB, 0xBB}}) {
    if (fonts::arabic::has_glyph(open) || fonts::arabic::has_glyph(close)) continue;
    base::utf8::append(brackets, close);
    base::utf8::append(brackets, open);
    base::utf8::append(expected, close);
    base::utf8::append(expected, open);
  }
  if (!brackets.empty()) {
    // ")(" read right to left is shown as ")(" mirrored: "()" reversed.
    std::u32string shown = base::utf8::decode(expected);
    std::reverse(shown.begin(), shown.end());
    std::string mirrored;
    // Traced for ")(><": reversed it is "<>()", and mirroring each character gives "><)(", the
    // string the run must hold.
    for (const char32_t c : shown) base::utf8::append(mirrored, mirror_bracket(c));
    // The brackets have no direction of their own. Between two Arabic words they take the
    // right-to-left direction, which is what makes them reversed and mirrored.
    const auto line = layout_line(item, kHello + " " + brackets + " " + kPeace, true);
    ASSERT_TRUE(line.ok());
    bool found = false;
    for (const added::Run& run : line->runs) {
      // get_if gives null for a glyph run, which is then passed over. The search is for a
      // substring because a run may carry the neighbouring spaces too.
      const std::string* text = std::get_if<std::string>(&run);
      found = found || (text && text->find(mirrored) != std::string::npos);
    }
    EXPECT_TRUE(found) << mirrored;
  }
  // Brackets the face has are its glyphs in a right-to-left run.
  if (fonts::arabic::has_glyph(U'(')) {
    const auto line = layout_line(item, kHello + " (" + kPeace + ")", true);
    ASSERT_TRUE(line.ok());
    // The spaces and both brackets must have gone to the Arabic face as well: one string run among
    // them would mean a switch to the standard font inside the line.
    EXPECT_TRUE(std::all_of(line->runs.begin(), line->runs.end(),
                            [](const added::Run& run) { return std::holds_alternative<Glyphs>(run); }));
  }

  // Bidi controls give no run and no width.
  const auto plain = layout_line(item, kHello, true);
  // A right-to-left mark (U+200F) stands in front, a left-to-right mark (U+200E) and a pop
  // directional isolate (U+2069) behind.
  const auto marked = layout_line(item, "\xE2\x80\x8F" + kHello + "\xE2\x80\x8E\xE2\x81\xA9", true);
  ASSERT_TRUE(plain.ok() && marked.ok());
  EXPECT_EQ(marked->runs.size(), plain->runs.size());
  EXPECT_DOUBLE_EQ(marked->width, plain->width);
}

TEST(ArabicItems, UndrawableCharactersOfArabicText) {
  if (!have_face()) GTEST_SKIP() << "no Arabic face in this build";
  // Folds both outcomes into one string, so an expectation can name either success or the exact
  // message.
  const auto refusal = [](const std::string& text) {
    const auto valid = validate_item(text_item(text));
    return valid.ok() ? std::string("drawn") : valid.error().fmt();
  };
  EXPECT_EQ(refusal(kHello + " caf\xC3\xA9"), "drawn");
  // A Greek letter is a standard-font run, which cannot encode it.
  EXPECT_EQ(refusal(kHello + " \xCE\xB2"),
            "the standard fonts can't draw \"\xCE\xB2\" (U+03B2); only Western European characters can be added as "
            "text for now");
  // An Arabic character the face lacks.
  for (char32_t c = 0x0600; c <= 0x08FF; ++c) {
    // Looks for the first code point that needs a glyph and has none in this face; which one that
    // is depends on the font. needs_arabic_glyph passes over the controls and the non-Arabic
    // blocks within the range. One hit is enough, and a face that covers them all leaves nothing
    // to check.
    if (!needs_arabic_glyph(c) || fonts::arabic::has_glyph(c)) continue;
    std::string text = kHello;
    base::utf8::append(text, c);
    EXPECT_EQ(first_undrawable_char(text_item(text)), c);
    break;
  }
}

TEST(ArabicItems, DrawnWithType3GlyphFontsAndAToUnicodeMap) {
  if (!have_face()) GTEST_SKIP() << "no Arabic face in this build";
  cos::Document doc = test::numbered(1);
  TextItem item = text_item("Hi " + kHello);
  item.color = {1, 0, 0};
  ASSERT_TRUE(add_item(doc, 0, item).ok());
  const std::string content = test::last_content(doc, 0);
  // rfind with position 0 can match only at the very start, so this is a prefix test. The colour
  // is set once, before the first font is selected.
  EXPECT_EQ(content.rfind("q 1 0 0 1 0 0 cm\nBT 1 0 0 rg\n", 0), 0u) << content;
  // The Latin run in the standard font, then the glyphs one by one.
  EXPECT_NE(content.find("/VLFHelvetica 12 Tf 0 Tw 1 0 0 1 "), std::string::npos) << content;
  // The Latin run keeps its trailing space, and the glyph font is selected right after it is
  // shown.
  EXPECT_NE(content.find("Tm (Hi ) Tj\n/VLAr"), std::string::npos) << content;
  EXPECT_EQ(content.substr(content.size() - 5), "ET\nQ\n");

  std::vector<std::string> arabic;
  for (const std::string& name : font_names(doc)) {
    if (name.rfind("VLAr", 0) == 0) arabic.push_back(name);
  }
  ASSERT_EQ(arabic.size(), 1u);
  EXPECT_TRUE(page_fonts(doc).contains_key("VLFHelvetica"));
  const cos::Object reference = *page_fonts(doc).get(arabic[0]);
  ASSERT_TRUE(reference.as_reference());
  // The resource name is built from the font's object number, so object 12 would be VLAr12. That
  // is why a replaced item gets a new name and why the name clash further down can be staged.
  EXPECT_EQ(arabic[0], "VLAr" + std::to_string(reference.as_reference()->number));
  const cos::Dictionary& font = *doc.object(reference.as_reference()->number)->as_dict();
  std::vector<std::string> keys;
  for (const auto& [key, value] : font) keys.emplace_back(base::as_chars(key));
  EXPECT_EQ(keys, (std::vector<std::string>{"Type", "Subtype", "FontDescriptor", "FontBBox", "FontMatrix", "FirstChar",
                                            "LastChar", "Widths", "Encoding", "CharProcs", "ToUnicode"}));
  // One thousand glyph units make one text unit: an advance of 600 at 12 points is 600 × 0.001 ×
  // 12 = 7.2 points.
  EXPECT_EQ(written(*font.get("FontMatrix")), "[0.001 0 0 0.001 0 0]");
  // Codes start at 1, so LastChar is also the number of glyphs, and Widths and CharProcs must have
  // one entry for each.
  const std::int64_t glyphs = *font.get_i64("LastChar");
  EXPECT_EQ(glyphs, static_cast<std::int64_t>(font.get_array("Widths")->size()));
  EXPECT_EQ(static_cast<std::int64_t>(font.get_dict("CharProcs")->len()), glyphs);
  const std::string cmap = stream_text(doc, *font.get("ToUnicode"));
  // The letters read back one by one.
  for (const char* letter : {"<0645>", "<0631>", "<062D>", "<0628>", "<0627>"}) {
    EXPECT_NE(cmap.find(letter), std::string::npos) << letter << cmap;
  }
  const cos::Dictionary& descriptor = *doc.object(font.get_reference("FontDescriptor")->number)->as_dict();
  EXPECT_EQ(written(*descriptor.get("FontName")), "/NotoSansArabic");
  // Flag value 4 is the Symbolic bit: the codes are the font's own and follow no standard Latin
  // set.
  EXPECT_EQ(*descriptor.get_i64("Flags"), 4);
}

TEST(ArabicItems, ChangingAndDeletingTakeTheGlyphFontsAlong) {
  if (!have_face()) GTEST_SKIP() << "no Arabic face in this build";
  cos::Document doc = test::numbered(1);
  ASSERT_TRUE(add_item(doc, 0, text_item(kHello)).ok());
  // Reads the page again on every call and returns a separate set, so the names from before an
  // edit can be compared with those after it.
  const auto arabic_names = [&] {
    std::set<std::string> out;
    for (const std::string& name : font_names(doc)) {
      if (name.rfind("VLAr", 0) == 0) out.insert(name);
    }
    return out;
  };
  const std::set<std::string> first = arabic_names();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_TRUE(update_item(doc, 0, 0, text_item(kPeace)).ok());
  const std::set<std::string> second = arabic_names();
  ASSERT_EQ(second.size(), 1u);
  // The new text brings a font under a new object number, hence a new name. The size of 1 just
  // above shows that the old entry left the page's resources.
  EXPECT_NE(second, first);
  ASSERT_TRUE(delete_item(doc, 0, 0).ok());
  EXPECT_TRUE(arabic_names().empty());
  // Glyph fonts belong to a single item and go with it; the entry for the standard font stays,
  // even with no item left.
  EXPECT_TRUE(page_fonts(doc).contains_key("VLFHelvetica"));
}

TEST(ArabicItems, NamesTakenOnThePageGetASuffix) {
  if (!have_face()) GTEST_SKIP() << "no Arabic face in this build";
  cos::Document doc = test::numbered(1);
  cos::Dictionary taken;
  // Blocks every name the new font could get, as long as its object number is below 100. If the
  // fixture document grew past that, no clash would occur and the test would fail.
  for (int n = 1; n < 100; ++n) taken.set("VLAr" + std::to_string(n), cos::Object::integer(0));
  cos::Dictionary item_fonts;
  std::string content;
  // Called directly, without add_item, so that the taken names can be made up. Fonts and operators
  // come back through the last two arguments.
  ASSERT_TRUE(write_arabic_text(doc, text_item(kHello), "VLFHelvetica", taken, item_fonts, content).ok());
  ASSERT_EQ(item_fonts.len(), 1u);
  const std::string name(base::as_chars(item_fonts.begin()->first));
  EXPECT_EQ(name.substr(name.size() - 2), "_1") << name;
}

TEST(ArabicItems, MoreThan240GlyphsFillASecondFontFromCodeOne) {
  if (!have_face()) GTEST_SKIP() << "no Arabic face in this build";
  // Each letter alone and between two others: isolated, final, initial
  // and medial forms.
  std::string text;
  for (char32_t c = 0x0628; c <= 0x064A; ++c) {
    std::string letter;
    base::utf8::append(letter, c);
    // A letter standing alone gives the isolated form, and three in a row give the initial, medial
    // and final ones. Letters that don't join to the next one have fewer forms.
    text += letter + " " + letter + letter + letter + " ";
  }
  // And with each short vowel mark, placed on each letter apart.
  for (char32_t c = 0x0628; c <= 0x064A; ++c) {
    // Thirty-five code points with eight marks each make 280 pairs. How many distinct glyphs come
    // out depends on the face, so the count is checked below before anything is concluded from it.
    for (char32_t mark = 0x064B; mark <= 0x0652; ++mark) {
      base::utf8::append(text, c);
      base::utf8::append(text, mark);
      text += " ";
    }
  }
  cos::Document doc = test::numbered(1);
  cos::Dictionary item_fonts;
  std::string content;
  ASSERT_TRUE(write_arabic_text(doc, text_item(text), "VLFHelvetica", {}, item_fonts, content).ok());
  ASSERT_GE(item_fonts.len(), 1u);
  std::int64_t total = 0;
  std::vector<std::int64_t> last;
  for (const auto& [name, reference] : item_fonts) {
    const cos::Dictionary& font = *doc.object(reference.as_reference()->number)->as_dict();
    // Numbering starts afresh in each font, so LastChar is the font's own glyph count and the sum
    // over the fonts is the total.
    EXPECT_EQ(*font.get_i64("FirstChar"), 1);
    last.push_back(*font.get_i64("LastChar"));
    total += last.back();
  }
  if (total <= 240) GTEST_SKIP() << "only " << total << " distinct glyphs";
  EXPECT_EQ(last.front(), 240);
  // Rounds up: 500 glyphs give (500 + 239) / 240 = 3 fonts, holding 240, 240 and 20.
  EXPECT_EQ(last.size(), static_cast<std::size_t>((total + 239) / 240));
}

// Each letter with each pair of marks from first to last, alone and in its
// initial, medial and final forms: thousands of distinct glyphs, the marks
// placed apart on every form.
std::string marked_letters(char32_t last_mark) {
  // Up to U+0652 there are 8 marks, so 34 letters × 64 ordered pairs × 4 contexts = 8704 words; up
  // to U+0655 there are 11 marks and 16456 words.
  std::string text;
  for (char32_t c = 0x0628; c <= 0x064A; ++c) {
    if (c == 0x0640) continue;  // the tatweel
    for (char32_t m1 = 0x064B; m1 <= last_mark; ++m1) {
      for (char32_t m2 = 0x064B; m2 <= last_mark; ++m2) {
        std::string one;
        base::utf8::append(one, c);
        base::utf8::append(one, m1);
        // When both loops stand on the same mark it is written once, so the single marks are
        // covered as well.
        if (m2 != m1) base::utf8::append(one, m2);
        const std::string beh = "\xD8\xA8";
        // Beh joins on both sides, so placing it after, around or before the marked letter brings
        // out the initial, medial and final form in turn.
        text += one + " " + one + beh + " " + beh + one + beh + " " + beh + one + " ";
      }
    }
  }
  return text;
}

TEST(ArabicItems, AtMost3840GlyphsAnItem) {
  if (!have_face()) GTEST_SKIP() << "no Arabic face in this build";
  // Eight marks stay within the 16 fonts an item may have.
  {
    cos::Document doc = test::numbered(1);
    cos::Dictionary item_fonts;
    std::string content;
    ASSERT_TRUE(write_arabic_text(doc, text_item(marked_letters(0x0652), {0, 0, 600, 700}), "VLFHelvetica", {},
                                  item_fonts, content)
                    .ok());
    // More than 12 fonts means over 12 × 240 = 2880 glyphs, so this accepted text comes close to
    // the limit of 16 × 240 = 3840.
    EXPECT_GT(item_fonts.len(), 12u);
    EXPECT_LE(item_fonts.len(), 16u);
  }
  // Eleven are past them: refused before anything is added.
  cos::Document doc = test::numbered(1);
  // The saved bytes are the witness that nothing was added: a font or glyph stream left behind by
  // the refused call would change them. This relies on two saves of an unchanged document being
  // identical.
  const base::ByteVec before = doc.save(cos::SaveOptions::defaults())->bytes;
  cos::Dictionary item_fonts;
  std::string content;
  const auto refused = write_arabic_text(doc, text_item(marked_letters(0x0655), {0, 0, 600, 700}), "VLFHelvetica", {},
                                         item_fonts, content);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().fmt(), "the text uses too many different Arabic glyphs; split it into several boxes");
  // Both output arguments are untouched too, so a caller has nothing to undo after the error.
  EXPECT_TRUE(item_fonts.is_empty());
  EXPECT_TRUE(content.empty());
  EXPECT_EQ(doc.save(cos::SaveOptions::defaults())->bytes, before);
}

TEST(ArabicItemsPeers, ReadBackAndDrawnInTheirBox) {
  if (!have_face()) GTEST_SKIP() << "no Arabic face in this build";
  for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "pdftoppm", "mutool"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "needs " << tool;
  }
  testkit::ScratchDir dir;
  cos::Document doc = test::numbered(1);
  // Rendered before the item is added, so the pixel comparison at the end sees the item's ink and
  // nothing else.
  const auto before = testkit::render_pages_at_30_dpi(test::save(doc, dir, "before.pdf"), dir.path(), "before", 60);
  ASSERT_TRUE(before && before->size() == 1);
  TextItem item = text_item(kHello + " " + kPeace, {200, 500, 500, 700});
  item.size = 24;
  item.align = Align::Right;
  ASSERT_TRUE(add_item(doc, 0, item).ok());
  const std::string path = test::save(doc, dir, "arabic.pdf").string();

  // qpdf also exits with a nonzero code for mere warnings, so 0 demands a file without either.
  EXPECT_EQ(testkit::run_tool({"qpdf", "--check", path}).exit_code, 0);
  const std::string fonts = testkit::run_tool({"pdffonts", path}).out;
  bool type3 = false;
  std::istringstream rows(fonts);
  for (std::string row; std::getline(rows, row);) {
    if (row.find("Type 3") == std::string::npos) continue;
    type3 = true;
    // emb sub uni, then the object number: the Unicode map is there.
    std::istringstream cells(row.substr(row.find("Custom") + 6));
    std::string emb, sub, uni;
    cells >> emb >> sub >> uni;
    EXPECT_EQ(uni, "yes") << row;
  }
  EXPECT_TRUE(type3) << fonts;
  // Salam holds the lam-alef ligature, one glyph for two letters.
  const std::string text = testkit::run_tool({"pdftotext", path, "-"}).out;
  EXPECT_NE(text.find(kHello), std::string::npos) << text;
  EXPECT_NE(text.find(kPeace), std::string::npos) << text;
  const testkit::ProcessResult drawn =
      testkit::run_tool({"mutool", "draw", "-q", "-o", (dir.path() / "m.png").string(), path, "1"});
  // Only the messages on standard error count here; the image that mutool writes isn't looked at.
  EXPECT_EQ(drawn.err.find("error"), std::string::npos) << drawn.err;
  // The record's keys in their order.
  // The item is the page's last content stream: "[ ... N 0 R ]".
  const std::string contents = testkit::run_tool({"mutool", "show", path, "pages/1/Contents"}).out;
  const std::size_t last = contents.rfind(" 0 R");
  ASSERT_NE(last, std::string::npos) << contents;
  // Cuts out the digits between the last " 0 R" and the space before them: "[ 4 0 R 12 0 R ]"
  // gives "12".
  const std::string stream =
      contents.substr(contents.rfind(' ', last - 1) + 1, last - contents.rfind(' ', last - 1) - 1);
  const std::string shown = testkit::run_tool({"mutool", "show", path, stream}).out;
  // Each search begins at the previous match, which ties the keys to this order. Align 2 is the
  // stored value of Align::Right.
  std::size_t previous = 0;
  for (const char* key : {"/VLMark /Added", "/VLAdded", "/Kind /Text", "/Text", "/Font /Helvetica", "/Size 24",
                          "/Color", "/Align 2", "/Rect"}) {
    const std::size_t at = shown.find(key, previous);
    ASSERT_NE(at, std::string::npos) << key << shown;
    previous = at;
  }

  // Ink, and only inside the box (one line of 24 points below its top).
  const auto after = testkit::render_pages_at_30_dpi(path, dir.path(), "after", 60);
  ASSERT_TRUE(after && after->size() == 1);
  const auto [width, height, start] = test::ppm_layout(after->front());
  // With equal sizes, one offset addresses the same pixel in both images.
  ASSERT_EQ(after->front().size(), before->front().size());
  const double dots = 30.0 / 72;
  std::size_t changed = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A pixel has three bytes and the first is compared; black text on a light page changes it
      // along with the other two.
      const std::size_t at = start + 3 * (static_cast<std::size_t>(y) * width + x);
      if (after->front()[at] == before->front()[at]) continue;
      ++changed;
      const double px = x / dots;
      // Image rows run down while PDF coordinates run up from the bottom of a 792-point page: row
      // 50 is 792 - 50 / (30 / 72) = 672.
      const double py = 792 - y / dots;
      // One pixel is 2.4 points, so the 3 points of slack allow for a blurred edge. The lowest
      // allowed position is 700 - 28.8 - 3 = 668.2.
      EXPECT_TRUE(px > 200 - 3 && px < 500 + 3 && py > 700 - 1.2 * 24 - 3 && py < 700 + 3) << px << " " << py;
    }
  }
  // Without this the loop would also pass if nothing at all had been drawn.
  EXPECT_GT(changed, 50u);
}

}  // namespace
}  // namespace vl::edit::added
