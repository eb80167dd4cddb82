// JSON values as text, the way every result of the command-line program and
// the tools is written. Objects come out with their keys in ascending byte
// order (nlohmann::json keeps them sorted); text that is not valid UTF-8 is
// written with U+FFFD in place of each bad sequence, never refused.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vl::automation {

// Two spaces per level, one member or element per line, ": " after keys,
// empty arrays and objects as [] and {}; no final line feed.
std::string pretty_json(const nlohmann::json& value);
// One line, no spaces.
std::string compact_json(const nlohmann::json& value);
// The text as a JSON string literal: double quotes around it, backslash
// escapes for quotes, backslashes and control characters inside. Tools and
// commands repeat a refused word this way.
std::string quoted(std::string_view text);
// The JSON reader's complaint without its library's tag and lead-in: "line
// 1, column 2: syntax error while parsing object key - unexpected end of
// input; expected string literal".
std::string json_parse_fault(std::string_view what);

}  // namespace vl::automation
