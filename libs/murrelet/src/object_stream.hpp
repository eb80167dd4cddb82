// Unpacking object streams (/Type /ObjStm) into their member objects,
// tolerating a wrong count, bad or duplicate offsets and damaged members.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "murrelet/error.hpp"
#include "murrelet/object.hpp"
#include "murrelet/object_id.hpp"

namespace vl::murrelet {

struct ObjectStream {
  // Every id has generation 0.
  std::map<ObjectId, Object> objects;

  // Decodes the stream (under `limit` when given) and reads its members.
  static Result<ObjectStream> create(const Stream& stream, std::optional<std::uint64_t> limit);
};

}  // namespace vl::murrelet
