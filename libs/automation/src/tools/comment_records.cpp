// Catalogue entries of the tools that list comments and change one of them
// or hide them all.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

Json string_property() { return {{"type", "string"}}; }
Json boolean_default_true() { return {{"type", "boolean"}, {"description", "Default true."}}; }

}  // namespace

Tool comment_list_record() {
  return ToolDraft("comment_list", "List comments",
                   "Every comment (annotation other than links, form widgets and pop-ups) with its page, index, id, "
                   "type, author, text, date, rectangle, colour, review status and replies.")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"page", {{"type", "integer"}, {"minimum", 1}, {"description", "Only this page."}}}},
                                 {"doc"}));
}

Tool comment_reply_record() {
  return ToolDraft("comment_reply", "Reply to a comment", "Add a reply to a comment's thread. Undoable.")
      .with_schema(object_schema(
          with_comment_target({{"text", {{"type", "string"}, {"minLength", 1}}}, {"author", string_property()}}),
          {"doc", "text"}));
}

Tool comment_set_status_record() {
  return ToolDraft("comment_set_status", "Set a comment's status",
                   "Set a comment's review status (Acrobat: Set status), recorded as a status reply. Undoable.")
      .with_schema(object_schema(
          with_comment_target(
              {{"status", {{"type", "string"}, {"enum", {"none", "accepted", "rejected", "cancelled", "completed"}}}},
               {"author", string_property()}}),
          {"doc", "status"}));
}

Tool comment_mark_record() {
  return ToolDraft("comment_mark", "Mark a comment with a checkmark",
                   "Mark or unmark a comment with a checkmark (Acrobat: Mark with checkmark), recorded as a private "
                   "reply. Undoable.")
      .with_schema(object_schema(
          with_comment_target({{"marked", boolean_default_true()}, {"author", string_property()}}), {"doc"}));
}

Tool comment_lock_record() {
  return ToolDraft("comment_lock", "Lock a comment",
                   "Lock or unlock a comment (Properties ▸ Locked). Locked comments can't be moved, resized, restyled "
                   "or deleted; their text stays editable. Undoable.")
      .with_schema(object_schema(with_comment_target({{"locked", boolean_default_true()}}), {"doc"}));
}

Tool comments_hide_record() {
  return ToolDraft("comments_hide", "Hide all comments",
                   "Hide or show every comment on the page (fields and links still draw). A view setting: the file "
                   "doesn't change.")
      .command("comment.hide_all")
      .with_schema(object_schema({{"doc", doc_property()}, {"hidden", boolean_default_true()}}, {"doc"}));
}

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

Tool comment_delete_record() {
  return ToolDraft("comment_delete", "Delete a comment", "Delete a comment with its pop-up and replies. Undoable.")
      .destructive()
      .with_schema(object_schema(with_comment_target(Json::object()), {"doc"}));
}

}  // namespace vl::automation::tools
