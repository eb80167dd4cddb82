// An OpenJPEG input stream over bytes in memory (OpenJPEG itself only
// offers file streams).
#pragma once

#include <cstddef>
#include <memory>

#include "base/bytes.hpp"
#include "jpx/openjpeg_calls.hpp"

namespace vl::imaging::detail {

class MemoryStream {
 public:
  // `data` must outlive the stream.
  explicit MemoryStream(base::ByteSpan data);
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  // Null when OpenJPEG could not allocate the stream.
  opj_stream_t* get() const { return stream_.get(); }

  struct Cursor {
    base::ByteSpan data;
    std::size_t position = 0;
  };

 private:
  struct StreamFree {
    void operator()(opj_stream_t* stream) const { openjpeg()->opj_stream_destroy(stream); }
  };
  Cursor cursor_;  // outlives the stream that reads from it
  std::unique_ptr<opj_stream_t, StreamFree> stream_;
};

}  // namespace vl::imaging::detail
