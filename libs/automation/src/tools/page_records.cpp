// Catalogue entries of the tools that reorganise the pages of an open
// document.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

// The listed pages, subset and orientation narrow one another: pages [1, 2, 3, 4] with subset even
// leaves 2 and 4, and orientation landscape then keeps whichever of those are landscape. Leaving
// out all three means the whole document.
Tool page_rotate_record() {
  // Degrees is required and may be negative, so -90 turns counter-clockwise. The schema asks for
  // an integer; the multiple of 90 is stated in the description.
  return ToolDraft(
             "page_rotate", "Rotate pages",
             "Rotate pages by a multiple of 90 degrees (positive is clockwise): the listed pages (default all), "
             "filtered as the Rotate Pages dialog does by subset (all, even, odd page numbers) and orientation (all, "
             "landscape, portrait). Undoable.")
      .command("page.rotate")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"pages", page_list_property("to rotate (default: all)")},
                                  {"degrees", {{"type", "integer"}}},
                                  {"subset", {{"type", "string"}, {"enum", {"all", "even", "odd"}}}},
                                  {"orientation", {{"type", "string"}, {"enum", {"all", "landscape", "portrait"}}}}},
                                 {"doc", "degrees"}));
}

// Not flagged read-only, as the catalogue has it, though it only scans.
Tool page_find_blank_record() {
  // The limit of 128 pages reaches the caller as words, in the description and in the purpose
  // text, while page_list_property sets maxItems to kMaxPageNumbers for every tool that uses it.
  // The result is a list of candidates in the same 1-based numbering that page_delete takes, so it
  // can be passed on after a look at the pages.
  return ToolDraft("page_find_blank", "Find blank-page candidates",
                   "Read-only scan of up to 128 pages (default all). Select candidates for review before deletion. "
                   "Text, annotations and form fields exclude a page; faint or tiny content can escape raster "
                   "detection. Returns 1-based page numbers.")
      .command("page.find_blank")
      .with_schema(
          object_schema({{"doc", doc_property()}, {"pages", page_list_property("to scan (maximum 128)")}}, {"doc"}));
}

// Pages is required here, although many page tools treat a missing list as the whole document.
// Since page_list_property also refuses an empty list, a call can't ask for a deletion without
// naming at least one page.
Tool page_delete_record() {
  return ToolDraft("page_delete", "Delete pages", "Delete pages. Undoable until saved.")
      .command("page.delete")
      .destructive()
      .with_schema(
          object_schema({{"doc", doc_property()}, {"pages", page_list_property("to delete")}}, {"doc", "pages"}));
}

// All three properties are required, as neither the pages nor the target has a default. The target
// uses the numbering from before the move, so a caller takes both from the same view of the
// document and doesn't correct for the pages being lifted out.
Tool page_move_record() {
  return ToolDraft("page_move", "Move pages",
                   "Move pages so the first of them lands at position `to` (1-based, counted before the move). "
                   "Undoable.")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"pages", page_list_property("to move")},
                                  {"to", {{"type", "integer"}, {"minimum", 1}}}},
                                 {"doc", "pages", "to"}));
}

// The new page takes number `at`, so at 1 puts it in front of the document. The schema gives no
// upper end because that depends on the page count of the open document.
Tool page_insert_blank_record() {
  // Width and height are optional separately, and each lies between 1 and 14400 points, which at
  // 72 points to the inch is 200 inches.
  return ToolDraft("page_insert_blank", "Insert a blank page",
                   "Insert a blank page so it becomes page `at`. Size defaults to the neighbouring page. Undoable.")
      .command("page.insert_blank")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"at", {{"type", "integer"}, {"minimum", 1}}},
           {"width", {{"type", "number"}, {"minimum", 1}, {"maximum", 14400}, {"description", "Points."}}},
           {"height", {{"type", "number"}, {"minimum", 1}, {"maximum", 14400}, {"description", "Points."}}}},
          {"doc", "at"}));
}

// Two numberings meet here: `at` counts in the open document, pages in the source file. Inserting
// three source pages at 4 makes them pages 4, 5 and 6, and the old page 4 becomes page 7.
Tool page_insert_file_record() {
  return ToolDraft("page_insert_file", "Insert pages from a file",
                   "Insert pages of another PDF so the first becomes page `at`. Undoable.")
      .command("page.insert")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"path", {{"type", "string"}}},
                                  {"at", {{"type", "integer"}, {"minimum", 1}}},
                                  {"pages", page_list_property("of the source file (default: all)")}},
                                 {"doc", "path", "at"}));
}

// Marked destructive although it mainly copies, since overwrite can replace an existing file and
// delete takes the pages out of the open document. The mark belongs to the entry as a whole, so it
// also covers calls that use neither.
Tool page_extract_record() {
  // The output depends on several optional properties: without out the result opens as a new
  // unsaved document, with out it is written to that file, and separate writes one file per page
  // into out_dir. The schema doesn't link these, so it accepts out_dir without separate.
  return ToolDraft("page_extract", "Extract pages",
                   "Copy pages into a new PDF (links, bookmarks, fields and layers that belong to them come along). "
                   "separate: true writes each page as its own file into out_dir; delete: true removes the pages from "
                   "this document afterwards (undoable).")
      .command("page.extract")
      .destructive()
      .with_schema(object_schema({{"overwrite", overwrite_property()},
                                  {"doc", doc_property()},
                                  {"pages", page_list_property("to extract")},
                                  {"out", out_property()},
                                  {"open", open_property()},
                                  {"separate", {{"type", "boolean"}}},
                                  {"out_dir", {{"type", "string"}}},
                                  {"delete", {{"type", "boolean"}}}},
                                 {"doc", "pages"}));
}

// Pages are paired by position, so the order of from_pages counts: pages [3, 4] with from_pages
// [9, 7] puts 9 on page 3 and 7 on page 4. Without from_pages the first two pages of the other
// file are used. The equal count can't be put in the schema, because JSON Schema has no way to
// compare the lengths of two arrays.
Tool page_replace_record() {
  return ToolDraft("page_replace", "Replace pages",
                   "Replace the content of pages with pages of another PDF (same count). Links, comments, form fields "
                   "and bookmarks on the original pages stay. Undoable.")
      .command("page.replace")
      .with_schema(
          object_schema({{"doc", doc_property()},
                         {"pages", page_list_property("to replace")},
                         {"path", path_property()},
                         {"from_pages", page_list_property("of the other file, in order (default: its first pages)")}},
                        {"doc", "pages", "path"}));
}

// The copies go together after the last listed page and not each beside its original: duplicating
// [2, 5] gives new pages 6 and 7.
Tool page_duplicate_record() {
  return ToolDraft("page_duplicate", "Duplicate pages",
                   "Insert copies of pages after the last of them (fonts and images are shared, not copied). Undoable.")
      .command("page.duplicate")
      .with_schema(
          object_schema({{"doc", doc_property()}, {"pages", page_list_property("to duplicate")}}, {"doc", "pages"}));
}

// not_both refuses a call with margins and rect together but lets a call with neither through,
// which is needed because leaving both out is the request to reset the box. exactly_one_of would
// make that reset impossible.
Tool page_set_box_record() {
  // The two forms measure from different origins: margins are distances from the edges of the
  // media box and can't be negative, while rect is in displayed-page coordinates from the top left
  // and has no minimum. Both need exactly four numbers.
  return ToolDraft("page_set_box", "Set page boxes / crop",
                   "Set a page box (crop by default; also trim, bleed, art, media) on pages: either margins in points "
                   "from the media box [left, bottom, right, top], or an absolute rect in points from the top-left of "
                   "the displayed page. Omit both to reset the box to its default. Undoable.")
      .command("page.boxes")
      .with_schema(not_both(
          object_schema(
              {{"doc", doc_property()},
               {"pages", page_list_property("to change (default: all)")},
               {"box", {{"type", "string"}, {"enum", {"crop", "trim", "bleed", "art", "media"}}}},
               {"margins",
                {{"type", "array"}, {"items", {{"type", "number"}, {"minimum", 0}}}, {"minItems", 4}, {"maxItems", 4}}},
               {"rect", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 4}, {"maxItems", 4}}}},
              {"doc"}),
          "margins", "rect"));
}

}  // namespace vl::automation::tools
