// Edits of a loaded or new document: each lands in its change table.
#include "cos/document.hpp"

#include <limits>

#include "cos/limits.hpp"

namespace vl::cos {

namespace {

constexpr std::uint32_t kLastNumber = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint16_t kLastGeneration = std::numeric_limits<std::uint16_t>::max();

}  // namespace

base::Result<ObjectId, Error> Document::add_object(Object value) {
  // Past every number the stored file refers to, within reach.
  const std::uint32_t referred = highest_stored_reference();
  if (referred >= next_object_number_ && referred - next_object_number_ < kNumberReach) {
    next_object_number_ = referred == kLastNumber ? kLastNumber : referred + 1;
  }
  const std::uint32_t n = next_object_number_;
  // The last 32-bit number is never handed out: a file holding it leaves
  // no number for new objects, and loading refuses it.
  if (n == kLastNumber) return base::err(Error::syntax("too many objects", 0));
  next_object_number_ = n + 1;
  changes_.set(n, Change::replacement(0, std::make_shared<Object>(prepare_object(std::move(value)))));
  return ObjectId{n, 0};
}

void Document::set_object(std::uint32_t number, std::uint16_t generation, Object value) {
  // Not a const Object: set_dictionary_entry may change it while no one
  // else holds it.
  changes_.set(number, Change::replacement(generation, std::make_shared<Object>(prepare_object(std::move(value)))));
  if (number >= next_object_number_) next_object_number_ = number == kLastNumber ? kLastNumber : number + 1;
}

void Document::delete_object(std::uint32_t number, std::uint16_t generation) {
  // The generation never wraps to 0, which would revive stale references.
  const std::uint16_t next = generation == kLastGeneration ? kLastGeneration : generation + 1;
  changes_.set(number, Change::deletion(next));
}

base::Status<Error> Document::update_dictionary(std::uint32_t number, std::uint16_t generation,
                                                const DictionaryEdit& edit) {
  // A deep copy: stored objects are shared and immutable.
  Object copy = *object(number);
  Dictionary* dict = copy.as_dict_mut();
  if (dict == nullptr) return base::err(Error(Error::NotADictionary{ObjectId{number, generation}}));
  edit(*dict);
  set_object(number, generation, std::move(copy));
  return base::Unit{};
}

base::Status<Error> Document::set_dictionary_entry(std::uint32_t number, std::uint16_t generation, std::string_view key,
                                                   Object value) {
  if (Object* held = object_held_alone(number, generation); held && held->kind() == Object::Kind::Dictionary) {
    held->as_dict_mut()->set(key, std::move(value));
    return base::Unit{};
  }
  return update_dictionary(number, generation, [&](Dictionary& dict) { dict.set(key, std::move(value)); });
}

Object* Document::object_held_alone(std::uint32_t number, std::uint16_t generation) {
  const Change* change = changes_.find(number);
  if (change == nullptr || change->generation != generation || change->object.use_count() != 1) return nullptr;
  // Made by set_object or add_object, so not a const object.
  return const_cast<Object*>(change->object.get());
}

Object Document::prepare_object(Object object) const {
  Stream* stream = object.as_stream_mut();
  if (stream == nullptr) return object;
  const StreamData& data = stream->data;
  const bool whole = data.buffer() == nullptr || (data.start() == 0 && data.end() == data.buffer()->size());
  if (whole || share_foreign_buffers_ || data.buffer() == data_) return object;
  const base::ByteSpan bytes = data.bytes();
  stream->data = StreamData::from_vec(base::ByteVec(bytes.begin(), bytes.end()));
  return object;
}

bool Document::is_changed(std::uint32_t number) const { return changes_.contains(number); }

}  // namespace vl::cos
