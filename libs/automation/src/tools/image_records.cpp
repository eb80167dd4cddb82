// Catalogue entries of the tools that list and change the images a page's
// own content draws.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

Json positive() { return {{"type", "integer"}, {"minimum", 1}}; }

}  // namespace

Tool page_images_record() {
  return ToolDraft("page_images", "List page images",
                   "The raster images and grouped Form artwork a page draws (Edit a PDF): number, box "
                   "(top-left-origin points), kind (image/form), pixel size ([0,0] for forms) and resource name. "
                   "Forms include nested graphics and are edited as a whole. Numbers count forms and images "
                   "together in drawing order, so a page with forms numbers its images differently than before "
                   "forms were listed: always take numbers from a fresh page_images call.")
      .read_only()
      .command("edit.edit_text")
      .with_schema(object_schema({{"doc", doc_property()}, {"page", positive()}}, {"doc", "page"}));
}

Tool image_edit_record() {
  return ToolDraft(
             "image_edit", "Edit an image",
             "Change one of a page's images (number from page_images): action move (rect: new box in "
             "top-left-origin points), rotate (quarters clockwise, default 1), flip_horizontal, flip_vertical, "
             "replace (path: an image file, drawn in the same place) or delete. Undoable. Form artwork "
             "supports move/resize/rotate/flip/delete as a group; replace and image_save only support raster images.")
      .command("edit.edit_text")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"page", positive()},
           {"image", positive()},
           {"action",
            {{"type", "string"},
             {"enum", {"move", "rotate", "flip_horizontal", "flip_vertical", "replace", "delete"}}}},
           {"rect", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 4}, {"maxItems", 4}}},
           {"quarters", {{"type", "integer"}}},
           {"path", {{"type", "string"}}}},
          {"doc", "page", "image", "action"}));
}

Tool image_save_record() {
  return ToolDraft("image_save", "Save image as",
                   "Write one of a page's raster images (number from page_images; forms are refused) to path: JPEG "
                   "images unchanged, others as PNG (the extension is added when missing).")
      .destructive()
      .command("edit.edit_text")
      .with_schema(object_schema({{"overwrite", overwrite_property()},
                                  {"doc", doc_property()},
                                  {"page", positive()},
                                  {"image", positive()},
                                  {"path", {{"type", "string"}}}},
                                 {"doc", "page", "image", "path"}));
}

}  // namespace vl::automation::tools
