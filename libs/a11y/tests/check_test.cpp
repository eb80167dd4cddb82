// The rule table, the run over the rules (options, statuses, the cap on
// findings) and the HTML report built from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a11y/checks.hpp"
#include "a11y/html_report.hpp"
#include "a11y/rules.hpp"
#include "tagged_docs.hpp"

namespace vl::a11y {
namespace {

// The position of a row is the numeric value of its Rule. Other tests index Report::results with
// such numbers, so a rule added in the middle moves them as well.
TEST(RuleTable, IdsCategoriesAndTextsInOrder) {
  const std::vector<std::pair<std::string_view, std::string_view>> ids = {
      {"permission-flag", "Document"},
      {"image-only", "Document"},
      {"tagged-pdf", "Document"},
      {"logical-reading-order", "Document"},
      {"primary-language", "Document"},
      {"title", "Document"},
      {"bookmarks", "Document"},
      {"color-contrast", "Document"},
      {"tagged-content", "Page Content"},
      {"tagged-annotations", "Page Content"},
      {"tab-order", "Page Content"},
      {"character-encoding", "Page Content"},
      {"tagged-multimedia", "Page Content"},
      {"screen-flicker", "Page Content"},
      {"scripts", "Page Content"},
      {"timed-responses", "Page Content"},
      {"navigation-links", "Page Content"},
      {"tagged-form-fields", "Forms"},
      {"field-descriptions", "Forms"},
      {"figures-alt-text", "Alternate Text"},
      {"nested-alt-text", "Alternate Text"},
      {"alt-text-associated", "Alternate Text"},
      {"alt-text-hides-annotation", "Alternate Text"},
      {"other-elements-alt-text", "Alternate Text"},
      {"table-rows", "Tables"},
      {"table-cells", "Tables"},
      {"table-headers", "Tables"},
      {"table-regularity", "Tables"},
      {"table-summary", "Tables"},
      {"list-items", "Lists"},
      {"lbl-lbody", "Lists"},
      {"heading-nesting", "Headings"},
  };
  // Guards the loop, which reads ids up to kRuleCount.
  ASSERT_EQ(ids.size(), kRuleCount);
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    const auto rule = static_cast<Rule>(i);
    EXPECT_EQ(rule_info(rule).id, ids[i].first);
    EXPECT_EQ(category_label(rule_category(rule)), ids[i].second) << ids[i].first;
    // Looks the id up again, so two rules sharing an id would fail for one of them.
    EXPECT_EQ(rule_by_id(ids[i].first), rule);
    EXPECT_FALSE(rule_help(rule).empty());
  }
  // Ids are matched with their case: "title" is one, "Title" isn't.
  EXPECT_EQ(rule_by_id("Title"), std::nullopt);
  // Values outside the enums fall back to the first rule, the first category and "Passed" instead
  // of reading past a table.
  EXPECT_EQ(rule_info(static_cast<Rule>(40)).id, "permission-flag");
  EXPECT_EQ(category_label(static_cast<Category>(9)), "Document");
  EXPECT_EQ(status_label(static_cast<Status>(9)), "Passed");
  EXPECT_EQ(rule_name(Rule::HeadingNesting), "Appropriate nesting");
  EXPECT_EQ(rule_description(Rule::HeadingNesting), "Appropriate nesting");
  EXPECT_EQ(rule_name(Rule::TaggedPdf), "Tagged PDF");
  EXPECT_EQ(rule_description(Rule::TableRegularity),
            "Tables must contain the same number of columns in each row and rows in each column");
  EXPECT_EQ(rule_help(Rule::PermissionFlag),
            "Security settings must allow assistive technology to read the content (\"Enable text access for screen "
            "reader devices\"). Change the document's security to allow it.");
  EXPECT_EQ(rule_help(Rule::HeadingNesting),
            "Heading levels shouldn't skip (an H1 followed by an H3). Retag the headings.");
  EXPECT_EQ(status_label(Status::Manual), "Needs manual check");
  EXPECT_EQ(status_short_name(Status::Manual), "Manual");
  std::vector<std::size_t> manual;
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    if (is_manual(static_cast<Rule>(i))) manual.push_back(i);
  }
  // In the table above these are logical-reading-order, color-contrast, screen-flicker, scripts,
  // timed-responses and navigation-links.
  EXPECT_EQ(manual, (std::vector<std::size_t>{3, 7, 13, 14, 15, 16}));
}

TEST(CheckRun, OptionsDecideSkippedAndManualResults) {
  const cos::Document doc = test::load("", 1, "", "");
  const Report defaults = check(doc, CheckOptions::defaults());
  ASSERT_EQ(defaults.results.size(), kRuleCount);
  // Every rule has a result at the position of its own value, even when skipped; the lookups by
  // number in this file depend on it.
  for (std::size_t i = 0; i < kRuleCount; ++i) EXPECT_EQ(defaults.results[i].rule, static_cast<Rule>(i));
  EXPECT_EQ(defaults.results[7].status, Status::Skipped);
  // Of the six manual rules, color contrast (7) is off by default and counts as skipped, which
  // leaves five. The remaining 32 - 5 - 1 = 26 were decided by the checker.
  EXPECT_EQ(defaults.count_with_status(Status::Manual), 5u);
  EXPECT_EQ(defaults.count_with_status(Status::Skipped), 1u);
  EXPECT_EQ(defaults.count_with_status(Status::Passed) + defaults.count_with_status(Status::Failed), 26u);

  // Options built without defaults() select no rule, yet the report still holds all 32 results.
  CheckOptions none;
  EXPECT_EQ(check(doc, none).count_with_status(Status::Skipped), kRuleCount);
  CheckOptions contrast;
  contrast.rules = {Rule::ColorContrast};
  const Report one = check(doc, contrast);
  EXPECT_EQ(one.count_with_status(Status::Skipped), 31u);
  // Selecting a manual rule turns its result from Skipped to Manual; nothing is examined, so it
  // has no findings.
  EXPECT_EQ(one.results[7].status, Status::Manual);
  EXPECT_TRUE(one.results[7].findings.empty());
}

TEST(CheckRun, OnlyExistingSelectedPagesAreExamined) {
  // Untagged text on every page: the pages examined are those that fail.
  const cos::Document doc =
      test::load("/StructTreeRoot << >>", 3, "/Contents 20 0 R", test::stream_obj(20, "BT (x) Tj ET"));
  // Runs one rule about the document (result 2) and one about pages (result 8) over the given
  // selection, and returns the zero-based pages that the second reported. Each of those findings
  // must carry a page, as it is dereferenced.
  auto pages_failing = [&](std::optional<std::vector<std::size_t>> pages) {
    CheckOptions options;
    options.rules = {Rule::TaggedContent, Rule::TaggedPdf};
    options.pages = std::move(pages);
    const Report report = check(doc, options);
    EXPECT_EQ(report.results[2].findings.size(), 1u) << "document rules see the whole document";
    std::vector<std::size_t> out;
    for (const Finding& f : report.results[8].findings) out.push_back(*f.page);
    return out;
  };
  // The document has pages 0 to 2, so 5 and 99 are dropped without an error.
  EXPECT_EQ(pages_failing(std::vector<std::size_t>{5, 0, 99}), std::vector<std::size_t>{0});
  // An empty selection examines no page, while no selection at all, below, examines every one.
  // Mixing the two up would turn "none" into "all".
  EXPECT_EQ(pages_failing(std::vector<std::size_t>{}), std::vector<std::size_t>{});
  EXPECT_EQ(pages_failing(std::nullopt), (std::vector<std::size_t>{0, 1, 2}));
}

TEST(CheckRun, LongFindingListsAreCut) {
  // Elements of the tag tree, and annotations of a page.
  auto cells = [](int n) {
    // The cells hang directly under the root, so each gives one finding, and without /Pg that
    // finding has no page.
    std::string kids;
    for (int i = 0; i < n; ++i) kids += "<< /S /TD >> ";
    return test::load("/StructTreeRoot << /K [" + kids + "] >>", 1, "", "");
  };
  // The links have no /StructParent, so each one is reported as untagged. Their objects are
  // numbered from 20 up.
  auto links = [](int n) {
    std::string annots;
    std::string objects;
    for (int i = 0; i < n; ++i) {
      annots += std::to_string(20 + i) + " 0 R ";
      objects += testkit::obj(20 + i, "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] >>");
    }
    return test::load("/StructTreeRoot << >>", 1, "/Annots [" + annots + "]", objects);
  };
  struct Case {
    cos::Document doc;
    Rule rule;
    // Counts the closing "and more" line as well, so a list that was cut has 201 entries.
    std::size_t kept;
    std::string last;
  };
  const Case cases[] = {
      {cells(250), Rule::TableCells, 201, "\u2026 and 50 more"},
      {cells(201), Rule::TableCells, 201, "\u2026 and 1 more"},
      {cells(200), Rule::TableCells, 200, "TD element: not in a TR"},
      {links(203), Rule::TaggedAnnotations, 201, "\u2026 and 3 more"},
  };
  // At most 200 findings are kept, then one line tells how many were left out: 250 gives 200 and
  // "50 more". With 201 the single extra one is still replaced by the line, and with exactly 200
  // there is no line and the last entry is a real finding.
  for (const Case& c : cases) {
    CheckOptions options;
    options.rules = {c.rule};
    const Report report = check(c.doc, options);
    const RuleResult& result = report.results[static_cast<std::size_t>(c.rule)];
    EXPECT_EQ(result.status, Status::Failed);
    ASSERT_EQ(result.findings.size(), c.kept) << c.last;
    EXPECT_EQ(result.findings.back().detail, c.last);
    // The closing line belongs to no page, even where the findings it stands for do, as with the
    // links.
    EXPECT_EQ(result.findings.back().page, std::nullopt);
  }
}

TEST(HtmlReport, PiecesVerdictAndEscaping) {
  // The ampersand of text that already looks like an entity is escaped too, so "&lt;" shows up as
  // typed. The apostrophe stays as it is.
  EXPECT_EQ(html_escape("a&b<c>\"d'&lt;"), "a&amp;b&lt;c&gt;&quot;d'&amp;lt;");
  const cos::Document doc = test::load("", 1, "", "");
  Report report = check(doc, CheckOptions::defaults());
  // Turns failures into passes to reach the verdict for a document without problems; the findings
  // go too, so that no passed rule lists any. This is why the summary below shows 26 passed and 0
  // failed.
  for (RuleResult& result : report.results) {
    if (result.status == Status::Failed) {
      result.status = Status::Passed;
      result.findings.clear();
    }
  }
  // The file name holds markup, as a name chosen by somebody else could.
  const std::string clean = html_report(report, "<script>alert(1)</script>.pdf", "2026-12-19");
  EXPECT_TRUE(clean.starts_with("<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"));
  EXPECT_TRUE(clean.ends_with("</table>\n</body></html>\n"));
  EXPECT_NE(clean.find("<p>Filename: <b>&lt;script&gt;alert(1)&lt;/script&gt;.pdf</b><br>Report created: "
                       "2026-12-19</p>\n<h2>Summary</h2>\n<p>The checker found no problems in this document.</p>\n"
                       "<ul>\n<li>Needs manual check: 5</li>\n<li>Skipped: 1</li>\n<li>Passed: 26</li>\n"
                       "<li>Failed: 0</li>\n</ul>\n<h2>Detailed Report</h2>\n<h3>Document</h3>\n<table><tr><th>Rule "
                       "Name</th><th>Status</th><th>Description</th></tr>\n"),
            std::string::npos);
  // A skipped rule still gets its row.
  EXPECT_NE(clean.find("<tr><td>Color contrast</td><td class=\"Skipped\">Skipped</td><td>Document has appropriate "
                       "color contrast</td></tr>\n"),
            std::string::npos);
  // Searches the whole page, so an unescaped use of the file name anywhere else, such as in a
  // title, would fail as well.
  EXPECT_EQ(clean.find("<script>"), std::string::npos);

  // Position 5 is the Title rule. One failed result is enough to change the verdict.
  report.results[5] = {{{std::nullopt, "Title \"<b>\" & more"}, {2, "second"}}, Status::Failed, Rule::Title};
  const std::string failed = html_report(report, "a.pdf", "today");
  EXPECT_NE(failed.find("The checker found problems which may prevent the document from being fully accessible."),
            std::string::npos);
  // The second finding has page 2, but the list shows only the detail text; a page has to be named
  // in the detail to be seen.
  EXPECT_NE(failed.find("<tr><td>Title</td><td class=\"Failed\">Failed</td><td>Document title is showing in title "
                        "bar<ul><li>Title &quot;&lt;b&gt;&quot; &amp; more</li><li>second</li></ul></td></tr>\n"),
            std::string::npos);
  std::size_t tables = 0;
  for (std::size_t at = failed.find("<table>"); at != std::string::npos; at = failed.find("<table>", at + 1)) ++tables;
  // Each category has one table of its own, whatever the statuses of its rules.
  EXPECT_EQ(tables, kCategoryCount);
}

}  // namespace
}  // namespace vl::a11y
