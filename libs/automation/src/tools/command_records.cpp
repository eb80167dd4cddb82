// Catalogue entries of the initial-view tool and of the tools that reach the
// desktop program's commands.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

// Reads and changes through the same tool: with doc alone nothing is changed and the current
// settings come back. It therefore can't be marked read-only, and each setting has to stay
// optional.
Tool doc_initial_view_record() {
  // Builds a string property limited to the given words, so that the three lists of choices below
  // share one form.
  const auto text_enum = [](std::initializer_list<const char*> values) {
    // Starting from an explicit array keeps enum an array whatever the number of values, where a
    // default Json would stay null until the first push_back.
    Json names = Json::array();
    for (const char* value : values) names.push_back(value);
    return Json{{"type", "string"}, {"enum", std::move(names)}};
  };
  const Json flag = {{"type", "boolean"}};
  // The words in the description and the values in the enums are written out separately, so a new
  // layout or navigation value must be added in both. For magnification the schema is an empty
  // object, which accepts any value, because either a word such as fit_page or a percentage may be
  // given.
  return ToolDraft("doc_initial_view", "Initial view",
                   "Read or change how the document opens (Document Properties \u25b8 Initial View) and its reading "
                   "options: navigation (page, bookmarks, pages, attachments, layers), layout (default, single, "
                   "continuous, two_up, two_up_continuous, two_up_cover, two_up_continuous_cover), magnification "
                   "(default, actual, fit_page, fit_width, fit_height, fit_visible, or a percentage), page, window "
                   "options (fit_window, center_window, full_screen, display_title), interface options (hide_menubar, "
                   "hide_toolbar, hide_window_ui), language and binding (left, right). Only the given ones change; "
                   "returns the result. Undoable.")
      .with_schema(
          object_schema({{"doc", doc_property()},
                         {"navigation", text_enum({"page", "bookmarks", "pages", "attachments", "layers"})},
                         {"layout", text_enum({"default", "single", "continuous", "two_up", "two_up_continuous",
                                               "two_up_cover", "two_up_continuous_cover"})},
                         {"magnification", Json::object()},
                         {"page", {{"type", "integer"}, {"minimum", 1}}},
                         {"fit_window", flag},
                         {"center_window", flag},
                         {"full_screen", flag},
                         {"display_title", flag},
                         {"hide_menubar", flag},
                         {"hide_toolbar", flag},
                         {"hide_window_ui", flag},
                         {"language", {{"type", "string"}}},
                         {"binding", text_enum({"left", "right"})}},
                        {"doc"}));
}

// Nothing is required, so it can be called with no document at all; doc, filter and enabled_only
// each narrow or inform the list.
Tool command_list_record() {
  return ToolDraft("command_list", "List commands",
                   "Every registered Vellarin command with its menu, shortcut, whether it is enabled now, and the "
                   "tool that automates it.")
      .read_only()
      .with_schema(object_schema(
          {{"doc", doc_property()}, {"filter", {{"type", "string"}}}, {"enabled_only", {{"type", "boolean"}}}}, {}));
}

// What a call does depends on the id, so the tool is marked destructive for the worst case. The
// fields of params belong to another tool, so the schema asks only for an object and leaves its
// contents open.
Tool command_run_record() {
  return ToolDraft("command_run", "Run a command",
                   "Run a registry command through its headless tool. Pass that tool's arguments in params (see "
                   "command_list). Unknown params are ignored with warnings; path confinement still applies.")
      .destructive()
      .with_schema(object_schema({{"id", {{"type", "string"}}}, {"params", {{"type", "object"}}}}, {"id"}));
}

Tool command_batch_record() {
  // Same shape as the arguments of command_run, so a single call can be moved into a batch
  // unchanged.
  const Json step = object_schema({{"id", {{"type", "string"}}}, {"params", {{"type", "object"}}}}, {"id"});
  // The limit appears twice, as 1000 in the text and as kMaxBatchSteps in the schema; a change to
  // the constant needs the text changed as well.
  return ToolDraft("command_batch", "Run several commands",
                   "Run steps in order (at most 1000). Returns completed/failed counts and per-step ok/result/error; "
                   "stop_on_error defaults to true.")
      .destructive()
      .with_schema(object_schema({{"steps", {{"type", "array"}, {"maxItems", kMaxBatchSteps}, {"items", step}}},
                                  {"stop_on_error", {{"type", "boolean"}}}},
                                 {"steps"}));
}

// Bounding the side rather than the resolution limits the image whatever the page size: a 612 ×
// 792 point page at max_side 1024 comes to at most about 791 × 1024 pixels. Even doc is optional,
// for the case of a single open document.
Tool render_preview_record() {
  return ToolDraft("render_preview", "Render a preview",
                   "Render a PNG bounded by max_side (default 1024), without changing or saving the document. Page "
                   "defaults to 1; doc may be omitted when exactly one document is open.")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"page", {{"type", "integer"}, {"minimum", 1}}},
                                  {"max_side", {{"type", "integer"}, {"minimum", 1}, {"maximum", 4096}}}},
                                 {}));
}

}  // namespace vl::automation::tools
