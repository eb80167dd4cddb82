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

// A bookmark path: 1-based positions from the top level; the description is
// "{lead}: 1-based positions from the top level, e.g. [2, 1] = the first
// child of the second bookmark.". No minItems.
nlohmann::json bookmark_path_property(std::string_view lead);

// A file path: a string, "A file path (relative to --root when set).".
nlohmann::json path_property();

// The output options of the tools that make a new PDF: `out` (the file to
// write) and `open` (open the result as a new document).
nlohmann::json out_property();
nlohmann::json open_property();
// `overwrite`, taken by every tool that writes a file the caller names: an
// existing file there is refused unless it is true.
nlohmann::json overwrite_property();

// The object schema with a oneOf that asks for exactly one of the names
// (each present) and the flags (each true): how a client's validation
// learns the rule the tool checks itself.
nlohmann::json exactly_one_of(nlohmann::json schema, std::initializer_list<std::string_view> names,
                              std::initializer_list<std::string_view> flags = {});

// The object schema with a "not" that refuses the two names together.
nlohmann::json not_both(nlohmann::json schema, std::string_view first, std::string_view second);
// The object schema with an anyOf that asks for at least one of the names.
nlohmann::json at_least_one_of(nlohmann::json schema, std::initializer_list<std::string_view> names);

// [x, y] in points from the top-left of the displayed page.
nlohmann::json point_property();
// 1 to 2048 points, each a point_property.
nlohmann::json points_property();
// The whole input schema of the tools that add a measurement: doc, page,
// points, label and author (at most 512 characters each); the first three
// required.
nlohmann::json measure_schema();
// A colour text: #RRGGBB or one of the names.
nlohmann::json color_property();
// The properties with doc, id, page and index added (replacing those
// names): how the tools that act on one comment name it.
nlohmann::json with_comment_target(nlohmann::json properties);

}  // namespace vl::automation::tools
