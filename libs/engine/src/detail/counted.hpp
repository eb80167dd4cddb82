// A count with its noun for the sentences edits tell: "1 field", "12 fields".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vl::engine::detail {

inline std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace vl::engine::detail
