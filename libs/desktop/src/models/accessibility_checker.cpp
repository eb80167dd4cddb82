/*
 * Holds the decisions behind the accessibility checker: which rules and pages to check, what can
 * be done about a result, and how results are worded. CheckerOptions keeps the user's choices with
 * pages counted from 1, and check_options turns them into the engine's options with pages counted
 * from 0. Once a report exists, settle_report applies the skipped rules and the user's own passes
 * to it. The notice and count texts work from the statuses, so they should be made after that
 * step.
 */
#include "desktop/models/accessibility_checker.hpp"

#include <algorithm>

#include "desktop/i18n.hpp"
#include "desktop/result_files.hpp"

namespace vl::desktop::a11y_ui {
namespace {

constexpr theme::Colour kGreen{45, 157, 79, 255};
constexpr theme::Colour kRed{215, 55, 63, 255};
constexpr theme::Colour kAmber{217, 142, 4, 255};

// Relies on the rules being numbered from 0 to kRuleCount - 1 without gaps; the loops below visit
// them by that number.
vl::a11y::Rule rule_at(std::size_t index) { return static_cast<vl::a11y::Rule>(index); }

}  // namespace

std::vector<vl::a11y::Rule> rules_in_category(vl::a11y::Category category) {
  std::vector<vl::a11y::Rule> rules;
  for (std::size_t i = 0; i < vl::a11y::kRuleCount; ++i) {
    if (vl::a11y::rule_category(rule_at(i)) == category) rules.push_back(rule_at(i));
  }
  return rules;
}

std::set<vl::a11y::Rule> every_rule() {
  std::set<vl::a11y::Rule> rules;
  for (std::size_t i = 0; i < vl::a11y::kRuleCount; ++i) rules.insert(rule_at(i));
  return rules;
}

// last_page is settled first because it is the upper limit for first_page. With 10 pages, a range
// of 12 to 20 becomes 10 to 10; with 0 pages, the range becomes 1 to 1.
void clamp_range(CheckerOptions& options, std::uint64_t page_count) {
  const std::uint64_t pages = std::max<std::uint64_t>(page_count, 1);
  options.last_page = std::clamp<std::uint64_t>(options.last_page, 1, pages);
  options.first_page = std::clamp<std::uint64_t>(options.first_page, 1, options.last_page);
}

// Turns the inclusive range counted from 1 into indices from 0: pages 3 to 5 give 2, 3, 4. A last
// page before the first yields just the first page, so 5 to 3 gives 4. There is no upper limit
// here; clamp_range has to have applied the page count.
std::vector<std::size_t> pages_to_check(const CheckerOptions& options) {
  const std::uint64_t first = std::max<std::uint64_t>(options.first_page, 1) - 1;
  const std::uint64_t end = std::max(options.last_page, options.first_page);
  std::vector<std::size_t> pages;
  for (std::uint64_t page = first; page < end; ++page) pages.push_back(static_cast<std::size_t>(page));
  return pages;
}

vl::a11y::CheckOptions check_options(const CheckerOptions& options) {
  vl::a11y::CheckOptions checked;
  checked.rules = options.rules;
  // With all_pages on, pages keeps its default and the stored range is ignored.
  if (!options.all_pages) checked.pages = pages_to_check(options);
  return checked;
}

void select_category(CheckerOptions& options, bool on) {
  // A category index past the end falls back to the last category, so the cast can't make a value
  // outside the enum.
  const auto category =
      static_cast<vl::a11y::Category>(std::min<std::size_t>(options.category, vl::a11y::kCategoryCount - 1));
  for (const vl::a11y::Rule rule : rules_in_category(category)) {
    if (on) {
      options.rules.insert(rule);
    } else {
      options.rules.erase(rule);
    }
  }
}

bool has_quick_fix(vl::a11y::Rule rule) {
  return rule == vl::a11y::Rule::PrimaryLanguage || rule == vl::a11y::Rule::Title || rule == vl::a11y::Rule::TabOrder;
}

// A rule with a quick fix offers it just on a failure, not when it needs a manual check.
bool fix_available(const vl::a11y::RuleResult& result) {
  return has_quick_fix(result.rule) && result.status == vl::a11y::Status::Failed;
}

bool mark_passed_available(const vl::a11y::RuleResult& result) {
  return result.status == vl::a11y::Status::Failed || result.status == vl::a11y::Status::Manual;
}

StatusIcon status_icon(const theme::Palette& palette, vl::a11y::Status status) {
  switch (status) {
    case vl::a11y::Status::Failed: return {"circle-x", kRed};
    case vl::a11y::Status::Manual: return {"circle-help", kAmber};
    case vl::a11y::Status::Skipped: return {"circle-dashed", palette.text_muted};
    // Passed and any status not named above share the green tick.
    default: return {"circle-check", kGreen};
  }
}

std::string issue_count_text(std::size_t failed) {
  if (failed == 0) return std::string(i18n::tr("No issues found"));
  return i18n::current().tr_plural(failed, "{n} issue", "{n} issues");
}

std::string category_title(vl::a11y::Category category, std::size_t failed) {
  const std::string label(i18n::tr(vl::a11y::category_label(category)));
  if (failed == 0) return label;
  if (failed == 1) return i18n::fill(i18n::tr("{label} (1 issue)"), {{"label", label}});
  return i18n::fill(i18n::tr("{label} ({n} issues)"), {{"label", label}, {"n", std::to_string(failed)}});
}

std::string check_notice(const vl::a11y::Report& report) {
  // Tested before the failures, because a report with everything skipped has none and would
  // otherwise read as a document without problems. A report with no results also lands here, as 0
  // equals 0.
  if (report.count_with_status(vl::a11y::Status::Skipped) == report.results.size()) {
    return std::string(i18n::tr("No rules were checked. Choose rules in the Checker options."));
  }
  const std::size_t failed = report.count_with_status(vl::a11y::Status::Failed);
  if (failed == 0) return std::string(i18n::tr("The checker found no problems in this document."));
  if (failed == 1) {
    return std::string(
        i18n::tr("The checker found 1 problem which may prevent the document from being fully accessible."));
  }
  return i18n::fill(i18n::tr("The checker found {n} problems which may prevent the document from being fully "
                             "accessible."),
                    {{"n", std::to_string(failed)}});
}

std::string cleared_passes_note(const std::vector<vl::a11y::Rule>& cleared) {
  if (cleared.empty()) return {};
  if (cleared.size() == 1) {
    return i18n::fill(i18n::tr("The document changed, so \u201c{rule}\u201d is no longer marked as passed."),
                      {{"rule", i18n::tr(vl::a11y::rule_name(cleared.front()))}});
  }
  return i18n::fill(i18n::tr("The document changed, so {n} rules are no longer marked as passed."),
                    {{"n", std::to_string(cleared.size())}});
}

std::string report_file_name(std::string_view document_name) {
  return files::strip_pdf_extension(document_name) + " Accessibility Report.html";
}

// The findings go along with the status, so a skipped rule leaves no details behind to list.
void set_skipped(vl::a11y::RuleResult& result) {
  result.status = vl::a11y::Status::Skipped;
  result.findings.clear();
}

// passes maps a rule the user marked as passed to the document version it was marked at. With
// version 5, a pass from 4 is erased and returned for cleared_passes_note, while one from 5 stays.
std::vector<vl::a11y::Rule> settle_report(vl::a11y::Report& report, const std::set<vl::a11y::Rule>& skipped,
                                          std::map<vl::a11y::Rule, std::uint64_t>& passes, std::uint64_t version) {
  std::vector<vl::a11y::Rule> cleared;
  for (auto pass = passes.begin(); pass != passes.end();) {
    if (pass->second == version) {
      ++pass;
      continue;
    }
    cleared.push_back(pass->first);
    pass = passes.erase(pass);
  }
  // Runs after the old passes are gone, so a rule whose pass was just cleared keeps the status and
  // findings of this check. A pass that still holds shows as Skipped, the same as a rule left out.
  for (vl::a11y::RuleResult& result : report.results) {
    if (skipped.contains(result.rule) || passes.contains(result.rule)) set_skipped(result);
  }
  return cleared;
}

}  // namespace vl::desktop::a11y_ui
