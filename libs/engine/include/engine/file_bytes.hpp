// The whole content of a file as one immutable, shared buffer: sessions,
// saves and the edits that carry a second file hold it without copying.
#pragma once

#include <memory>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"

namespace vl::engine {

using FileBytes = base::SharedBytes;

// Equal contents (two missing buffers are equal), whether or not shared.
inline bool same_bytes(const FileBytes& a, const FileBytes& b) {
  if (a == b) return true;
  return a && b && *a == *b;
}

}  // namespace vl::engine
