// Allocation that reports failure instead of throwing: large buffers sized
// from untrusted input are obtained this way, so that memory exhaustion
// becomes a skipped image or a warning rather than a crash.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

namespace vl::base {

// Resizes v to size elements (new ones value-initialised or fill); false
// when the memory cannot be had.
template <typename T>
[[nodiscard]] bool try_resize(std::vector<T>& v, std::size_t size) noexcept {
  try {
    v.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

template <typename T>
[[nodiscard]] bool try_resize(std::vector<T>& v, std::size_t size, const T& fill) noexcept {
  try {
    v.resize(size, fill);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace vl::base
