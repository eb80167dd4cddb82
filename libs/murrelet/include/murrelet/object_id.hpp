// Identity of an indirect object: object number and generation.
#pragma once

#include <compare>
#include <cstdint>

namespace vl::murrelet {

struct ObjectId {
  std::uint32_t number = 0;
  std::uint16_t generation = 0;

  auto operator<=>(const ObjectId&) const = default;
};

}  // namespace vl::murrelet
