// The rule shared by the tables indexed by object number: numbers below
// about twice the count of entries go into a vector, so a table counting up
// from 0 stays in it and a lone huge number (a damaged or hostile file may
// name 2^31 once) goes to the map beside it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vl::cos::detail {

inline constexpr std::uint64_t kDenseSlack = 4096;

// The length the vector grows to so that it holds number, given the count
// of entries; its present length when number is held already or belongs in
// the map. Grows by half at least, so a table filled in ascending order is
// copied a few times only.
inline std::size_t dense_length_for(std::uint64_t number, std::size_t length, std::size_t count) {
  const std::uint64_t bound = 2 * (std::uint64_t{count} + 1) + kDenseSlack;
  if (number < length || number >= bound) return length;
  const std::uint64_t grown = std::max<std::uint64_t>(length + length / 2, 64);
  return static_cast<std::size_t>(std::max<std::uint64_t>(number + 1, std::min(grown, bound)));
}

// Lengthens the vector to length with vacant slots; the map's entries now
// below its end move into it.
template <typename Slot, typename Map>
void lengthen_dense(std::vector<Slot>& dense, Map& sparse, std::size_t length, const Slot& vacant) {
  const std::size_t old_length = dense.size();
  dense.resize(length);
  std::fill(dense.begin() + static_cast<std::ptrdiff_t>(old_length), dense.end(), vacant);
  const auto moved_end = sparse.lower_bound(static_cast<std::uint32_t>(std::min<std::uint64_t>(length, 0xFFFFFFFF)));
  for (auto it = sparse.begin(); it != moved_end; ++it) dense[it->first] = std::move(it->second);
  sparse.erase(sparse.begin(), moved_end);
}

}  // namespace vl::cos::detail
