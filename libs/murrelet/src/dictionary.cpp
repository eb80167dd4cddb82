/*
 * Keeps a dictionary's entries in a vector and, once it grows past the threshold, a hash index
 * from key to position beside it. Lookups by key go through index_of(), which uses the index if
 * there is one and scans the vector if not. set() and remove() change both structures together,
 * because a stale position would return another key's value. The mutable iterators bypass the
 * index, so code that loops with them may change values but must leave keys alone.
 */
#include "murrelet/object.hpp"

#include <unordered_map>

#include "murrelet/document.hpp"

namespace vl::murrelet {

namespace {

// Dictionaries up to this size are searched linearly; larger ones keep a
// hash index so that parsing a huge dictionary stays linear.
constexpr std::size_t kIndexThreshold = 16;

}  // namespace

struct Dictionary::Index {
  std::unordered_map<std::string, std::size_t> positions;
};

// Defined here rather than in the header because destroying or moving the owned Index needs its
// full type.
Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;
Dictionary::Dictionary(Dictionary&& other) noexcept = default;
Dictionary& Dictionary::operator=(Dictionary&& other) noexcept = default;

// The index is owned by one dictionary, so a copy builds its own from the copied entries.
Dictionary::Dictionary(const Dictionary& other) : entries_(other.entries_) {
  if (other.index_) rebuild_index();
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
  if (this != &other) {
    entries_ = other.entries_;
    index_.reset();
    if (other.index_) rebuild_index();
  }
  return *this;
}

void Dictionary::rebuild_index() {
  index_ = std::make_unique<Index>();
  index_->positions.reserve(entries_.size());
  // emplace keeps the first position of a repeated key, the same one the linear scan would find.
  for (std::size_t i = 0; i < entries_.size(); ++i) index_->positions.emplace(entries_[i].key, i);
}

std::optional<std::size_t> Dictionary::index_of(std::string_view key) const {
  if (index_) {
    auto it = index_->positions.find(std::string(key));
    if (it == index_->positions.end()) return std::nullopt;
    return it->second;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].key == key) return i;
  }
  return std::nullopt;
}

Result<const Object*> Dictionary::get(std::string_view key) const {
  if (const Object* v = find(key)) return v;
  return base::err(Error::dict_key(base::as_bytes(key)));
}

Result<Object*> Dictionary::get_mut(std::string_view key) {
  if (Object* v = find_mut(key)) return v;
  return base::err(Error::dict_key(base::as_bytes(key)));
}

const Object* Dictionary::find(std::string_view key) const {
  auto i = index_of(key);
  return i ? &entries_[*i].value : nullptr;
}

Object* Dictionary::find_mut(std::string_view key) {
  auto i = index_of(key);
  return i ? &entries_[*i].value : nullptr;
}

// An existing key keeps its position and gets the new value. With a threshold of 16, adding the
// 17th entry builds the index, which then stays even if removals shrink the dictionary again.
void Dictionary::set(std::string_view key, Object value) {
  if (auto i = index_of(key)) {
    entries_[*i].value = std::move(value);
    return;
  }
  entries_.push_back(Entry{std::string(key), std::move(value)});
  if (index_) {
    index_->positions.emplace(entries_.back().key, entries_.size() - 1);
  } else if (entries_.size() > kIndexThreshold) {
    rebuild_index();
  }
}

void Dictionary::reserve(std::size_t count) { entries_.reserve(count); }

void Dictionary::set(std::string_view key, std::int64_t value) { set(key, Object::integer(value)); }

// Fills the gap with the last entry instead of shifting the rest, so order is not kept: removing A
// from A, B, C leaves C, B.
std::optional<Object> Dictionary::remove(std::string_view key) {
  auto i = index_of(key);
  if (!i) return std::nullopt;
  Object removed = std::move(entries_[*i].value);
  // Must come before the move below, which overwrites this key.
  if (index_) index_->positions.erase(entries_[*i].key);
  if (*i + 1 != entries_.size()) {
    entries_[*i] = std::move(entries_.back());
    if (index_) index_->positions[entries_[*i].key] = *i;
  }
  entries_.pop_back();
  return removed;
}

Result<base::ByteSpan> Dictionary::get_type() const {
  VL_TRY(const Object* t, get("Type"));
  return t->as_name();
}

// A missing Type and one that is not a name both give false.
bool Dictionary::has_type(std::string_view name) const {
  auto t = get_type();
  return t.ok() && base::as_chars(t.value()) == name;
}

Result<std::pair<std::optional<ObjectId>, const Object*>> Dictionary::get_deref(std::string_view key,
                                                                                const Document& doc) const {
  VL_TRY(const Object* v, get(key));
  return doc.dereference(*v);
}

std::size_t Dictionary::size() const { return entries_.size(); }
Dictionary::Entries::const_iterator Dictionary::begin() const { return entries_.begin(); }
Dictionary::Entries::const_iterator Dictionary::end() const { return entries_.end(); }
Dictionary::Entries::iterator Dictionary::begin() { return entries_.begin(); }
Dictionary::Entries::iterator Dictionary::end() { return entries_.end(); }

bool Dictionary::operator==(const Dictionary& other) const { return entries_ == other.entries_; }

}  // namespace vl::murrelet
