// Catalogue entries of the link tools.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

Json positive() { return {{"type", "integer"}, {"minimum", 1}}; }

// What link_add and link_edit both take besides the page.
Json link_properties(bool with_index) {
  Json properties{{"doc", doc_property()},
                  {"page", positive()},
                  {"rect", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 4}, {"maxItems", 4}}},
                  {"url", {{"type", "string"}}},
                  {"to_page", positive()},
                  {"visible", {{"type", "boolean"}}},
                  {"color", {{"type", "string"}}},
                  {"width", {{"type", "number"}}},
                  {"highlight", {{"type", "string"}, {"enum", {"none", "invert", "outline", "inset"}}}}};
  if (with_index) properties["index"] = positive();
  return properties;
}

Json doc_only() { return object_schema({{"doc", doc_property()}}, {"doc"}); }

}  // namespace

Tool link_list_record() {
  return ToolDraft("link_list", "List links",
                   "Every link: page, 1-based index (for link_edit/link_delete), rect (points from the top-left of the "
                   "page), and where it goes (url or to_page).")
      .read_only()
      .with_schema(doc_only());
}

Tool link_add_record() {
  return ToolDraft("link_add", "Add a link",
                   "Add a link over rect on page that opens url or goes to to_page. Appearance: visible (rectangle), "
                   "color, width 1-3, highlight none/invert/outline/inset. Undoable.")
      .command("edit.link")
      .with_schema(exactly_one_of(object_schema(link_properties(false), {"doc", "page", "rect"}), {"url", "to_page"}));
}

Tool link_edit_record() {
  return ToolDraft("link_edit", "Edit a link",
                   "Change a link's rect, destination (url or to_page) or appearance. Undoable.")
      .with_schema(not_both(object_schema(link_properties(true), {"doc", "page", "index"}), "url", "to_page"));
}

Tool link_delete_record() {
  return ToolDraft("link_delete", "Delete a link", "Delete one link (page, index from link_list). Undoable.")
      .destructive()
      .with_schema(object_schema({{"doc", doc_property()}, {"page", positive()}, {"index", positive()}},
                                 {"doc", "page", "index"}));
}

Tool links_from_urls_record() {
  return ToolDraft("links_from_urls", "Create links from URLs",
                   "Find web addresses (http://, https://, www.) in the text of every page and make them clickable "
                   "links. Returns the URLs. Undoable.")
      .command("edit.links_from_urls")
      .with_schema(doc_only());
}

Tool links_remove_record() {
  return ToolDraft("links_remove", "Remove all links", "Remove every link in the document. Undoable.")
      .destructive()
      .command("edit.remove_links")
      .with_schema(doc_only());
}

}  // namespace vl::automation::tools
