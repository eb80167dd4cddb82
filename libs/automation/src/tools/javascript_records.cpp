// Catalogue entries of the document JavaScript tools.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

Tool js_run_record() {
  return ToolDraft("js_run", "Run JavaScript",
                   "Run PDF JavaScript in the document, as the JavaScript console does (or as push button "
                   "`field`'s Mouse Up script when field is given). The form object model is available: "
                   "this/getField, event, app, util, console, display, color. Field changes and resetForm are "
                   "applied as one undoable step; returns the script's alerts, console output, requests (print, "
                   "page, url, submit) and error.")
      .command("tools.js_console")
      .with_schema(
          object_schema({{"doc", doc_property()},
                         {"script", {{"type", "string"}}},
                         {"field", {{"type", "string"}, {"description", "Run as this button's Mouse Up event."}}}},
                        {"doc", "script"}));
}

Tool js_document_scripts_record() {
  return ToolDraft("js_document_scripts", "Document JavaScripts",
                   "List the document-level JavaScripts (name and source), which define functions field scripts use.")
      .command("tools.document_js")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}}, {"doc"}));
}

Tool js_set_document_script_record() {
  return ToolDraft("js_set_document_script", "Edit a document JavaScript",
                   "Add or replace the document-level JavaScript `name` with `script`, or delete it (script omitted). "
                   "Undoable.")
      .command("tools.document_js")
      .with_schema(object_schema(
          {{"doc", doc_property()}, {"name", {{"type", "string"}, {"minLength", 1}}}, {"script", {{"type", "string"}}}},
          {"doc", "name"}));
}

Tool js_enabled_record() {
  return ToolDraft("js_enabled", "JavaScript on or off",
                   "Preferences \u25b8 JavaScript \u25b8 Enable JavaScript: set it with `enabled`, or read it. "
                   "With JavaScript off, field scripts other than the built-in AF calls don't run.")
      .with_schema(object_schema({{"enabled", {{"type", "boolean"}}}}, {}));
}

}  // namespace vl::automation::tools
