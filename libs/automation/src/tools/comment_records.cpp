// Catalogue entries of the tools that list comments and change one of them
// or hide them all.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// Places no limit on the text, so an empty string is valid wherever this is used; a field that
// must not be empty, such as the text of comment_reply, is spelled out instead.
Json string_property() { return {{"type", "string"}}; }
// The default is stated only in the description, not in a default key, so the schema doesn't
// supply a value: code handling the call has to treat an absent flag as true.
Json boolean_default_true() { return {{"type", "boolean"}, {"description", "Default true."}}; }

}  // namespace

// Two page numbers meet here: page is where the stamp goes and is required, file_page is the page
// taken from the picture file and matters only when that file is a PDF. The point at is the centre
// of the stamp, not its corner, so a stamp 200 points wide at x 300 spans 200 to 400.
Tool stamp_custom_record() {
  return ToolDraft("stamp_custom", "Add a custom stamp",
                   "Stamp a picture: a PDF page (file_page, default 1) or an image file, centred at at [x, y] (points "
                   "from the top-left of the displayed page) at its natural size, at most 200 pt. name labels it "
                   "(default: the file name). Undoable.")
      .command("comment.stamp")
      .with_schema(
          object_schema({{"doc", doc_property()},
                         {"page", {{"type", "integer"}, {"minimum", 1}}},
                         {"path", string_property()},
                         {"at", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 2}}},
                         {"file_page", {{"type", "integer"}, {"minimum", 1}}},
                         {"name", string_property()},
                         {"author", string_property()}},
                        {"doc", "page", "path", "at"}));
}

// Leaving out page lists the whole document. The tools that change a comment pick it out by what
// this list reports, so it is normally called first.
Tool comment_list_record() {
  return ToolDraft("comment_list", "List comments",
                   "Every comment (annotation other than links, form widgets and pop-ups) with its page, index, id, "
                   "type, author, text, date, rectangle, colour, review status and replies.")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"page", {{"type", "integer"}, {"minimum", 1}, {"description", "Only this page."}}}},
                                 {"doc"}));
}

// One flat schema serves all the types, since they share most fields. The price is that only doc,
// page and type can be required: which geometry a comment needs depends on its type, and that rule
// is stated in the description alone. A new type therefore needs its name in the enum and its
// fields explained in the text.
Tool comment_add_record() {
  // One schema for a single position, reused for at, from, to and knee and as the element of
  // points and strokes, so that they all take the same form.
  const Json point = point_property();
  // Nesting differs by field. A polygon's points is a list of positions, [[10, 10], [50, 10], [30,
  // 40]], while strokes is one level deeper because ink can have several lines: [[[10, 10], [20,
  // 20]]] is one stroke of two positions. Each of the quads holds 8 numbers, x and y for four
  // corners, and rect holds 4 for two. The list endings takes one or two names because a callout
  // has one. Both levels of strokes carry a cap, but check_arguments measures only the outer list.
  return ToolDraft(
             "comment_add", "Add a comment",
             "Add a comment as the window's commenting tools do. Geometry is in points with the origin at the top-left "
             "of "
             "the displayed page, y down (as in page_render images at 72 dpi and text_find rects). note: `at` [x, y] "
             "(icon top-left). stamp: `at` [x, y] (its centre) and `stamp`: approved, completed, confidential, draft, "
             "final, for comment, for public release, information only, not approved, not for public release, "
             "preliminary results, void, accepted, initial here, rejected, sign here, witness; dynamic: true for the "
             "dynamic approved/confidential/received/reviewed/revised stamps with a By … at … line. "
             "highlight/underline/strikeout/squiggly: `find` (text on the page to mark; every match with all: true) "
             "or `quads`. rectangle/oval/textbox: `rect` [x0, y0, x1, y1]. line/arrow: `from`, `to`. Optional "
             "`endings` (two names: start, end) for a line, arrow or polyline, or one name for a callout: None, "
             "Square, Circle, Diamond, OpenArrow, ClosedArrow, Butt, ROpenArrow, RClosedArrow, Slash. An arrow "
             "without endings is None then OpenArrow. ink: `strokes` [[[x, y], …], …]. polygon/cloud/polyline "
             "(connected lines): `points` [[x, y], …]. callout: `rect` (its text box), `to` (the point the arrow "
             "touches), optional `knee`. caret (inserted text): `at`, the insertion point on the baseline. replace "
             "(Replace Text): `find` or `quads` like highlight, `contents` the replacement. attachment: `path` (the "
             "file), `at`, optional `icon` (PushPin, Paperclip, Graph, Tag). Undoable.")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"page", {{"type", "integer"}, {"minimum", 1}}},
           {"type",
            {{"type", "string"},
             {"enum",
              {"note", "highlight", "underline", "strikeout", "squiggly", "replace", "rectangle", "oval", "line",
               "arrow", "ink", "textbox", "stamp", "polygon", "cloud", "polyline", "callout", "caret", "attachment"}}}},
           {"path", {{"type", "string"}, {"description", "attachment: the file to attach."}}},
           {"points", {{"type", "array"}, {"maxItems", kMaxListEntries}, {"items", point}, {"minItems", 2}}},
           {"knee", point},
           {"contents", {{"type", "string"}, {"description", "The comment text (what a text box shows)."}}},
           {"author", string_property()},
           {"at", point},
           {"rect", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 4}, {"maxItems", 4}}},
           {"from", point},
           {"to", point},
           {"find", {{"type", "string"}, {"description", "Text on the page to mark up (case-insensitive)."}}},
           {"all",
            {{"type", "boolean"}, {"description", "Mark every match of `find` on the page, not just the first."}}},
           {"quads",
            {{"type", "array"},
             {"maxItems", kMaxListEntries},
             {"items", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 8}, {"maxItems", 8}}}}},
           {"stamp", string_property()},
           {"dynamic", {{"type", "boolean"}}},
           {"strokes",
            {{"type", "array"},
             {"maxItems", kMaxListEntries},
             {"items", {{"type", "array"}, {"maxItems", kMaxListEntries}, {"items", point}}}}},
           {"icon",
            {{"type", "string"},
             {"description",
              "note: Comment, Note, Help, Insert, Key, NewParagraph, Paragraph; attachment: PushPin, Paperclip, "
              "Graph, Tag."}}},
           {"color", color_property()},
           {"fill", color_property()},
           {"opacity", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}},
           {"width", {{"type", "number"}, {"minimum", 0}, {"description", "Line width in points."}}},
           {"endings",
            {{"type", "array"},
             {"items",
              {{"type", "string"},
               {"enum",
                {"None", "Square", "Circle", "Diamond", "OpenArrow", "ClosedArrow", "Butt", "ROpenArrow",
                 "RClosedArrow", "Slash"}}}},
             {"minItems", 1},
             {"maxItems", 2},
             {"description",
              "Line endings. Two names (start, end) for a line, arrow or polyline; one name for a callout."}}},
           {"font_size", {{"type", "number"}, {"exclusiveMinimum", 0}}}},
          {"doc", "page", "type"}));
}

// The literal lists only this tool's own fields; with_comment_target wraps them with what
// identifies the comment. That is why doc can be required here without appearing in the list. The
// text has a minimum length of 1, so an empty reply is out of range.
Tool comment_reply_record() {
  return ToolDraft("comment_reply", "Reply to a comment", "Add a reply to a comment's thread. Undoable.")
      .with_schema(object_schema(
          with_comment_target({{"text", {{"type", "string"}, {"minLength", 1}}}, {"author", string_property()}}),
          {"doc", "text"}));
}

// Status is required and has an explicit "none", so going back to no status is a deliberate value
// and not the result of leaving the field out. As the change is recorded as a reply, it also takes
// an author.
Tool comment_set_status_record() {
  return ToolDraft(
             "comment_set_status", "Set a comment's status",
             "Set a comment's review status (the comment menu's Set status), recorded as a status reply. Undoable.")
      .with_schema(object_schema(
          with_comment_target(
              {{"status", {{"type", "string"}, {"enum", {"none", "accepted", "rejected", "cancelled", "completed"}}}},
               {"author", string_property()}}),
          {"doc", "status"}));
}

// With marked left out the comment gets its checkmark; removing it takes marked: false. This is a
// separate tool from comment_set_status because a checkmark and a review status are separate
// things: one comment can have both.
Tool comment_mark_record() {
  return ToolDraft("comment_mark", "Mark a comment with a checkmark",
                   "Mark or unmark a comment with a checkmark (the comment menu's Mark with checkmark), recorded as a "
                   "private "
                   "reply. Undoable.")
      .with_schema(object_schema(
          with_comment_target({{"marked", boolean_default_true()}, {"author", string_property()}}), {"doc"}));
}

// Works like comment_mark: no locked value means lock, and false unlocks. No author is taken,
// because this changes the comment itself and adds no reply to the thread.
Tool comment_lock_record() {
  return ToolDraft("comment_lock", "Lock a comment",
                   "Lock or unlock a comment (Properties ▸ Locked). Locked comments can't be moved, resized, restyled "
                   "or deleted; their text stays editable. Undoable.")
      .with_schema(object_schema(with_comment_target({{"locked", boolean_default_true()}}), {"doc"}));
}

// Acts on the view and not on the file, so its description promises no undo, unlike the edits
// around it. It still isn't marked read-only, since it changes what is shown. It takes the whole
// document and no comment target.
Tool comments_hide_record() {
  return ToolDraft("comments_hide", "Hide all comments",
                   "Hide or show every comment on the page (fields and links still draw). A view setting: the file "
                   "doesn't change.")
      .command("comment.hide_all")
      .with_schema(object_schema({{"doc", doc_property()}, {"hidden", boolean_default_true()}}, {"doc"}));
}

// Marked destructive because of the file it writes, not because of the comments, which it only
// reads: overwrite and out belong to the new PDF, as in doc_combine_record. Only doc is required,
// so the sort order and the output can be left open.
Tool comments_summarize_record() {
  return ToolDraft("comments_summarize", "Summarize comments",
                   "Make a PDF summarising every comment (number, author, type, date, text, replies), sorted by page, "
                   "author, date or type.")
      .command("comment.summarize")
      .destructive()
      .with_schema(object_schema({{"overwrite", overwrite_property()},
                                  {"doc", doc_property()},
                                  {"sort", {{"type", "string"}, {"enum", {"page", "author", "date", "type"}}}},
                                  {"out", out_property()},
                                  {"open", open_property()}},
                                 {"doc"}));
}

// Nothing beyond doc is required, so a call passes just the fields to change. rect sets new
// corners while move is an offset: for a rectangle [100, 100, 200, 150], move [10, 20] gives [110,
// 120, 210, 170]. The fill property is written out instead of using color_property because it also
// takes "none", which removes the fill; leaving fill out keeps it as it is.
Tool comment_edit_record() {
  return ToolDraft("comment_edit", "Edit a comment",
                   "Change a comment's text, colour, opacity, line width, fill (rectangle/oval/polygon; \"none\" "
                   "removes it), rectangle (rectangle/oval/text box/stamp) or position (`move` [dx, dy] in points). "
                   "Stamps keep their original appearance when resized. One undo step.")
      .with_schema(object_schema(
          with_comment_target(
              {{"contents", string_property()},
               {"color", color_property()},
               {"opacity", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}},
               {"width", {{"type", "number"}, {"minimum", 0}}},
               {"fill",
                {{"type", "string"},
                 {"description",
                  "Interior colour of a rectangle, oval or polygon: #RRGGBB, a colour name, or \"none\" for no "
                  "fill."}}},
               {"rect", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 4}, {"maxItems", 4}}},
               {"move", point_property()}}),
          {"doc"}));
}

// Gives a caller the two layers it needs to draw a drag itself: fetch background and image once,
// move the image over the background locally, then send a single comment_edit, which makes one
// undo step instead of one for each movement. Fetching both takes two calls, as layer names one at
// a time. The defaults are in default keys, so a client can read them. At 96 dpi a 612 × 792 point
// page is 816 × 1056 pixels; at the maximum of 600 it is 5100 × 6600.
Tool comment_image_preview_record() {
  return ToolDraft("comment_image_preview", "Preview image signature layers",
                   "Return a PNG of the page without the selected image signature/initials (layer=background, "
                   "default), or its embedded image with alpha (layer=image). Includes the displayed rectangle, "
                   "document rotation, image_rotation (how far clockwise the image is shown turned) and annotation "
                   "opacity. Cache these layers for live placement/resizing; commit once with comment_edit. Does not "
                   "change the document or undo history.")
      .read_only()
      .with_schema(object_schema(
          with_comment_target(
              {{"layer", {{"type", "string"}, {"enum", {"background", "image"}}, {"default", "background"}}},
               {"dpi", {{"type", "number"}, {"minimum", 1}, {"maximum", 600}, {"default", 96}}}}),
          {"doc"}));
}

// Has no fields of its own, so with_comment_target gets an empty object and adds just the target.
// Marked destructive although undoable, like bookmark_delete_record, because the replies go with
// the comment.
Tool comment_delete_record() {
  return ToolDraft("comment_delete", "Delete a comment", "Delete a comment with its pop-up and replies. Undoable.")
      .destructive()
      .with_schema(object_schema(with_comment_target(Json::object()), {"doc"}));
}

}  // namespace vl::automation::tools
