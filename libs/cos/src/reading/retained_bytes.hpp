// The memory a cached value holds, measured once when it is stored, so that
// the caches can keep a running total instead of measuring what they hold.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/error.hpp"
#include "cos/object.hpp"
#include "cos/object_stream.hpp"

namespace vl::cos::detail {

// The object's own nodes and heap blocks; stream data inside file_bytes
// (the document's buffer, alive anyway) costs nothing.
std::uint64_t retained_bytes(const Object& object, const base::ReadOnlyBytes* file_bytes);

std::uint64_t retained_bytes(const ObjectStream& stream);

std::uint64_t retained_bytes(const Error& error);

}  // namespace vl::cos::detail
