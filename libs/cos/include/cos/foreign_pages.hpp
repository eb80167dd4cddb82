// A pass over a combined document's streams lets go of the pages of each
// source file it has read as it moves on to the next: otherwise every
// source counts to the process at once. A stream read again costs a page
// fault; the bytes read the same.
#pragma once

#include "base/read_only_bytes.hpp"
#include "cos/object.hpp"
#include "cos/stream.hpp"

namespace vl::cos {

// Thread-safety: one per thread; passes on other threads may read the same
// sources (they fault their pages in again).
class ForeignPages {
 public:
  // own: the document's own file, never let go.
  explicit ForeignPages(const base::SharedBytes& own) : own_(own.get()) {}
  // The object about to be read: a stream viewing another file than the
  // last one read lets that one go.
  void reading(const Object& object) {
    const Stream* stream = object.as_stream();
    if (stream == nullptr || !stream->data.buffer() || stream->data.buffer() == current_) return;
    if (current_ && current_.get() != own_) current_->release_read_pages();
    current_ = stream->data.buffer();
  }

 private:
  const base::ReadOnlyBytes* own_;
  base::SharedBytes current_;
};

}  // namespace vl::cos
