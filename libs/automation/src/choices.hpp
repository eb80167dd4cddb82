// Text arguments that pick one of a fixed list of names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "automation/session.hpp"

namespace vl::automation {

// The index of the argument's text among the names (compared exactly);
// none when the argument is absent or null. Another text fails with
// InvalidArgument "unknown {name} {text quoted}", followed by " ({names})"
// when list_names is set.
ToolRead<std::optional<std::uint8_t>> choice_index(const nlohmann::json& args, std::string_view name,
                                                   std::initializer_list<std::string_view> names, bool list_names);

}  // namespace vl::automation
