// Encoders that take their input in pieces and append their output to a
// buffer the caller drains between pieces, so that large data (a page's
// raster) is never held twice: zlib compression and ASCII base-85.
//
// Thread-safety: one object per thread; objects share nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "base/bytes.hpp"

namespace vl::filters {

// A zlib stream (FlateDecode data) at compression level 6.
class FlateWriter {
 public:
  FlateWriter();
  ~FlateWriter();
  FlateWriter(const FlateWriter&) = delete;
  FlateWriter& operator=(const FlateWriter&) = delete;

  // Compresses the bytes, appending what zlib has ready to out.
  void write(base::ByteSpan in, base::ByteVec& out);
  // Ends the stream, appending the rest and the checksum; nothing may be
  // written after.
  void finish(base::ByteVec& out);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  void run(base::ByteSpan in, base::ByteVec& out, bool last);
};

// ASCII85Encode: four bytes as five characters from '!' to 'u', "z" for
// four zero bytes, a line feed after every 75 characters, "~>" at the end.
class Ascii85Writer {
 public:
  void write(base::ByteSpan in, base::ByteVec& out);
  // Writes the last partial group and the end marker "~>".
  void finish(base::ByteVec& out);

 private:
  void group(std::uint32_t value, std::size_t bytes, base::ByteVec& out);
  void put(std::uint8_t c, base::ByteVec& out);

  std::uint8_t pending_[4] = {};
  std::size_t held_ = 0;
  std::size_t column_ = 0;
};

}  // namespace vl::filters
