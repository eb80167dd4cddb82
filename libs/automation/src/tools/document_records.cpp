// Catalogue entries of the tools that open, list, inspect, save, close,
// render and undo documents.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// Describes the tools that handle a document as a whole, plus page rendering and undo. Most
// entries take the id of an open document as doc; doc_open is where a file path turns into such an
// id, and doc_list reports the ids again later. This helper is the shared schema for tools that
// need the id and nothing else, so adding an argument here would change every entry that uses it.
// The record functions keep no state and only assemble descriptions and schemas.
Json doc_only() { return object_schema({{"doc", doc_property()}}, {"doc"}); }

}  // namespace

// The password stays optional so that files without encryption open with path alone.
Tool doc_open_record() {
  return ToolDraft("doc_open", "Open a PDF",
                   "Open a PDF file and return its document id, page count and whether it can be edited.")
      .command("file.open")
      .with_schema(object_schema(
          {{"path", {{"type", "string"}}},
           {"password", {{"type", "string"}, {"description", "User or owner password for encrypted files."}}}},
          {"path"}));
}

// Json::object() is spelled out because an empty brace pair would make a null value in
// nlohmann::json, not an object without members.
Tool doc_list_record() {
  return ToolDraft("doc_list", "List open documents",
                   "List the open documents with their ids, page counts and unsaved state.")
      .read_only()
      .with_schema(object_schema(Json::object(), {}));
}

Tool doc_info_record() {
  return ToolDraft("doc_info", "Inspect a document",
                   "Metadata, page sizes and labels, bookmarks, annotations, form fields, links, layers, attachments, "
                   "fonts, security and repair notes.")
      .read_only()
      .command("file.properties")
      .with_schema(doc_only());
}

// Leaving out discard_changes counts as false, so a call with doc alone fails on unsaved changes
// and does not drop them.
Tool doc_close_record() {
  return ToolDraft("doc_close", "Close a document",
                   "Close a document. Fails if it has unsaved changes unless discard_changes is true.")
      .command("file.close")
      .with_schema(object_schema({{"doc", doc_property()}, {"discard_changes", {{"type", "boolean"}}}}, {"doc"}));
}

// Baking Fill & Sign marks into the page before a save joins this entry
// (its flatten_fill_sign argument) together with the engine's edit for it.
Tool doc_save_record() {
  // The full argument has three states, and leaving it out differs from false. With doc alone the
  // save is incremental, with a path it is a full rewrite, and true or false forces one or the
  // other. Giving it a default in the schema would lose that choice.
  return ToolDraft("doc_save", "Save a document",
                   "Save to its own file (an incremental update) or to a new path (a full rewrite). An incremental "
                   "update keeps a signature valid only when every change since it is one the signature permits; "
                   "an edit that breaks a signature names it in the edit's warnings. The write is atomic.")
      .destructive()
      .command("file.save")
      .with_schema(object_schema(
          {{"overwrite", overwrite_property()},
           {"doc", doc_property()},
           {"path", {{"type", "string"}, {"description", "Save as this file. Omit to save in place."}}},
           {"full",
            {{"type", "boolean"}, {"description", "Force a full rewrite (or, with false, an incremental update)."}}}},
          {"doc"}));
}

// The key is a plain string, not an enum, because the named entries are examples and standard keys
// may come in any case. All three arguments are required, so an entry can't be addressed without
// also stating its value.
Tool doc_set_info_record() {
  return ToolDraft("doc_set_info", "Set document metadata",
                   "Set a document information entry such as Title, Author, Subject or Keywords (standard keys "
                   "in any case); XMP metadata the document has is kept in step. Undoable.")
      .with_schema(
          object_schema({{"doc", doc_property()}, {"key", {{"type", "string"}}}, {"value", {{"type", "string"}}}},
                        {"doc", "key", "value"}));
}

Tool doc_revisions_record() {
  return ToolDraft("doc_revisions", "List revisions",
                   "List the document's saved revisions (oldest first): each incremental update is one. Returns "
                   "revision number, where it ends in the file and its size, and which signatures sign exactly that "
                   "revision.")
      .with_schema(doc_only());
}

// Numbers follow the oldest-first order of doc_revisions, so with three revisions 1 is the oldest
// and 3 the newest. The upper bound depends on the document, so this fixed schema can state only
// the minimum.
Tool doc_open_revision_record() {
  return ToolDraft("doc_open_revision", "Open a revision",
                   "Open saved revision `revision` (1 = the oldest) of a document as a new, unsaved document, to see "
                   "the file as it was then.")
      .with_schema(object_schema({{"doc", doc_property()}, {"revision", {{"type", "integer"}, {"minimum", 1}}}},
                                 {"doc", "revision"}));
}

// Resolution sets the pixel size: a page 612 points wide (72 points to the inch) is 816 pixels
// wide at the default 96 dpi and 5100 at the limit of 600. The limit appears both in the
// description and in the schema, and the two must change together.
Tool page_render_record() {
  return ToolDraft("page_render", "Render a page",
                   "Render one page to a PNG image (default 96 dpi, at most 600). When drawing the page skipped "
                   "content or drew a font's text with stand-in glyphs, a JSON item with the warnings follows.")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"page", {{"type", "integer"}, {"minimum", 1}}},
                                  {"dpi", {{"type", "number"}, {"minimum", 1}, {"maximum", 600}}}},
                                 {"doc", "page"}));
}

Tool edit_undo_record() {
  return ToolDraft("edit_undo", "Undo", "Undo the last edit of a document.")
      .command("edit.undo")
      .with_schema(doc_only());
}

Tool edit_redo_record() {
  return ToolDraft("edit_redo", "Redo", "Redo the last undone edit of a document.")
      .command("edit.redo")
      .with_schema(doc_only());
}

// The schema is written out because doc_only() would make doc required. Here the empty required
// list is what allows a call without doc, which asks for every open document.
Tool doc_inspect_record() {
  return ToolDraft("doc_inspect", "Inspect open documents",
                   "With doc, return doc_info; otherwise return information for every open document (empty documents "
                   "array when none are open).")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}}, {}));
}

}  // namespace vl::automation::tools
