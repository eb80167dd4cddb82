/*
 * Finds the objects a full save writes and gives them new numbers. The walk from the roots fills
 * one id table that is both the visited set and the renumbering, with 0 for ids that were visited
 * but get no number. References are then rewritten from that table, on a copy of an object or
 * through the writer, so the walk has to come first.
 */
#include "writing/object_collection.hpp"

#include <algorithm>
#include <deque>
#include <limits>

#include "cos/replace_references.hpp"

namespace vl::cos::detail {

namespace {

// Dense slots allowed beyond two per object the file and its changes hold.
constexpr std::uint64_t kDenseSlack = 1024;

}  // namespace

base::Result<std::uint32_t, Error> next_object_number(std::uint64_t count) {
  if (count >= std::numeric_limits<std::uint32_t>::max()) {
    return base::err(Error::syntax("too many objects to save", 0));
  }
  return static_cast<std::uint32_t>(count + 1);
}

namespace {

// Numbers the id table keeps in its dense part: those the file and the
// change table use, unless a stray large number would make that wasteful.
std::uint32_t dense_numbers(const Document& doc) {
  std::uint64_t top = 0;
  if (!doc.xref().empty()) top = doc.xref().highest();
  if (!doc.changes().empty()) top = std::max<std::uint64_t>(top, doc.changes().highest());
  // With 10 entries, no changes and a highest number of 5000000, the cap is 2 * 10 + 1024 = 1044
  // slots. With a highest number of 12 the result is 13, since number 0 has a slot too.
  const std::uint64_t cap = 2 * (std::uint64_t{doc.xref().size()} + doc.changes().size()) + kDenseSlack;
  return static_cast<std::uint32_t>(std::min(top + 1, cap));
}

}  // namespace

base::Result<Collection, Error> collect_objects(DocumentSnapshot& snapshot, const std::vector<ObjectId>& roots) {
  Collection result;
  // Ids already read, numbered or not: each is read once.
  result.numbers = RenumberMap(dense_numbers(snapshot.document));
  result.order.reserve(snapshot.document.xref().size() + snapshot.document.changes().size());
  std::deque<ObjectId> queue(roots.begin(), roots.end());
  while (!queue.empty()) {
    const ObjectId id = queue.front();
    queue.pop_front();
    // Marks the id as visited before the read, so that cycles end and an id queued twice is
    // dropped here. The 0 stays when the object is unreadable or null.
    if (!result.numbers.insert(id, 0)) continue;
    auto read = Document::read_bounded(snapshot, id.number);
    if (!read) {
      result.warnings.push_back("object " + id.fmt() + " could not be read and was left out: " + read.error().fmt());
      continue;
    }
    const Object& object = *read.value();
    if (object.is_null()) continue;
    // Taken before the push below, so the object at index 0 gets number 1.
    VL_TRY(const std::uint32_t number, next_object_number(result.order.size()));
    result.numbers.set(id, number);
    result.order.push_back({id, object.as_stream() != nullptr});
    if (const Stream* stream = object.as_stream()) result.stream_bytes += stream->data.size();
    object.for_each_reference([&](ObjectId ref) {
      if (result.numbers.find(ref) == nullptr) queue.push_back(ref);
    });
  }
  return result;
}

base::Result<Document::ObjectPtr, Error> reread_object(DocumentSnapshot& snapshot, const CollectedObject& object) {
  VL_TRY(Document::ObjectPtr read, Document::read_bounded(snapshot, object.id.number));
  if (read->is_null() || (read->as_stream() != nullptr) != object.is_stream) {
    return base::err(Error::syntax(
        "object " + std::to_string(object.id.number) + " read differently while saving; nothing was written", 0));
  }
  return read;
}

Object renumber(const Object& object, const RenumberMap& numbers) {
  Object copy = object;
  replace_references(copy, [&](Object& reference) {
    const std::uint32_t* number = numbers.find(*reference.as_reference());
    // No entry means the walk did not visit the id, and 0 that it got no number; both become null.
    reference = number == nullptr || *number == 0 ? Object() : Object(ObjectId{*number, 0});
  });
  return copy;
}

// The returned function refers to numbers, which must outlive it.
writer::ReferenceMapping reference_mapping(const RenumberMap& numbers) {
  return [&numbers](ObjectId id) -> std::optional<ObjectId> {
    const std::uint32_t* number = numbers.find(id);
    if (number == nullptr || *number == 0) return std::nullopt;
    return ObjectId{*number, 0};
  };
}

}  // namespace vl::cos::detail
