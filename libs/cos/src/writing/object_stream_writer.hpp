// Packs serialised objects into compressed object streams (/Type /ObjStm)
// of at most kObjectStreamMembers objects and about kObjectStreamBody bytes.
// Full streams wait in a small batch that threads compress at once, then
// go into the file in their order: the bytes are those of one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"

namespace vl::cos::detail {

class ObjectStreamWriter {
 public:
  // out and entries receive the streams and their cross-reference entries;
  // first_free is the number the first stream gets; at most `threads`
  // compress a batch (a thread for each core, woken for a batch of a few
  // small streams, cost more than it gained).
  ObjectStreamWriter(base::ByteVec& out, XrefTable& entries, const EffectiveSecurity& security,
                     std::uint32_t first_free, unsigned threads)
      : out_(out), entries_(entries), security_(security), next_free_(first_free), threads_(threads) {}

  // Adds object number with its text (written by writer::write_object).
  base::Status<Error> add(std::uint32_t number, base::ByteSpan text);
  // Writes the stream being filled, if any, and those waiting.
  base::Status<Error> flush();
  // The number after the last stream written.
  std::uint32_t next_free() const { return next_free_; }

 private:
  base::ByteVec& out_;
  XrefTable& entries_;
  const EffectiveSecurity& security_;
  std::uint32_t next_free_;
  const unsigned threads_;
  base::ByteVec header_;  // "number offset " per member
  base::ByteVec body_;
  std::uint32_t count_ = 0;

  // A full stream: its number, member count and data (header, then body).
  struct Full {
    std::uint32_t number = 0;
    std::uint32_t count = 0;
    std::uint32_t first = 0;  // the header's length
    base::ByteVec data;
  };
  base::Status<Error> close_stream();
  void write_full();
  std::vector<Full> full_;
  std::size_t full_bytes_ = 0;
};

}  // namespace vl::cos::detail
