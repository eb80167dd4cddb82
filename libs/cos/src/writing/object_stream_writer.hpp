// Packs serialised objects into compressed object streams (/Type /ObjStm)
// of at most kObjectStreamMembers objects and about kObjectStreamBody bytes,
// and writes each stream into the file as soon as it is full.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"

namespace vl::cos::detail {

class ObjectStreamWriter {
 public:
  // out and entries receive the streams and their cross-reference entries;
  // first_free is the number the first stream gets.
  ObjectStreamWriter(base::ByteVec& out, XrefTable& entries, const EffectiveSecurity& security,
                     std::uint32_t first_free)
      : out_(out), entries_(entries), security_(security), next_free_(first_free) {}

  // Adds object number with its text (written by writer::write_object).
  base::Status<Error> add(std::uint32_t number, base::ByteSpan text);
  // Writes the stream being filled, if any.
  base::Status<Error> flush();
  // The number after the last stream written.
  std::uint32_t next_free() const { return next_free_; }

 private:
  base::ByteVec& out_;
  XrefTable& entries_;
  const EffectiveSecurity& security_;
  std::uint32_t next_free_;
  base::ByteVec header_;  // "number offset " per member
  base::ByteVec body_;
  std::uint32_t count_ = 0;
};

}  // namespace vl::cos::detail
