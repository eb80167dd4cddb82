/*
 * Writes JSON as text, indented or on one line, and prepares quoted values and parser messages for
 * use in error texts.
 */
#include "automation/json_text.hpp"

namespace vl::automation {
namespace {

// Bytes that are not valid UTF-8 are written as the replacement character; the library's default
// would throw from dump.
constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

}  // namespace

std::string pretty_json(const nlohmann::json& value) { return value.dump(2, ' ', false, kReplace); }

std::string compact_json(const nlohmann::json& value) { return value.dump(-1, ' ', false, kReplace); }

// Going through JSON escapes quotes and control characters, so any text stays on one line within a
// message.
std::string quoted(std::string_view text) { return compact_json(nlohmann::json(std::string(text))); }

std::string json_parse_fault(std::string_view what) {
  // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
  if (const auto tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
  constexpr std::string_view kLead = "parse error at ";
  if (what.starts_with(kLead)) what.remove_prefix(kLead.size());
  return std::string(what);
}

}  // namespace vl::automation
