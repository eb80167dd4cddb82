// Allocation that reports failure instead of throwing: decoders never let an
// exception out, and memory exhaustion becomes an error value.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

namespace vl::imaging::detail {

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

}  // namespace vl::imaging::detail
