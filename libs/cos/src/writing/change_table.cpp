// The change table: every edit of a loaded or new document lands here.
#include "cos/document.hpp"

#include <limits>

#include "dense_numbers.hpp"

namespace vl::cos {

namespace {

constexpr std::uint32_t kLastNumber = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint16_t kLastGeneration = std::numeric_limits<std::uint16_t>::max();

}  // namespace

// Walks the dense slots first and then the sparse map. Each step compares slot_ with the current
// dense size, so the table must not be changed during a walk: a longer dense part would pull an
// iterator already in the map back into the slots.
ChangeTable::Iterator::Iterator(const ChangeTable* table, std::size_t slot,
                                std::map<std::uint32_t, Change>::const_iterator sparse)
    : table_(table), slot_(slot), sparse_(sparse) {
  skip_empty_slots();
}

void ChangeTable::Iterator::skip_empty_slots() {
  while (slot_ < table_->dense_.size() && !table_->dense_[slot_]) ++slot_;
}

std::pair<std::uint32_t, const Change&> ChangeTable::Iterator::operator*() const {
  if (slot_ < table_->dense_.size()) return {static_cast<std::uint32_t>(slot_), *table_->dense_[slot_]};
  return {sparse_->first, sparse_->second};
}

ChangeTable::Iterator& ChangeTable::Iterator::operator++() {
  if (slot_ < table_->dense_.size()) {
    ++slot_;
    skip_empty_slots();
  } else {
    ++sparse_;
  }
  return *this;
}

ChangeTable::Iterator ChangeTable::begin() const { return Iterator(this, 0, sparse_.begin()); }

ChangeTable::Iterator ChangeTable::end() const { return Iterator(this, dense_.size(), sparse_.end()); }

// A number below the dense length is looked up there alone, so sparse_ must never hold such a
// number; highest() relies on the same split.
const Change* ChangeTable::find(std::uint32_t number) const {
  if (number < dense_.size()) return dense_[number] ? &*dense_[number] : nullptr;
  const auto it = sparse_.find(number);
  return it == sparse_.end() ? nullptr : &it->second;
}

void ChangeTable::set(std::uint32_t number, Change change) {
  // The dense part is lengthened before the change is stored, because its new length decides which
  // part the number belongs to.
  const std::size_t length = detail::dense_length_for(number, dense_.size(), count_);
  if (length > dense_.size()) detail::lengthen_dense(dense_, sparse_, length, std::optional<Change>());
  if (number < dense_.size()) {
    std::optional<Change>& slot = dense_[number];
    // count_ grows only for a number that had no change yet; replacing one leaves it alone.
    // Deletions are stored as changes and count too.
    if (!slot) ++count_;
    slot = std::move(change);
    return;
  }
  const auto [it, inserted] = sparse_.insert_or_assign(number, std::move(change));
  if (inserted) ++count_;
}

void ChangeTable::clear() {
  dense_.clear();
  sparse_.clear();
  count_ = 0;
}

// Sparse numbers lie past all the dense ones, so the map's last key wins if there is one.
// Otherwise the slots are searched from the top: with 2 and 5 filled, the result is 5. An empty
// table gives 0, the same as one holding only number 0.
std::uint32_t ChangeTable::highest() const {
  if (!sparse_.empty()) return sparse_.rbegin()->first;
  for (std::size_t i = dense_.size(); i > 0; --i) {
    if (dense_[i - 1]) return static_cast<std::uint32_t>(i - 1);
  }
  return 0;
}

base::Result<ObjectId, Error> Document::add_object(Object value) {
  const std::uint32_t n = next_object_number_;
  // The counter cannot move past the last 32-bit number; once that number
  // is taken it must not be handed out a second time.
  if (n == kLastNumber && (changes_.contains(n) || xref_->contains(n))) {
    return base::err(Error::syntax("too many objects", 0));
  }
  // With the counter at 12, the object becomes 12 0 and the counter moves to 13. The error return
  // above leaves both table and counter as they were.
  if (n != kLastNumber) next_object_number_ = n + 1;
  changes_.set(n, Change::replacement(0, std::make_shared<const Object>(prepare_object(std::move(value)))));
  return ObjectId{n, 0};
}

void Document::set_object(std::uint32_t number, std::uint16_t generation, Object value) {
  changes_.set(number,
               Change::replacement(generation, std::make_shared<const Object>(prepare_object(std::move(value)))));
  // Keeps add_object from handing out a number stored here: with the counter at 12, setting object
  // 40 moves it to 41. Lower numbers leave it alone.
  if (number >= next_object_number_) next_object_number_ = number == kLastNumber ? kLastNumber : number + 1;
}

// Records a deletion under the following generation, so deleting 7 3 stores 4, while 65535 stays
// as it is.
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
  // The edit works on the copy and takes effect only through set_object. An object that is no
  // dictionary returns before this point, with nothing stored.
  edit(*dict);
  set_object(number, generation, std::move(copy));
  return base::Unit{};
}

// Copies a stream's bytes when they are just part of a foreign buffer, since the shared pointer
// would otherwise keep that whole buffer alive for a small slice. Bytes 100 to 200 of a 5000-byte
// buffer are copied; a view of the entire buffer, or of this document's own data, is kept.
Object Document::prepare_object(Object object) const {
  Stream* stream = object.as_stream_mut();
  if (stream == nullptr) return object;
  const StreamData& data = stream->data;
  const bool whole = data.buffer() == nullptr || (data.start() == 0 && data.end() == data.buffer()->size());
  if (whole || share_foreign_buffers_ || data.buffer() == data_) return object;
  const base::ByteSpan bytes = data.bytes();
  // The new vector is complete before the assignment releases the old buffer, which bytes still
  // points into.
  stream->data = StreamData::from_vec(base::ByteVec(bytes.begin(), bytes.end()));
  return object;
}

bool Document::is_changed(std::uint32_t number) const { return changes_.contains(number); }

}  // namespace vl::cos
