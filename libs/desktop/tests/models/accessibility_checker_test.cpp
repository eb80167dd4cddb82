/*
 * Checks the rules behind the accessibility checker's options, results and report texts. Options
 * pass through clamp_range and then pages_to_check or check_options, which turn one-based page
 * fields into zero-based pages; clamping is a separate step that the later ones do not repeat.
 * Results are then settled against rules the user skipped or passed by hand, and the notices count
 * what is left. Many checks use a rule's numeric value as its position in the report, so they
 * depend on the order of the Rule enumeration.
 */
#include "desktop/models/accessibility_checker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl::desktop::a11y_ui {
namespace {

using vl::a11y::Rule;
using vl::a11y::Status;

TEST(AccessibilityChecker, ThePageRangeIsClampedLastPageFirst) {
  // Page numbers as the user types them, counted from 1, with the page count of the document and
  // the range expected after clamping.
  struct Case {
    std::uint64_t first, last, pages;
    std::uint64_t clamped_first, clamped_last;
  };
  // The last page is limited to the document before the first is limited to the last. For 12 to 40
  // of 10, last becomes 10 and then first becomes 10; in the other order first would be compared
  // with 40 and stay at 12.
  const Case cases[] = {
      {5, 3, 10, 3, 3},      // from 5 to 3: the first page comes down to the last
      {2, 7, 10, 2, 7},      // inside the document: kept
      {4, 40, 10, 4, 10},    // past the end: the last page is the document's
      {12, 40, 10, 10, 10},  // both past the end
      {0, 0, 10, 1, 1},      // below 1: raised to 1
      {3, 5, 0, 1, 1},       // no document counts as one page
      {1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    CheckerOptions options;
    options.first_page = c.first;
    options.last_page = c.last;
    clamp_range(options, c.pages);
    EXPECT_EQ(options.first_page, c.clamped_first) << c.first << " to " << c.last << " of " << c.pages;
    EXPECT_EQ(options.last_page, c.clamped_last) << c.first << " to " << c.last << " of " << c.pages;
  }
}

TEST(AccessibilityChecker, ThePagesCheckedAreTheRangeZeroBasedAndAtLeastTheFirst) {
  struct Case {
    std::uint64_t first, last;
    std::vector<std::size_t> pages;
  };
  // Both ends drop by one, so 3 to 5 gives 2, 3, 4. A first page of 0 has to be raised before the
  // subtraction, because the fields are unsigned and 0 - 1 would wrap to a huge number.
  const Case cases[] = {
      {3, 5, {2, 3, 4}},
      {1, 1, {0}},
      {5, 3, {4}},  // unclamped, ending before it starts: the first page alone
      {0, 2, {0, 1}},
  };
  for (const Case& c : cases) {
    CheckerOptions options;
    options.first_page = c.first;
    options.last_page = c.last;
    EXPECT_EQ(pages_to_check(options), c.pages) << c.first << " to " << c.last;
    options.all_pages = false;
    EXPECT_EQ(check_options(options).pages, c.pages);
    // With all_pages set the range fields are ignored and pages is left unset, which differs from
    // an empty list.
    options.all_pages = true;
    EXPECT_FALSE(check_options(options).pages);
  }
}

TEST(AccessibilityChecker, SelectAndClearActOnTheShownCategoryOnly) {
  CheckerOptions options;
  // Every rule but colour contrast, as accessibility_check starts.
  EXPECT_EQ(options.rules, vl::a11y::CheckOptions::defaults().rules);
  EXPECT_EQ(options.rules.size(), 31u);
  EXPECT_FALSE(options.rules.contains(Rule::ColorContrast));
  // The options store the category as a plain byte, hence the cast.
  options.category = static_cast<std::uint8_t>(vl::a11y::Category::Headings);
  select_category(options, false);
  EXPECT_EQ(options.rules.size(), 30u);
  EXPECT_FALSE(options.rules.contains(Rule::HeadingNesting));
  options.category = static_cast<std::uint8_t>(vl::a11y::Category::Tables);
  select_category(options, false);
  // The five table rules leave 30 - 5 = 25, and selecting them again gives 30, not 31: the heading
  // rule cleared earlier stays out because its category is not the one shown.
  EXPECT_EQ(options.rules.size(), 25u);
  select_category(options, true);
  EXPECT_EQ(options.rules.size(), 30u);
  for (const Rule rule :
       {Rule::TableRows, Rule::TableCells, Rule::TableHeaders, Rule::TableRegularity, Rule::TableSummary}) {
    EXPECT_TRUE(options.rules.contains(rule));
  }
  EXPECT_EQ(rules_in_category(vl::a11y::Category::Lists), (std::vector<Rule>{Rule::ListItems, Rule::LblLbody}));
}

TEST(AccessibilityChecker, FixIsOfferedForFailedLanguageTitleAndTabOrderOnly) {
  for (std::size_t i = 0; i < vl::a11y::kRuleCount; ++i) {
    const auto rule = static_cast<Rule>(i);
    // Positions of the language, title and tab order rules in the enumeration. A rule inserted
    // before them shifts these numbers, and also the result indexes used further down.
    const bool fixable = i == 4 || i == 5 || i == 10;
    EXPECT_EQ(has_quick_fix(rule), fixable) << i;
    for (const Status status : {Status::Passed, Status::Failed, Status::Manual, Status::Skipped}) {
      const vl::a11y::RuleResult result{{}, status, rule};
      // Both conditions are needed: a fixable rule that passed, was skipped or needs a manual
      // check offers nothing.
      EXPECT_EQ(fix_available(result), fixable && status == Status::Failed) << i << " " << int(status);
      // Marking as passed depends on the status alone, so it is offered for every rule that failed
      // or awaits a manual check.
      EXPECT_EQ(mark_passed_available(result), status == Status::Failed || status == Status::Manual);
    }
  }
}

// Gives the statuses to the rules in enumeration order, so results[n] belongs to the rule with
// value n. To reach a later rule, all those before it need a status too: TabOrder, at 10, takes
// eleven entries.
vl::a11y::Report report_of(std::initializer_list<Status> statuses) {
  vl::a11y::Report report;
  std::size_t rule = 0;
  for (const Status status : statuses) report.results.push_back({{}, status, static_cast<Rule>(rule++)});
  return report;
}

TEST(AccessibilityChecker, TheNoticeSaysWhenNothingWasCheckedAndCountsProblemsOtherwise) {
  struct Case {
    vl::a11y::Report report;
    std::string notice;
  };
  // Only Failed counts as a problem. Manual does not, so the last case has three problems out of
  // four results, but like Passed it does count as checked, which avoids the first message.
  const Case cases[] = {
      {report_of({Status::Skipped, Status::Skipped, Status::Skipped}),
       "No rules were checked. Choose rules in the Checker options."},
      {report_of({Status::Skipped, Status::Passed, Status::Manual}), "The checker found no problems in this document."},
      {report_of({Status::Failed, Status::Skipped, Status::Passed}),
       "The checker found 1 problem which may prevent the document from being fully accessible."},
      {report_of({Status::Failed, Status::Failed, Status::Manual, Status::Failed}),
       "The checker found 3 problems which may prevent the document from being fully accessible."},
  };
  for (const Case& c : cases) EXPECT_EQ(check_notice(c.report), c.notice);
}

TEST(AccessibilityChecker, CountsAndTitlesAndTheReportsFileName) {
  EXPECT_EQ(issue_count_text(0), "No issues found");
  EXPECT_EQ(issue_count_text(1), "1 issue");
  EXPECT_EQ(issue_count_text(12), "12 issues");
  // A category without issues shows its bare title, although issue_count_text has a text for zero.
  EXPECT_EQ(category_title(vl::a11y::Category::Forms, 0), "Forms");
  EXPECT_EQ(category_title(vl::a11y::Category::Forms, 1), "Forms (1 issue)");
  EXPECT_EQ(category_title(vl::a11y::Category::PageContent, 3), "Page Content (3 issues)");
  // The extension is removed when it is all lower or all upper case; a mixed-case one stays in the
  // name.
  EXPECT_EQ(report_file_name("Annual report.pdf"), "Annual report Accessibility Report.html");
  EXPECT_EQ(report_file_name("SCAN.PDF"), "SCAN Accessibility Report.html");
  EXPECT_EQ(report_file_name("notes.Pdf"), "notes.Pdf Accessibility Report.html");
}

TEST(AccessibilityChecker, APassByHandHoldsForTheVersionItWasMadeOnOnly) {
  // Each pass records the document version it was made on, here 7 for both rules.
  std::map<Rule, std::uint64_t> passes = {{Rule::Title, 7}, {Rule::TabOrder, 7}};
  // The same version: both rules out of the count, nothing cleared.
  vl::a11y::Report report =
      report_of({Status::Passed, Status::Passed, Status::Passed, Status::Passed, Status::Passed, Status::Failed,
                 Status::Passed, Status::Passed, Status::Passed, Status::Passed, Status::Failed});
  // Gives the failed Title result a finding, to show that settling empties the findings as well as
  // changing the status.
  report.results[5].findings.push_back({0, "no title"});
  EXPECT_TRUE(settle_report(report, {}, passes, 7).empty());
  EXPECT_EQ(report.results[5].status, Status::Skipped);
  EXPECT_TRUE(report.results[5].findings.empty());
  EXPECT_EQ(report.results[10].status, Status::Skipped);

  // The document changed: the real status shows and both passes go.
  vl::a11y::Report changed =
      report_of({Status::Passed, Status::Passed, Status::Passed, Status::Passed, Status::Passed, Status::Failed});
  // Version 8 no longer matches 7, so both passes are returned as cleared. This report ends at
  // Title and has no TabOrder result, yet that pass is dropped too. The skipped rule is handled
  // apart from the passes and takes effect at any version.
  EXPECT_EQ(settle_report(changed, {Rule::PermissionFlag}, passes, 8),
            (std::vector<Rule>{Rule::Title, Rule::TabOrder}));
  // The map is edited in place, so the caller's passes are already up to date when the call
  // returns.
  EXPECT_TRUE(passes.empty());
  EXPECT_EQ(changed.results[5].status, Status::Failed);
  EXPECT_EQ(changed.results[0].status, Status::Skipped);  // skipped from the menu
  // A single cleared rule is named by its title, several are only counted, and none gives an empty
  // note.
  EXPECT_EQ(cleared_passes_note({Rule::Title}),
            "The document changed, so \u201cTitle\u201d is no longer marked as passed.");
  EXPECT_EQ(cleared_passes_note({Rule::Title, Rule::TabOrder}),
            "The document changed, so 2 rules are no longer marked as passed.");
  EXPECT_EQ(cleared_passes_note({}), "");
}

}  // namespace
}  // namespace vl::desktop::a11y_ui
