// Readers of a tool's JSON arguments. Each fetches one named argument,
// checks its JSON type and converts it; a wrong or missing argument fails
// with InvalidArgument "missing argument {name}" or "{name} must be {kind}".
// An argument whose value is null counts as absent, and so does every
// argument of a value that is not an object. Readers never change the
// arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/tool_error.hpp"
#include "base/result.hpp"

namespace vl::automation::args {

using Json = nlohmann::json;
template <typename T>
using Read = base::Result<T, ToolError>;

// The argument's value; nullptr when absent or null. Never fails.
const Json* get(const Json& args, std::string_view name);

ToolError missing(std::string_view name);
ToolError type_error(std::string_view name, std::string_view kind);

// An integer is a JSON number written without fraction or exponent that
// fits a signed 64-bit integer; 5.0 and 1e3 are not integers. No range is
// applied: each tool checks its own.
Read<std::optional<std::int64_t>> opt_int(const Json& args, std::string_view name);
Read<std::int64_t> req_int(const Json& args, std::string_view name);
// Any finite JSON number, integers included.
Read<std::optional<double>> opt_f64(const Json& args, std::string_view name);
// A JSON string only; the view lives as long as args.
Read<std::optional<std::string_view>> opt_str(const Json& args, std::string_view name);
Read<std::string_view> req_str(const Json& args, std::string_view name);
// JSON true or false only.
Read<std::optional<bool>> opt_bool(const Json& args, std::string_view name);
Read<std::vector<std::string>> req_str_list(const Json& args, std::string_view name);
Read<std::optional<std::vector<std::int64_t>>> opt_int_list(const Json& args, std::string_view name);
Read<std::vector<std::int64_t>> req_int_list(const Json& args, std::string_view name);
// Exactly `count` numbers, in the given order (a rectangle is four); else
// the kind "an array of {count} numbers".
Read<std::optional<std::vector<double>>> opt_list(const Json& args, std::string_view name, std::size_t count);
// 1-based positions as 0-based indices, order and repeats kept; the first
// entry below 1 fails with the kind "1-based positions".
Read<std::optional<std::vector<std::size_t>>> opt_positions(const Json& args, std::string_view name);
// As opt_positions; absent is "missing argument {name}" and an empty list
// "{name} must not be empty".
Read<std::vector<std::size_t>> req_positions(const Json& args, std::string_view name);

}  // namespace vl::automation::args
