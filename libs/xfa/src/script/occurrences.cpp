#include "xfa/occurrences.hpp"

#include <algorithm>

#include "xfa/limits.hpp"

namespace vl::xfa::layout {

std::uint32_t occurrences(const model::Occur& occur, std::uint64_t count) {
  if (count == 0) count = occur.initial;
  if (occur.max) count = std::min<std::uint64_t>(count, *occur.max);
  // The data's nodes and the template's occurrence limits bound the count.
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(count, 1, kMaxDataNodes));
}

}  // namespace vl::xfa::layout
