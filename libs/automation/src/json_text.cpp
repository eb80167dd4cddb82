#include "automation/json_text.hpp"

namespace vl::automation {
namespace {

constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

}  // namespace

std::string pretty_json(const nlohmann::json& value) { return value.dump(2, ' ', false, kReplace); }

std::string compact_json(const nlohmann::json& value) { return value.dump(-1, ' ', false, kReplace); }

std::string quoted(std::string_view text) { return compact_json(nlohmann::json(std::string(text))); }

}  // namespace vl::automation
