#include "writing/object_collection.hpp"

#include <deque>
#include <limits>

namespace vl::cos::detail {

base::Result<std::uint32_t, Error> next_object_number(std::uint64_t count) {
  if (count >= std::numeric_limits<std::uint32_t>::max()) {
    return base::err(Error::syntax("too many objects to save", 0));
  }
  return static_cast<std::uint32_t>(count + 1);
}

base::Result<Collection, Error> collect_objects(DocumentSnapshot& snapshot, const std::vector<ObjectId>& roots) {
  Collection result;
  std::deque<ObjectId> queue(roots.begin(), roots.end());
  // Ids already read, numbered or not: each is read once. Sized for the
  // whole file up front: rehashing a million entries costs more than the walk.
  std::unordered_set<ObjectId> seen;
  const std::size_t expected = snapshot.document.xref().size() + snapshot.document.changes().size();
  seen.reserve(expected);
  result.numbers.reserve(expected);
  result.order.reserve(expected);
  while (!queue.empty()) {
    const ObjectId id = queue.front();
    queue.pop_front();
    if (!seen.insert(id).second) continue;
    auto read = Document::read_bounded(snapshot, id.number);
    if (!read) {
      result.warnings.push_back("object " + id.fmt() + " could not be read and was left out: " + read.error().fmt());
      continue;
    }
    const Object& object = *read.value();
    if (object.is_null()) continue;
    VL_TRY(const std::uint32_t number, next_object_number(result.order.size()));
    result.numbers.emplace(id, number);
    result.order.push_back({id, object.as_stream() != nullptr});
    object.for_each_reference([&](ObjectId ref) {
      if (!seen.contains(ref)) queue.push_back(ref);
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

namespace {

void renumber_in_place(Object& object, const RenumberMap& numbers) {
  if (const std::optional<ObjectId> id = object.as_reference()) {
    const auto it = numbers.find(*id);
    object = it == numbers.end() ? Object() : Object(ObjectId{it->second, 0});
  } else if (Object::Array* array = object.as_array_mut()) {
    for (Object& e : *array) renumber_in_place(e, numbers);
  } else if (Dictionary* dict = object.as_dict_mut()) {
    dict->for_each_mut([&](const base::ByteVec&, Object& value) { renumber_in_place(value, numbers); });
  }
}

}  // namespace

Object renumber(const Object& object, const RenumberMap& numbers) {
  Object copy = object;
  renumber_in_place(copy, numbers);
  return copy;
}

writer::ReferenceMapping reference_mapping(const RenumberMap& numbers) {
  return [&numbers](ObjectId id) -> std::optional<ObjectId> {
    const auto it = numbers.find(id);
    if (it == numbers.end()) return std::nullopt;
    return ObjectId{it->second, 0};
  };
}

}  // namespace vl::cos::detail
