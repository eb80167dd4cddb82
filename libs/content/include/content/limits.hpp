// Bounds of content-stream reading.
#pragma once

#include <cstddef>

namespace vl::content {

// Bytes that failed operand reads may scan, per input byte, before a failed
// read skips everything it scanned instead of resuming one byte further:
// resuming byte by byte after reads that run to the end ("[" repeated) is
// quadratic.
inline constexpr std::size_t kRetryScanPerByte = 4;

// Scan allowed on top of that, so short streams always resume byte by byte.
inline constexpr std::size_t kRetryScanSlack = 64 * 1024;

}  // namespace vl::content
