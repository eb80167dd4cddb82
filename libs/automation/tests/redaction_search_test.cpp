// The redaction search finds a word however the page draws it (broken by a
// line-end hyphen, printed twice for a bold look, set twice as a shadow, a
// form field's value a viewer draws itself, columns drawn row by row), marks
// it where the peers read it, and applying leaves no reader that still
// finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "platform/whole_file.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::size_t count_of(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// Each glyph of the word shown twice, the copy 0.3 points to the right.
std::string fake_bold(const std::string& word, double x, double y) {
  // Helvetica advances at 12 points.
  auto advance = [](char c) { return (c == 't' ? 278 : c == 's' ? 500 : 556) * 0.012; };
  std::string content = "BT /F1 12 Tf ";
  for (const char c : word) {
    for (const double shift : {0.0, 0.3}) {
      content += "1 0 0 1 " + std::to_string(x + shift) + " " + std::to_string(y) + " Tm (" + c + ") Tj ";
    }
    x += advance(c);
  }
  return content + "ET";
}

// One page with a form field of those entries (its kind, value, options)
// and no appearance stream, the form asking viewers to make appearances.
base::ByteVec unshown_field_pdf(const std::string& entries) {
  using testkit::obj;
  const std::string content = "BT /F1 12 Tf 72 700 Td (Name:) Tj ET";
  return testkit::pdf(
             obj(1,
                 "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] /NeedAppearances true "
                 "/DA (/Helv 12 Tf 0 g) >> >>") +
             obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
             obj(3,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R "
                 ">> >> /Contents 4 0 R /Annots [6 0 R] >>") +
             obj(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
             obj(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
             obj(6, "<< /Type /Annot /Subtype /Widget " + entries +
                        " /T (name) /Rect [120 640 300 715] /P 3 0 R /DA (/Helv 12 Tf 0 g) >>"))
      ->to_vec();
}

struct Fixture {
  testkit::ScratchDir folder;
  Session session;
  Json doc;
  explicit Fixture(base::ByteVec bytes) {
    EXPECT_TRUE(session.with_root(folder.path()).ok());
    doc = test::open_pdf(session, std::move(bytes));
  }
  // Saves in full; what pdftotext, pdftotext -raw and every decoded stream
  // hold, lower-cased, and whether qpdf --check passes.
  struct Read {
    std::string text, raw, qdf, mutool;
    bool checked = false;
  };
  Read saved(const std::string& name) {
    call(session, "doc_save", {{"doc", doc}, {"path", name}});
    const std::string path = (folder / name).string();
    Read read;
    read.text = lower(testkit::run_tool({"pdftotext", path, "-"}).out);
    read.raw = lower(testkit::run_tool({"pdftotext", "-raw", path, "-"}).out);
    read.qdf =
        lower(testkit::run_tool({"qpdf", "--qdf", "--object-streams=disable", "--decode-level=all", path, "-"}).out);
    read.checked = testkit::run_tool({"qpdf", "--check", path}).ok();
    if (testkit::tool_available("mutool"))
      read.mutool = lower(testkit::run_tool({"mutool", "draw", "-F", "txt", path}).out);
    return read;
  }
};

bool peers() { return testkit::tool_available("pdftotext") && testkit::tool_available("qpdf"); }

TEST(RedactionSearch, FindsTheWordHoweverThePageDrawsIt) {
  if (!peers()) GTEST_SKIP() << "pdftotext or qpdf missing";
  struct Case {
    const char* what;
    base::ByteVec pdf;
    std::string word;
    std::size_t marked;
  };
  const Case cases[] = {
      {"broken by a line-end hyphen",
       testkit::content_pdf({"BT /F1 12 Tf 72 700 Td (An inter-) Tj 0 -14 Td (preter runs) Tj ET"}), "interpreter", 1},
      {"broken by a soft hyphen",
       testkit::content_pdf({"BT /F1 12 Tf 72 700 Td (An inter\xad) Tj 0 -14 Td (preter runs) Tj ET"}), "interpreter",
       1},
      {"each glyph printed twice for a bold look", testkit::content_pdf({fake_bold("guest", 72, 700)}), "guest", 1},
      {"each word printed twice over for a bold look",
       testkit::content_pdf({"BT /F1 12 Tf 72 700 Td (guest list) Tj ET BT /F1 12 Tf 72.3 700 Td (guest list) Tj ET"}),
       "guest", 1},
      {"a title set twice as a shadow",
       testkit::content_pdf({"BT /F1 12 Tf 72 700 Td (LOCK DOWN CULTURE NOW) Tj ET "
                             "BT /F1 12 Tf 75 703 Td (LOCK DOWN CULTURE NOW) Tj ET"}),
       "culture", 2},
      {"a shadow 2 points off",
       testkit::content_pdf({"BT /F1 12 Tf 72 700 Td (THE LAW TO LOCK DOWN CULTURE) Tj ET "
                             "BT /F1 12 Tf 74 702 Td (THE LAW TO LOCK DOWN CULTURE) Tj ET"}),
       "culture", 1},
      {"a field value a viewer draws itself", unshown_field_pdf("/FT /Tx /V (Jane Secret)"), "secret", 1},
      {"an option of a list box a viewer draws itself, not its value",
       unshown_field_pdf("/FT /Ch /Opt [(Alpha) (Secret plan) (Gamma)] /V (Alpha)"), "secret", 1},
      {"a name across a column's lines, the page drawn row by row across a narrow gutter",
       testkit::content_pdf({"BT /F1 12 Tf 1 0 0 1 72 700 Tm (Our guest of honour tonight is John) Tj "
                             "1 0 0 1 290 700 Tm (Meanwhile the right column says) Tj "
                             "1 0 0 1 72 686 Tm (Smith, who came from far away today.) Tj "
                             "1 0 0 1 290 686 Tm (more about other matters here.) Tj ET"}),
       "john smith", 1},
  };
  for (const Case& c : cases) {
    Fixture f(c.pdf);
    const Json marked = call(f.session, "redact_mark", {{"doc", f.doc}, {"find", c.word}});
    EXPECT_EQ(marked["marked"], c.marked) << c.what;
    call(f.session, "redact_apply", {{"doc", f.doc}});
    const Fixture::Read read = f.saved("out.pdf");
    EXPECT_TRUE(read.checked) << c.what;
    EXPECT_EQ(count_of(read.text, c.word), 0u) << c.what << "\n" << read.text;
    EXPECT_EQ(count_of(read.raw, c.word), 0u) << c.what << "\n" << read.raw;
    EXPECT_EQ(count_of(read.qdf, c.word), 0u) << c.what;
  }
}

// One page whose content draws with the font dictionary as /F1; object 7
// is free for the font's own objects.
base::ByteVec font_pdf(const std::string& font, const std::string& content, const std::string& object7 = "null") {
  using testkit::obj;
  return testkit::pdf(
             obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
             obj(3,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R "
                 ">> >> /Contents 4 0 R >>") +
             obj(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
             obj(5, font) + obj(7, object7))
      ->to_vec();
}

// "abc" in a Type3 font whose glyphs are the one d1 program, with the
// font's matrix and box, shown by show.
base::ByteVec type3_pdf(const std::string& matrix, const std::string& bbox, const std::string& glyph,
                        const std::string& show) {
  const std::string widths = matrix[0] == '1' ? "40 40 40" : "600 600 600";
  return font_pdf("<< /Type /Font /Subtype /Type3 /FontMatrix [" + matrix + "] /FontBBox [" + bbox +
                      "] /CharProcs << /a 7 0 R /b 7 0 R /c 7 0 R >> /Encoding << /Type /Encoding /Differences [97 /a "
                      "/b /c] >> /FirstChar 97 /LastChar 99 /Widths [" +
                      widths + "] /Resources << >> >>",
                  "BT " + show + " (abc) Tj ET",
                  "<< /Length " + std::to_string(glyph.size()) + " >>\nstream\n" + glyph + "\nendstream");
}

// Every mark covers at least half the height pdftotext -bbox gives the
// word, whatever kind of font draws it and however its matrices turn it.
TEST(RedactionSearch, MarksCoverTheWordsAsPdftotextPlacesThem) {
  if (!peers()) GTEST_SKIP() << "pdftotext or qpdf missing";
  struct Case {
    const char* what;
    base::ByteVec pdf;
    std::string word;
  };
  const Case cases[] = {
      {"Type1", testkit::content_pdf({"BT /F1 12 Tf 72 700 Td (Marker) Tj ET"}), "marker"},
      {"TrueType, not embedded",
       font_pdf("<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding >>",
                "BT /F1 12 Tf 72 700 Td (Marker) Tj ET"),
       "marker"},
      {"Type3, flipped font matrix under a flipped text matrix",
       type3_pdf("1 0 0 -1 0 0", "0 -10 40 50", "40 0 0 -10 40 50 d1 0 -10 40 60 re f",
                 "/F1 1 Tf 0.15 0 0 -0.15 72 700 Tm"),
       "abc"},
      {"Type3, thousand units an em",
       type3_pdf("0.001 0 0 0.001 0 0", "0 -100 600 700", "600 0 0 -100 600 700 d1 0 -100 600 800 re f",
                 "/F1 12 Tf 72 700 Td"),
       "abc"},
  };
  for (const Case& c : cases) {
    Fixture f(c.pdf);
    call(f.session, "doc_save", {{"doc", f.doc}, {"path", "in.pdf"}});
    call(f.session, "redact_mark", {{"doc", f.doc}, {"find", c.word}});
    const Json comments = call(f.session, "comment_list", {{"doc", f.doc}})["comments"];
    const auto run = testkit::run_tool({"pdftotext", "-bbox", (f.folder / "in.pdf").string(), "-"});
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::size_t words = 0;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), word); it != std::sregex_iterator(); ++it) {
      if (lower((*it)[5]) != c.word) continue;
      ++words;
      const double top = std::stod((*it)[2]);
      const double bottom = std::stod((*it)[4]);
      double covered = 0;
      for (const Json& comment : comments) {
        const Json& r = comment["rect"];
        covered = std::max(covered, std::min(bottom, r[3].get<double>()) - std::max(top, r[1].get<double>()));
      }
      EXPECT_GE(covered, 0.5 * (bottom - top)) << c.what << ": " << (*it)[0] << "\n" << comments.dump();
    }
    EXPECT_EQ(words, 1u) << c.what << "\n" << run.out;
  }
}

// A match whose glyphs have no area (text at size 0) is skipped and
// counted; the others are marked and applied.
TEST(RedactionSearch, MatchesWithoutAreaAreCountedNotMarked) {
  const base::ByteVec pdf =
      testkit::content_pdf({"BT /F1 0 Tf 72 700 Td (call phone) Tj ET BT /F1 12 Tf 72 650 Td (call phone) Tj ET "
                            "BT /F1 12 Tf 0 0 0 0 72 600 Tm (phone) Tj ET"});
  Fixture f(pdf);
  const Json marked = call(f.session, "redact_mark", {{"doc", f.doc}, {"find", "phone"}});
  EXPECT_EQ(marked["marked"], 1);
  EXPECT_EQ(marked["unmarked"], 2);
  EXPECT_EQ(marked["warnings"], Json::array({"2 matches had no area on the page and were not marked"}));
  const Json applied = call(f.session, "redact_apply", {{"doc", f.doc}});
  EXPECT_EQ(applied["applied"], 1);

  Fixture nothing(testkit::content_pdf({"BT /F1 0 Tf 72 700 Td (phone) Tj ET"}));
  EXPECT_EQ(refusal(nothing.session, "redact_mark", {{"doc", nothing.doc}, {"find", "phone"}}),
            "1 match had no area on the page and was not marked");
}

// One page with a visible line and a second one marked with an
// optional-content group that is off by default.
base::ByteVec hidden_layer_pdf(const std::string& visible, const std::string& hidden) {
  using testkit::obj;
  const std::string content =
      "BT /F1 12 Tf 72 300 Td (" + visible + ") Tj ET /OC /L1 BDC BT /F1 12 Tf 72 200 Td (" + hidden + ") Tj ET EMC";
  return testkit::pdf(
             obj(1,
                 "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [6 0 R] /D << /OFF [6 0 R] /Order [6 0 R] "
                 ">> >> >>") +
             obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
             obj(3,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> "
                 "/Properties << /L1 6 0 R >> >> /Contents 4 0 R >>") +
             obj(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
             obj(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
             obj(6, "<< /Type /OCG /Name (Draft) >>"))
      ->to_vec();
}

// A copy of the word in a layer that is off is marked too, with a note
// naming the layer, so one apply removes every copy and no reader of the
// saved file finds it.
TEST(RedactionSearch, MarksCopiesInHiddenLayers) {
  if (!peers()) GTEST_SKIP() << "pdftotext or qpdf missing";
  struct Case {
    const char* what;
    base::ByteVec pdf;
    std::string layer;
  };
  const std::filesystem::path trust =
      testkit::corpus_dir().parent_path() / "fixtures" / "trust" / "hidden-layer-copy.pdf";
  std::vector<Case> cases = {
      {"made here", hidden_layer_pdf("Visible line mentions Osprey once.", "Layer line: Osprey in a hidden layer."),
       "Draft"}};
  if (std::filesystem::exists(trust)) cases.push_back({"the trust fixture", testkit::read_file(trust), "Hidden layer"});
  for (const Case& c : cases) {
    Fixture f(c.pdf);
    const Json marked = call(f.session, "redact_mark", {{"doc", f.doc}, {"find", "osprey"}});
    EXPECT_EQ(marked["marked"], 2) << c.what;
    EXPECT_EQ(marked["notes"], Json::array({"page 1: a match in the hidden layer '" + c.layer + "' was marked"}))
        << c.what;
    call(f.session, "redact_apply", {{"doc", f.doc}});
    const Fixture::Read read = f.saved("out.pdf");
    EXPECT_TRUE(read.checked) << c.what;
    EXPECT_EQ(count_of(read.text, "osprey"), 0u) << c.what;
    EXPECT_EQ(count_of(read.raw, "osprey"), 0u) << c.what;
    EXPECT_EQ(count_of(read.mutool, "osprey"), 0u) << c.what;
    EXPECT_EQ(count_of(read.qdf, "osprey"), 0u) << c.what;
    EXPECT_NE(read.text.find("visible line"), std::string::npos) << c.what;
  }
}

// The apply's second reading catches what the search could not see: in
// tracemonkey "difficult" is drawn with an fi ligature. Either the search
// finds and removes every copy, or the apply fails naming a page that
// still reads it; never a success that pdftotext contradicts.
TEST(RedactionSearch, ApplyNeverSucceedsWhileAMarkedWordIsReadable) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!peers()) GTEST_SKIP() << "pdftotext or qpdf missing";
  Fixture f(testkit::read_file(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf"));
  // "JavaScript" shares pages with "difficult", so marks are made there
  // whatever the search makes of the ligature.
  const Json marked = call(f.session, "redact_mark", {{"doc", f.doc}, {"words", {"difficult", "JavaScript"}}});
  ASSERT_GT(marked["marked"].get<int>(), 0);
  auto applied = dispatch(f.session, "redact_apply", {{"doc", f.doc}});
  if (!applied.ok()) {
    EXPECT_EQ(
        applied.error().message().rfind("redaction could not be verified: 'difficult' is still readable on page ", 0),
        0u)
        << applied.error().message();
    return;
  }
  const Fixture::Read read = f.saved("out.pdf");
  EXPECT_EQ(count_of(read.text, "difficult"), 0u);
  EXPECT_EQ(count_of(read.raw, "difficult"), 0u);
}

// One page of text with one annotation (object 6), whose appearance, if
// any, is object 7, drawing with Helvetica as /Helv and, when given, the
// font dictionary as /U (object 8).
base::ByteVec annotated_pdf(const std::string& annotation, const std::string& appearance = "",
                            const std::string& appearance_font = "") {
  using testkit::obj;
  const std::string content = "BT /F1 12 Tf 72 700 Td (Form page) Tj ET";
  std::string objects =
      obj(1,
          "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] /DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 10 Tf "
          "0 g) >> >>") +
      obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
      obj(3,
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 "
          "0 R /Annots [6 0 R] >>") +
      obj(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
      obj(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") + obj(6, annotation);
  if (!appearance.empty()) {
    const std::string fonts = appearance_font.empty() ? "/Helv 5 0 R" : "/Helv 5 0 R /U 8 0 R";
    objects += obj(7, "<< /Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << " + fonts +
                          " >> >> /Length " + std::to_string(appearance.size()) + " >>\nstream\n" + appearance +
                          "\nendstream");
  }
  if (!appearance_font.empty()) objects += obj(8, appearance_font);
  return testkit::pdf(objects)->to_vec();
}

// Text that viewers draw for widgets and comments (a button's caption, a
// check box's caption, a free-text comment) is searched and marked with
// the page's text, whether the annotation carries an appearance or the
// viewer makes one, and applying leaves no reader that finds it.
TEST(RedactionSearch, FindsAndRemovesTextOfWidgetsAndComments) {
  if (!peers()) GTEST_SKIP() << "pdftotext or qpdf missing";
  const std::string button =
      "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (push) /Rect [72 600 272 620] /P 3 0 R /MK << /CA "
      "(This Button can be toggled) >> /DA (/Helv 10 Tf 0 g)";
  struct Case {
    const char* what;
    base::ByteVec pdf;
  };
  const Case cases[] = {
      {"a push button's caption, no appearance", annotated_pdf(button + " >>")},
      {"a push button's caption in its appearance",
       annotated_pdf(button + " /AP << /N 7 0 R >> >>", "BT /Helv 10 Tf 4 6 Td (This Button can be toggled) Tj ET")},
      {"a push button's caption in a font not embedded whose codes are UCS-2",
       annotated_pdf(
           button + " /AP << /N 7 0 R >> >>",
           "BT /U 10 Tf 4 6 Td <0054006800690073002000630061006e00200062006500200074006f00670067006c00650064> "
           "Tj ET",
           "<< /Type /Font /Subtype /Type0 /BaseFont /KozMinPr6N-Regular /Encoding /UniJIS-UCS2-H "
           "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /KozMinPr6N-Regular "
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> /DW 500 >>] >>")},
      {"a check box's caption in its appearance",
       annotated_pdf("<< /Type /Annot /Subtype /Widget /FT /Btn /T (check) /Rect [72 600 272 620] /P 3 0 R /V /Off "
                     "/AS /Off /DA (/Helv 10 Tf 0 g) /AP << /N << /Yes 7 0 R /Off 7 0 R >> >> >>",
                     "BT /Helv 10 Tf 24 6 Td (Agree to the toggled terms) Tj ET")},
      {"a free-text comment, no appearance",
       annotated_pdf("<< /Type /Annot /Subtype /FreeText /Rect [72 600 372 620] /Contents (A toggled note) /DA "
                     "(/Helv 10 Tf 0 g) >>")},
  };
  for (const Case& c : cases) {
    Fixture f(c.pdf);
    const Json marked = call(f.session, "redact_mark", {{"doc", f.doc}, {"words", {"toggled"}}});
    EXPECT_EQ(marked["marked"], 1) << c.what;
    call(f.session, "redact_apply", {{"doc", f.doc}});
    const Fixture::Read read = f.saved("out.pdf");
    EXPECT_TRUE(read.checked) << c.what;
    EXPECT_EQ(count_of(read.text, "toggled"), 0u) << c.what << "\n" << read.text;
    EXPECT_EQ(count_of(read.raw, "toggled"), 0u) << c.what;
    EXPECT_EQ(count_of(read.mutool, "toggled"), 0u) << c.what << "\n" << read.mutool;
    EXPECT_EQ(count_of(read.qdf, "toggled"), 0u) << c.what;
    EXPECT_NE(read.text.find("form page"), std::string::npos) << c.what;
  }
}

// One page drawing with Helvetica as /F1 and the font dictionary as /F2.
base::ByteVec two_font_pdf(const std::string& font, const std::string& content) {
  using testkit::obj;
  return testkit::pdf(
             obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
             obj(3,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R /F2 6 0 R "
                 ">> >> /Contents 4 0 R >>") +
             obj(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
             obj(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") + obj(6, font))
      ->to_vec();
}

// Matches whose glyphs have no usable box (a TrueType font whose /Widths
// are all 0, horizontal scaling of 0, a text matrix that flattens or blows
// the glyphs up) are skipped and counted; the pattern search never fails
// for them and the other matches are marked and removed.
TEST(RedactionSearch, DegenerateGlyphsNeverStopAPatternSearch) {
  if (!peers()) GTEST_SKIP() << "pdftotext or qpdf missing";
  const std::string good = "BT /F1 12 Tf 72 700 Td (call 555-123-4567 now) Tj ET ";
  std::string zeros;
  for (int i = 32; i <= 126; ++i) zeros += "0 ";
  const std::string zero_widths =
      "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 32 /LastChar 126 "
      "/Widths [" +
      zeros + "] /Encoding /WinAnsiEncoding >>";
  struct Case {
    const char* what;
    base::ByteVec pdf;
  };
  const Case cases[] = {
      {"a TrueType font with widths of 0",
       two_font_pdf(zero_widths, good + "BT /F2 12 Tf 72 650 Td (555-987-6543) Tj ET")},
      {"horizontal scaling of 0", testkit::content_pdf({good + "BT /F1 12 Tf 0 Tz 72 650 Td (555-987-6543) Tj ET"})},
      {"a text matrix of height 0",
       testkit::content_pdf({good + "BT /F1 12 Tf 1 0 0 0 72 650 Tm (555-987-6543) Tj ET"})},
      {"a text matrix of width 0",
       testkit::content_pdf({good + "BT /F1 12 Tf 0 0 0 1 72 650 Tm (555-987-6543) Tj ET"})},
      {"a text matrix a hundred million wide",
       testkit::content_pdf({good + "BT /F1 12 Tf 100000000 0 0 1 72 650 Tm (555-987-6543) Tj ET"})},
  };
  for (const Case& c : cases) {
    Fixture f(c.pdf);
    const Json marked = call(f.session, "redact_mark", {{"doc", f.doc}, {"pattern", "phone"}});
    EXPECT_GE(marked["marked"].get<int>(), 1) << c.what;
    call(f.session, "redact_apply", {{"doc", f.doc}});
    const Fixture::Read read = f.saved("out.pdf");
    EXPECT_TRUE(read.checked) << c.what;
    EXPECT_EQ(count_of(read.text, "555-123-4567"), 0u) << c.what;
    EXPECT_EQ(count_of(read.qdf, "555-123-4567"), 0u) << c.what;
  }
}

// A form held in XFA whose page for readers that can't lay it out says
// "Please wait", over its template of one field.
base::ByteVec xfa_placeholder_pdf() {
  using testkit::obj;
  const std::string content = "BT /F1 12 Tf 72 700 Td (Please wait while the form loads) Tj ET";
  const std::string xdp =
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\"><field "
      "name=\"a\" w=\"1in\" h=\"20pt\"/></subform></template></xdp:xdp>";
  return testkit::pdf(
             obj(1, "<< /Type /Catalog /Pages 2 0 R /NeedsRendering true /AcroForm << /Fields [] /XFA 6 0 R >> >>") +
             obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
             obj(3,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
                 "/Contents 4 0 R >>") +
             obj(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
             obj(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
             obj(6, "<< /Length " + std::to_string(xdp.size()) + " >>\nstream\n" + xdp + "\nendstream"))
      ->to_vec();
}

// A word other readers show only where no mark can remove it, in a signed
// signature field's appearance or on the page a form held in XFA shows to
// readers that can't lay it out, is named there, not "nothing matched".
TEST(RedactionSearch, NamesWhereTextItCannotReachStands) {
  if (!peers()) GTEST_SKIP() << "pdftotext or qpdf missing";
  struct Case {
    const char* what;
    // Opens the document and writes the file other readers read.
    std::function<Json(Session&, const std::string& file)> open;
    std::string word;
    std::string refused;
  };
  const Case cases[] = {
      {"in a signed signature field's appearance",
       [](Session& session, const std::string& file) {
         const std::string id = file + ".p12";
         call(session, "sign_id_create", {{"name", "Wendell Frey"}, {"password", "correct horse"}, {"path", id}});
         const Json doc = test::open_pdf(session, test::text_pdf({"Page one"}));
         call(session, "sign_document",
              {{"doc", doc},
               {"id", id},
               {"password", "correct horse"},
               {"page", 1},
               {"rect", {72, 72, 272, 122}},
               {"out", file}});
         return doc;
       },
       "Frey",
       "nothing was marked: 'Frey' was found only in the appearance of the signature field Signature1, which "
       "redaction can't change without invalidating the signature"},
      {"on the placeholder page of a form held in XFA",
       [](Session& session, const std::string& file) {
         const base::ByteVec pdf = xfa_placeholder_pdf();
         EXPECT_TRUE(platform::write_whole_file(file, pdf).ok());
         return test::open_pdf(session, pdf);
       },
       "wait",
       "nothing was marked: 'wait' was found only on the page the file shows to readers that can't lay out its "
       "form"},
  };
  for (const Case& c : cases) {
    testkit::ScratchDir dir;
    Session session;
    const std::string file = (dir / "shown.pdf").string();
    const Json doc = c.open(session, file);
    // Another reader shows the word.
    EXPECT_GT(count_of(testkit::run_tool({"pdftotext", file, "-"}).out, c.word), 0u) << c.what;
    EXPECT_EQ(refusal(session, "redact_mark", {{"doc", doc}, {"find", c.word}}), c.refused) << c.what;
  }
}

}  // namespace
}  // namespace vl::automation
