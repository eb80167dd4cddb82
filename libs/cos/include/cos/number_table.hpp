// cos::NumberTable: values by object number. Numbers below about twice the
// count of entries are held in a vector indexed by number, so a table
// counting up from 0 stays in it; larger ones (a damaged or hostile file may
// name 2^31 once) in an ordered map beside it, so memory follows the
// entries, not the largest number named. Slots say how a vector slot is
// vacant: a std::optional by default, or a value that marks itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vl::cos {

template <typename Value>
struct OptionalSlots {
  using Slot = std::optional<Value>;
  static Slot vacant() { return std::nullopt; }
  static bool filled(const Slot& slot) { return slot.has_value(); }
  static const Value& value(const Slot& slot) { return *slot; }
  static Value& value(Slot& slot) { return *slot; }
};

template <typename Value, typename Slots = OptionalSlots<Value>>
class NumberTable {
  using Slot = typename Slots::Slot;
  using Sparse = std::map<std::uint32_t, Value>;

 public:
  // Ascending numbers, each with its value.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<std::uint32_t, const Value&>;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    value_type operator*() const {
      if (slot_ < table_->dense_.size())
        return {static_cast<std::uint32_t>(slot_), Slots::value(table_->dense_[slot_])};
      return {sparse_->first, sparse_->second};
    }
    Iterator& operator++() {
      if (slot_ < table_->dense_.size()) {
        ++slot_;
        skip_vacant();
      } else {
        ++sparse_;
      }
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    friend class NumberTable;
    Iterator(const NumberTable* table, std::size_t slot, typename Sparse::const_iterator sparse)
        : table_(table), slot_(slot), sparse_(sparse) {
      skip_vacant();
    }
    void skip_vacant() {
      while (slot_ < table_->dense_.size() && !Slots::filled(table_->dense_[slot_])) ++slot_;
    }

    const NumberTable* table_ = nullptr;
    std::size_t slot_ = 0;
    typename Sparse::const_iterator sparse_;
  };

  // The value of number; null when it has none.
  const Value* find(std::uint32_t number) const {
    if (number < dense_.size()) return Slots::filled(dense_[number]) ? &Slots::value(dense_[number]) : nullptr;
    const auto it = sparse_.find(number);
    return it == sparse_.end() ? nullptr : &it->second;
  }
  bool contains(std::uint32_t number) const { return find(number) != nullptr; }
  // Adds the value unless number has one already; whether it was added.
  bool add(std::uint32_t number, Value value) { return put(number, std::move(value), false); }
  // Adds the value or replaces the one number has.
  void set(std::uint32_t number, Value value) { put(number, std::move(value), true); }
  void clear() {
    dense_.clear();
    sparse_.clear();
    count_ = 0;
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The largest number held; 0 when empty.
  std::uint32_t highest() const {
    if (!sparse_.empty()) return sparse_.rbegin()->first;
    for (std::size_t i = dense_.size(); i > 0; --i) {
      if (Slots::filled(dense_[i - 1])) return static_cast<std::uint32_t>(i - 1);
    }
    return 0;
  }
  // Length of the vector indexed by number: what a memory bound limits.
  std::size_t slots() const { return dense_.size(); }

  Iterator begin() const { return Iterator(this, 0, sparse_.begin()); }
  Iterator end() const { return Iterator(this, dense_.size(), sparse_.end()); }

 private:
  static constexpr std::uint64_t kSlack = 4096;

  bool put(std::uint32_t number, Value value, bool replace) {
    grow_for(number);
    if (number < dense_.size()) {
      Slot& slot = dense_[number];
      const bool filled = Slots::filled(slot);
      if (filled && !replace) return false;
      slot = Slot(std::move(value));
      if (!filled) ++count_;
      return !filled;
    }
    if (!replace) {
      const bool inserted = sparse_.try_emplace(number, std::move(value)).second;
      if (inserted) ++count_;
      return inserted;
    }
    const bool inserted = sparse_.insert_or_assign(number, std::move(value)).second;
    if (inserted) ++count_;
    return inserted;
  }

  // Lengthens the vector so that it holds number when number is below
  // about twice the count of entries; grows by half at least, so a table
  // filled in ascending order is copied a few times only. The map's entries
  // now below its end move into it.
  void grow_for(std::uint64_t number) {
    const std::size_t length = dense_.size();
    const std::uint64_t bound = 2 * (std::uint64_t{count_} + 1) + kSlack;
    if (number < length || number >= bound) return;
    const std::uint64_t grown = std::max<std::uint64_t>(length + length / 2, 64);
    const auto wanted = static_cast<std::size_t>(std::max<std::uint64_t>(number + 1, std::min(grown, bound)));
    dense_.resize(wanted, Slots::vacant());
    const auto moved_end = sparse_.lower_bound(static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, 0xFFFFFFFF)));
    for (auto it = sparse_.begin(); it != moved_end; ++it) dense_[it->first] = Slot(std::move(it->second));
    sparse_.erase(sparse_.begin(), moved_end);
  }

  std::vector<Slot> dense_;
  // Numbers past the vector's end only.
  Sparse sparse_;
  std::size_t count_ = 0;
};

}  // namespace vl::cos
