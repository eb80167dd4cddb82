/*
 * Builds the JSON Schema pieces from which the tool entries describe their arguments. Property
 * helpers return the schema of one argument, object_schema gathers such properties into a closed
 * object, and the combining helpers take that finished object and add a rule on which arguments
 * may appear together. Each call returns a fresh value and no state is shared, so a caller may
 * alter a result freely. Size limits come from the constants in limits.hpp, so tools that share a
 * helper share its limit.
 */
#include "automation/tools/schema.hpp"

#include "automation/limits.hpp"

#include <string>

namespace vl::automation::tools {

using Json = nlohmann::json;

// Because additionalProperties is false, a misspelt argument is refused instead of ignored. A name
// in required that is missing from properties would make the schema impossible to satisfy.
Json object_schema(Json properties, std::initializer_list<std::string_view> required) {
  // Starting from an array makes an empty required list come out as [] and not null.
  Json names = Json::array();
  for (const std::string_view name : required) names.push_back(std::string(name));
  return Json{{"type", "object"},
              {"properties", std::move(properties)},
              {"required", std::move(names)},
              {"additionalProperties", false}};
}

Json doc_property() {
  return Json{{"type", "integer"}, {"minimum", 1}, {"description", "Document id from doc_open or doc_list."}};
}

// The purpose completes a sentence: "to delete" gives "1-based page numbers to delete." At least
// one entry is needed, so "no pages" can't be mistaken for the default of all pages. Order and
// repeats are not restricted.
Json page_list_property(std::string_view purpose) {
  return Json{{"type", "array"},
              {"items", {{"type", "integer"}, {"minimum", 1}}},
              {"minItems", 1},
              {"maxItems", kMaxPageNumbers},
              {"description", "1-based page numbers " + std::string(purpose) + "."}};
}

// Each number picks a child one level further down, so the length is the depth, capped by
// kMaxBookmarkDepth. An empty path is allowed, as there is no minItems.
Json bookmark_path_property(std::string_view lead) {
  return Json{{"type", "array"},
              {"items", {{"type", "integer"}, {"minimum", 1}}},
              {"maxItems", kMaxBookmarkDepth},
              {"description", std::string(lead) +
                                  ": 1-based positions from the top level, e.g. [2, 1] = the first child of the second "
                                  "bookmark."}};
}

Json path_property() { return Json{{"type", "string"}, {"description", "A file path (relative to --root when set)."}}; }

Json out_property() {
  return Json{{"type", "string"},
              {"description", "File to write. Omit to open the result as a new unsaved document instead."}};
}

Json overwrite_property() {
  return Json{{"type", "boolean"}, {"description", "Replace a file already at the output path (refused by default)."}};
}

// Adds one oneOf branch per name, and the schema holds when exactly one branch does. The names
// must also be in the schema's properties, or the closed object refuses them. A second call on the
// same schema would overwrite the first oneOf.
Json exactly_one_of(Json schema, std::initializer_list<std::string_view> names,
                    std::initializer_list<std::string_view> flags) {
  Json branches = Json::array();
  for (const std::string_view name : names) branches.push_back({{"required", {name}}});
  for (const std::string_view flag : flags) {
    // Both parts are needed: required alone would accept false, and the const check alone would
    // hold when the flag is absent.
    branches.push_back({{"required", {flag}}, {"properties", {{flag, {{"const", true}}}}}});
  }
  schema["oneOf"] = std::move(branches);
  return schema;
}

// The inner required holds only when both names are present, so either one alone, or neither,
// passes.
Json not_both(Json schema, std::string_view first, std::string_view second) {
  schema["not"] = {{"required", {first, second}}};
  return schema;
}

// With anyOf, several names together are fine and only a call with none of them fails.
Json at_least_one_of(Json schema, std::initializer_list<std::string_view> names) {
  Json branches = Json::array();
  for (const std::string_view name : names) branches.push_back({{"required", {name}}});
  schema["anyOf"] = std::move(branches);
  return schema;
}

Json open_property() {
  return Json{{"type", "boolean"},
              {"description", "Also open the result as a new document (default: only when out is omitted)."}};
}

Json point_property() {
  return Json{{"type", "array"},
              {"items", {{"type", "number"}}},
              {"minItems", 2},
              {"maxItems", 2},
              {"description", "[x, y] in points from the top-left of the displayed page."}};
}

// A single point is enough for the schema, and 2048 is the most; each entry is a full [x, y] pair.
Json points_property() {
  return Json{{"type", "array"}, {"items", point_property()}, {"minItems", 1}, {"maxItems", 2048}};
}

// The shared arguments of measuring tools. Label and author are optional and limited to 512
// characters each.
Json measure_schema() {
  const Json text{{"type", "string"}, {"maxLength", 512}};
  return object_schema({{"doc", doc_property()},
                        {"page", {{"type", "integer"}, {"minimum", 1}}},
                        {"points", points_property()},
                        {"label", text},
                        {"author", text}},
                       {"doc", "page", "points"});
}

// The names are listed for the caller, but the schema accepts any string.
Json color_property() {
  return Json{
      {"type", "string"},
      {"description", "#RRGGBB or a name: yellow, red, orange, green, blue, purple, pink, black, gray, white."}};
}

// Adds the ways to name a comment: by id, or by page and index together. It returns properties,
// not a schema, so it goes inside object_schema, and the choice between the two ways is not
// enforced here. Existing entries under these four names are overwritten.
Json with_comment_target(Json properties) {
  // Indexing an array or a plain value by name would throw, so anything but an object goes back
  // unchanged. That includes null, which is what a bare {} gives; a caller without properties of
  // its own needs Json::object().
  if (!properties.is_object()) return properties;
  properties["doc"] = doc_property();
  properties["id"] = Json{{"type", "string"}, {"description", "The comment's id (from comment_list)."}};
  properties["page"] = Json{{"type", "integer"}, {"minimum", 1}, {"description", "With `index`, instead of `id`."}};
  properties["index"] = Json{
      {"type", "integer"}, {"minimum", 1}, {"description", "1-based position on the page, as comment_list reports."}};
  return properties;
}

}  // namespace vl::automation::tools
