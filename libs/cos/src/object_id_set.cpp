#include "cos/object_id_set.hpp"

#include <algorithm>
#include <cstdint>

namespace vl::cos {
namespace {

// Numbers below this get a bit each (at most 8 MiB of bits).
constexpr std::uint32_t kNumbersInBits = std::uint32_t{1} << 26;

}  // namespace

bool ObjectIdSet::contains(ObjectId id) const {
  if (id.generation == 0 && id.number < kNumbersInBits) return id.number < numbers_.size() && numbers_[id.number];
  return others_.contains(id);
}

bool ObjectIdSet::insert(ObjectId id) {
  if (contains(id)) return false;
  ++size_;
  if (id.generation != 0 || id.number >= kNumbersInBits) {
    others_.insert(id);
    return true;
  }
  if (id.number >= numbers_.size()) numbers_.resize(std::max<std::size_t>(id.number + 1, 2 * numbers_.size()));
  numbers_[id.number] = true;
  return true;
}

}  // namespace vl::cos
