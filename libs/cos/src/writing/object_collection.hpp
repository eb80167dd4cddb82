// The objects a full save writes: everything reachable from the trailer,
// numbered densely from 1 in breadth-first order, and the renumbering of
// references that goes with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "cos/document_snapshot.hpp"
#include "cos/writer.hpp"
#include "writing/id_table.hpp"

namespace vl::cos::detail {

// Every id the walk read: its new number, or 0 when it is not written.
using RenumberMap = IdTable<std::uint32_t>;

struct CollectedObject {
  ObjectId id;  // as referenced (old number and generation)
  bool is_stream = false;
};

struct Collection {
  // In the order found; an object's new number is its index plus one.
  std::vector<CollectedObject> order;
  RenumberMap numbers{0};
  // One line per object that could not be read: it is left out.
  std::vector<std::string> warnings;
  // The stored data of every stream found, in bytes.
  std::uint64_t stream_bytes = 0;
};

// count + 1 as an object number; fails when it does not fit 32 bits.
base::Result<std::uint32_t, Error> next_object_number(std::uint64_t count);

// Walks breadth-first from roots, reading through the snapshot and
// following references in stored order. Missing, free, deleted and
// unreadable objects get no number; the unreadable ones are also noted in
// the warnings.
base::Result<Collection, Error> collect_objects(DocumentSnapshot& snapshot, const std::vector<ObjectId>& roots);

// Reads the object again for writing it. A read error is returned as it
// is; an object that now reads as null or changed between stream and
// non-stream fails the save, which then writes nothing.
base::Result<Document::ObjectPtr, Error> reread_object(DocumentSnapshot& snapshot, const CollectedObject& object);

// A copy of object whose references point to their new numbers
// (generation 0); a reference to an object that is not written becomes
// null. Stream data stays shared.
Object renumber(const Object& object, const RenumberMap& numbers);

// The same renumbering, applied by the writer as it writes.
writer::ReferenceMapping reference_mapping(const RenumberMap& numbers);

}  // namespace vl::cos::detail
