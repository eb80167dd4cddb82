// The state of one outermost object read on one thread: the stack of object
// numbers being loaded (stops reference cycles and runaway nesting) and the
// values found for indirect stream /Length entries. It travels down the read
// calls instead of living in a thread-local, so nothing outlives the read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "cos/limits.hpp"

namespace vl::cos::detail {

class LoadContext {
 public:
  // Refused when the number is already being loaded or the stack is full.
  bool push(std::uint32_t number) {
    if (depth_ >= kMaxNestedLoads) return refuse();
    for (std::size_t i = 0; i < depth_; ++i) {
      if (stack_[i] == number) return refuse();
    }
    stack_[depth_++] = number;
    return true;
  }
  // The /Length values are only valid while a load runs: the outermost pop
  // forgets them.
  void pop() {
    if (depth_ > 0) --depth_;
    if (depth_ == 0) lengths_.clear();
  }
  std::size_t depth() const { return depth_; }
  // Pushes refused so far: a load during which one was refused depends on
  // what else was being loaded, so its failure says nothing of the object.
  std::size_t refusals() const { return refusals_; }

  const std::optional<std::int64_t>* cached_length(std::uint32_t number) const {
    auto it = lengths_.find(number);
    return it == lengths_.end() ? nullptr : &it->second;
  }
  void store_length(std::uint32_t number, std::optional<std::int64_t> value) {
    lengths_.insert_or_assign(number, value);
  }

 private:
  bool refuse() {
    ++refusals_;
    return false;
  }

  std::array<std::uint32_t, kMaxNestedLoads> stack_{};
  std::size_t depth_ = 0;
  std::size_t refusals_ = 0;
  std::unordered_map<std::uint32_t, std::optional<std::int64_t>> lengths_;
};

}  // namespace vl::cos::detail
