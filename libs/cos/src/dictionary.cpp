/*
 * Keeps entries as a flat vector of key/value pairs in insertion order and finds a key by linear
 * scan. The typed getters go through get and then the matching as_ conversion, so a missing key
 * and a value of the wrong type give the same empty result. Pointers handed out point into the
 * vector, so adding or removing entries can invalidate them.
 */
#include "cos/dictionary.hpp"

#include <algorithm>

namespace vl::cos {

namespace {

bool key_equals(const base::ByteVec& stored, base::ByteSpan key) {
  return std::equal(stored.begin(), stored.end(), key.begin(), key.end());
}

}  // namespace

// Copying, moving and destroying entries needs the complete Object, which can itself hold a
// Dictionary by value.
Dictionary::Dictionary() = default;
Dictionary::Dictionary(const Dictionary&) = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(const Dictionary&) = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
Dictionary::~Dictionary() = default;

Dictionary Dictionary::from_iter(std::initializer_list<std::pair<KeyView, Object>> pairs) {
  Dictionary d;
  for (const auto& [key, value] : pairs) d.set(key, value);
  return d;
}

// Skips the duplicate check that set makes, so the caller must guarantee unique keys. With a
// repeated key, get would see only the first entry.
Dictionary Dictionary::from_unique_entries(std::vector<Entry> entries) {
  Dictionary d;
  d.entries_ = std::move(entries);
  return d;
}

const Object* Dictionary::get(KeyView key) const {
  for (const auto& [k, v] : entries_) {
    if (key_equals(k, key.bytes())) return &v;
  }
  return nullptr;
}

Object* Dictionary::get_mut(KeyView key) { return const_cast<Object*>(std::as_const(*this).get(key)); }

std::optional<std::int64_t> Dictionary::get_i64(KeyView key) const {
  const Object* v = get(key);
  // A real with no fraction counts too: 3.0 gives 3, while 3.5 gives nothing.
  return v ? v->as_i64() : std::nullopt;
}

std::optional<double> Dictionary::get_f64(KeyView key) const {
  const Object* v = get(key);
  return v ? v->as_f64() : std::nullopt;
}

const base::ByteVec* Dictionary::get_name(KeyView key) const {
  const Object* v = get(key);
  return v ? v->as_name() : nullptr;
}

std::optional<ObjectId> Dictionary::get_reference(KeyView key) const {
  const Object* v = get(key);
  return v ? v->as_reference() : std::nullopt;
}

// A stream value also matches, because as_dict answers with the stream's own dictionary.
const Dictionary* Dictionary::get_dict(KeyView key) const {
  const Object* v = get(key);
  return v ? v->as_dict() : nullptr;
}

const std::vector<Object>* Dictionary::get_array(KeyView key) const {
  const Object* v = get(key);
  return v ? v->as_array() : nullptr;
}

// A key stored with a null object still counts as present.
bool Dictionary::contains_key(KeyView key) const { return get(key) != nullptr; }

// Here, where Object is complete: growing the entries needs to know how it
// moves.
void Dictionary::reserve(std::size_t entries) { entries_.reserve(entries); }

void Dictionary::set(KeyView key, Object value) {
  // Replacing in place keeps the key's position, which operator== depends on.
  if (Object* existing = get_mut(key)) {
    *existing = std::move(value);
    return;
  }
  entries_.emplace_back(base::ByteVec(key.bytes().begin(), key.bytes().end()), std::move(value));
}

std::optional<Object> Dictionary::remove(KeyView key) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return key_equals(e.first, key.bytes()); });
  if (it == entries_.end()) return std::nullopt;
  // Moved out first, because erase shifts later entries over this slot.
  Object value = std::move(it->second);
  entries_.erase(it);
  return value;
}

// Order matters: the same pairs inserted in a different order compare unequal.
bool Dictionary::operator==(const Dictionary& other) const { return entries_ == other.entries_; }

}  // namespace vl::cos
