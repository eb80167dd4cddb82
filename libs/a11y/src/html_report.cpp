#include "a11y/html_report.hpp"

#include "base/markup.hpp"

namespace vl::a11y {

std::string html_escape(std::string_view text) { return base::markup_escaped(text); }

std::string html_report(const Report& report, std::string_view file_name, std::string_view created) {
  std::string out =
      "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Accessibility Report</title>\n"
      "<style>\n"
      "body{font:14px/1.45 system-ui,sans-serif;margin:24px;color:#1d1d1f}h1{font-size:22px}h2{font-size:17px;"
      "margin-top:28px}table{border-collapse:collapse;width:100%}th,td{border:1px solid #ccc;padding:6px 8px;"
      "text-align:left;vertical-align:top}th{background:#f2f2f2}.Failed{color:#b3261e;font-weight:600}.Passed{"
      "color:#1e7b34}ul{margin:4px 0 0;padding-left:18px}\n"
      "</style></head><body>\n<h1>Accessibility Report</h1>\n";
  out += "<p>Filename: <b>" + html_escape(file_name) + "</b><br>Report created: " + html_escape(created) + "</p>\n";
  out += "<h2>Summary</h2>\n<p>";
  out += report.count_with_status(Status::Failed) > 0
             ? "The checker found problems which may prevent the document from being fully accessible."
             : "The checker found no problems in this document.";
  out += "</p>\n<ul>\n";
  for (const Status status : {Status::Manual, Status::Skipped, Status::Passed, Status::Failed}) {
    out += "<li>" + std::string(status_label(status)) + ": " + std::to_string(report.count_with_status(status)) +
           "</li>\n";
  }
  out += "</ul>\n<h2>Detailed Report</h2>\n";
  for (std::size_t c = 0; c < kCategoryCount; ++c) {
    const auto category = static_cast<Category>(c);
    out += "<h3>" + std::string(category_label(category)) +
           "</h3>\n<table><tr><th>Rule Name</th><th>Status</th><th>Description</th></tr>\n";
    for (const RuleResult* result : report.results_in_category(category)) {
      out += "<tr><td>" + html_escape(rule_name(result->rule)) + "</td><td class=\"" +
             std::string(status_short_name(result->status)) + "\">" + std::string(status_label(result->status)) +
             "</td><td>" + html_escape(rule_description(result->rule));
      if (!result->findings.empty()) {
        out += "<ul>";
        for (const Finding& finding : result->findings) out += "<li>" + html_escape(finding.detail) + "</li>";
        out += "</ul>";
      }
      out += "</td></tr>\n";
    }
    out += "</table>\n";
  }
  out += "</body></html>\n";
  return out;
}

}  // namespace vl::a11y
