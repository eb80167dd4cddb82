// Catalogue entries of the tools that make new PDF files from whole files,
// from images, text and blank pages.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

// Marked destructive because it writes a file and can be told to overwrite one. Only paths is
// required; out and open are left to the caller.
Tool doc_combine_record() {
  // Null is a real entry here, not an absent one: it holds a file's place in a list that runs in
  // step with paths. For three files of which only the second needs a password, passwords is
  // [null, "…", null].
  const Json text_or_null = {{"type", {"string", "null"}}};
  // The four lists describe the same files by index, so each has the same cap, and paths needs at
  // least two entries for there to be something to combine. To put b.pdf in the middle of a.pdf:
  // paths [a.pdf, b.pdf, a.pdf], pages ["1-2", null, "3-9"], groups [0, null, 0]. The equal
  // numbers make the two a.pdf entries one file; without them each would count as a file of its
  // own. The schema can't express that the lists match in length or that a group keeps to one
  // path.
  return ToolDraft(
             "doc_combine", "Combine files",
             "Combine PDFs, in order, into one (bookmarks are kept under one entry per file). pages optionally "
             "chooses each file's pages, in step with paths: a range such as \"1-3, 6\" or null for all pages. "
             "passwords, also in step with paths, opens encrypted files (the open password, or the permissions "
             "password where a file's security doesn't allow copying pages; null for none). A password only reads "
             "its file: the result is a new document that is never encrypted, and when any file was protected "
             "its notes say \"{n} protected files were unlocked; the combined file has no password\". "
             "Passwords are never echoed back. groups, also in step with paths, splits a file around "
             "others: entries with the same number (they must name the same path) are one file, copied once, so "
             "it keeps one bookmark at its first page, its links and its form fields; null for a file of its "
             "own. A group uses its first entry's password.")
      .command("page.combine")
      .destructive()
      .with_schema(object_schema(
          {{"overwrite", overwrite_property()},
           {"paths",
            {{"type", "array"}, {"maxItems", kMaxPathsPerCall}, {"items", {{"type", "string"}}}, {"minItems", 2}}},
           {"pages", {{"type", "array"}, {"maxItems", kMaxPathsPerCall}, {"items", text_or_null}}},
           {"passwords", {{"type", "array"}, {"maxItems", kMaxPathsPerCall}, {"items", text_or_null}}},
           {"groups",
            {{"type", "array"},
             {"maxItems", kMaxPathsPerCall},
             {"items", {{"type", {"integer", "null"}}, {"minimum", 0}}}}},
           {"out", out_property()},
           {"open", open_property()}},
          {"paths"}));
}

// One tool with two kinds of output: combine uses out, open and pages, separate uses out_dir.
// Which of them matters depends on mode, so the schema requires only paths, and one file is enough
// because separate mode also makes sense for a single one. The destructive mark belongs to the
// whole tool, so it stands even though separate mode is described as never overwriting.
Tool doc_create_multiple_record() {
  return ToolDraft("doc_create_multiple", "Create PDF from multiple files",
                   "Convert several files (PDFs, PNG/JPEG/JPEG 2000/TIFF/GIF/BMP images, .txt files) to PDF in one "
                   "run. mode \"combine\" (default) joins them, in order, into one PDF with a bookmark per file; pages "
                   "optionally chooses each file's pages, in step with paths (a range such as \"1-3, 6\" or null). "
                   "mode \"separate\" writes one PDF per file into out_dir (files that are already PDFs are skipped; "
                   "existing files are never overwritten) and reports each file's result.")
      .command("create.multiple")
      .destructive()
      .with_schema(object_schema(
          {{"overwrite", overwrite_property()},
           {"paths", {{"type", "array"}, {"items", {{"type", "string"}}}, {"minItems", 1}, {"maxItems", 1000}}},
           {"mode", {{"type", "string"}, {"enum", {"combine", "separate"}}}},
           {"pages", {{"type", "array"}, {"maxItems", kMaxPathsPerCall}, {"items", {{"type", {"string", "null"}}}}}},
           {"out", out_property()},
           {"open", open_property()},
           {"out_dir", {{"type", "string"}, {"description", "Folder for mode \"separate\"."}}}},
          {"paths"}));
}

// Neither read-only nor destructive: it adds an unsaved document and leaves writing a file to
// doc_save.
Tool doc_create_record() {
  // The value of from decides which other fields count, so it alone is required: pages, width and
  // height for blank, paths and dpi for images, path or text for text. Note that pages is a number
  // of pages here, not the list of ranges that doc_combine takes. A dpi value changes only the
  // size on the page, by pixels × 72 / dpi: an image 300 pixels wide becomes 144 points wide at
  // 150 dpi and 300 points at 72.
  return ToolDraft("doc_create", "Create a PDF",
                   "Create a new, unsaved document and return it like doc_open: `blank` (pages, width, height in "
                   "points; default 1 US Letter page), `images` (paths of PNG, JPEG, TIFF (every page), GIF or BMP "
                   "files, one page each at the image's resolution) or `text` (a .txt path, or `text` directly; "
                   "characters outside WinAnsi are set in embedded subsets of installed fonts, and `warnings` names "
                   "any that no installed font has). "
                   "Save it with doc_save and a path.")
      .with_schema(object_schema(
          {{"from", {{"type", "string"}, {"enum", {"blank", "images", "text"}}}},
           {"paths",
            {{"type", "array"}, {"maxItems", kMaxPathsPerCall}, {"items", {{"type", "string"}}}, {"minItems", 1}}},
           {"dpi",
            {{"type", "number"},
             {"minimum", 1},
             {"maximum", 1200},
             {"description",
              "For images: override the embedded resolution without resampling. 72 gives one point per pixel; omit "
              "to use each image's resolution (72 when absent)."}}},
           {"text", {{"type", "string"}}},
           {"path", {{"type", "string"}}},
           {"pages", {{"type", "integer"}, {"minimum", 1}, {"maximum", 10000}}},
           {"width", {{"type", "number"}, {"minimum", 3}}},
           {"height", {{"type", "number"}, {"minimum", 3}}},
           {"name",
            {{"type", "string"}, {"description", "Name for the new document (default derived from the source)."}}}},
          {"from"}));
}

// Marked destructive for the same reason as doc_combine_record: it writes files and takes an
// overwrite option. The original is only named by doc; the parts go to out_dir, which is required
// because there is no single output name to fall back on.
Tool doc_split_record() {
  // The ways of splitting exclude one another, hence exactly_one_of. Splitting a 10-page document
  // with every 4 means parts of 4, 4 and 2 pages. The field bookmarks is passed in a list of its
  // own because it is a flag: the description has it choose a mode by being true, whereas the
  // other three carry the value they split by. For max_mb the bound is exclusive, so 0.5 is
  // allowed and 0 is not.
  return ToolDraft("doc_split", "Split a document",
                   "Split into several files written to out_dir: every N pages, before given pages, at top-level "
                   "bookmarks (bookmarks: true; files named after them, repeated titles get -2, -3), or by file size "
                   "(max_mb). Files are <name>-partK.pdf.")
      .command("page.split")
      .destructive()
      .with_schema(exactly_one_of(object_schema({{"overwrite", overwrite_property()},
                                                 {"doc", doc_property()},
                                                 {"every", {{"type", "integer"}, {"minimum", 1}}},
                                                 {"before", page_list_property("that start a new part")},
                                                 {"bookmarks", {{"type", "boolean"}}},
                                                 {"max_mb", {{"type", "number"}, {"exclusiveMinimum", 0}}},
                                                 {"out_dir", {{"type", "string"}}}},
                                                {"doc", "out_dir"}),
                                  {"every", "before", "max_mb"}, {"bookmarks"}));
}

}  // namespace vl::automation::tools
