/*
 * Gives a copied document its own object and object-stream caches, and hands out objects from it
 * one at a time by a list of numbers.
 */
#include "cos/document_snapshot.hpp"

#include "reading/cache_bounds.hpp"

namespace vl::cos {

DocumentSnapshot::DocumentSnapshot(const Document& source) : document(source) {
  document.object_cache_ = std::make_shared<Document::ObjectCache>(detail::kSnapshotObjectCache);
  document.object_stream_cache_ = std::make_shared<Document::ObjectStreamCache>(detail::kSnapshotStreamCache);
}

SnapshotObjects::SnapshotObjects(DocumentSnapshot snapshot, std::vector<std::uint32_t> numbers)
    : snapshot_(std::move(snapshot)), numbers_(std::move(numbers)) {}

std::optional<SnapshotObjects::Item> SnapshotObjects::next() {
  if (next_index_ >= numbers_.size()) return std::nullopt;
  // The index moves before the read, so a failed object is returned as an item carrying its error
  // and the next call goes on.
  const std::uint32_t number = numbers_[next_index_++];
  const ObjectId id{number, snapshot_.document.generation(number)};
  return Item{id, Document::read_bounded(snapshot_, number)};
}

}  // namespace vl::cos
