// Catalogue entries of the tools that compare two open documents.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

// Builds three catalogue entries around one pair of documents: one returns the comparison, one
// writes it out as a PDF and one draws it into the newer document. Each function starts a
// ToolDraft, chains flags and a command id onto it and ends with with_schema, whose result is
// returned as the Tool. The functions share no state, so they can be called in any order. The
// arguments doc (newer) and other (older) must keep that meaning in all three entries.
Tool doc_compare_record() {
  return ToolDraft("doc_compare", "Compare files",
                   "Compare the text of two open documents: other is the older version, doc the newer. Returns counts "
                   "and each change (replaced, inserted, deleted) with the old and new text, pages (1-based) and "
                   "rectangles (points, origin bottom-left) with the page of each in rect_pages; pages_added lists the "
                   "pages of doc that other lacks and pages_removed the pages of other that doc lacks (1-based); only "
                   "page content is compared, comments are not text; identical only when no change, no page added or "
                   "removed and no visual region was found.")
      .command("doc.compare")
      .read_only()
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"other", {{"type", "integer"}, {"description", "The older document (from doc_open)."}}},
           {"limit",
            {{"type", "integer"}, {"minimum", 1}, {"description", "List at most this many changes (default 500)."}}},
           {"visual",
            {{"type", "boolean"},
             {"description",
              "Also compare how pages look, each page with the one its text is paired with (pages after an inserted "
              "page with the old ones they follow): regions that differ visually."}}}},
          {"doc", "other"}));
}

// This entry writes a file, so unlike doc_compare it is marked destructive and offers overwrite.
// Leaving overwrite out of the required list keeps a plain call with doc, other and path valid.
Tool doc_compare_report_record() {
  return ToolDraft("doc_compare_report", "Compare report",
                   "Write the compare summary report (a PDF listing every change) to path.")
      .command("doc.compare")
      .destructive()
      .with_schema(object_schema({{"overwrite", overwrite_property()},
                                  {"doc", doc_property()},
                                  {"other", {{"type", "integer"}}},
                                  {"path", {{"type", "string"}}}},
                                 {"doc", "other", "path"}));
}

// Direction matters: with doc 7 and other 3, the highlights and notes land in 7, and swapping the
// ids would turn insertions into deletions. Neither read_only nor destructive is set: doc does
// change, but by an undoable edit.
Tool doc_compare_mark_record() {
  return ToolDraft("doc_compare_mark", "Mark differences as comments",
                   "Add the differences from other (older) to doc (newer) as comments in doc: highlights over replaced "
                   "(blue) and inserted (green) text, notes where text was deleted (red), authored Compare. Undoable.")
      .command("doc.compare")
      .with_schema(object_schema({{"doc", doc_property()}, {"other", {{"type", "integer"}}}}, {"doc", "other"}));
}

}  // namespace vl::automation::tools
