// The file-structure grammar: header, binary mark, startxref, classic
// cross-reference tables with their trailer, and cross-reference streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/bytes.hpp"
#include "murrelet/document.hpp"
#include "murrelet/error.hpp"
#include "murrelet/object.hpp"
#include "parser.hpp"

namespace vl::murrelet {

namespace parser {

// "%PDF-" and the version (digits and points, possibly empty); nothing when
// the bytes do not begin with "%PDF-".
std::optional<std::string> header(base::ByteSpan bytes);
// A comment line: the bytes between its '%' and its end of line.
std::optional<base::ByteVec> binary_mark(base::ByteSpan bytes);
// "startxref", the offset, "%%EOF": the offset.
std::optional<std::int64_t> xref_start(base::ByteSpan tail);

// A cross-reference table with its trailer, or an indirect object holding a
// cross-reference stream (its /Length read through `length`, its data
// decoded within `memory_limit`), at `offset` of `file`. Failures are Parse
// (InvalidTrailer or InvalidXref), or a stream decoding error.
Result<std::pair<Xref, Dictionary>> xref_and_trailer(base::ByteSpan file, std::size_t offset,
                                                     const LengthResolver& length,
                                                     std::optional<std::uint64_t> memory_limit);

// Decodes a cross-reference stream into its table; the returned trailer is
// the stream dictionary without /Length, /W, /Index (and the filters).
Result<std::pair<Xref, Dictionary>> xref_stream(Stream stream, std::optional<std::uint64_t> limit);

}  // namespace parser
}  // namespace vl::murrelet
