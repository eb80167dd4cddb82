// The redaction search finds a word however the page draws it (broken by a
// line-end hyphen, printed twice for a bold look, set twice as a shadow, a
// form field's value a viewer draws itself, columns drawn row by row), marks
// it where the peers read it, and applying leaves no reader that still
// finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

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

// One page with a text field of that value and no appearance stream, the
// form asking viewers to make appearances.
base::ByteVec unshown_field_pdf(const std::string& value) {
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
             obj(6, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (" + value +
                        ") /Rect [120 695 300 715] /P 3 0 R /DA (/Helv 12 Tf 0 g) >>"))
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
    std::string text, raw, qdf;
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
      {"a field value a viewer draws itself", unshown_field_pdf("Jane Secret"), "secret", 1},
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

}  // namespace
}  // namespace vl::automation
