// The accessibility checker's 32 rules in seven categories, the outcomes a
// rule can have, the options of a check run and the report it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"

namespace vl::a11y {

// Numbered in table order; sets of rules sort by that number.
enum class Rule : std::uint8_t {
  PermissionFlag,
  ImageOnly,
  TaggedPdf,
  LogicalReadingOrder,
  PrimaryLanguage,
  Title,
  Bookmarks,
  ColorContrast,
  TaggedContent,
  TaggedAnnotations,
  TabOrder,
  CharacterEncoding,
  TaggedMultimedia,
  ScreenFlicker,
  Scripts,
  TimedResponses,
  NavigationLinks,
  TaggedFormFields,
  FieldDescriptions,
  FiguresAltText,
  NestedAltText,
  AltTextAssociated,
  AltTextHidesAnnotation,
  OtherElementsAltText,
  TableRows,
  TableCells,
  TableHeaders,
  TableRegularity,
  TableSummary,
  ListItems,
  LblLbody,
  HeadingNesting,
};
inline constexpr std::size_t kRuleCount = 32;

enum class Category : std::uint8_t { Document, PageContent, Forms, AlternateText, Tables, Lists, Headings };
inline constexpr std::size_t kCategoryCount = 7;

enum class Status : std::uint8_t { Passed, Failed, Manual, Skipped };

struct RuleInfo {
  // Lower case with hyphens; automation names rules by it.
  std::string_view id;
  std::string_view name;
  std::string_view description;
  Category category;
  std::string_view help;
};

// A rule outside the table is answered as the first rule.
const RuleInfo& rule_info(Rule rule);
inline std::string_view rule_name(Rule rule) { return rule_info(rule).name; }
inline std::string_view rule_description(Rule rule) { return rule_info(rule).description; }
inline std::string_view rule_help(Rule rule) { return rule_info(rule).help; }
inline Category rule_category(Rule rule) { return rule_info(rule).category; }
// The rule whose id this is.
std::optional<Rule> rule_by_id(std::string_view id);
// Outside the enumeration: "Document" and "Passed".
std::string_view category_label(Category category);
std::string_view status_label(Status status);
// The status's own name ("Manual" for Needs manual check).
std::string_view status_short_name(Status status);
// Left to a person: answered Needs manual check when enabled.
bool is_manual(Rule rule);
bool is_enabled_by_default(Rule rule);

struct Finding {
  // 0-based; details that name a page show it 1-based.
  std::optional<std::size_t> page;
  std::string detail;
  bool operator==(const Finding&) const = default;
};

struct RuleResult {
  // At most 200 plus one counting the rest; empty unless Failed.
  std::vector<Finding> findings;
  Status status = Status::Passed;
  Rule rule = Rule::PermissionFlag;
};

struct Report {
  // One per rule, in rule order, whatever the options.
  std::vector<RuleResult> results;

  std::size_t count_with_status(Status status) const;
  std::vector<const RuleResult*> results_in_category(Category category) const;
};

struct CheckOptions {
  // Pages the page-level rules examine; absent means every page.
  std::optional<std::vector<std::size_t>> pages;
  std::set<Rule> rules;

  // Every page and every rule but colour contrast.
  static CheckOptions defaults();
};

// Reads the document and changes nothing; never fails.
Report check(const cos::Document& document, const CheckOptions& options);

}  // namespace vl::a11y
