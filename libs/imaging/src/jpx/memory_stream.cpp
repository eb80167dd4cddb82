/*
 * Lets OpenJPEG read from memory by giving it read, skip and seek callbacks that share one cursor.
 * The constructor creates the stream and registers the cursor's address with it, and each callback
 * then checks its request against the data before moving the position.
 */
#include "jpx/memory_stream.hpp"

#include <algorithm>
#include <cstring>

namespace vl::imaging::detail {

namespace {

using Cursor = MemoryStream::Cursor;

OPJ_SIZE_T read(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* cursor = static_cast<Cursor*>(user);
  if (cursor->position >= cursor->data.size()) return static_cast<OPJ_SIZE_T>(-1);  // end of stream
  // A request for 64 bytes with 10 left copies 10; the next call reports the end.
  const std::size_t n = std::min<std::size_t>(count, cursor->data.size() - cursor->position);
  std::memcpy(buffer, cursor->data.data() + cursor->position, n);
  cursor->position += n;
  return n;
}

OPJ_OFF_T skip(OPJ_OFF_T count, void* user) {
  auto* cursor = static_cast<Cursor*>(user);
  const auto left = static_cast<OPJ_OFF_T>(cursor->data.size() - cursor->position);
  // A skip out of range leaves the cursor at the end, so the next read reports the end of the
  // stream.
  if (count < 0 || count > left) {
    cursor->position = cursor->data.size();
    return -1;
  }
  cursor->position += static_cast<std::size_t>(count);
  return count;
}

OPJ_BOOL seek(OPJ_OFF_T offset, void* user) {
  auto* cursor = static_cast<Cursor*>(user);
  // An offset equal to the size is allowed; a refused seek leaves the position unchanged.
  if (offset < 0 || static_cast<std::uint64_t>(offset) > cursor->data.size()) return OPJ_FALSE;
  cursor->position = static_cast<std::size_t>(offset);
  return OPJ_TRUE;
}

}  // namespace

MemoryStream::MemoryStream(base::ByteSpan data)
    : cursor_{data, 0}, stream_(openjpeg()->opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE)) {
  if (!stream_) return;
  // No free function is given, because the cursor belongs to this object.
  openjpeg()->opj_stream_set_user_data(stream_.get(), &cursor_, nullptr);
  openjpeg()->opj_stream_set_user_data_length(stream_.get(), data.size());
  openjpeg()->opj_stream_set_read_function(stream_.get(), read);
  openjpeg()->opj_stream_set_skip_function(stream_.get(), skip);
  openjpeg()->opj_stream_set_seek_function(stream_.get(), seek);
}

}  // namespace vl::imaging::detail
