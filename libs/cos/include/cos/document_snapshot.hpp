// cos::DocumentSnapshot and cos::SnapshotObjects: walking very many objects
// of a document without letting caches grow without bound. A snapshot is a
// copy of the document with small caches of its own.
//
// Thread-safety: a snapshot and an iterator belong to one thread at a time;
// they never touch the caches of the document they were made from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/error.hpp"
#include "cos/object_id.hpp"

namespace vl::cos {

class DocumentSnapshot {
 public:
  explicit DocumentSnapshot(const Document& source);

  // The copy read through; its caches are its own.
  Document document;
};

// Yields (id with the current generation, bounded read) for each number, in
// the order given.
class SnapshotObjects {
 public:
  using Item = std::pair<ObjectId, base::Result<Document::ObjectPtr, Error>>;

  SnapshotObjects(DocumentSnapshot snapshot, std::vector<std::uint32_t> numbers);

  // The next item, or none after the last.
  std::optional<Item> next();
  std::size_t remaining() const { return numbers_.size() - next_index_; }
  const DocumentSnapshot& snapshot() const { return snapshot_; }

 private:
  DocumentSnapshot snapshot_;
  std::vector<std::uint32_t> numbers_;
  std::size_t next_index_ = 0;
};

}  // namespace vl::cos
