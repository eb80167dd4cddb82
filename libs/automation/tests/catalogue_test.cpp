#include <gtest/gtest.h>

#include <set>

#include "automation/dispatch.hpp"
#include "automation/tools/catalogue.hpp"
#include "tools/tool_table.hpp"

namespace vl::automation::tools {
namespace {

using Json = nlohmann::json;

TEST(Catalogue, RowsAscendByPositionAndEveryEntryIsAnObjectSchema) {
  int last = 0;
  std::set<std::string_view> names;
  for (const ToolRow& row : tool_rows()) {
    EXPECT_GT(row.position, last);
    last = row.position;
    const Tool tool = row.record();
    EXPECT_EQ(row.name, tool.name);
    EXPECT_TRUE(names.insert(tool.name).second) << tool.name;
    EXPECT_FALSE(tool.read_only && tool.destructive) << tool.name;
    const Json& schema = tool.input_schema;
    EXPECT_EQ(schema["type"], "object") << tool.name;
    EXPECT_TRUE(schema["properties"].is_object()) << tool.name;
    EXPECT_TRUE(schema["required"].is_array()) << tool.name;
    EXPECT_EQ(schema["additionalProperties"], false) << tool.name;
    EXPECT_EQ(find(tool.name), &shared_entries()[names.size() - 1].tool);
  }
  // Fresh lists equal the shared one.
  EXPECT_EQ(catalogue().size(), tool_rows().size());
  EXPECT_EQ(catalogue().front(), *find("doc_open"));
  // Exact names only.
  EXPECT_EQ(find("Doc_open"), nullptr);
  EXPECT_EQ(find("doc_open "), nullptr);
  EXPECT_EQ(tool_for_command("file.open"), "doc_open");
  EXPECT_EQ(tool_for_command("edit.undo"), "edit_undo");
  EXPECT_EQ(tool_for_command("view.palette"), std::nullopt);
}

TEST(Catalogue, ArgumentCheckRefusesInAFixedOrder) {
  const struct {
    const char* tool;
    Json args;
    const char* message;  // nullptr: accepted
  } cases[] = {
      // Only objects are arguments.
      {"doc_list", Json::array(), "arguments must be a JSON object"},
      {"doc_list", nullptr, "arguments must be a JSON object"},
      // No argument is declared: the expected list is empty.
      {"doc_list", {{"doc", 1}}, "doc_list: unknown argument \"doc\" (expected: )"},
      // Declared names in byte order, not in the order of building.
      {"doc_close", {{"force", true}}, "doc_close: unknown argument \"force\" (expected: discard_changes, doc)"},
      {"doc_save",
       {{"doc", 1}, {"flatten", 1}},
       "doc_save: unknown argument \"flatten\" (expected: doc, full, overwrite, path)"},
      // An undeclared name wins over a missing one, and a capital sorts first.
      {"doc_info", {{"b", 1}, {"A", 1}}, "doc_info: unknown argument \"A\" (expected: doc)"},
      // An undeclared argument is refused even when null.
      {"doc_info", {{"doc", 1}, {"zz", nullptr}}, "doc_info: unknown argument \"zz\" (expected: doc)"},
      // Quotes, line feeds and invisible characters are shown escaped.
      {"doc_info",
       {{"a\"b\nc\u200Bd\u0301", 1}},
       "doc_info: unknown argument \"a\\\"b\\nc\\u{200b}d\\u{301}\" (expected: doc)"},
      // Required names in the order of the required list; null is missing.
      {"page_render", Json::object(), "page_render: missing argument doc"},
      {"page_render", {{"doc", 1}, {"page", nullptr}}, "page_render: missing argument page"},
      // False, 0 and "" are present.
      {"text_find", {{"doc", 0}, {"query", ""}}, nullptr},
      {"doc_inspect", Json::object(), nullptr},
  };
  for (const auto& c : cases) {
    const auto checked = check_arguments(*find(c.tool), c.args);
    if (c.message == nullptr) {
      EXPECT_TRUE(checked.ok()) << c.tool << " " << c.args;
      continue;
    }
    ASSERT_FALSE(checked.ok()) << c.tool << " " << c.args;
    EXPECT_EQ(checked.error().message(), c.message);
    EXPECT_EQ(checked.error().kind(), ToolError::Kind::InvalidArgument);
  }
}

TEST(Dispatch, ChecksTheFrameBeforeAnyHandlerRuns) {
  Session session;
  const struct {
    const char* tool;
    Json args;
    const char* message;
    ToolError::Kind kind;
  } cases[] = {
      // Arguments are refused before the name is looked up.
      {"no_such_tool", Json::array({1}), "arguments must be a JSON object", ToolError::Kind::InvalidArgument},
      {"doc_list", "x", "arguments must be a JSON object", ToolError::Kind::InvalidArgument},
      // Names are exact.
      {"Doc_open", Json::object(), "unknown tool Doc_open", ToolError::Kind::UnknownTool},
      // A name the catalogue does not hold.
      {"doc_teleport", Json::object(), "unknown tool doc_teleport", ToolError::Kind::UnknownTool},
      // Null arguments are an empty object.
      {"doc_open", nullptr, "doc_open: missing argument path", ToolError::Kind::InvalidArgument},
      // The handler's own checks come after the frame's.
      {"doc_info", {{"doc", -1}}, "doc must be positive", ToolError::Kind::InvalidArgument},
      {"doc_info", {{"doc", 3}}, "no open document with id 3 (see doc_list)", ToolError::Kind::Failed},
  };
  for (const auto& c : cases) {
    const auto got = dispatch(session, c.tool, c.args);
    ASSERT_FALSE(got.ok()) << c.tool;
    EXPECT_EQ(got.error().message(), c.message);
    EXPECT_EQ(got.error().kind(), c.kind);
  }
  const auto listed = dispatch(session, "doc_list", nullptr);
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(std::get<Json>(listed.value().at(0)), Json({{"documents", Json::array()}}));
}

}  // namespace
}  // namespace vl::automation::tools
