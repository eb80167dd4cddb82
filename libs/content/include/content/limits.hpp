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

// A read that starts inside bytes a failed read already scanned sees at most
// this many bytes: nested broken constructs ("<<" or "[" repeated) then cost
// a window each instead of the rest of the input, so the valid operations
// after them survive the budget. An operand longer than this inside such
// bytes is dropped.
inline constexpr std::size_t kRetryScanWindow = 4 * 1024;

}  // namespace vl::content
