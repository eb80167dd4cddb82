// The accessibility tools: the checker's results as JSON, its HTML report
// written to a file, its quick fixes, and the figures' alternate text.
#include <algorithm>
#include <array>
#include <cstdio>

#include "a11y/html_report.hpp"
#include "a11y/rules.hpp"
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/utf8.hpp"
#include "conventions.hpp"
#include "engine/a11y_fix.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

// Indexed by the numeric value of a11y::Category, so the order here must follow that enum. The
// same texts are what the "categories" argument accepts, so changing one changes both the output
// and the input of the tools.
constexpr std::array<std::string_view, a11y::kCategoryCount> kCategoryNames = {
    "document", "page_content", "forms", "alternate_text", "tables", "lists", "headings"};
constexpr const char* kCantCheck = "the document can't be read for checking";

std::string_view category_name(a11y::Category category) {
  // The remainder keeps the index inside the table whatever value the enum holds; a value past the
  // end wraps round to an earlier name.
  return kCategoryNames[static_cast<std::size_t>(category) % a11y::kCategoryCount];
}

std::string_view status_name(a11y::Status status) {
  switch (status) {
    case a11y::Status::Failed: return "failed";
    case a11y::Status::Manual: return "manual";
    case a11y::Status::Skipped: return "skipped";
    // Passed lands here together with a status that has no case of its own, so a new status needs
    // a case or it is reported as passed.
    default: return "passed";
  }
}

ToolRead<a11y::Rule> rule_from_id(std::string_view id) {
  const std::optional<a11y::Rule> rule = a11y::rule_by_id(id);
  if (!rule) return base::err(ToolError::invalid_argument("unknown rule " + automation::quoted(id)));
  return *rule;
}

// Pages are 0-based inside and 1-based in JSON: index 0 gives 1. A finding tied to no page gives
// null, which can't be mistaken for a page number.
Json page_json(const std::optional<std::size_t>& page) { return page ? Json(*page + 1) : Json(nullptr); }

// Results keep the report's order. The four counts are taken from the report, not from the array
// built here, so they cover rules that were skipped too.
Json summary_json(const a11y::Report& report) {
  Json results = Json::array();
  for (const a11y::RuleResult& result : report.results) {
    Json findings = Json::array();
    for (const a11y::Finding& finding : result.findings) {
      findings.push_back({{"message", finding.detail}, {"page", page_json(finding.page)}});
    }
    results.push_back({{"category", category_name(a11y::rule_category(result.rule))},
                       {"findings", std::move(findings)},
                       {"name", a11y::rule_name(result.rule)},
                       {"rule", a11y::rule_info(result.rule).id},
                       {"status", status_name(result.status)}});
  }
  return Json{{"failed", report.count_with_status(a11y::Status::Failed)},
              {"manual", report.count_with_status(a11y::Status::Manual)},
              {"passed", report.count_with_status(a11y::Status::Passed)},
              {"results", std::move(results)},
              {"skipped", report.count_with_status(a11y::Status::Skipped)}};
}

// Builds the rule set in a fixed order: the defaults, then "all" adds every rule, then "rules"
// replaces the set, then "categories" narrows it. So "rules" wins over "all", and "categories"
// never adds a rule: all with ["tables"] leaves just the table rules, while a category with no
// rule in the set so far leaves nothing of it.
ToolRead<a11y::CheckOptions> check_options(const Session& session, const Json& args) {
  a11y::CheckOptions options = a11y::CheckOptions::defaults();
  VL_TRY(const std::optional<bool> all, args::opt_bool(args, "all"));
  if (all == true) {
    // The cast relies on the rules being numbered from 0 to kRuleCount - 1 without gaps.
    for (std::size_t i = 0; i < a11y::kRuleCount; ++i) options.rules.insert(static_cast<a11y::Rule>(i));
  }
  if (args::get(args, "rules") != nullptr) {
    VL_TRY(const std::vector<std::string> ids, args::req_str_list(args, "rules"));
    // Drops the defaults and whatever "all" added. An empty list counts as given, so it leaves no
    // rule selected.
    options.rules.clear();
    for (const std::string& id : ids) {
      VL_TRY(const a11y::Rule rule, rule_from_id(id));
      options.rules.insert(rule);
    }
  }
  if (args::get(args, "categories") != nullptr) {
    VL_TRY(const std::vector<std::string> names, args::req_str_list(args, "categories"));
    for (const std::string& name : names) {
      // Names are checked before the filter runs; otherwise a misspelt one would match nothing and
      // quietly remove rules.
      if (std::find(kCategoryNames.begin(), kCategoryNames.end(), name) == kCategoryNames.end()) {
        return base::err(ToolError::invalid_argument("unknown category " + automation::quoted(name)));
      }
    }
    std::erase_if(options.rules, [&](a11y::Rule rule) {
      return std::find(names.begin(), names.end(), category_name(a11y::rule_category(rule))) == names.end();
    });
  }
  // This read only tells whether pages were given and are integers; the indexes themselves come
  // from session.doc_pages. Without the argument options.pages keeps its default.
  VL_TRY(const auto pages, args::opt_int_list(args, "pages"));
  if (pages) {
    VL_TRY(std::vector<std::size_t> indexes, session.doc_pages(args, "pages"));
    options.pages = std::move(indexes);
  }
  return options;
}

// Looks the document up anew on each call, so a check made after an edit sees the edited document.
// A check that yields no report becomes an error.
ToolRead<a11y::Report> run_check(const Session& session, const Json& args, const a11y::CheckOptions& options) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  std::optional<a11y::Report> report = document->check_accessibility(options);
  if (!report) return base::err(ToolError::msg(kCantCheck));
  return std::move(*report);
}

std::string date_text(const engine::CivilDate& date) {
  char text[32];
  // Pads with zeros: year 2024, month 3, day 7 gives "2024-03-07". The cast makes the year fit
  // %lld whatever the width of its field.
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(date.year), date.month, date.day);
  return text;
}

// A figure is numbered by its place among the figures of the structure
// tree, counted from 1: a full save renumbers objects, not the tree.
Json figure_json(const engine::Document& document, const a11y::alt::Figure& figure, std::size_t place) {
  const auto& pages = document.view().pages;
  Json rect = nullptr;
  // The rectangle is converted relative to its page, so it stays null unless the figure has both
  // and the page index lies within the view's pages.
  if (figure.page && figure.rect && *figure.page < pages.size()) {
    rect = conventions::listed_rect(pages[*figure.page],
                                    {figure.rect->x0, figure.rect->y0, figure.rect->x1, figure.rect->y1});
  }
  return Json{{"alt", figure.alt ? Json(*figure.alt) : Json(nullptr)},
              {"figure", place},
              {"page", page_json(figure.page)},
              {"rect", std::move(rect)}};
}

}  // namespace

JsonResult accessibility_check(Session& session, const Json& args) {
  VL_TRY(const a11y::CheckOptions options, check_options(session, args));
  VL_TRY(const a11y::Report report, run_check(session, args, options));
  return summary_json(report);
}

// Every argument is read and the check finished before the file is written, so a refused argument
// leaves no file behind. The date in the report comes from the engine's clock.
JsonResult accessibility_report(Session& session, const Json& args) {
  VL_TRY(const a11y::CheckOptions options, check_options(session, args));
  VL_TRY(const a11y::Report report, run_check(session, args, options));
  VL_TRY(const std::string_view path_text, args::req_str(args, "path"));
  VL_TRY(const std::filesystem::path path, new_output_path(session, args, path_text));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const std::string html = a11y::html_report(report, document->name(), date_text(session.engine().clock()));
  VL_CHECK(write_output_file(session, path, base::as_bytes(html)));
  Json summary = summary_json(report);
  // JSON strings must be UTF-8 to be serialised, which a file system path need not be.
  summary["path"] = base::utf8::lossy(path.string());
  return summary;
}

// Applies the fix as an edit, then checks that one rule again, so the status returned tells
// whether the fix was enough.
JsonResult accessibility_fix(Session& session, const Json& args) {
  VL_TRY(const std::string_view id, args::req_str(args, "rule"));
  VL_TRY(const a11y::Rule rule, rule_from_id(id));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::optional<std::string_view> value, args::opt_str(args, "value"));
  // The edit is only built here; a rule that can't be fixed this way or a refused value ends the
  // call before the document changes.
  auto fix = engine::a11y_fix_edit(*document, rule, value);
  if (!fix.ok()) return base::err(ToolError::msg(fix.error()));
  VL_CHECK(session.apply_edit(args, std::move(fix).value()));
  a11y::CheckOptions options;
  options.rules = {rule};
  VL_TRY(const a11y::Report report, run_check(session, args, options));
  // Results are looked up by the rule's number, which relies on the report holding an entry for
  // each rule in enum order, even when only one was selected.
  return Json{{"rule", std::string(id)},
              {"status", status_name(report.results[static_cast<std::size_t>(rule)].status)}};
}

JsonResult accessibility_figures(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  Json figures = Json::array();
  const std::vector<a11y::alt::Figure> listed = document->figure_elements();
  for (std::size_t i = 0; i < listed.size(); ++i) figures.push_back(figure_json(*document, listed[i], i + 1));
  return Json{{"count", figures.size()}, {"figures", std::move(figures)}};
}

// Turns the figure's place in the list into the number the edits take, applies one edit and
// answers with the figures read again.
JsonResult accessibility_set_alt(Session& session, const Json& args) {
  VL_TRY(const std::int64_t figure, args::req_int(args, "figure"));
  // Tested before the unsigned cast below, which would turn a negative number into a huge one.
  // With 3 figures, 3 picks listed[2] and 4 is refused.
  if (figure < 1) {
    return base::err(ToolError::invalid_argument("figure must be a figure number from accessibility_figures"));
  }
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const std::vector<a11y::alt::Figure> listed = document->figure_elements();
  if (static_cast<std::uint64_t>(figure) > listed.size()) {
    return base::err(ToolError::invalid_argument("there is no figure " + std::to_string(figure) +
                                                 " (the document has " + std::to_string(listed.size()) + ")"));
  }
  const std::uint32_t number = listed[static_cast<std::size_t>(figure - 1)].number;
  VL_TRY(const std::optional<bool> decorative, args::opt_bool(args, "decorative"));
  // Decorative is assumed first and replaced unless the flag is true. When it is true, "alt" is
  // not read at all, so even a wrong type there goes unnoticed.
  engine::Edit edit = engine::MarkDecorative{number};
  if (decorative != true) {
    VL_TRY(const std::optional<std::string_view> alt, args::opt_str(args, "alt"));
    edit = engine::SetAltText{std::string(alt.value_or("")), number};
  }
  VL_CHECK(session.apply_edit(args, std::move(edit)));
  return accessibility_figures(session, args);
}

}  // namespace vl::automation
