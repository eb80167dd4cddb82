// content::SourceMap: a page's content streams joined into one buffer, so
// that the page can be parsed as one content and edits split back into the
// streams they came from.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "content/operation.hpp"
#include "content/operation_list.hpp"

namespace vl::content {

// One edit of the joined text: bytes [start, end) become bytes.
struct Replacement {
  std::size_t start = 0;
  std::size_t end = 0;
  base::ByteVec bytes;
};

// Built once per editing pass and read-only afterwards; offsets taken from
// parsing its text are valid only for this map. Immutable, so it may be
// read from several threads.
class SourceMap {
 public:
  SourceMap() = default;
  // Every stream in order, each followed by one line feed, so that the last
  // token of a stream never runs into the first of the next.
  explicit SourceMap(std::span<const base::ByteSpan> streams);
  static SourceMap from_buffers(std::span<const base::ByteVec> buffers);

  const base::ByteVec& text() const { return text_; }
  // ends()[i] is the offset just past the line feed after stream i.
  const std::vector<std::size_t>& ends() const { return ends_; }
  std::size_t stream_count() const { return ends_.size(); }

  // The stream holding offset (a separating line feed belongs to the
  // stream before it); the last stream for offsets past the text, 0 when
  // there are no streams.
  std::size_t stream_of(std::size_t offset) const;
  // The first and last stream the operation's span touches.
  std::pair<std::size_t, std::size_t> stream_span(const Operation& operation) const;
  std::pair<std::size_t, std::size_t> stream_span(const OperationView& operation) const;
  // Stream index's own bytes in the text, without its line feed; an empty
  // range at the end for an index past the last stream.
  std::pair<std::size_t, std::size_t> stream_range(std::size_t index) const;

  // One new buffer per stream. Replacements are taken in ascending order;
  // a start before the previous end is moved up to it, offsets are clamped
  // to the text. Untouched bytes stay in their stream; a replacement goes
  // wholly into the stream holding its start; line feeds are not copied.
  std::vector<base::ByteVec> splice(std::span<const Replacement> replacements) const;

 private:
  std::pair<std::size_t, std::size_t> stream_span(std::size_t start, std::size_t end) const;

  base::ByteVec text_;
  std::vector<std::size_t> ends_;
};

}  // namespace vl::content
