// The accessibility tools over a small tagged file: option reading and
// its refusals, the summary and rule records, the report file, the fixes
// with one undo each, and the figures with alternate text set, cleared
// and made decorative.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// Two pages, the second turned by 90 degrees and drawing the figure.
base::ByteVec tagged_pdf() {
  // The mark's /MCID 0 has to match /K 0 of the Figure element below, whose /Pg names the page
  // drawing this content. That pairing is how the figure gets its area, so the two numbers must
  // change together.
  const std::string content = "/Figure << /MCID 0 >> BDC 10.005 20 30 40.004 re f EMC";
  // The structure runs from the root (20) through Document (21) to the one Figure (22). What the
  // file leaves out matters as much: it has no title, no language and no alternate text, and the
  // tests below count on those rules failing.
  const std::string objects =
      testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R /StructTreeRoot 20 0 R /MarkInfo << /Marked true >> >>") +
      testkit::obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
      testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>") +
      testkit::obj(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Rotate 90 /Contents 23 0 R >>") +
      testkit::obj(20, "<< /Type /StructTreeRoot /K 21 0 R >>") + testkit::obj(21, "<< /S /Document /K [22 0 R] >>") +
      testkit::obj(22, "<< /S /Figure /P 21 0 R /Pg 4 0 R /K 0 >>") +
      testkit::obj(23, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  const auto bytes = testkit::pdf(objects);
  return bytes->to_vec();
}

// Lets a test look up a rule by name and not by its place in the results. Asking for a rule that
// isn't there yields null, so the comparison fails instead of throwing.
Json statuses(const Json& summary) {
  Json out = Json::object();
  for (const Json& result : summary["results"]) out[result["rule"].get<std::string>()] = result["status"];
  return out;
}

TEST(A11yTools, OptionsSelectTheRules) {
  Session session;
  const Json doc = test::open_pdf(session, tagged_pdf());
  // A null `rules` counts as not given, so this is the default selection.
  const Json defaults = call(session, "accessibility_check", {{"doc", doc}, {"rules", nullptr}});
  // An assertion that stops the test, because element 19 is read below without a further check.
  ASSERT_EQ(defaults["results"].size(), 32u);
  EXPECT_EQ(statuses(defaults)["color-contrast"], "skipped");
  EXPECT_EQ(defaults["manual"], 5);
  EXPECT_EQ(defaults["skipped"], 1);
  const Json figures_rule = defaults["results"][19];
  EXPECT_EQ(figures_rule, Json::parse(R"({"category":"alternate_text","findings":[{"message":"Figure element on )"
                                      R"(page 2: no alternate text","page":2}],"name":"Figures alternate text",)"
                                      R"("rule":"figures-alt-text","status":"failed"})"));
  // With `all`, the one rule skipped by default, color-contrast, joins in as a manual check: 5
  // becomes 6.
  EXPECT_EQ(call(session, "accessibility_check", {{"doc", doc}, {"all", true}})["manual"], 6);
  // Each count is 32 minus the rules selected. An empty list selects nothing and leaves 32
  // skipped; rules and categories must both match, so title within tables also leaves 32; a
  // repeated name counts once, giving 31; `all` doesn't widen an explicit list; forms holds two
  // rules, giving 30.
  const struct {
    Json options;
    int skipped;
  } selections[] = {
      {{{"rules", Json::array()}}, 32},
      {{{"rules", {"title"}}, {"categories", {"tables"}}}, 32},
      {{{"categories", Json::array()}}, 32},
      {{{"rules", {"title", "title"}}}, 31},
      {{{"all", true}, {"rules", {"title"}}}, 31},
      {{{"categories", {"forms"}}}, 30},
  };
  for (const auto& s : selections) {
    Json args = s.options;
    args["doc"] = doc;
    EXPECT_EQ(call(session, "accessibility_check", args)["skipped"], s.skipped) << args.dump();
  }
  // Names are matched by exact case, and the page numbers 0 and 3 sit just outside the valid 1 to
  // 2.
  const struct {
    Json options;
    std::string message;
  } refused[] = {
      {{{"rules", {"TITLE"}}}, "unknown rule \"TITLE\""},
      {{{"categories", {"Document"}}}, "unknown category \"Document\""},
      {{{"pages", {0}}}, "page numbers start at 1 (got 0)"},
      {{{"pages", {3}}}, "page 3 is out of range: the document has 2 pages"},
  };
  for (const auto& r : refused) {
    Json args = r.options;
    args["doc"] = doc;
    EXPECT_EQ(refusal(session, "accessibility_check", args), r.message) << args.dump();
  }
}

TEST(A11yTools, ReportFileHoldsTheSameResults) {
  testkit::ScratchDir dir;
  Session session;
  const Json doc = test::open_pdf(session, tagged_pdf());
  const std::string path = (dir / "report.html").string();
  const Json summary = call(session, "accessibility_report", {{"doc", doc}, {"path", path}});
  EXPECT_EQ(summary["path"], path);
  EXPECT_EQ(summary["failed"], call(session, "accessibility_check", {{"doc", doc}})["failed"]);
  std::ifstream in(path);
  std::stringstream html;
  html << in.rdbuf();
  EXPECT_NE(html.str().find("<p>Filename: <b>book.pdf</b>"), std::string::npos);
  // The closing tags show that the report was written to its end.
  EXPECT_TRUE(html.str().ends_with("</body></html>\n"));
}

TEST(A11yTools, FixesAreUndoneInOneStep) {
  Session session;
  const Json doc = test::open_pdf(session, tagged_pdf());
  EXPECT_EQ(refusal(session, "accessibility_fix", {{"doc", doc}, {"rule", "bookmarks"}}),
            "\"Bookmarks\" has no automatic fix");
  EXPECT_EQ(refusal(session, "accessibility_fix", {{"doc", doc}, {"rule", "TITLE"}}), "unknown rule \"TITLE\"");
  // A blank value is refused for the language, while the loop below passes a blank title and
  // expects it to be accepted.
  EXPECT_EQ(refusal(session, "accessibility_fix", {{"doc", doc}, {"rule", "primary-language"}, {"value", " "}}),
            "give the document language (for example en-US)");
  // Each fix starts from the original file, as the one before is undone first. A null value leaves
  // the argument out altogether.
  for (const auto& [rule, value] : std::vector<std::pair<std::string, Json>>{
           {"title", "  "}, {"primary-language", "en-GB"}, {"tab-order", nullptr}}) {
    Json args = {{"doc", doc}, {"rule", rule}};
    if (!value.is_null()) args["value"] = value;
    EXPECT_EQ(call(session, "accessibility_fix", args), (Json{{"rule", rule}, {"status", "passed"}}));
    call(session, "edit_undo", {{"doc", doc}});
    // A rule that fails again after a single undo shows that the whole fix was one step.
    if (rule != "tab-order") {
      EXPECT_EQ(statuses(call(session, "accessibility_check", {{"doc", doc}, {"rules", {rule}}}))[rule], "failed");
    }
  }
  // With no value given, the title comes from the file name book.pdf without its extension.
  call(session, "accessibility_fix", {{"doc", doc}, {"rule", "title"}});
  const Json info = call(session, "doc_info", {{"doc", doc}});
  EXPECT_EQ(info["title"], "book");
}

TEST(A11yTools, FiguresTheirAreasAndAlternateText) {
  Session session;
  const Json doc = test::open_pdf(session, tagged_pdf());
  const Json listed = call(session, "accessibility_figures", {{"doc", doc}});
  // The figure's box (10.005, 20)-(40.005, 60.004) on the page turned by
  // 90 degrees: x and y swap, each rounded to hundredths.
  EXPECT_EQ(listed, Json::parse(R"({"count":1,"figures":[{"alt":null,"figure":1,"page":2,)"
                                R"("rect":[20.0,10.01,60.0,40.01]}]})"));
  const Json set = call(session, "accessibility_set_alt", {{"doc", doc}, {"figure", 1}, {"alt", "A bar"}});
  EXPECT_EQ(set["figures"][0]["alt"], "A bar");
  // Leaving `alt` out clears the text, which then reads as null.
  EXPECT_EQ(call(session, "accessibility_set_alt", {{"doc", doc}, {"figure", 1}})["figures"][0]["alt"], nullptr);
  // Two different refusals: -1 can't be a figure number at all, while 2 could be but exceeds the
  // count.
  EXPECT_EQ(refusal(session, "accessibility_set_alt", {{"doc", doc}, {"figure", -1}}),
            "figure must be a figure number from accessibility_figures");
  EXPECT_EQ(refusal(session, "accessibility_set_alt", {{"doc", doc}, {"figure", 2}}),
            "there is no figure 2 (the document has 1)");
  // A decorative figure leaves the list, and `alt` isn't examined in that case: the number 5
  // raises no refusal.
  EXPECT_EQ(call(session, "accessibility_set_alt", {{"doc", doc}, {"figure", 1}, {"decorative", true}, {"alt", 5}}),
            (Json{{"count", 0}, {"figures", Json::array()}}));
  call(session, "edit_undo", {{"doc", doc}});
  EXPECT_EQ(call(session, "accessibility_figures", {{"doc", doc}})["count"], 1);
}

// A full save renumbers the objects; the figure keeps its number, and the
// number given back names the same figure in the saved file.
TEST(A11yTools, FigureNumbersSurviveAFullSave) {
  const testkit::ScratchDir dir;
  Session session;
  // Set before the save, so that the relative path saved.pdf lands in the scratch folder.
  ASSERT_TRUE(session.with_root(dir.path()).ok());
  const Json doc = test::open_pdf(session, tagged_pdf());
  call(session, "accessibility_set_alt", {{"doc", doc}, {"figure", 1}, {"alt", "A bar"}});
  // Checks that the save really was a full rewrite; an incremental one would not put the figure
  // numbers to the test.
  EXPECT_EQ(call(session, "doc_save", {{"doc", doc}, {"path", "saved.pdf"}})["incremental"], false);
  const Json reopened = call(session, "doc_open", {{"path", "saved.pdf"}})["doc"];
  const Json listed = call(session, "accessibility_figures", {{"doc", reopened}});
  ASSERT_EQ(listed["count"], 1);
  EXPECT_EQ(listed["figures"][0]["figure"], 1);
  EXPECT_EQ(listed["figures"][0]["alt"], "A bar");
  const Json set = call(session, "accessibility_set_alt", {{"doc", reopened}, {"figure", 1}, {"alt", "Two bars"}});
  EXPECT_EQ(set["figures"][0]["alt"], "Two bars");
}

}  // namespace
}  // namespace vl::automation
