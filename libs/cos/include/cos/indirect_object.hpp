// The reading of indirect objects ("N G obj ...") with their stream data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "base/result.hpp"
#include "cos/error.hpp"
#include "cos/object.hpp"

namespace vl::cos {

// Answers the integer held by the object an indirect /Length points to, or
// none. Called at most once per stream, only for an indirect /Length.
using LengthResolver = std::function<std::optional<std::int64_t>(ObjectId)>;

struct IndirectObject {
  ObjectId id;
  Object object;
  // Just past what was read: the object, or the stream data, followed by
  // the keywords endstream and endobj where they stand.
  std::size_t end = 0;
};

// Reads "N G obj <object>" at offset; a dictionary followed by `stream`
// becomes a Stream whose /Length is set to the data's real length. endobj
// is not required. Stream data is copied into a new buffer.
base::Result<IndirectObject, Error> parse_indirect_object_copied(base::ByteSpan data, std::size_t offset,
                                                                 const LengthResolver& resolve);
// The same over the file's shared buffer: stream data is a view of it.
base::Result<IndirectObject, Error> parse_indirect_object_shared(const base::SharedBytes& buffer, std::size_t offset,
                                                                 const LengthResolver& resolve);

// Whether a declared length L fits: L >= 0, start + L within data, and the
// keyword endstream follows (after white space and comments).
bool length_reaches_endstream(base::ByteSpan data, std::size_t start, std::int64_t length);
// End of the data by search: the first "endstream" at or after start, less
// one LF before it and then one CR before that (never before start). When
// the keyword endobj comes first (the stream's endstream is damaged or
// missing), the data ends there and keeps every byte before it, as qpdf
// reads it, rather than running on into the next object. None when there
// is neither.
std::optional<std::size_t> find_stream_end(base::ByteSpan data, std::size_t start);

}  // namespace vl::cos
