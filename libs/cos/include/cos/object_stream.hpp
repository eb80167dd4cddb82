// cos::ObjectStream: one decoded object stream (/Type /ObjStm), shared and
// immutable once built; it serves all its members for the document's life.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/bytes.hpp"

namespace vl::cos {

struct ObjectStream {
  // One (object number, position) pair per header pair, in header order;
  // position = /First + the pair's offset, an absolute index into decoded.
  std::vector<std::pair<std::uint32_t, std::uint64_t>> members;
  std::shared_ptr<const base::ByteVec> decoded;
};

}  // namespace vl::cos
