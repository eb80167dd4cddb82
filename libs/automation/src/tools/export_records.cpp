// Catalogue entries of the tools that write pages out as other files.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

// Describes the tools that write a document's pages, images or text to new files. The two image
// exports take a folder because one call can write many files, while the text and office exports
// take the path of one. All of them are marked destructive and share the optional overwrite
// argument, as they write to disk. Where a page selection is offered, page_list_property receives
// the phrase that tells what the pages are for, and leaving the argument out means all pages.
Tool doc_export_images_record() {
  // The format values and the file extensions differ: jpeg writes .jpg and tiff writes .tif.
  // Quality matters for JPEG only. At the default 150 dpi a page 612 points wide comes out 1275
  // pixels wide, at the upper bound of 1200 dpi 10200.
  return ToolDraft("doc_export_images", "Export pages as images",
                   "Write pages as PNG, JPEG or TIFF files (`<name>_page_<n>.png|jpg|tif`) into a folder, at a "
                   "resolution (default 150 dpi). JPEG and TIFF are flattened onto white paper. A page too large for "
                   "the renderer at that resolution is drawn at the most it allows, listed in `lower_dpi` ({page, "
                   "dpi}). Includes unsaved edits.")
      .command("export.image")
      .destructive()
      .with_schema(object_schema(
          {{"overwrite", overwrite_property()},
           {"doc", doc_property()},
           {"folder", {{"type", "string"}}},
           {"format", {{"type", "string"}, {"enum", {"png", "jpeg", "tiff"}}}},
           {"quality",
            {{"type", "integer"}, {"minimum", 1}, {"maximum", 100}, {"description", "JPEG quality (default 85)."}}},
           {"dpi", {{"type", "number"}, {"minimum", 18}, {"maximum", 1200}}},
           {"pages", page_list_property("to export (default: all)")}},
          {"doc", "folder"}));
}

// The min_size test looks at the shorter side: with 32, an image of 400 by 30 pixels is skipped
// and one of 40 by 40 is kept. The minimum of 0 makes the default a legal value to pass, which
// skips nothing.
Tool doc_export_all_images_record() {
  return ToolDraft("doc_export_all_images", "Export all images",
                   "Write the images that pages use into a folder (`<name>_Page_<n>_Image_<k>.jpg|png`), each once: "
                   "JPEG images unchanged, others as PNG with their soft mask as alpha. min_size skips images with "
                   "fewer pixels on their shorter side. Images that can't be decoded yet (JPEG 2000, JBIG2, CCITT, "
                   "separations) are listed under skipped. Includes unsaved edits.")
      .command("export.all_images")
      .destructive()
      .with_schema(object_schema(
          {{"overwrite", overwrite_property()},
           {"doc", doc_property()},
           {"folder", {{"type", "string"}}},
           {"pages", page_list_property("whose images to export (default: all)")},
           {"min_size",
            {{"type", "integer"},
             {"minimum", 0},
             {"description", "Skip images smaller than this many pixels on their shorter side (default 0)."}}}},
          {"doc", "folder"}));
}

// Form feeds stand between pages, so exporting three pages gives two of them.
Tool doc_export_text_record() {
  return ToolDraft("doc_export_text", "Export text",
                   "Write the reading-order text of pages to a .txt file (pages separated by form feeds).")
      .command("export.text")
      .destructive()
      .with_schema(object_schema({{"overwrite", overwrite_property()},
                                  {"doc", doc_property()},
                                  {"path", {{"type", "string"}}},
                                  {"pages", page_list_property("to export (default: all)")}},
                                 {"doc", "path"}));
}

// There is no format argument: the extension of path decides, so a new format must be added to the
// description for callers to find it. The command id names docx but covers the other formats too.
// No pages argument is offered; ps takes all pages and eps the first. At 144 dpi a page of 612 by
// 792 points becomes 1224 by 1584 pixels.
Tool doc_export_office_record() {
  return ToolDraft("doc_export_office", "Export a PDF",
                   "Choose format by extension: docx, html, rtf, xlsx (editable text cells, one worksheet per page; no "
                   "formulas or images), pptx (editable paragraph boxes and extracted images; vector artwork is "
                   "omitted), ps (all pages rasterized at 144 dpi), eps (first page rasterized at 144 dpi). Office "
                   "layout reconstruction is approximate. Scans need OCR for editable text.")
      .command("export.docx")
      .destructive()
      .with_schema(
          object_schema({{"overwrite", overwrite_property()}, {"doc", doc_property()}, {"path", {{"type", "string"}}}},
                        {"doc", "path"}));
}

}  // namespace vl::automation::tools
