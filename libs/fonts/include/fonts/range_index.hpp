// fonts::RangeIndex: which of a list of closed ranges, taken in list order,
// first covers a value, answered by a binary search. Built once per font
// for its /W ranges and its CID ranges, which hostile fonts hold by the
// million: scanning them per shown code would be quadratic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vl::fonts {

class RangeIndex {
 public:
  // `ranges` as (first, last) in list order; a range with first > last
  // covers nothing.
  explicit RangeIndex(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges = {});

  // Position in the list of the first range covering `value`, or none.
  std::optional<std::size_t> find(std::uint32_t value) const;

 private:
  // Disjoint stretches from starts_[i] up to starts_[i + 1] (exclusive),
  // each with the position of its first covering range or kNone.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::uint64_t> starts_;
  std::vector<std::size_t> winners_;
};

}  // namespace vl::fonts
