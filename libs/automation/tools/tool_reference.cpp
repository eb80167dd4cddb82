// Writes the tool reference, docs/tools.md, from the catalogue itself, so
// that the page lists exactly the tools that run, with their arguments as
// the calls check them. scripts/tool_reference.sh writes the file; a test
// fails when the committed page differs from what this prints.
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "automation/tools/catalogue.hpp"

namespace {

using nlohmann::json;

// A table cell on one line: pipes would end the cell, line feeds the row.
std::string cell(std::string_view text) {
  // Other characters pass through unchanged, so "a|b", a line feed and "c" come out as "a\|b c".
  std::string out;
  for (const char c : text) {
    if (c == '|') {
      out += "\\|";
    } else if (c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// dump() keeps the kind of number the schema holds: the integer 1 prints as 1, the floating-point
// 1.0 as 1.0.
std::string number_text(const json& value) { return value.dump(); }

// The JSON type of a schema with the limits a call is checked against:
// "integer 1–600", "string: `a`, `b`", "array of (integer ≥ 1)".
std::string type_text(const json& schema) {
  // Stays "any" when the schema has no type, so a property limited only by an enum reads "any:
  // `a`, `b`".
  std::string out = "any";
  if (const auto type = schema.find("type"); type != schema.end() && type->is_string()) {
    out = type->get<std::string>();
  } else if (type != schema.end()) {
    // A type that is not one string is taken as a list of names: ["string", "null"] becomes
    // "string or null".
    out.clear();
    for (const json& one : *type) out += (out.empty() ? "" : " or ") + one.get<std::string>();
  }
  if (out == "array" && schema.contains("items")) {
    // The recursion describes nested arrays to any depth. A space in the item's text means it has
    // limits or choices of its own, and the parentheses keep these from reading as the array's:
    // "array of string", but "array of (integer ≥ 1)".
    const std::string item = type_text(schema["items"]);
    out += item.find(' ') == std::string::npos ? " of " + item : " of (" + item + ")";
  }
  if (const auto e = schema.find("enum"); e != schema.end()) {
    out += ":";
    bool first = true;
    for (const json& v : *e) {
      out += first ? " `" : ", `";
      // Strings go in without their JSON quotes; other values, such as numbers or null, are dumped
      // as JSON.
      out += v.is_string() ? v.get<std::string>() : v.dump();
      out += '`';
      first = false;
    }
  }
  const bool low = schema.contains("minimum");
  const bool high = schema.contains("maximum");
  if (low && high) {
    out += " " + number_text(schema["minimum"]) + "–" + number_text(schema["maximum"]);
  } else if (low) {
    out += " ≥ " + number_text(schema["minimum"]);
  } else if (high) {
    out += " ≤ " + number_text(schema["maximum"]);
  }
  if (schema.contains("exclusiveMinimum")) out += " > " + number_text(schema["exclusiveMinimum"]);
  return out;
}

// A schema without a "required" list makes every argument optional.
bool required(const json& schema, const std::string& name) {
  const auto list = schema.find("required");
  if (list == schema.end()) return false;
  for (const json& entry : *list) {
    if (entry == name) return true;
  }
  return false;
}

void print_tool(const vl::automation::tools::Tool& tool) {
  // The precision stops each print after size() characters, so the text needs no terminating null.
  std::printf("\n## `%.*s`: %.*s\n\n", static_cast<int>(tool.name.size()), tool.name.data(),
              static_cast<int>(tool.title.size()), tool.title.data());
  std::printf("%.*s\n\n", static_cast<int>(tool.description.size()), tool.description.data());
  std::string facts = tool.read_only ? "Read-only: yes" : "Read-only: no";
  if (tool.destructive) facts += "; can destroy data";
  if (tool.command) facts += "; desktop command `" + std::string(*tool.command) + "`";
  std::printf("%s.\n\n", facts.c_str());
  const json& schema = tool.input_schema;
  const auto properties = schema.find("properties");
  if (properties == schema.end() || properties->empty()) {
    std::printf("No arguments.\n");
    return;
  }
  std::printf("| Argument | Type | Required | Default | Description |\n| --- | --- | --- | --- | --- |\n");
  // items() walks a json object in key order, so the rows are sorted by argument name.
  for (const auto& [name, property] : properties->items()) {
    // Dumped as JSON, a string default keeps its quotes; an argument without a default gets a
    // blank cell.
    const std::string fallback = property.contains("default") ? property["default"].dump() : "";
    const std::string about = property.contains("description") ? property["description"].get<std::string>() : "";
    // The temporary strings behind these c_str() pointers live until the whole printf statement
    // ends.
    std::printf("| `%s` | %s | %s | %s | %s |\n", name.c_str(), cell(type_text(property)).c_str(),
                required(schema, name) ? "yes" : "", cell(fallback).c_str(), cell(about).c_str());
  }
  // Reached only for a tool with properties. Each choice shows its "required" list as a JSON
  // array, such as `["line"]`, or `[]` when it has none.
  if (const auto choices = schema.find("oneOf"); choices != schema.end()) {
    std::printf("\nExactly one of these sets must be given:");
    for (const json& choice : *choices) std::printf(" `%s`", choice.value("required", json::array()).dump().c_str());
    std::printf(".\n");
  }
}

}  // namespace

int main() {
  // One copy of the catalogue gives both the count in the heading and the sections below, so the
  // two agree.
  const std::vector<vl::automation::tools::Tool> tools = vl::automation::tools::catalogue();
  std::printf(
      "# Tools\n\n"
      "The %zu tools of the catalogue, in its order: what `vellarin-cli run`, a `--script` of steps and the MCP\n"
      "server call. `vellarin-cli tools` prints the same entries with their full JSON Schemas. This page is\n"
      "written by `bash scripts/tool_reference.sh` from the catalogue; a test fails when it is stale.\n\n"
      "A tool that is not read-only changes an open document (in memory until `doc_save`) or writes files.\n",
      tools.size());
  for (const auto& tool : tools) print_tool(tool);
  return 0;
}
