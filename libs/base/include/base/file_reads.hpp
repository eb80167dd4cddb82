// Bytes of a mapped file read through the file's descriptor instead of the
// mapping: a touch of a mapped page maps the pages around it as well, which
// a reader of many small objects scattered over a large file pays for in
// memory; a positioned read into a buffer of its own maps nothing.
// Thread-safety: any thread may read while the bytes live.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"

namespace vl::base {

// Reads of the bytes viewing view go to fd from now on, which the caller
// keeps open until unregister_file_reads; false when no more files can be
// registered (their bytes are then read through the view).
bool register_file_reads(ByteSpan view, int fd);
void unregister_file_reads(ByteSpan view);

// At least the wanted bytes of bytes from offset, or those up to the file's
// end, read from their file into a small cache of the thread, which keeps
// the last two blocks read: readers of nearby objects read each block once.
// Valid until the thread's next call. None when bytes are not a registered
// file's, offset is past their end, more than kMaxFileRead are wanted, or
// the read fails or comes short of the file's end (the file shrank).
std::optional<ByteSpan> read_file_bytes(const ReadOnlyBytes& bytes, std::uint64_t offset, std::size_t wanted);
// The most read_file_bytes reads at once.
inline constexpr std::size_t kMaxFileRead = 16384;

}  // namespace vl::base
