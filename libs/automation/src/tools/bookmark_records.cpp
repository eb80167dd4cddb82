// Catalogue entries of the tools for bookmarks and page labels.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// An empty title is ruled out for both adding and renaming; a single space still meets minLength.
Json title_property() { return Json{{"type", "string"}, {"minLength", 1}}; }
// Pages count from 1 in each tool that uses this, so the first page is 1 and 0 is out of range.
Json page_property() { return Json{{"type", "integer"}, {"minimum", 1}}; }

}  // namespace

// "Page" means a batch of bookmarks here, except in "target page". A caller starts at offset 0 and
// passes each next back as offset until it is null: 250 bookmarks with limit 100 take offsets 0,
// 100 and 200. Paths count positions, so a path read before an add, move or delete may name
// another bookmark afterwards.
Tool bookmark_list_record() {
  return ToolDraft("bookmark_list", "List bookmarks",
                   "The bookmarks in outline order, one page at a time: each with its path (1-based, as the other "
                   "bookmark tools take it), title, target page and open state, and its children on the same page. "
                   "next is the offset of the following page, or null at the end. Bookmarks nested deeper than 33 "
                   "levels are not listed.")
      .read_only()
      .with_schema(
          object_schema({{"doc", doc_property()},
                         {"offset",
                          {{"type", "integer"},
                           {"minimum", 0},
                           {"description", "Where the page starts, counted from 0 (the previous page's next)"}}},
                         {"limit",
                          {{"type", "integer"},
                           {"minimum", 1},
                           {"maximum", 1000},
                           {"description", "Bookmarks in the page (default 100)"}}}},
                        {"doc"}));
}

// Only doc, title and page are required, because leaving out parent or position has a meaning of
// its own: the top level, and the last place. With position 2 the new bookmark lands between the
// parent's first and second child.
Tool bookmark_add_record() {
  return ToolDraft("bookmark_add", "Add a bookmark",
                   "Add a bookmark that goes to a page, under a parent bookmark (or at the top level), at a position. "
                   "Undoable.")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"title", title_property()},
                                  {"page", page_property()},
                                  {"parent", bookmark_path_property("Parent bookmark (omit for the top level)")},
                                  {"position",
                                   {{"type", "integer"},
                                    {"minimum", 1},
                                    {"description", "1-based position among the parent's children (default: last)."}}}},
                                 {"doc", "title", "page"}));
}

// Title is required and can't be empty, so this tool can't be used to blank a bookmark.
Tool bookmark_rename_record() {
  return ToolDraft("bookmark_rename", "Rename a bookmark", "Change a bookmark's title. Undoable.")
      .with_schema(object_schema(
          {{"doc", doc_property()}, {"path", bookmark_path_property("The bookmark")}, {"title", title_property()}},
          {"doc", "path", "title"}));
}

// Marked destructive although it can be undone, because one path removes the whole branch below it
// and not just the bookmark named.
Tool bookmark_delete_record() {
  return ToolDraft("bookmark_delete", "Delete a bookmark", "Delete a bookmark and the bookmarks under it. Undoable.")
      .destructive()
      .with_schema(
          object_schema({{"doc", doc_property()}, {"path", bookmark_path_property("The bookmark")}}, {"doc", "path"}));
}

// Position is counted after the bookmark has left its old place. With children A, B, C, D, moving
// A to position 3 first leaves B, C, D and then gives B, C, A, D. An omitted parent means the top
// level, not the current parent, so reordering inside a nested level needs that level's parent to
// be passed.
Tool bookmark_move_record() {
  return ToolDraft("bookmark_move", "Move a bookmark",
                   "Move a bookmark (with its children) under another parent, or within its level. Undoable.")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"path", bookmark_path_property("The bookmark to move")},
           {"parent", bookmark_path_property("New parent (omit for the top level)")},
           {"position",
            {{"type", "integer"},
             {"minimum", 1},
             {"description",
              "1-based position among the new parent's children, counted after the bookmark is removed (default: "
              "last)."}}}},
          {"doc", "path"}));
}

// Changes the target only; title and place in the tree have their own tools, so each of these
// edits is a separate call.
Tool bookmark_set_page_record() {
  return ToolDraft("bookmark_set_page", "Set a bookmark's page", "Point a bookmark at another page. Undoable.")
      .with_schema(object_schema(
          {{"doc", doc_property()}, {"path", bookmark_path_property("The bookmark")}, {"page", page_property()}},
          {"doc", "path", "page"}));
}

// Headings nest by level: H1, H2, H2, H1 gives two entries under "Untitled", the first with two
// children. The result has the form of bookmark_list, so a long tree is continued there with the
// returned next.
Tool bookmark_from_structure_record() {
  return ToolDraft("bookmark_from_structure", "New bookmarks from structure",
                   "Make bookmarks from the document's tagged headings (H, H1-H6), nested by level under a new first "
                   "bookmark titled \"Untitled\". Fails if the document has no tagged headings. Returns the first page "
                   "of the bookmark tree (see bookmark_list). Undoable.")
      .with_schema(object_schema({{"doc", doc_property()}}, {"doc"}));
}

// Both ends of the range are required, while style, prefix and start fall back to defaults. Prefix
// "A-" with start 1 on pages 11 to 13 gives A-1, A-2, A-3; with style none each of them would show
// just the prefix. The schema bounds from and to separately and can't say that from must not
// exceed to.
Tool page_number_record() {
  return ToolDraft("page_number", "Number pages",
                   "Label a range of pages (e.g. i, ii, iii for front matter, or A-1, A-2 for an appendix). Later "
                   "pages keep their labels. Undoable.")
      .with_schema(
          object_schema({{"doc", doc_property()},
                         {"from", page_property()},
                         {"to", page_property()},
                         {"style",
                          {{"type", "string"},
                           {"enum", {"decimal", "upper-roman", "lower-roman", "upper-alpha", "lower-alpha", "none"}},
                           {"description", "Numbering style (default decimal; none = prefix only)."}}},
                         {"prefix", {{"type", "string"}}},
                         {"start",
                          {{"type", "integer"},
                           {"minimum", 1},
                           {"description", "Number of the first page in the range (default 1)."}}}},
                        {"doc", "from", "to"}));
}

}  // namespace vl::automation::tools
