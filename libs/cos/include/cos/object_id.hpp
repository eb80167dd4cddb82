// The identifier of an indirect object.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vl::cos {

struct ObjectId {
  std::uint32_t number = 0;
  std::uint16_t generation = 0;

  // "12 0 R": error messages and logs show identifiers this way.
  std::string fmt() const;

  bool operator==(const ObjectId&) const = default;
  auto operator<=>(const ObjectId&) const = default;
};

}  // namespace vl::cos

template <>
struct std::hash<vl::cos::ObjectId> {
  std::size_t operator()(const vl::cos::ObjectId& id) const noexcept {
    // Number first, then generation.
    std::size_t h = std::hash<std::uint32_t>{}(id.number);
    h ^= std::hash<std::uint16_t>{}(id.generation) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};
