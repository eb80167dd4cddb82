// The accessibility checker as the window keeps it: the options the
// Checker Options dialog edits, the last report with the document it was
// made for, the rules skipped or passed by hand, and what the Accessibility
// tab has open. The options dialog, the tab and the check workflow share
// one of these for the whole run; the rules and texts here are theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "a11y/rules.hpp"
#include "desktop/palette.hpp"
#include "engine/session.hpp"

namespace vl::desktop::a11y_ui {

// The checker's rules of a category, in rule order.
std::vector<vl::a11y::Rule> rules_in_category(vl::a11y::Category category);
std::set<vl::a11y::Rule> every_rule();

struct CheckerOptions {
  // As accessibility_check starts: colour contrast only when asked.
  std::set<vl::a11y::Rule> rules = vl::a11y::CheckOptions::defaults().rules;
  std::uint64_t first_page = 1;  // 1-based
  std::uint64_t last_page = 1;
  std::uint8_t category = 0;  // the category whose rules the dialog lists
  bool all_pages = true;
  bool create_report = false;
  bool show_at_start = true;
};

// The range held to the document: the last page into 1..page count (a
// count of 0 counts as 1), then the first page into 1..last page.
void clamp_range(CheckerOptions& options, std::uint64_t page_count);
// 0-based pages from max(first, 1) - 1 up to, not including, max(last,
// first): a range that ends before it starts checks its first page.
std::vector<std::size_t> pages_to_check(const CheckerOptions& options);
// What the checker is given: the rules, and the pages unless all pages.
vl::a11y::CheckOptions check_options(const CheckerOptions& options);
// "Select All" and "Clear All": every rule of the shown category in or
// out; the other categories keep theirs.
void select_category(CheckerOptions& options, bool on);

// Primary language, Title and Tab order have a quick fix.
bool has_quick_fix(vl::a11y::Rule rule);
// "Fix" is offered for a failed result of such a rule only.
bool fix_available(const vl::a11y::RuleResult& result);
// "Mark Passed" is offered while the result is a problem or left to a
// person.
bool mark_passed_available(const vl::a11y::RuleResult& result);

struct StatusIcon {
  std::string_view name;
  theme::Colour tint;
};
StatusIcon status_icon(const theme::Palette& palette, vl::a11y::Status status);

// The tab's summary: "No issues found", "1 issue", "{n} issues".
std::string issue_count_text(std::size_t failed);
// A category heading: its name, or with "(1 issue)" / "({n} issues)".
std::string category_title(vl::a11y::Category category, std::size_t failed);
// The notice after a check: how many problems it found, or that no rule
// was checked at all when every result is Skipped (a check that checked
// nothing is not a clean result).
std::string check_notice(const vl::a11y::Report& report);
// Said after the notice when a re-check found the document changed since
// rules were marked passed by hand; empty when none was cleared.
std::string cleared_passes_note(const std::vector<vl::a11y::Rule>& cleared);
// "{name without .pdf or .PDF} Accessibility Report.html".
std::string report_file_name(std::string_view document_name);

struct KeptReport {
  engine::DocumentId document = 0;
  vl::a11y::Report report;
};

// The shared state. Manual passes are kept per document with the
// version_key of the state they were made on: a pass says nothing about
// the document once it has changed.
struct Checker {
  CheckerOptions options;
  std::set<vl::a11y::Rule> skipped;
  std::map<engine::DocumentId, std::map<vl::a11y::Rule, std::uint64_t>> manual_passes;
  std::optional<KeptReport> last;
  // The tab's own: closed categories, rules whose issues are listed, the
  // rule whose explanation shows.
  std::set<vl::a11y::Category> collapsed;
  std::set<vl::a11y::Rule> expanded;
  std::optional<vl::a11y::Rule> explained;
};

// A result out of the count: Skipped, with nothing listed.
void set_skipped(vl::a11y::RuleResult& result);
// A fresh report as the tab shows it: skipped rules and rules passed by
// hand on this version Skipped; passes made on another version dropped
// and named in the result, so the rule shows its real status.
std::vector<vl::a11y::Rule> settle_report(vl::a11y::Report& report, const std::set<vl::a11y::Rule>& skipped,
                                          std::map<vl::a11y::Rule, std::uint64_t>& passes, std::uint64_t version);

// What a frame of the tab asks the check workflow for.
namespace actions {
struct Fix {
  vl::a11y::Rule rule;
};
struct MarkPassed {
  vl::a11y::Rule rule;
};
struct SkipRule {
  vl::a11y::Rule rule;
};
struct CheckAgain {};
struct ShowReport {};
struct Options {};
}  // namespace actions
using PanelAction = std::variant<actions::Fix, actions::MarkPassed, actions::SkipRule, actions::CheckAgain,
                                 actions::ShowReport, actions::Options>;

}  // namespace vl::desktop::a11y_ui

namespace vl::desktop {

// The checker run on the active document with the shared options; from
// the options dialog the skipped rules start afresh.
struct RunAccessibilityCheck {
  static constexpr std::string_view kName = "RunAccessibilityCheck";
  bool from_options = false;
};

// What the Accessibility tab asked for, carried out on the active document.
struct AccessibilityAction {
  static constexpr std::string_view kName = "AccessibilityAction";
  a11y_ui::PanelAction action;
};

}  // namespace vl::desktop
