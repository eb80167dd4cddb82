// The catalogue records of the comment, link, Fill & Sign, command and
// preview tools against their golden copies (tests/goldens), which a
// JSON Schema checker also reads (check_tool_schemas.py): a changed title,
// hint, description or schema shows as a difference here first.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "automation/tools/catalogue.hpp"

namespace vl::automation::tools {
namespace {

using Json = nlohmann::json;

Json record_json(const Tool& tool) {
  return Json{{"command", tool.command ? Json(*tool.command) : Json(nullptr)},
              {"description", tool.description},
              {"destructive", tool.destructive},
              {"input_schema", tool.input_schema},
              {"name", tool.name},
              {"read_only", tool.read_only},
              {"title", tool.title}};
}

TEST(ToolRecords, EqualTheirGoldenCopiesInCatalogueOrder) {
  std::ifstream in(std::string(VL_AUTOMATION_GOLDENS) + "/tool_records.json");
  ASSERT_TRUE(in) << VL_AUTOMATION_GOLDENS;
  const Json golden = Json::parse(in, nullptr, false);
  ASSERT_TRUE(golden.is_array());
  std::set<std::string> names;
  for (const Json& record : golden) names.insert(record.at("name").get<std::string>());
  Json listed = Json::array();
  for (const Tool& tool : catalogue()) {
    if (names.contains(std::string(tool.name))) listed.push_back(record_json(tool));
  }
  ASSERT_EQ(listed.size(), golden.size()) << "a golden record names no catalogue entry";
  for (std::size_t i = 0; i < golden.size(); ++i) {
    EXPECT_EQ(listed[i], golden[i]) << listed[i].dump(2);
  }
}

}  // namespace
}  // namespace vl::automation::tools
