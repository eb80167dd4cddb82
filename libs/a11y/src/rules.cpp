/*
 * Runs the accessibility rules over a document and holds the fixed texts that describe them. One
 * table, indexed by the numeric value of Rule, supplies those texts, and the small look-up
 * functions read it or map enum values to labels. check() gathers the page list, structure tree
 * and content summary once, then walks the rules in order and gives each a result: skipped,
 * manual, or decided by whether its checker returned findings. The resulting Report can be counted
 * by status or filtered by category.
 */
#include "a11y/rules.hpp"

#include <array>

#include "a11y/checks.hpp"
#include "a11y/content_scan.hpp"
#include "a11y/limits.hpp"
#include "a11y/struct_tree.hpp"
#include "model/page.hpp"
#include "preflight/xmp.hpp"

namespace vl::a11y {
namespace {

using enum Category;

// Rows must stand in the order of the Rule enumerators, because rule_info() indexes by enum value
// and rule_by_id() casts a row's position back to a Rule. A swapped pair would still compile and
// give both rules the wrong texts. Too many rows fail to compile, but a missing one only leaves a
// default-initialised row at the end.
constexpr std::array<RuleInfo, kRuleCount> kRules = {{
    {"permission-flag", "Accessibility permission flag", "Accessibility permission flag is set", Document,
     "Security settings must allow assistive technology to read the content (\"Enable text access for screen "
     "reader devices\"). Change the document's security to allow it."},
    {"image-only", "Image-only PDF", "Document is not image-only PDF", Document,
     "Pages that are only pictures of text can't be read aloud or searched. Recognize text (OCR) to add a text "
     "layer."},
    {"tagged-pdf", "Tagged PDF", "Document is tagged PDF", Document,
     "Tags give the document a logical structure that assistive technology follows. Tag the document "
     "(Automatically tag PDF)."},
    {"logical-reading-order", "Logical Reading Order", "Document structure provides a logical reading order", Document,
     "Check that the tags read in the order a sighted reader would. Use the Reading Order tool or the Tags panel to "
     "correct it."},
    {"primary-language", "Primary language", "Text language is specified", Document,
     "Screen readers choose their voice from the document's language. Set it in Document Properties > Advanced > "
     "Language."},
    {"title", "Title", "Document title is showing in title bar", Document,
     "The window should show a meaningful title rather than the file name. Set a title and Initial View > Show: "
     "Document Title."},
    {"bookmarks", "Bookmarks", "Bookmarks are present in large documents", Document,
     "Documents of more than 20 pages need bookmarks for navigation. Add bookmarks for the main sections."},
    {"color-contrast", "Color contrast", "Document has appropriate color contrast", Document,
     "Text must contrast enough with its background for people with low vision. Check the colours by eye or with a "
     "contrast tool."},
    {"tagged-content", "Tagged content", "All page content is tagged", PageContent,
     "Everything on a page must be tagged or marked as an artifact (decoration, headers, footers). Tag the untagged "
     "content."},
    {"tagged-annotations", "Tagged annotations", "All annotations are tagged", PageContent,
     "Comments, links and fields must be in the tag tree to be announced. Tag the annotations."},
    {"tab-order", "Tab order", "Tab order is consistent with structure order", PageContent,
     "Pages with links, comments or fields should tab in structure order. The fix sets each page's tab order to Use "
     "Document Structure."},
    {"character-encoding", "Character encoding", "Reliable character encoding is provided", PageContent,
     "Fonts must map their characters to Unicode so text can be read and copied. Fix the fonts or recreate the "
     "PDF."},
    {"tagged-multimedia", "Tagged multimedia", "All multimedia objects are tagged", PageContent,
     "Video, sound and rich media must be tagged to be announced. Tag the multimedia annotations."},
    {"screen-flicker", "Screen flicker", "Page will not cause screen flicker", PageContent,
     "Animation that flashes can cause seizures. Check scripts and media for flicker."},
    {"scripts", "Scripts", "No inaccessible scripts", PageContent,
     "Scripted content must be usable with a keyboard and assistive technology. Check the document's scripts."},
    {"timed-responses", "Timed responses", "Page does not require timed responses", PageContent,
     "People may need more time to respond. Check that nothing has a time limit."},
    {"navigation-links", "Navigation links", "Navigation links are not repetitive", PageContent,
     "Repeated navigation links should be skippable. Check links that appear on every page."},
    {"tagged-form-fields", "Tagged form fields", "All form fields are tagged", Forms,
     "Form fields must be in the tag tree (Form tags) to be announced. Tag the form fields."},
    {"field-descriptions", "Field descriptions", "All form fields have description", Forms,
     "Each field needs a tooltip that says what to enter. Add one in Field Properties > General > Tooltip."},
    {"figures-alt-text", "Figures alternate text", "Figures require alternate text", AlternateText,
     "Pictures need alternate text that describes them, or must be marked decorative. Add alternate text to each "
     "figure."},
    {"nested-alt-text", "Nested alternate text", "Alternate text that will never be read", AlternateText,
     "Alternate text inside an element that already has alternate text is never read. Remove the inner alternate "
     "text."},
    {"alt-text-associated", "Associated with content", "Alternate text must be associated with some content",
     AlternateText,
     "Alternate text on an element without page content is never reached. Remove it or attach the element to "
     "content."},
    {"alt-text-hides-annotation", "Hides annotation", "Alternate text should not hide annotation", AlternateText,
     "Alternate text on an element that contains a link or field hides that annotation from assistive technology. "
     "Move the alternate text."},
    {"other-elements-alt-text", "Other elements alternate text", "Other elements that require alternate text",
     AlternateText, "Formulas and similar non-text elements need alternate text. Add alternate text to them."},
    {"table-rows", "Rows", "TR must be a child of Table, THead, TBody, or TFoot", Tables,
     "Table rows belong directly in a table or its head, body or foot. Fix the table's tags."},
    {"table-cells", "TH and TD", "TH and TD must be children of TR", Tables,
     "Table cells belong in a row. Fix the table's tags."},
    {"table-headers", "Headers", "Tables should have headers", Tables,
     "Header cells (TH) tell listeners what each column or row holds. Mark the header cells."},
    {"table-regularity", "Regularity",
     "Tables must contain the same number of columns in each row and rows in each column", Tables,
     "Irregular tables confuse cell navigation. Give every row the same number of cells (counting spans)."},
    {"table-summary", "Summary", "Tables must have a summary", Tables,
     "A summary describes the table's purpose and layout. Add a Summary attribute to each table."},
    {"list-items", "List items", "LI must be a child of L", Lists, "List items belong in a list. Fix the list's tags."},
    {"lbl-lbody", "Lbl and LBody", "Lbl and LBody must be children of LI", Lists,
     "List labels and bodies belong in a list item. Fix the list's tags."},
    {"heading-nesting", "Appropriate nesting", "Appropriate nesting", Headings,
     "Heading levels shouldn't skip (an H1 followed by an H3). Retag the headings."},
}};

// Indexed by the numeric value of Category, so the order must follow that enum.
constexpr std::array<std::string_view, kCategoryCount> kCategoryLabels = {
    "Document", "Page Content", "Forms", "Alternate Text", "Tables", "Lists", "Headings"};

}  // namespace

// Callable only on an rvalue, since it moves the kept findings out and leaves the list spent.
// Findings that were counted but not kept become one closing entry with no location: with more_ at
// 5 it reads "… and 5 more".
std::vector<Finding> detail::FindingList::take() && {
  if (more_ > 0) kept_.push_back({std::nullopt, "\u2026 and " + std::to_string(more_) + " more"});
  return std::move(kept_);
}

const RuleInfo& rule_info(Rule rule) {
  const auto index = static_cast<std::size_t>(rule);
  // A value outside the enum falls back to the first row, so the returned reference is always
  // valid.
  return kRules[index < kRuleCount ? index : 0];
}

// The match is exact and case-sensitive: "title" is found at position 5 and gives the Rule with
// value 5, while "Title" gives nullopt.
std::optional<Rule> rule_by_id(std::string_view id) {
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    if (kRules[i].id == id) return static_cast<Rule>(i);
  }
  return std::nullopt;
}

std::string_view category_label(Category category) {
  const auto index = static_cast<std::size_t>(category);
  // An out-of-range category reads as "Document" instead of indexing past the array.
  return kCategoryLabels[index < kCategoryCount ? index : 0];
}

std::string_view status_label(Status status) {
  switch (status) {
    case Status::Failed: return "Failed";
    case Status::Manual: return "Needs manual check";
    case Status::Skipped: return "Skipped";
    // Covers Status::Passed and also any value outside the enum.
    default: return "Passed";
  }
}

// Only the manual status has a shorter form; the others share their label.
std::string_view status_short_name(Status status) { return status == Status::Manual ? "Manual" : status_label(status); }

// Rules that need a person's judgement. check() reports them as Manual without calling a checker,
// so a new rule that has no automatic check must be listed here or it will be dispatched by its
// category.
bool is_manual(Rule rule) {
  switch (rule) {
    case Rule::LogicalReadingOrder:
    case Rule::ColorContrast:
    case Rule::ScreenFlicker:
    case Rule::Scripts:
    case Rule::TimedResponses:
    case Rule::NavigationLinks: return true;
    default: return false;
  }
}

// Color contrast is also a manual rule, so under the default options it is reported as Skipped,
// not Manual.
bool is_enabled_by_default(Rule rule) { return rule != Rule::ColorContrast; }

std::size_t Report::count_with_status(Status status) const {
  std::size_t count = 0;
  for (const RuleResult& result : results) count += result.status == status ? 1 : 0;
  return count;
}

// The pointers refer to elements of this report's results, so they dangle once the report is
// destroyed or its results are reallocated. They keep the order of the results.
std::vector<const RuleResult*> Report::results_in_category(Category category) const {
  std::vector<const RuleResult*> out;
  for (const RuleResult& result : results) {
    if (rule_category(result.rule) == category) out.push_back(&result);
  }
  return out;
}

// Fills in only the rule set; the page selection keeps its initial value.
CheckOptions CheckOptions::defaults() {
  CheckOptions options;
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    const auto rule = static_cast<Rule>(i);
    if (is_enabled_by_default(rule)) options.rules.insert(rule);
  }
  return options;
}

// The report holds one result for every rule, in enum order, including the rules that were not
// run. Its size is therefore always kRuleCount, whatever the options select.
Report check(const cos::Document& document, const CheckOptions& options) {
  const std::vector<model::Page> pages = model::pages(document);
  std::vector<std::size_t> checked;
  // An absent selection means all pages, while a present but empty one means no pages.
  if (options.pages) {
    for (const std::size_t index : *options.pages) {
      // Indexes are zero-based, and those past the end are dropped silently: for a three-page
      // document, a selection of 1 and 7 checks only index 1.
      if (index < pages.size()) checked.push_back(index);
    }
  } else {
    for (std::size_t i = 0; i < pages.size(); ++i) checked.push_back(i);
  }
  // Built from all pages, not just the checked ones, so the rules decided from the tree alone
  // cover the whole document even when a page selection is given.
  const StructTree tree = structure::read_tree(document, pages);
  const ContentSummary summary = content::summarize(document, pages, checked);
  // PDF/UA-2 files may keep their title only in the XMP metadata.
  const std::optional<std::string> xmp_title = preflight::xmp::document_properties(document).get("dc:title");
  // The title is passed as a view into xmp_title, so that local has to outlive every use of input.
  const detail::CheckInput input{
      document, pages, checked, summary, tree, xmp_title ? std::optional<std::string_view>(*xmp_title) : std::nullopt};
  Report report;
  report.results.reserve(kRuleCount);
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    const auto rule = static_cast<Rule>(i);
    // Tested before is_manual(), so a manual rule that is switched off counts as Skipped.
    if (!options.rules.contains(rule)) {
      report.results.push_back({{}, Status::Skipped, rule});
      continue;
    }
    if (is_manual(rule)) {
      report.results.push_back({{}, Status::Manual, rule});
      continue;
    }
    std::vector<Finding> findings;
    // Document, page content and form rules need the gathered input; the remaining categories
    // (alternate text, tables, lists, headings) are decided from the structure tree alone.
    switch (rule_category(rule)) {
      case Category::Document: findings = content::check_document(input, rule); break;
      case Category::PageContent:
      case Category::Forms: findings = content::check_pages(input, rule); break;
      default: findings = structure::check(tree, rule); break;
    }
    // Must be worked out before the next line moves findings away. A checker signals failure only
    // by returning at least one finding.
    const Status status = findings.empty() ? Status::Passed : Status::Failed;
    report.results.push_back({std::move(findings), status, rule});
  }
  return report;
}

}  // namespace vl::a11y
