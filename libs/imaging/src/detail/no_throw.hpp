// The boundary of every public decoding call: the only exception that can
// arise inside (a failed allocation within the limits) becomes an error
// value, so none crosses the library's edge.
#pragma once

#include <new>

#include "base/result.hpp"
#include "imaging/image_error.hpp"

namespace vl::imaging::detail {

template <typename F>
auto without_exceptions(const char* codec, F&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return base::err(ImageError::out_of_memory(codec));
  }
}

}  // namespace vl::imaging::detail
