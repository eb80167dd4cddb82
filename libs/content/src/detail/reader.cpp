/*
 * Reads a content stream into an operation list that records where operands and keywords lie. The
 * reader appends operand records to the list itself as it advances, and the loop here adds one
 * operation record per step. After the last step the reader's counts of dropped and unread input
 * are taken over.
 */
#include "detail/reader.hpp"

#include <limits>

#include "content/operation_reader.hpp"

namespace vl::content::detail {

namespace {

constexpr std::size_t kMaxPacked = std::numeric_limits<std::uint32_t>::max();

}  // namespace

ReadOutcome ListBuilder::read(base::ByteSpan data) {
  using List = OperationList;
  ReadOutcome out;
  List& list = out.content.operations;
  list.data_ = data;
  OperationReader reader(data);
  reader.list_ = &list;
  while (reader.advance<false>()) {
    // Growing before the push keeps push_back from reallocating by its own rule.
    if (list.operations_.size() == list.operations_.capacity()) list.grow(list.operations_, reader.position());
    const std::size_t keyword_start =
        static_cast<std::size_t>(reader.keyword_.data() - reinterpret_cast<const char*>(data.data()));
    const std::size_t keyword_length = reader.keyword_.size();
    const auto first = static_cast<std::uint32_t>(reader.list_first_);
    // Length 0 marks a special entry, whose first field is then an index into specials_ and not an
    // end offset; the reader never returns an empty keyword, so the mark is unambiguous.
    if (reader.inline_image_ || keyword_length >= kMaxPacked) {
      list.operations_.push_back({list.specials_.size(), first, 0});
      list.specials_.push_back(
          {reader.start_, reader.end_, keyword_start, keyword_start + keyword_length, std::move(reader.inline_image_)});
    } else {
      list.operations_.push_back({reader.end_, first, static_cast<std::uint32_t>(keyword_length)});
    }
  }
  out.content.dropped = reader.dropped();
  out.content.unread_from = reader.unread_from();
  out.failed_scan = reader.failed_scan();
  // A prediction that overshot keeps no more spare room than doubling would.
  const auto trim = [](auto& entries) {
    if (entries.capacity() / 2 > entries.size()) entries.shrink_to_fit();
  };
  trim(list.operations_);
  trim(list.operands_);
  return out;
}

ReadOutcome read(base::ByteSpan data) { return ListBuilder::read(data); }

}  // namespace vl::content::detail
