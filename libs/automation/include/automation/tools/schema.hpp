// The argument schemas several catalogue entries share, made by one builder
// each so that one argument reads the same in every tool. Each call returns
// a new value.
#pragma once

#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vl::automation::tools {

// "type" "object", the properties, the required names in the given order
// and "additionalProperties" false.
nlohmann::json object_schema(nlohmann::json properties, std::initializer_list<std::string_view> required);

// The document id: an integer from 1, "Document id from doc_open or doc_list.".
nlohmann::json doc_property();

// 1-based page numbers, at least one; the description is "1-based page
// numbers {purpose}.".
nlohmann::json page_list_property(std::string_view purpose);

}  // namespace vl::automation::tools
