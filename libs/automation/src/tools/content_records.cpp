// Catalogue entries of the tools that list, add, change and delete the text
// and images the program puts on pages.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// Describes the tools that manage added page content, from listing and adding to changing and
// deleting it. Small helpers return JSON Schema fragments, which the record functions combine into
// an argument object and hand to with_schema at the end of a ToolDraft chain. The entries depend
// on each other through their arguments: content_list reports the page and index that
// content_update and content_delete take to name an item. Pages and indexes both count from 1.
Json page_property() { return {{"type", "integer"}, {"minimum", 1}}; }
// Equal minItems and maxItems pin the array to four numbers. The schema does not order them, so
// which corner comes first is a matter for the tool's description.
Json rect_property() { return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 4}, {"maxItems", 4}}; }

// The text style arguments, shared by adding and changing text.
Json with_style(Json properties) {
  // The caller's properties arrive by value, so these assignments extend a copy and the result
  // must be taken from the return value. A key already present under one of these names would be
  // replaced.
  properties["font"] = {{"type", "string"}, {"enum", {"helvetica", "times", "courier"}}};
  properties["size"] = {{"type", "number"}, {"minimum", 1}, {"maximum", 500}};
  properties["bold"] = {{"type", "boolean"}};
  properties["italic"] = {{"type", "boolean"}};
  // Left as a free string because colour names are accepted besides #RRGGBB, which an enum could
  // not list in full.
  properties["color"] = {{"type", "string"}};
  properties["align"] = {{"type", "string"}, {"enum", {"left", "center", "right", "justify"}}};
  return properties;
}

}  // namespace

Tool content_list_record() {
  return ToolDraft("content_list", "List added content",
                   "Text and images added with page_add_text/page_add_image (or Edit a PDF ▸ Add content), per page "
                   "with a 1-based index, rect (points from the top-left of the page), and text style.")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}}, {"doc"}));
}

// Only doc, page and text are required, because at with width, or rect, are alternative ways to
// place the text. The exclusive minimum on width refuses 0 but accepts 0.5, and minLength refuses
// empty text.
Tool page_add_text_record() {
  return ToolDraft("page_add_text", "Add text to a page",
                   "Add text as page content (not a comment). Place it with at [x, y] (top-left, points from the "
                   "top-left of the displayed page) and width (wrap width, default 200), or rect. Newlines start new "
                   "lines; long lines wrap. Style: font helvetica/times/courier, size, bold, italic, color (#RRGGBB "
                   "or a name), align left/center/right. It stays editable with content_update. Undoable.")
      .command("edit.text")
      .with_schema(object_schema(
          with_style({{"doc", doc_property()},
                      {"page", page_property()},
                      {"text", {{"type", "string"}, {"minLength", 1}}},
                      {"at", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 2}}},
                      {"width", {{"type", "number"}, {"exclusiveMinimum", 0}}},
                      {"rect", rect_property()}}),
          {"doc", "page", "text"}));
}

// Omitting rect is a valid call with its own meaning, the centred natural size, so rect must stay
// out of the required list.
Tool page_add_image_record() {
  return ToolDraft("page_add_image", "Add an image to a page",
                   "Add an image file (PNG, JPEG, TIFF, GIF, BMP) as page content: in rect (points from the top-left "
                   "of the page), "
                   "or centred at its natural size (shrunk to fit). Undoable; movable with content_update.")
      .command("edit.image")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"page", page_property()},
                                  {"path", {{"type", "string"}}},
                                  {"rect", rect_property()}},
                                 {"doc", "page", "path"}));
}

Tool content_update_record() {
  // The index reuses page_property because it has the same rule, an integer from 1. Text has no
  // minLength here, so unlike page_add_text this schema lets an empty string through.
  Json properties = with_style({{"doc", doc_property()},
                                {"page", page_property()},
                                {"index", page_property()},
                                {"rect", rect_property()},
                                {"text", {{"type", "string"}}}});
  // The image-only arguments are added after with_style returns, which keeps them out of
  // page_add_text, the other user of that helper.
  properties["rotate"] = {{"type", "integer"}};
  properties["flip_h"] = {{"type", "boolean"}};
  properties["flip_v"] = {{"type", "boolean"}};
  // Capping each side at 0.49 keeps opposite sides from meeting: the largest trim is 0.49 + 0.49 =
  // 0.98, which leaves 2% of the width or height. For example, [0.25, 0, 0.25, 0] trims left and
  // right and keeps the middle half.
  properties["crop"] = {{"type", "array"},
                        {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 0.49}}},
                        {"minItems", 4},
                        {"maxItems", 4}};
  properties["image"] = {{"type", "string"}, {"description", "Replace the picture with this file."}};
  return ToolDraft("content_update", "Edit added content",
                   "Move/resize (rect), retype (text) or restyle (font, size, bold, italic, color, align) an added "
                   "item (page, index from content_list). Images: rotate (degrees, multiple of 90, "
                   "counter-clockwise), flip_h / flip_v (toggle), crop [left, bottom, right, top] as fractions "
                   "trimmed, image (a file that replaces the picture). Undoable.")
      .with_schema(object_schema(properties, {"doc", "page", "index"}));
}

// Marked destructive although the deletion can be undone; page and index are both required, since
// an index counts within its page.
Tool content_delete_record() {
  return ToolDraft("content_delete", "Delete added content",
                   "Delete an added item (page, index from content_list). Undoable.")
      .destructive()
      .with_schema(object_schema({{"doc", doc_property()}, {"page", page_property()}, {"index", page_property()}},
                                 {"doc", "page", "index"}));
}

}  // namespace vl::automation::tools
