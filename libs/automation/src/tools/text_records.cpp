// Catalogue entries of the tools that read and search page text.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

// Describes two read-only tools that get text out of a document, one by place and one by phrase.
// text_extract needs just `doc` and can be narrowed by pages and by a rectangle of exactly four
// numbers, while text_find also requires a phrase of at least one character. The rectangle picks
// glyphs by their centre: with x1 = 100, a glyph spanning 94 to 104 has its centre at 99 and is
// taken, one spanning 98 to 108 is not.
Tool text_extract_record() {
  return ToolDraft("text_extract", "Extract text",
                   "Extract the text of some or all pages, in reading order. With rect, only the text inside that "
                   "rectangle on each page, as Column select takes it: one row per visual line, side-by-side pieces "
                   "(table cells) separated by a tab.")
      .read_only()
      .command("edit.column_select")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"pages", page_list_property("to extract (default: all)")},
           {"rect",
            {{"type", "array"},
             {"items", {{"type", "number"}}},
             {"minItems", 4},
             {"maxItems", 4},
             {"description",
              "Column select: [x0, y0, x1, y1] in points from the top-left of the displayed page; a glyph counts "
              "when its centre is inside."}}}},
          {"doc"}));
}

// `limit` has a lower bound of 1 and no upper one; the default of 500 stands in the description
// alone, so it must be kept equal to what the handler uses.
Tool text_find_record() {
  return ToolDraft("text_find", "Find text",
                   "Find a phrase (case-insensitive, whitespace-normalised) and return each match with its page and "
                   "line rectangles in points (origin top-left); warnings name the pages whose content can't be "
                   "read to its end, or past their safety budget, where matches may be missing.")
      .read_only()
      .command("edit.find")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"query", {{"type", "string"}, {"minLength", 1}}},
           {"limit", {{"type", "integer"}, {"minimum", 1}, {"description", "Maximum matches (default 500)."}}}},
          {"doc", "query"}));
}

}  // namespace vl::automation::tools
