// The largest object number a stored file refers to. A reference to a number
// the file does not hold reads as null; an object an edit adds must not take
// that number, or the reference would come to name it, in the document and
// in every save of it (an incremental one keeps the referring bytes as they
// are). Found on the first added object, by one pass over the bytes and the
// decoded object streams, and kept for the file's life.
#pragma once

#include <cstdint>
#include <mutex>

#include "base/bytes.hpp"

namespace vl::cos::detail {

// The largest N of the "N G R" written in data, 0 for none. Text that only
// looks like a reference (in a string or stream data) counts too: it can
// only move new numbers further up.
std::uint32_t highest_reference_in(base::ByteSpan data);

// Shared by a document and its copies; computed once, by the first thread
// that asks.
class StoredReferenceSlot {
 public:
  template <typename Compute>
  std::uint32_t highest(Compute&& compute) {
    std::call_once(once_, [&] { highest_ = compute(); });
    return highest_;
  }

 private:
  std::once_flag once_;
  std::uint32_t highest_ = 0;
};

}  // namespace vl::cos::detail
