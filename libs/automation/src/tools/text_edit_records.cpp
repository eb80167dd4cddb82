// Catalogue entries of the tools that list and change a page's existing
// text in place.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// Describes the tools that list a page's text and rewrite it in place. They form a two-step path:
// text_lines or text_paragraphs numbers what is on one page, and text_edit takes such a number
// back with the same `doc` and `page`. The small helpers keep the argument shapes the same across
// the three entries, with page, line and paragraph numbers all starting at 1.
Json positive() { return {{"type", "integer"}, {"minimum", 1}}; }
// Sets no range, so negative and fractional values fit the schema. The offsets dx and dy need
// that, but it also means that limits for width, scale and the spacings are not expressed here.
Json number(const char* description) { return {{"type", "number"}, {"description", description}}; }

// Shared by both listing tools. A number they return means something only together with the page
// it was listed for, which is why `page` is required here and in text_edit as well.
Json doc_and_page() { return object_schema({{"doc", doc_property()}, {"page", positive()}}, {"doc", "page"}); }

}  // namespace

Tool text_lines_record() {
  return ToolDraft("text_lines", "List text lines",
                   "The lines of existing text on a page (Edit a PDF ▸ Edit text): number, text, box "
                   "(top-left-origin points), font and size. Use the number with text_edit.")
      .read_only()
      .command("edit.edit_text")
      .with_schema(doc_and_page());
}

// Each paragraph also reports the numbers of its lines, which links this listing to that of
// text_lines: the paragraph's own number goes into `paragraph` of text_edit, a line number into
// `line`.
Tool text_paragraphs_record() {
  return ToolDraft("text_paragraphs", "List paragraphs",
                   "The paragraphs on a page (lines grouped by font, size, alignment and spacing): number, text, its "
                   "line numbers, box (top-left-origin points), font and size. Use the number with text_edit's "
                   "paragraph.")
      .read_only()
      .command("edit.edit_text")
      .with_schema(doc_and_page());
}

// Only doc and page are required by the schema. That exactly one of `line` and `paragraph` is
// meant, and that `text` may be left out when a paragraph is just reformatted or moved, is told in
// the description. Mind the direction of dy: the listed boxes measure from the top left, but here
// up is positive, so dy = -12 moves a paragraph 12 points down and makes its listed top 12 larger.
// `size` must be above 0, so 0 is refused and 0.5 fits; `color` is any string to the schema.
Tool text_edit_record() {
  return ToolDraft(
             "text_edit", "Edit text",
             "Replace the text of one paragraph (paragraph, from text_paragraphs: rewrapped to the paragraph's width "
             "with its line spacing) or one line (line, from text_lines) in place, keeping position, size and "
             "colour. For a paragraph, also change its formatting: font (helvetica, times, courier) with "
             "bold/italic, size (points), color (#rrggbb), align (left, center, right, justify), underline, "
             "line_spacing (× size), char_spacing (points) and scale (horizontal, percent), or move it (dx, dy in "
             "points; up is +dy) and rewrap it to a new width (points); text may then be omitted. Its own font is "
             "reused when it can show every character and no font/weight change is requested; otherwise it uses a "
             "standard font matching the source style (the result shows the font used). Paragraph bold may be set "
             "without font to keep the source family. Text that no standard font can show (Japanese, Cyrillic, "
             "Greek) is refused. A rewrapped paragraph that now reaches onto the text or images below it is "
             "written all the same and named in the result's warnings, as is a standard font chosen in place of "
             "its own. Undoable.")
      .command("edit.edit_text")
      .with_schema(
          object_schema({{"doc", doc_property()},
                         {"page", positive()},
                         {"line", positive()},
                         {"paragraph", positive()},
                         {"text", {{"type", "string"}}},
                         {"font", {{"type", "string"}, {"enum", {"helvetica", "times", "courier"}}}},
                         {"bold", {{"type", "boolean"}}},
                         {"italic", {{"type", "boolean"}}},
                         {"size", {{"type", "number"}, {"exclusiveMinimum", 0}}},
                         {"color", {{"type", "string"}, {"description", "#rrggbb"}}},
                         {"align", {{"type", "string"}, {"enum", {"left", "center", "right", "justify"}}}},
                         {"underline", {{"type", "boolean"}}},
                         {"line_spacing", number("Multiple of the font size (1.2 is ordinary).")},
                         {"dx", number("Paragraph only: move right by this many points (negative: left).")},
                         {"dy", number("Paragraph only: move up by this many points (negative: down).")},
                         {"width", number("Paragraph only: rewrap to this width in points (dragging the box's edge).")},
                         {"char_spacing", number("Points.")},
                         {"scale", number("Horizontal scale in percent.")}},
                        {"doc", "page"}));
}

}  // namespace vl::automation::tools
