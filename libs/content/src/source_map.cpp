/*
 * Joins several byte streams into one text, a line feed after each, and maps offsets in that text
 * back to the streams. The end offsets recorded while joining drive each lookup, and splicing uses
 * them to hand edited text back as the same number of streams.
 */
#include "content/source_map.hpp"

#include <algorithm>

namespace vl::content {

SourceMap::SourceMap(std::span<const base::ByteSpan> streams) {
  std::size_t total = 0;
  for (const base::ByteSpan s : streams) total += s.size() + 1;
  text_.reserve(total);
  ends_.reserve(streams.size());
  for (const base::ByteSpan s : streams) {
    text_.insert(text_.end(), s.begin(), s.end());
    text_.push_back('\n');
    // Each end lies just past the stream's line feed: "ab" and "c" give the text "ab\nc\n" and the
    // ends 3 and 5.
    ends_.push_back(text_.size());
  }
}

SourceMap SourceMap::from_buffers(std::span<const base::ByteVec> buffers) {
  const std::vector<base::ByteSpan> spans(buffers.begin(), buffers.end());
  return SourceMap(spans);
}

std::size_t SourceMap::stream_of(std::size_t offset) const {
  if (ends_.empty()) return 0;
  // The first end greater than the offset wins, so with ends 3 and 5 the line feed at 2 belongs to
  // stream 0 and offset 3 to stream 1.
  const auto it = std::upper_bound(ends_.begin(), ends_.end(), offset);
  // Offsets at or past the end of the text count as the last stream.
  if (it == ends_.end()) return ends_.size() - 1;
  return static_cast<std::size_t>(it - ends_.begin());
}

std::pair<std::size_t, std::size_t> SourceMap::stream_span(const Operation& operation) const {
  return stream_span(operation.start, operation.end);
}

std::pair<std::size_t, std::size_t> SourceMap::stream_span(const OperationView& operation) const {
  return stream_span(operation.start(), operation.end());
}

std::pair<std::size_t, std::size_t> SourceMap::stream_span(std::size_t start, std::size_t end) const {
  // The end is exclusive, so the last byte decides; a span ending at 3 stays in stream 0.
  const std::size_t last = end == 0 ? 0 : end - 1;
  return {stream_of(start), stream_of(last)};
}

std::pair<std::size_t, std::size_t> SourceMap::stream_range(std::size_t index) const {
  const std::size_t length = text_.size();
  const std::size_t n = ends_.size();
  // An index past the last stream yields an empty range at the end of the text.
  const std::size_t start = index == 0 ? 0 : (index - 1 < n ? ends_[index - 1] : length);
  std::size_t end = length;
  if (index < n) end = ends_[index] == 0 ? 0 : ends_[index] - 1;
  return {start, std::max(start, end)};
}

std::vector<base::ByteVec> SourceMap::splice(std::span<const Replacement> replacements) const {
  const std::size_t length = text_.size();
  const std::size_t n = ends_.size();
  std::vector<base::ByteVec> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [s, e] = stream_range(i);
    out[i].reserve(e - s);
  }
  // Unchanged bytes [from, to) go back to the streams they came from,
  // without the separating line feeds. Streams before stream_of(from) end
  // before from, so the walk starts there.
  auto copy = [&](std::size_t from, std::size_t to) {
    if (from >= to) return;
    for (std::size_t i = stream_of(from); i < n; ++i) {
      const auto [s, e] = stream_range(i);
      if (s >= to) break;
      const std::size_t g = std::max(from, s);
      const std::size_t h = std::min(to, e);
      if (g < h) {
        out[i].insert(out[i].end(), text_.begin() + static_cast<std::ptrdiff_t>(g),
                      text_.begin() + static_cast<std::ptrdiff_t>(h));
      }
    }
  };
  std::size_t cursor = 0;
  for (const Replacement& r : replacements) {
    // Replacements must come in ascending order: a start before the cursor is moved up to it,
    // since output is only appended.
    const std::size_t a = std::clamp(r.start, cursor, length);
    copy(cursor, a);
    if (!r.bytes.empty() && n > 0) {
      // A replacement crossing streams goes whole into the one where it starts: replacing 1 to 4
      // of "ab\nc\n" with X gives "aX" and an empty stream.
      base::ByteVec& target = out[stream_of(a)];
      target.insert(target.end(), r.bytes.begin(), r.bytes.end());
    }
    cursor = std::clamp(r.end, a, length);
  }
  copy(cursor, length);
  return out;
}

}  // namespace vl::content
