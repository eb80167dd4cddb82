#include "automation/tools/schema.hpp"

#include <string>

namespace vl::automation::tools {

using Json = nlohmann::json;

Json object_schema(Json properties, std::initializer_list<std::string_view> required) {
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

Json page_list_property(std::string_view purpose) {
  return Json{{"type", "array"},
              {"items", {{"type", "integer"}, {"minimum", 1}}},
              {"minItems", 1},
              {"description", "1-based page numbers " + std::string(purpose) + "."}};
}

}  // namespace vl::automation::tools
