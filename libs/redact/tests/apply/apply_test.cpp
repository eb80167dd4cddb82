// Applying marks end to end: after a full save no peer finds the redacted
// words anywhere in the file, and what lay outside the marks is still there.
#include "redact/apply.hpp"

#include <gtest/gtest.h>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "redact/marks.hpp"
#include "redaction_fixture.hpp"

namespace vl::redact {
namespace {

using testing::mark;

std::string ref(cos::ObjectId id) { return std::to_string(id.number) + " 0 R"; }

// A page holding SECRET in every place content can carry it: plain text,
// a tagged section with replacement text, a form drawn twice, an image with
// a soft mask, a comment with a pop-up, a form field and a thumbnail.
struct Fixture {
  testkit::PdfBuilder b;
  cos::ObjectId page;
  cos::ObjectId highlight;
  cos::ObjectId document_element;
  cos::ObjectId paragraph;

  Fixture() {
    const cos::ObjectId font = b.add(testing::kHelvetica);
    const std::string fonts = "/Font << /F1 " + ref(font) + " >>";
    const cos::ObjectId smask = b.add_stream(
        "<< /Type /XObject /Subtype /Image /Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", "SEcr");
    const cos::ObjectId image = b.add_stream(
        "<< /Type /XObject /Subtype /Image /Width 4 /Height 1 /ColorSpace "
        "/DeviceRGB /BitsPerComponent 8 /SMask " +
            ref(smask) + " >>",
        "SECRETpublic");
    const cos::ObjectId form =
        b.add_stream("<< /Type /XObject /Subtype /Form /BBox [0 0 100 20] /Resources << " + fonts + " >> >>",
                     "BT /F1 12 Tf 0 5 Td (SECRET) Tj ET");
    const cos::ObjectId other =
        b.add_stream("<< /Type /XObject /Subtype /Form /BBox [0 0 100 20] /Resources << " + fonts + " >> >>",
                     "BT /F1 12 Tf 0 5 Td (Visible) Tj ET");
    const cos::ObjectId thumb = b.add_stream("<< /Width 1 /Height 1 >>", "SECRET thumbnail");
    std::vector<std::string> annots = {mark(45, 695, 110, 715, "Withheld"),
                                       mark(45, 645, 110, 665),
                                       mark(45, 495, 110, 520),
                                       mark(45, 395, 110, 420),
                                       mark(300, 695, 320, 715),
                                       mark(195, 595, 265, 625)};
    std::string annot_refs;
    for (const std::string& a : annots) annot_refs += ref(b.add(a)) + " ";
    highlight = b.add("<< /Type /Annot /Subtype /Highlight /Rect [48 698 100 712] /Contents (SECRET note) >>");
    const cos::ObjectId popup =
        b.add("<< /Type /Annot /Subtype /Popup /Rect [400 700 500 750] /Parent " + ref(highlight) + " >>");
    const cos::ObjectId note = b.add("<< /Type /Annot /Subtype /Text /Rect [500 100 520 120] /Contents (Kept) >>");
    const cos::ObjectId field =
        b.add("<< /FT /Tx /T (name) /V (SECRET) /Type /Annot /Subtype /Widget /Rect [200 600 260 620] >>");
    annot_refs += ref(highlight) + " " + ref(popup) + " " + ref(note) + " " + ref(field);
    page = b.add_page(
        "q 40 0 0 10 300 700 cm /Im1 Do Q\n"
        "BT /F1 12 Tf 50 700 Td (SECRET) Tj ET\n"
        "/P << /MCID 0 /ActualText (SECRET) >> BDC BT /F1 12 Tf 50 650 Td (SECRET) Tj ET EMC\n"
        "BT /F1 12 Tf 50 600 Td (Public) Tj ET\n"
        "q 1 0 0 1 50 500 cm /Fm1 Do Q q 1 0 0 1 50 400 cm /Fm1 Do Q q 1 0 0 1 50 300 cm /Fm2 Do Q\n",
        "/MediaBox [0 0 612 792] /Thumb " + ref(thumb) + " /Resources << " + fonts + " /XObject << /Im1 " + ref(image) +
            " /Fm1 " + ref(form) + " /Fm2 " + ref(other) + " >> >> /Annots [" + annot_refs + "]");
    document_element = b.add("null");
    paragraph = b.add("<< /Type /StructElem /S /P /Pg " + ref(page) + " /K 0 /ActualText (SECRET) /P " +
                      ref(document_element) + " >>");
    const cos::ObjectId link = b.add("<< /Type /StructElem /S /Annot /Pg " + ref(page) + " /K << /Type /OBJR /Obj " +
                                     ref(highlight) + " >> >>");
    b.set(document_element, testkit::cos_object("<< /Type /StructElem /S /Document /Alt (SECRET summary) /K [" +
                                                ref(paragraph) + " " + ref(link) + "] >>"));
    const cos::ObjectId tree = b.add("<< /Type /StructTreeRoot /K " + ref(document_element) + " >>");
    b.set(cos::ObjectId{2, 0}, testkit::cos_object("<< /Type /Catalog /Pages 1 0 R /StructTreeRoot " + ref(tree) +
                                                   " /AcroForm << /Fields [" + ref(field) + "] >> >>"));
  }
};

TEST(ApplyRedactions, LeavesNoTraceOfWhatWasUnderTheMarks) {
  if (!testing::peers_available()) GTEST_SKIP() << "qpdf or pdftotext missing";
  Fixture fixture;
  cos::Document document = testkit::load_or_fail<cos::Document>(fixture.b.bytes());
  const auto applied = apply_redactions(document, std::nullopt);
  ASSERT_TRUE(applied.ok()) << applied.error().fmt();
  const RedactionStats& stats = applied.value();
  EXPECT_EQ(stats.marks_applied, 6u);
  EXPECT_EQ(stats.pages_marked, 1u);
  EXPECT_EQ(stats.glyphs_removed, 24u);
  EXPECT_EQ(stats.images_redacted, 1u);
  EXPECT_EQ(stats.forms_rewritten, 2u);
  EXPECT_EQ(stats.annotations_removed, 1u);
  EXPECT_EQ(stats.fields_removed, 1u);
  // The paragraph and the document element above it.
  EXPECT_EQ(stats.structure_elements_updated, 2u);
  EXPECT_TRUE(document.full_save_required());

  testkit::ScratchDir dir;
  const testing::Saved saved = testing::save_and_read(document, dir, "redacted.pdf");
  EXPECT_TRUE(saved.check);
  EXPECT_EQ(saved.text.find("SECRET"), std::string::npos) << saved.text;
  EXPECT_EQ(saved.qdf.find("SECRET"), std::string::npos);
  EXPECT_NE(saved.text.find("Public"), std::string::npos);
  EXPECT_NE(saved.text.find("Visible"), std::string::npos);
  EXPECT_NE(saved.text.find("Withheld"), std::string::npos);
  // Replaced XObjects are not named any more; the untouched form keeps its name.
  EXPECT_NE(saved.qdf.find("/VLRedacted1"), std::string::npos);
  EXPECT_NE(saved.qdf.find("/VLRedacted2"), std::string::npos);
  EXPECT_EQ(saved.qdf.find("/Fm1"), std::string::npos);
  EXPECT_EQ(saved.qdf.find("/Im1"), std::string::npos);
  EXPECT_NE(saved.qdf.find("/Fm2"), std::string::npos);
  // The comment's text, its pop-up and the field are gone; the far note stays.
  EXPECT_EQ(saved.qdf.find("/Highlight"), std::string::npos);
  EXPECT_EQ(saved.qdf.find("/Popup"), std::string::npos);
  EXPECT_EQ(saved.qdf.find("/Widget"), std::string::npos);
  EXPECT_NE(saved.qdf.find("(Kept)"), std::string::npos);
  EXPECT_EQ(saved.qdf.find("/Thumb"), std::string::npos);
  EXPECT_EQ(saved.qdf.find("/OBJR"), std::string::npos);

  const std::vector<model::Page> pages = model::pages(document);
  EXPECT_TRUE(collect_marks(document).empty());
  EXPECT_EQ(page_annots(document, pages[0].dictionary).size(), 1u);
}

TEST(ApplyRedactions, ErrorsComeBeforeAnyChange) {
  struct Case {
    const char* name;
    std::string content;
    std::string annots;
    std::string message;
  };
  const Case cases[] = {
      {"no marks", "BT (a) Tj ET", "", "there are no redaction marks to apply"},
      {"unreadable content", "", "/Contents [5]",
       "page 1 has content that can't be read, so it can't be redacted safely"},
  };
  for (const Case& c : cases) {
    testkit::PdfBuilder b;
    std::string extra = "/MediaBox [0 0 200 200]";
    if (!c.annots.empty()) extra += " " + c.annots;
    const cos::ObjectId page = b.add_page(c.content, extra);
    if (!c.annots.empty()) {
      const cos::ObjectId m = b.add(mark(0, 0, 50, 50));
      cos::Dictionary dict = *b.file().object(page.number)->as_dict();
      dict.set(cos::names::kAnnots, cos::Object(cos::Object::Array{cos::Object(m)}));
      dict.set(cos::names::kContents, cos::Object(cos::Object::Array{cos::Object(std::int64_t{5})}));
      b.set(page, cos::Object(std::move(dict)));
    }
    cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
    const auto applied = apply_redactions(document, std::nullopt);
    ASSERT_FALSE(applied.ok()) << c.name;
    EXPECT_EQ(applied.error().fmt(), c.message) << c.name;
  }
}

// A page's /Contents naming a missing object or something that is no
// stream: what is written back holds streams only; content that can't be
// read is refused unless a mark takes the whole page, which then loses it
// all.
TEST(ApplyRedactions, DamagedContentArrays) {
  if (!testing::peers_available()) GTEST_SKIP() << "qpdf or pdftotext missing";
  struct Case {
    const char* name;
    const char* damage;  // the entry after the page's stream
    cos::Rect mark;
    const char* refused;  // the message, or null
  };
  const Case cases[] = {
      {"missing object, part of the page", "99 0 R", {95, 95, 150, 115}, nullptr},
      {"missing object, whole page", "99 0 R", {0, 0, 200, 200}, nullptr},
      {"null entry, part of the page", "null", {95, 95, 150, 115}, nullptr},
      {"not a stream, part of the page",
       "5",
       {95, 95, 150, 115},
       "page 1 has content that can't be read, so it can't be redacted safely"},
      {"not a stream, whole page", "5", {0, 0, 200, 200}, nullptr},
  };
  for (const Case& c : cases) {
    testkit::PdfBuilder b;
    const cos::ObjectId font = b.add(testing::kHelvetica);
    const cos::ObjectId page = b.add_page("BT /F1 12 Tf 100 100 Td (SECRET) Tj -90 -80 Td (Kept) Tj ET",
                                          "/MediaBox [0 0 200 200] /Resources << /Font << /F1 " + ref(font) + " >> >>");
    cos::Dictionary dict = *b.file().object(page.number)->as_dict();
    cos::Object::Array contents{*dict.get(cos::names::kContents), testkit::cos_object(c.damage)};
    dict.set(cos::names::kContents, cos::Object(std::move(contents)));
    dict.set(cos::names::kAnnots,
             cos::Object(cos::Object::Array{cos::Object(b.add(mark(c.mark.x0, c.mark.y0, c.mark.x1, c.mark.y1)))}));
    b.set(page, cos::Object(std::move(dict)));
    cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
    const auto applied = apply_redactions(document, std::nullopt);
    if (c.refused != nullptr) {
      ASSERT_FALSE(applied.ok()) << c.name;
      EXPECT_EQ(applied.error().fmt(), c.refused) << c.name;
      continue;
    }
    ASSERT_TRUE(applied.ok()) << c.name << ": " << applied.error().fmt();
    const model::Page written = model::pages(document).at(0);
    const cos::Object::Array* entries = written.dictionary.get(cos::names::kContents)->as_array();
    ASSERT_NE(entries, nullptr) << c.name;
    for (const cos::Object& entry : *entries) {
      EXPECT_NE(cos::resolve(document, cos::Resolved<cos::Object>(entry))->as_stream(), nullptr) << c.name;
    }
    testkit::ScratchDir dir;
    const testing::Saved saved = testing::save_and_read(document, dir, "out.pdf");
    EXPECT_TRUE(saved.check) << c.name << ": " << saved.check_output;
    EXPECT_EQ(saved.text.find("SECRET"), std::string::npos) << c.name;
    const bool whole = c.mark.x1 == 200;
    EXPECT_EQ(saved.text.find("Kept") != std::string::npos, !whole) << c.name;
  }
}

TEST(ApplyRedactions, OnlyTheListedPages) {
  testkit::PdfBuilder b;
  for (int i = 0; i < 3; ++i) {
    const cos::ObjectId m = b.add(mark(0, 0, 100, 100));
    b.add_page("BT /F1 12 Tf 10 10 Td (SECRET) Tj ET", "/MediaBox [0 0 200 200] /Annots [" + ref(m) + "]");
  }
  cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
  const std::vector<std::uint64_t> none{7};
  EXPECT_EQ(apply_redactions(document, none).error().fmt(), "there are no redaction marks to apply");
  const std::vector<std::uint64_t> second{1};
  const auto applied = apply_redactions(document, second);
  ASSERT_TRUE(applied.ok());
  EXPECT_EQ(applied.value().glyphs_removed, 6u);
  const std::vector<RedactionMark> left = collect_marks(document);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].page, 0u);
  EXPECT_EQ(left[1].page, 2u);
}

// Verification also reads the content run by run: a marked word that a run
// still reads where the page's extracted text does not (text that only
// clips, which text extraction leaves out) stops the apply; a copy the
// extracted text reads too was left on purpose.
TEST(ApplyRedactions, RefusedWhileARunStillReadsAMarkedWord) {
  struct Case {
    const char* what;
    const char* other_copy;
    bool refused;
  };
  const Case cases[] = {
      {"no other copy", "", false},
      {"a visible copy outside the mark", "BT /F1 12 Tf 50 100 Td (SECRET) Tj ET", false},
      {"a visible copy printed twice over for a bold look",
       "BT /F1 12 Tf 50 100 Td (SECRET) Tj ET BT /F1 12 Tf 50.3 100 Td (SECRET) Tj ET", false},
      {"a copy that only clips", "BT 7 Tr /F1 12 Tf 50 100 Td (SECRET) Tj ET", true},
      {"a copy inside a longer run that only clips", "BT 7 Tr /F1 12 Tf 50 100 Td (TOPSECRETS) Tj ET", true},
  };
  for (const Case& c : cases) {
    testkit::PdfBuilder b;
    const cos::ObjectId font = b.add(testing::kHelvetica);
    const cos::ObjectId m = b.add(mark(45, 695, 110, 715));
    b.add_page("BT /F1 12 Tf 50 700 Td (SECRET) Tj ET " + std::string(c.other_copy),
               "/MediaBox [0 0 612 792] /Resources << /Font << /F1 " + ref(font) + " >> >> /Annots [" + ref(m) + "]");
    cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
    const auto applied = apply_redactions(document, std::nullopt);
    EXPECT_EQ(!applied.ok(), c.refused) << c.what;
    if (c.refused && !applied.ok()) {
      // The copy lies outside the mark: the message says where it is read.
      EXPECT_EQ(applied.error().fmt(),
                "redaction could not be verified: 'SECRET' is still readable on page 1 (text drawn at 50, 100), so "
                "nothing was changed")
          << c.what;
    }
  }
}

// A mark made for a searched term: after the cut the page is read a
// second way, in the order its content draws it, and any copy of the term
// still read there, however it is drawn, stops the apply with where it is.
// That reading parts words as the page's text does: letters set apart by
// spaces, a word gap drawn as a kern and punctuation the text keeps are no
// copy of the term.
TEST(ApplyRedactions, RefusedWhileThePageStillReadsTheMarkedTerm) {
  struct Case {
    const char* what;
    const char* other_copy;
    const char* found;  // empty: applied
  };
  // Code 1 of /F2 reads as the ligature U+FB03 (ffi), code 2 as "fi".
  const Case cases[] = {
      {"no other copy", "", ""},
      {"a copy elsewhere", "BT /F1 12 Tf 50 100 Td (official) Tj ET", "(text drawn at 50, 100)"},
      {"a copy spelled with a ligature glyph", "BT /F2 12 Tf 50 100 Td (o\001cial) Tj ET", "(text drawn at 50, 100)"},
      {"a copy split across runs with a kern", "BT /F1 12 Tf 50 100 Td [(of) -50 (fi)] TJ (cial) Tj ET",
       "(text drawn at 50, 100)"},
      {"the letters in other words", "BT /F1 12 Tf 50 100 Td (of fici al) Tj ET", ""},
      {"the letters spaced out", "BT /F1 12 Tf 50 100 Td (o f f i c i a l) Tj ET", ""},
      {"the letters parted by a word gap drawn as a kern", "BT /F1 12 Tf 50 100 Td [(of) -250 (fi)] TJ (cial) Tj ET",
       ""},
      {"the letters around a parenthesis", "BT /F1 12 Tf 50 100 Td (offic\\(ial\\)) Tj ET", ""},
      {"a copy broken by a line-end hyphen", "BT /F2 12 Tf 50 100 Td (of\002-) Tj 0 -14 Td (cial) Tj ET",
       "(text drawn at 50, 100)"},
  };
  for (const Case& c : cases) {
    testkit::PdfBuilder b;
    const cos::ObjectId font = b.add(testing::kHelvetica);
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /L def 1 begincodespacerange <00> "
        "<FF> endcodespacerange 2 beginbfchar <01> <FB03> <02> <0066 0069> endbfchar endcmap CMapName currentdict "
        "/CMap defineresource pop end end";
    const cos::ObjectId to_unicode = b.add_stream("<< >>", cmap);
    const cos::ObjectId ligatures =
        b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode " + ref(to_unicode) + " >>");
    std::string m = mark(45, 695, 110, 715);
    m.insert(m.size() - 2, "/VLTerms [(official)] ");
    const cos::ObjectId marked = b.add(m);
    b.add_page("BT /F1 12 Tf 50 700 Td (official) Tj ET " + std::string(c.other_copy),
               "/MediaBox [0 0 612 792] /Resources << /Font << /F1 " + ref(font) + " /F2 " + ref(ligatures) +
                   " >> >> /Annots [" + ref(marked) + "]");
    cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
    ASSERT_EQ(collect_marks(document).at(0).terms, std::vector<std::string>{"official"});
    const auto applied = apply_redactions(document, std::nullopt);
    EXPECT_EQ(applied.ok(), std::string(c.found).empty()) << c.what;
    if (!applied.ok()) {
      EXPECT_EQ(applied.error().fmt(), "redaction could not be verified: 'official' is still readable on page 1 " +
                                           std::string(c.found) + ", so nothing was changed")
          << c.what;
    }
  }
}

}  // namespace
}  // namespace vl::redact
