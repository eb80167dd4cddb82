/*
 * Tests preflight_check and conformance on small documents built in memory with Fixture, and on
 * corpus files where those are available. Most tests are tables: each row builds a new document,
 * runs the check and looks for findings by their exact message. Rows that expect no finding matter
 * as much as the others, since they pin down what must not be reported. Rows share no document, so
 * they can be added or reordered freely.
 */
#include "preflight/check.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "base/read_only_bytes.hpp"
#include "fixture.hpp"
#include "preflight/fix.hpp"
#include "testkit/corpus.hpp"

namespace vl::preflight {
namespace {

using testing::Fixture;
using testing::ref;

// Identification is written as attributes and the title as an element, so both ways of stating a
// property are read. The space after "Report" is deliberate: tests rely on it being trimmed.
constexpr std::string_view kPdfa2b =
    R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/" xmlns:dc="http://purl.org/dc/elements/1.1/" pdfaid:part="2" pdfaid:conformance="{letter}"><dc:title><rdf:Alt><rdf:li xml:lang="x-default">Report </rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>)";

// The 8 is the length of "{letter}". The placeholder must stay in the packet, or replace throws
// std::out_of_range.
std::string with_letter(std::string_view letter) {
  std::string xmp(kPdfa2b);
  xmp.replace(xmp.find("{letter}"), 8, letter);
  return xmp;
}

// The whole message must match. After a message is reworded, an expectation that it is present
// fails, but one that it is absent passes without testing anything, so change both together.
bool has(const std::vector<Finding>& findings, std::string_view message) {
  for (const Finding& f : findings) {
    if (f.message == message) return true;
  }
  return false;
}

// One line per finding, with its clause, shown when an expectation fails.
std::string listed(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) out += std::string(f.clause) + " " + f.message + "\n";
  return out;
}

cos::Document load(const std::filesystem::path& path) {
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path));
  return cos::Document::load(bytes).value();
}

// Covers which part and conformance letter satisfy a level, in either case of the letter, and what
// is reported when there is no packet.
TEST(PreflightCheck, MetadataIdentificationAndTitle) {
  struct Case {
    std::string xmp;
    PdfaLevel level;
    // Whether the packet should count as naming the level.
    bool identified;
  } cases[] = {
      {with_letter("b"), PdfaLevel::Pdfa2b, true}, {with_letter("B"), PdfaLevel::Pdfa3b, false},  // wrong part
      {with_letter("U"), PdfaLevel::Pdfa2b, true},  // level U and A include B's rules
      {with_letter("A"), PdfaLevel::Pdfa2b, true}, {with_letter("X"), PdfaLevel::Pdfa2b, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.add_page("");
    f.set_info("<< /Title (Report) >>");
    f.set_metadata(c.xmp);
    const auto findings = preflight_check(f.doc(), c.level);
    // The finding reports a failure to identify, hence the negation: "B" in a part 2 packet
    // satisfies 2b but not 3b, and "X" satisfies neither.
    EXPECT_EQ(!has(findings, "The metadata doesn't identify the file as " + std::string(c.level.label())), c.identified)
        << c.xmp;
    // The information says "Report" and the packet "Report ", which must count as equal.
    EXPECT_FALSE(has(findings, "The title in the metadata and the document information differ")) << c.xmp;
  }
  // Without a packet, the missing metadata is the first finding, and the failed identification is
  // not reported on top of it.
  Fixture none;
  none.add_page("");
  none.set_info("<< /Title (Report) >>");
  const auto findings = preflight_check(none.doc(), PdfaLevel::Pdfa2b);
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings[0], (Finding{std::nullopt, "The document has no XMP metadata", "6.6.2.1", true}));
  EXPECT_FALSE(has(findings, "The metadata doesn't identify the file as PDF/A-2b"));
}

// An information entry the packet leaves out disagrees with it as much as
// one it states differently; an entry with nothing a packet could hold
// does not.
TEST(PreflightCheck, InformationMissingFromTheMetadataDisagrees) {
  const struct {
    const char* info;
    const char* reported;  // or none
  } cases[] = {
      {"<< /Title (Report) >>", nullptr},  // the packet's title is "Report " (trimmed when read)
      {"<< /Title (Report) /Author (Ann) >>", "The author in the metadata and the document information differ"},
      {"<< /Title (Report) /Author () >>", nullptr},
      {"<< /Title (Report) /CreationDate (D:20240131) >>",
       "The creation date in the metadata and the document information differ"},
      {"<< /Title (Report) /CreationDate (yesterday) >>", nullptr},
  };
  // The packet states only a title and the identification, so an author or a usable date in the
  // information has no counterpart there. "D:20240131" can be written as an XMP date and is
  // missed; "yesterday" has no digits, so nothing could have been written for it.
  for (const auto& c : cases) {
    Fixture f;
    f.add_page("");
    f.set_info(c.info);
    f.set_metadata(with_letter("B"));
    const auto findings = preflight_check(f.doc(), PdfaLevel::Pdfa2b);
    std::vector<std::string> differ;
    for (const Finding& finding : findings) {
      // Findings are picked by clause rather than by message, so an unexpected mismatch of another
      // entry shows up too.
      if (finding.clause == "6.6.3") differ.push_back(finding.message);
    }
    // Comparing whole lists also catches a finding that is reported twice.
    EXPECT_EQ(differ, c.reported ? std::vector<std::string>{c.reported} : std::vector<std::string>{}) << c.info;
  }
}

// CMYK can come from an operator, a named colour space, the alternate of a DeviceN space, an
// inline image, or the content of a form or pattern. The inline image is one pixel of four 8-bit
// components, hence its four data bytes.
TEST(PreflightCheck, ColourFromContentAnywhereIsFound) {
  struct Case {
    const char* what;
    std::string content;
    std::string extra;  // page entries; {x} is an extra object made by make
    // Either a plain object, or "stream:" followed by the dictionary, a bar and the stream's
    // content. Empty when the row needs no extra object.
    std::string object;
    bool cmyk;
  } cases[] = {
      {"k on the page", "0 0 0 1 k", "", "", true},
      {"typed form", "/X0 Do", "/Resources << /XObject << /X0 {x} >> >>",
       "stream:<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>|0 0 0 1 K", true},
      {"cs by name", "/DeviceCMYK cs 0 0 0 1 sc", "", "", true},
      {"DeviceN alternate", "/C0 cs 1 scn", "/Resources << /ColorSpace << /C0 {x} >> >>",
       "[/DeviceN [/Spot] /DeviceCMYK 0 0 R]", true},
      {"inline image", "BI /W 1 /H 1 /CS /CMYK /BPC 8 ID \x01\x02\x03\x04 EI", "", "", true},
      {"pattern", "/Pattern cs /P0 scn 0 0 1 1 re f", "/Resources << /Pattern << /P0 {x} >> >>",
       "stream:<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 >>|0 0 0 1 k", true},
      {"k inside a string", "BT (0 0 0 1 k) Tj ET", "", "", false},
      {"rgb only", "0 0 1 rg", "", "", false},
  };
  for (const Case& c : cases) {
    Fixture f;
    std::string extra = c.extra;
    if (!c.object.empty()) {
      cos::ObjectId id;
      if (c.object.starts_with("stream:")) {
        // The first bar splits the row, so the dictionary itself can't contain one. The 7 skips
        // "stream:".
        const std::size_t bar = c.object.find('|');
        id = f.add_stream(c.object.substr(7, bar - 7), c.object.substr(bar + 1));
      } else {
        id = f.add(c.object);
      }
      // The object must exist before the page does, because its number is only known now. A row
      // with an object therefore needs "{x}" in extra, or replace throws.
      extra.replace(extra.find("{x}"), 3, ref(id));
    }
    f.add_page(c.content, extra);
    const auto findings = preflight_check(f.doc(), PdfaLevel::Pdfa2b);
    EXPECT_EQ(has(findings, "DeviceCMYK is used: it needs a CMYK output intent (not added automatically)"), c.cmyk)
        << c.what << "\n"
        << listed(findings);
    // Any device colour needs an output intent, RGB as well as CMYK. The only row without one is
    // the string, where "0 0 0 1 k" is text to show and not an operator.
    const bool device = c.cmyk || std::string_view(c.what) == "rgb only";
    EXPECT_EQ(has(findings, "Device colour is used, but there is no PDF/A output intent"), device) << c.what;
  }
}

// One document holds several problems, each at a place reached only by looking further in: an
// annotation's action, an action's successor and a font in the page's resources.
TEST(PreflightCheck, NestedActionsAnnotationsAndFontsAreFound) {
  Fixture f;
  // Flag value 4 is Print, so only the link's JavaScript is at fault. The square's value 2 is
  // Hidden without Print.
  const cos::ObjectId page =
      f.add_page("BT /F1 9 Tf (x) Tj ET",
                 "/Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /F 4 /A << /S /JavaScript /JS (x) >> >> "
                 "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /F 2 >>] "
                 "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
  (void)page;
  // The GoTo action is harmless in itself; the Launch action follows it in /Next, so the chain has
  // to be walked.
  f.set_catalog("OpenAction", "<< /S /GoTo /D [3 0 R /Fit] /Next << /S /Launch /F (x) >> >>");
  const auto findings = preflight_check(f.doc(), PdfaLevel::Pdfa2b);
  EXPECT_TRUE(has(findings, "A JavaScript action isn't allowed")) << listed(findings);
  EXPECT_TRUE(has(findings, "A Launch action isn't allowed")) << listed(findings);
  EXPECT_TRUE(has(findings, "The font Helvetica isn't embedded")) << listed(findings);
  bool square_on_page = false;
  for (const Finding& finding : findings) {
    // Page indexes start at zero, so this also checks that the finding is tied to the first page.
    if (finding.message == "A Square annotation isn't set to print, or is hidden") square_on_page = finding.page == 0u;
  }
  EXPECT_TRUE(square_on_page) << listed(findings);
}

// Only fonts that something drawn shows text with need their programs: the page's
// embedded font is fine, and Helvetica counts only where drawing uses it,
// not where a form's /DR merely offers it for new appearances.
TEST(PreflightCheck, OnlyFontsUsedForDrawingMustBeEmbedded) {
  const struct {
    const char* what;
    const char* page_draws;    // content of the page
    const char* widget_draws;  // content of a widget's appearance, or none
    bool helvetica_reported;
  } cases[] = {
      {"offered by /DR and the page's resources, never selected", "BT /F1 12 Tf (Hi) Tj ET", nullptr, false},
      {"drawn by the page", "BT /F1 12 Tf (Hi) Tj /Helv 9 Tf (x) Tj ET", nullptr, true},
      {"drawn by a form the page draws", "BT /F1 12 Tf (Hi) Tj ET /Fm Do", nullptr, true},
      {"drawn by an appearance", "BT /F1 12 Tf (Hi) Tj ET", "BT /Helv 9 Tf (x) Tj ET", true},
      // Invisible text (a recognised-text layer) needs no program.
      {"shown only invisibly", "BT 3 Tr /Helv 9 Tf (x) Tj [(y)] TJ (z) ' ET", nullptr, false},
      {"selected and never shown", "BT /Helv 9 Tf ET BT /F1 12 Tf (Hi) Tj ET", nullptr, false},
      {"invisible, then filled", "BT 3 Tr /Helv 9 Tf (x) Tj 0 Tr (y) Tj ET", nullptr, true},
      {"the invisible mode ended by Q", "q 3 Tr Q BT /Helv 9 Tf (x) Tj ET", nullptr, true},
      {"the visible font restored by Q", "BT /Helv 9 Tf ET q BT 3 Tr /F1 9 Tf ET Q BT (x) Tj ET", nullptr, true},
      {"shown by a form that chooses no font", "BT /Helv 9 Tf ET /Fm2 Do", nullptr, true},
  };
  // Each row sets up the same fonts and forms, and only the drawing differs. Text render mode and
  // font are both part of the graphics state: q and Q save and restore them, and ET does not reset
  // them. So "q 3 Tr Q" leaves text visible, and a font chosen before ET still applies in a form
  // drawn later.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    // These bytes are no real font program, yet the font has to pass as embedded, so the check
    // can't depend on parsing them.
    const cos::ObjectId program = f.add_stream("<< >>", "glyphs");
    const cos::ObjectId descriptor =
        f.add("<< /Type /FontDescriptor /FontName /Embedded /Flags 32 /FontFile2 " + ref(program) + " >>");
    const cos::ObjectId embedded =
        f.add("<< /Type /Font /Subtype /TrueType /BaseFont /Embedded /FontDescriptor " + ref(descriptor) + " >>");
    const cos::ObjectId helvetica = f.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const cos::ObjectId dingbats = f.add("<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>");
    const std::string helv = "<< /Font << /Helv " + ref(helvetica) + " >> >>";
    // Brings its own resources, so its text is drawn with Helvetica whatever the page has
    // selected.
    const cos::ObjectId form = f.add_stream(
        "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources " + helv + " >>", "BT /Helv 9 Tf (x) Tj ET");
    // Has neither resources nor a Tf operator, so its text takes the font that was current when
    // the form was drawn.
    const cos::ObjectId bare_form =
        f.add_stream("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>", "BT (x) Tj ET");
    std::string annots;
    // Rows without a widget leave annots empty, and the page then gets no /Annots at all.
    if (c.widget_draws != nullptr) {
      const cos::ObjectId appearance =
          f.add_stream("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources " + helv + " >>", c.widget_draws);
      const cos::ObjectId widget = f.add(
          "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f) /Rect [0 0 10 10] /F 4 "
          "/AP << /N " +
          ref(appearance) + " >> >>");
      annots = "/Annots [" + ref(widget) + "]";
    }
    // Both fonts are in the page's resources in each row, so a check that merely listed resources
    // would report Helvetica where no row expects it.
    f.add_page(c.page_draws, "/Resources << /Font << /F1 " + ref(embedded) + " /Helv " + ref(helvetica) +
                                 " >> /XObject << /Fm " + ref(form) + " /Fm2 " + ref(bare_form) + " >> >> " + annots);
    // The default appearance names Helvetica too, which alone must not count as drawing with it.
    f.set_catalog("AcroForm", "<< /Fields [] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv " + ref(helvetica) + " /ZaDb " +
                                  ref(dingbats) + " >> >> >>");
    const auto findings = preflight_check(f.doc(), PdfaLevel::Pdfa2b);
    EXPECT_EQ(has(findings, "The font Helvetica isn't embedded"), c.helvetica_reported) << listed(findings);
    // ZapfDingbats is offered only by /DR and no row draws with it, so reporting it would mean
    // that /DR was taken for use.
    EXPECT_FALSE(has(findings, "The font ZapfDingbats isn't embedded")) << listed(findings);
    EXPECT_FALSE(has(findings, "The font Embedded isn't embedded")) << listed(findings);
  }
}

// A font written inside the page's resources, as the recognised-text layer
// writes its Helvetica, is known by what it holds: reported where visible
// text uses it, not where only invisible text does.
TEST(PreflightCheck, AFontInsideTheResourcesCountsWhereVisibleTextUsesIt) {
  const struct {
    const char* page_draws;
    bool reported;
  } cases[] = {
      {"/OCR BMC BT 3 Tr /VLHelv 1 Tf (word) Tj ET EMC", false},
      {"BT /VLHelv 9 Tf (word) Tj ET", true},
      {"BT /VLCour 9 Tf (word) Tj ET", false},  // another font written in place
  };
  // The fonts are direct dictionaries without an object number to tell them apart. The last row
  // draws with Courier while Helvetica sits unused beside it, so mixing the two up would report
  // the wrong font.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page_draws);
    Fixture f;
    f.add_page(c.page_draws,
               "/Resources << /Font << /VLHelv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
               "/Encoding /WinAnsiEncoding >> /VLCour << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >>");
    const auto findings = preflight_check(f.doc(), PdfaLevel::Pdfa2b);
    EXPECT_EQ(has(findings, "The font Helvetica isn't embedded"), c.reported) << listed(findings);
  }
}

// A reference names a generation the file's table does not give its
// object; it still reads that object, so the font it draws with is drawn.
TEST(PreflightCheck, AFontDrawnThroughAReferenceOfAnotherGenerationIsFound) {
  Fixture f;
  const cos::ObjectId helvetica = f.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // Stores the same font under the same number, but now with generation 3.
  f.doc().set_object(helvetica.number, 3, testing::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
  // The reference is spelled out to force generation 0, which no longer matches the stored object.
  f.add_page("BT /F1 9 Tf (x) Tj ET", "/Resources << /Font << /F1 " + std::to_string(helvetica.number) + " 0 R >> >>");
  const auto findings = preflight_check(f.doc(), PdfaLevel::Pdfa2b);
  EXPECT_TRUE(has(findings, "The font Helvetica isn't embedded")) << listed(findings);
}

// Unlike the tables above, this puts several unrelated problems in one document and expects each
// to be found alongside the others.
TEST(PreflightCheck, FormsOptionalContentAndInformation) {
  Fixture f;
  f.add_page("");
  f.set_catalog("AcroForm", "<< /Fields [] /XFA [(t) 5 0 R] >>");
  f.set_catalog("NeedsRendering", "true");
  // The default configuration has /AS and lacks /Name, which gives two separate findings.
  f.set_catalog("OCProperties", "<< /OCGs [] /D << /AS [] /Order [] >> >>");
  f.set_info("<< /Author (Ann) >>");
  // The packet starts at rdf:RDF without the x:xmpmeta wrapper, which must be readable as well.
  // Its creator is the list item "Bob", against the author "Ann" in the information.
  f.set_metadata(
      R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator><rdf:Seq><rdf:li>Bob</rdf:li></rdf:Seq></dc:creator></rdf:Description></rdf:RDF>)");
  const auto findings = preflight_check(f.doc(), PdfaLevel::Pdfa2b);
  for (std::string_view message :
       {"The form holds an XFA form (/XFA)", "The document asks viewers to render an XFA form (NeedsRendering)",
        "An optional content configuration has no name", "An optional content configuration has automatic states (/AS)",
        "The author in the metadata and the document information differ"}) {
    EXPECT_TRUE(has(findings, message)) << message << "\n" << listed(findings);
  }
}

// The corpus files' names give the clause and the expected result.
TEST(PreflightCheck, CorpusFilesGiveTheirClauses) {
  // The corpus is optional, so without it the test counts as skipped and not as failed.
  if (!testkit::corpus_available()) GTEST_SKIP() << "no corpus";
  struct Case {
    const char* file;
    // The level to check against, which need not be the one in the file's name: the A4 files, for
    // example, are checked as PDF/A-2b.
    PdfaLevel level;
    const char* message;
    bool present;
  } cases[] = {
      {"vera-A2b__veraPDF test suite 6-2-8-1-t01-fail-a.pdf", PdfaLevel::Pdfa2b,
       "An image has alternates or OPI information", true},
      {"vera-A2b__veraPDF test suite 6-2-8-1-t02-pass-a.pdf", PdfaLevel::Pdfa2b,
       "An image has alternates or OPI information", false},
      {"vera-A3b__veraPDF test suite 6-8-t01-fail-a.pdf", PdfaLevel::Pdfa3b, "An embedded file has no AFRelationship",
       true},
      {"vera-A2b__veraPDF test suite 6-4-2-t01-fail-a.pdf", PdfaLevel::Pdfa2b, "The form holds an XFA form (/XFA)",
       true},
      {"vera-A4__veraPDF test suite 6-1-9-t01-fail-a.pdf", PdfaLevel::Pdfa2b, "An inline image uses LZW compression",
       true},
      {"vera-A4__veraPDF test suite 6-10-t01-fail-b.pdf", PdfaLevel::Pdfa2b,
       "An optional content configuration has no name", true},
      {"vera-A2u__veraPDF test suite 6-2-11-7-2-t01-fail-a.pdf", PdfaLevel::Pdfa2b,
       "The metadata doesn't identify the file as PDF/A-2b", false},
      {"vera-A2a__veraPDF test suite 6-7-4-t01-fail-a.pdf", PdfaLevel::Pdfa2b,
       "The metadata doesn't identify the file as PDF/A-2b", false},
      {"vera-undef__veraPDF test suite 6-2-3-3-t04-undefined-c.pdf", PdfaLevel::Pdfa2b,
       "DeviceCMYK is used, but the PDF/A output intent isn't a CMYK profile", true},
      {"pdfjs__personwithdog.pdf", PdfaLevel::Pdfa2b,
       "DeviceCMYK is used: it needs a CMYK output intent (not added automatically)", true},
      {"pdfjs__function_based_shading_cmyk.pdf", PdfaLevel::Pdfa2b,
       "DeviceCMYK is used: it needs a CMYK output intent (not added automatically)", true},
      // Font programs are not content: no CMYK from their bytes.
      {"vera-A1b__veraPDF test suite 6-4-t01-pass-a.pdf", PdfaLevel::Pdfa2b,
       "DeviceCMYK is used: it needs a CMYK output intent (not added automatically)", false},
      {"pdfjs__annotation-freetext.pdf", PdfaLevel::Pdfa2b,
       "DeviceCMYK is used: it needs a CMYK output intent (not added automatically)", false},
  };
  for (const Case& c : cases) {
    const cos::Document doc = load(testkit::corpus_dir() / c.file);
    const auto findings = preflight_check(doc, c.level);
    // Looks at one message per file. Other findings are not tested, and are only listed on
    // failure.
    EXPECT_EQ(has(findings, c.message), c.present) << c.file << "\n" << listed(findings);
  }
}

// Conformance reports what the document declares, here through attributes of an empty
// rdf:Description.
TEST(PreflightConformance, ReadsDeclarationsAndIntents) {
  Fixture f;
  f.add_page("");
  f.set_metadata(
      R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/" xmlns:pdfuaid="http://www.aiim.org/pdfua/ns/id/" pdfaid:part="2" pdfaid:conformance="u" pdfuaid:part="1"/></rdf:RDF>)");
  // The second intent has no identifier and is of another subtype. It still gets an entry, an
  // empty string, so the result has one entry for each of the two intents.
  f.set_catalog("OutputIntents", "[<< /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) >> << /S /GTS_PDFX >>]");
  const Conformance c = conformance(f.doc());
  // The packet says "u" in lower case: the letter is stored in upper case, while the label shows
  // it in lower case again.
  EXPECT_EQ(c.pdfa, (PdfaId{2, "U"}));
  EXPECT_EQ(c.pdfa->label(), "PDF/A-2u");
  EXPECT_EQ(c.pdfua_part, 1);
  EXPECT_EQ(c.output_conditions, (std::vector<std::string>{"sRGB", ""}));
  // Without metadata there is no declaration, so pdfa stays unset.
  Fixture bare;
  bare.add_page("");
  EXPECT_FALSE(conformance(bare.doc()).pdfa);
}

}  // namespace
}  // namespace vl::preflight
