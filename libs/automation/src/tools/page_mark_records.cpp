// Catalogue entries of the tools that put headers, footers, watermarks and
// backgrounds on pages and take them off again.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// Sets no bounds, so a rotation may be negative or exceed 360 as far as the schema goes.
Json number_property() { return {{"type", "number"}}; }
// Accepts an empty string too, which is why the watermark's text spells out its own minLength of 1
// instead of using this.
Json string_property() { return {{"type", "string"}}; }
// A share of the page above 0 and up to 1: 0.5 and 1 pass, 0 and 1.2 are refused. The doubled
// braces matter, since nlohmann::json makes an object of a brace list only when each element is a
// two-element list that starts with a string. The numeric form of exclusiveMinimum belongs to JSON
// Schema draft 6 and later; draft 4 expects a boolean there.
Json share_property() { return {{"type", "number"}, {"exclusiveMinimum", 0}, {"maximum", 1}}; }
// Unlike share_property, this includes 0, so a fully transparent mark is a valid request while a
// picture scaled to nothing is not.
Json opacity_property() { return {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}; }
// Counts from 1 like the page lists. The upper end depends on the file named in the same call, so
// a fixed schema can't give it.
Json file_page_property() { return {{"type", "integer"}, {"minimum", 1}}; }

}  // namespace

// Only doc is required, and the six text boxes are independent strings, so a call that fills none
// of them still satisfies the schema. The token syntax is carried by the description alone: to the
// schema <<1>> is ordinary text.
Tool doc_header_footer_record() {
  // Margins need exactly four numbers of 0 or more, in the order top, bottom, left, right. The
  // margins of page_set_box run left, bottom, right, top, so [36, 0, 0, 0] means the top edge here
  // and the left edge there; keep the two apart when copying values or code between them.
  return ToolDraft("doc_header_footer", "Add header and footer",
                   "Add a header and/or footer to pages. Text boxes: header_left/center/right, "
                   "footer_left/center/right. Tokens: <<1>> page number, <<n>> page count, <<1 of n>>, <<Page 1 of "
                   "n>>, <<1/n>>, dates <<m/d/yyyy>> <<yyyy-mm-dd>> <<mmmm d, yyyy>> (and more), Bates <<Bates "
                   "Number#6#1#PREFIX#SUFFIX>>. replace: true swaps out existing ones (Update). Undoable.")
      .command("edit.header_footer")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"pages", page_list_property("to mark (default: all)")},
                                  {"header_left", string_property()},
                                  {"header_center", string_property()},
                                  {"header_right", string_property()},
                                  {"footer_left", string_property()},
                                  {"footer_center", string_property()},
                                  {"footer_right", string_property()},
                                  {"font_size", {{"type", "number"}, {"exclusiveMinimum", 0}}},
                                  {"color", {{"type", "string"}, {"description", "#RRGGBB or a colour name."}}},
                                  {"margins",
                                   {{"type", "array"},
                                    {"items", {{"type", "number"}, {"minimum", 0}}},
                                    {"minItems", 4},
                                    {"maxItems", 4},
                                    {"description", "Top, bottom, left, right in points (default 36, 36, 72, 72)."}}},
                                  {"start_number", {{"type", "integer"}, {"minimum", 1}}},
                                  {"replace", {{"type", "boolean"}}}},
                                 {"doc"}));
}

// Text and file are both optional here and nothing in the schema ties them together, so which of
// them a call gives is not settled at this level. Text that is given needs at least one character.
Tool doc_watermark_record() {
  // The defaults (scale 0.5, rotation 45, opacity 0.5) stand in the description and not as schema
  // defaults, so a change of default has to be made in this wording as well as where the value is
  // applied.
  return ToolDraft("doc_watermark", "Add watermark",
                   "Add a watermark to pages: text, or a picture from `file` (an image, or page `file_page` of a "
                   "PDF) at `scale` of the page (default 0.5); rotated (degrees "
                   "counter-clockwise, default 45), semi-transparent (opacity 0–1, default 0.5), text fitted to the "
                   "page unless font_size is given, on top unless behind: true. replace: true swaps out existing "
                   "ones. Undoable.")
      .command("edit.watermark")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"pages", page_list_property("to mark (default: all)")},
                                  {"text", {{"type", "string"}, {"minLength", 1}}},
                                  {"file", string_property()},
                                  {"file_page", file_page_property()},
                                  {"scale", share_property()},
                                  {"font_size", {{"type", "number"}, {"exclusiveMinimum", 0}}},
                                  {"color", string_property()},
                                  {"opacity", opacity_property()},
                                  {"rotation", number_property()},
                                  {"behind", {{"type", "boolean"}}},
                                  {"replace", {{"type", "boolean"}}}},
                                 {"doc"}));
}

// Shares the scale and opacity ranges with the watermark, but the stated default scale is 1, a
// picture fitted to the whole page, against 0.5 there. Color and file are both optional in the
// schema.
Tool doc_background_record() {
  return ToolDraft("doc_background", "Add background",
                   "Fill page backgrounds with a colour, or a picture from `file` (an image, or page `file_page` "
                   "of a PDF) fitted at `scale` (default 1), behind the content. Undoable.")
      .command("edit.background")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"pages", page_list_property("to fill (default: all)")},
                                  {"color", string_property()},
                                  {"file", string_property()},
                                  {"file_page", file_page_property()},
                                  {"scale", share_property()},
                                  {"opacity", opacity_property()},
                                  {"replace", {{"type", "boolean"}}}},
                                 {"doc"}));
}

// Both doc and kind are required, so a call has to say which sort of mark goes; there is no value
// for all three at once. There is no pages property either, and since object_schema refuses
// unknown names, a call that tries to limit the removal to some pages is rejected instead of
// having the limit ignored.
Tool doc_remove_marks_record() {
  // The enum's three plain strings become a JSON array, because they are not name and value pairs.
  return ToolDraft("doc_remove_marks", "Remove header & footer, watermark or background",
                   "Remove every header and footer, watermark or background Vellarin (or a compatible tool) added. "
                   "Undoable.")
      .destructive()
      .with_schema(
          object_schema({{"doc", doc_property()},
                         {"kind", {{"type", "string"}, {"enum", {"header_footer", "watermark", "background"}}}}},
                        {"doc", "kind"}));
}

}  // namespace vl::automation::tools
