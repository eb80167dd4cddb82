// The process's file mappings, and reads of their bytes through the file's
// descriptor instead of the mapping: a touch of a mapped page maps the
// pages around it as well, which a reader of many small objects scattered
// over a large file pays for in memory; a positioned read into a buffer of
// its own maps nothing.
// Thread-safety: any thread may read while the bytes live.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"

namespace vl::base {

// The process's live file mappings, in one table: a bus-error handler finds
// the mapping a faulting address lies in, and the positioned reads below
// find the descriptor of a mapping's file. False when the table is full.
bool register_mapping(ByteSpan view);
// Drops the mapping and its file reads; the caller closes their descriptor.
void unregister_mapping(ByteSpan view);
// The live mapping holding address, if any. Async-signal-safe: no lock.
std::optional<ByteSpan> mapping_at(const void* address);

// Reads of the registered mapping view go to fd from now on, which the
// caller keeps open until unregister_mapping; false when no more mappings
// may read through a descriptor (their bytes are then read through the
// view), which keeps the descriptors this takes few.
bool read_through(ByteSpan view, int fd);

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
