// Catalogue records of the accessibility tools.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// Shared schema for a list of free strings with a capped length. The JSON library turns a braced
// list into an object when every element is a pair starting with a string, so the nested braces
// matter: {{"type", "string"}} is an object, {"type", "string"} an array.
const Json kStrings = {{"type", "array"}, {"items", {{"type", "string"}}}, {"maxItems", kMaxListEntries}};

}  // namespace

Tool accessibility_check_record() {
  // The enum limits each entry to the seven category names that the description also lists, so the
  // two must be changed together. Rule ids use the open string list instead.
  const Json categories = {
      {"type", "array"},
      {"maxItems", kMaxListEntries},
      {"items",
       {{"type", "string"},
        {"enum", {"document", "page_content", "forms", "alternate_text", "tables", "lists", "headings"}}}}};
  // Marked read-only because the check only reports. doc alone is required; the other properties
  // narrow or widen the check.
  return ToolDraft("accessibility_check", "Check for accessibility",
                   "Run the Accessibility Checker's full check (32 rules in 7 categories: document, page_content, "
                   "forms, alternate_text, tables, lists, headings). Each rule is passed, failed (with findings and "
                   "pages), manual (needs a person) or skipped. Colour contrast is off unless all is true; rules (ids "
                   "such as tagged-pdf, figures-alt-text) or categories narrow the check; pages limit the page rules.")
      .command("a11y.check")
      .read_only()
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"rules", kStrings},
           {"categories", categories},
           {"all", {{"type", "boolean"}, {"description", "Include rules that are off by default (colour contrast)."}}},
           {"pages", page_list_property("for the page rules (default: all)")}},
          {"doc"}));
}

// Unlike the plain check, this one writes a file, hence the destructive mark, the required path
// and the overwrite property. The options shared with accessibility_check keep the same names, as
// the description promises.
Tool accessibility_report_record() {
  return ToolDraft("accessibility_report", "Accessibility report",
                   "Run the full check and write the accessibility report (HTML) to path; returns the results too. "
                   "Takes the same options as accessibility_check.")
      .command("a11y.report")
      .destructive()
      .with_schema(object_schema({{"overwrite", overwrite_property()},
                                  {"doc", doc_property()},
                                  {"path", {{"type", "string"}}},
                                  {"rules", kStrings},
                                  {"categories", kStrings},
                                  {"all", {{"type", "boolean"}}},
                                  {"pages", page_list_property("for the page rules (default: all)")}},
                                 {"doc", "path"}));
}

Tool accessibility_fix_record() {
  // value is left out of the required list because its need depends on the rule: title has a
  // default and tab-order uses none. The three names in the enum are the ones the description
  // explains, so a new fix has to be added in both places.
  return ToolDraft("accessibility_fix", "Fix an accessibility problem",
                   "Apply the checker's automatic fix for a rule: primary-language (value: the language, e.g. "
                   "en-US), title (value: the title; default the current title or file name; also shows it in the "
                   "title bar) or tab-order (every page tabs in structure order). Returns the rule's new status. "
                   "Undoable.")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"rule", {{"type", "string"}, {"enum", {"primary-language", "title", "tab-order"}}}},
                                  {"value", {{"type", "string"}}}},
                                 {"doc", "rule"}));
}

Tool accessibility_figures_record() {
  // The figure numbers listed here are the input of accessibility_set_alt, so both tools must
  // count in the same order and from 1.
  return ToolDraft("accessibility_figures", "List figures",
                   "The tagged figures (Figure elements, through the role map) in document order: figure number "
                   "(its place in that order from 1, which a save keeps), page, alternate text and where the figure "
                   "is drawn (top-left-origin points).")
      .command("a11y.alt_text")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}}, {"doc"}));
}

Tool accessibility_set_alt_record() {
  // Uses the same command id as accessibility_figures but without the read-only mark, since it
  // changes the document. Marking a figure decorative takes it out of the tags and so moves later
  // numbers: of figures 1, 2 and 3, making 2 decorative turns the old 3 into 2. Callers should go
  // on with the numbers in the returned list.
  return ToolDraft("accessibility_set_alt", "Set alternate text",
                   "Set a figure's alternate text (alt; empty or omitted clears it), or mark it decorative "
                   "(decorative: true: its content becomes an artifact and the figure leaves the tags). figure is a "
                   "number from accessibility_figures. Returns the figures. Undoable.")
      .command("a11y.alt_text")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"figure", {{"type", "integer"}, {"minimum", 1}}},
                                  {"alt", {{"type", "string"}}},
                                  {"decorative", {{"type", "boolean"}}}},
                                 {"doc", "figure"}));
}

}  // namespace vl::automation::tools
