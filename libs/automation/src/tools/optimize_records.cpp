// Catalogue entries of the tools that make smaller copies, audit space and
// flatten.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

Tool doc_reduce_record() {
  return ToolDraft("doc_reduce", "Reduce file size",
                   "Write a smaller copy of the document to `path` with the Reduce File Size choices: images "
                   "above 225 ppi downsampled to 150 ppi and JPEG-compressed (medium quality), thumbnails dropped, "
                   "identical fonts and images merged, unused objects dropped, compressed object streams. If the "
                   "copy wouldn't be smaller, nothing is written and `written` is false. The open document is "
                   "unchanged.")
      .command("optimize.reduce")
      .destructive()
      .with_schema(
          object_schema({{"overwrite", overwrite_property()}, {"doc", doc_property()}, {"path", {{"type", "string"}}}},
                        {"doc", "path"}));
}

Tool doc_audit_space_record() {
  return ToolDraft("doc_audit_space", "Audit space usage",
                   "How many bytes each kind of content takes and its share of the file (PDF Optimizer ▸ Audit "
                   "space usage): images, content streams, fonts, forms, comments, structure, bookmarks, … and "
                   "document overhead.")
      .command("optimize.advanced")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}}, {"doc"}));
}

Tool doc_optimize_record() {
  const Json flag{{"type", "boolean"}};
  return ToolDraft("doc_optimize", "Optimize PDF",
                   "Write an optimized copy to `path` (the PDF Optimizer). color / gray: { downsample, ppi, "
                   "above_ppi, compression: jpeg|zip|retain, quality 1–100 } (defaults: downsample to 150 ppi above "
                   "225, JPEG 60). Images are measured where pages draw them and replaced only when smaller. "
                   "discard_*: thumbnails (default true), alternate_images (true), tags, print_settings; "
                   "flate_unencoded (true); remove_invalid_links and remove_unreferenced_dests (true); images and "
                   "forms the pages list but never draw are always dropped (unused_xobjects). discard: Remove Hidden "
                   "Information categories (metadata, attachments, comments, form-fields, hidden-text, "
                   "hidden-layers, bookmarks, links-actions-scripts, private-data). Signed documents are refused. "
                   "The open document is unchanged.")
      .command("optimize.advanced")
      .destructive()
      .with_schema(object_schema(
          {{"overwrite", overwrite_property()},
           {"doc", doc_property()},
           {"path", {{"type", "string"}}},
           {"color", {{"type", "object"}}},
           {"gray", {{"type", "object"}}},
           {"discard_thumbnails", flag},
           {"discard_alternate_images", flag},
           {"discard_tags", flag},
           {"discard_print_settings", flag},
           {"flate_unencoded", flag},
           {"remove_invalid_links", flag},
           {"remove_unreferenced_dests", flag},
           {"discard", {{"type", "array"}, {"maxItems", kMaxListEntries}, {"items", {{"type", "string"}}}}}},
          {"doc", "path"}));
}

Tool doc_flatten_record() {
  const Json flag{{"type", "boolean"}, {"description", "Default true."}};
  return ToolDraft("doc_flatten", "Flatten",
                   "Merge comment and/or form field appearances into the page content, so they print and display "
                   "everywhere but can no longer be edited. Undoable until saved.")
      .destructive()
      .with_schema(object_schema({{"doc", doc_property()}, {"comments", flag}, {"fields", flag}}, {"doc"}));
}

}  // namespace vl::automation::tools
