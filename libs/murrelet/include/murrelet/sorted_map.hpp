// A map held in one array sorted by key: lookups are binary searches,
// iteration walks memory in order, and whole lists of entries join in one
// pass (merge) instead of node by node. Inserting one key in the middle
// moves the entries after it: callers adding many entries collect them and
// merge once. Used for a document's objects and its cross-reference table.
//
// Thread-safety: a plain value; concurrent reads are safe.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace vl::murrelet {

template <typename Key, typename Value>
class SortedMap {
 public:
  // The key must not be changed through an iterator: it keeps the order.
  using value_type = std::pair<Key, Value>;
  using Entries = std::vector<value_type>;
  using iterator = typename Entries::iterator;
  using const_iterator = typename Entries::const_iterator;
  using const_reverse_iterator = typename Entries::const_reverse_iterator;

  SortedMap() = default;
  // From entries in any order, as merge gives them.
  SortedMap(std::initializer_list<value_type> entries) { merge(Entries(entries), true); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const_reverse_iterator rbegin() const { return entries_.rbegin(); }
  const_reverse_iterator rend() const { return entries_.rend(); }

  iterator find(const Key& key) { return found(entries_, key); }
  const_iterator find(const Key& key) const { return found(entries_, key); }
  std::size_t count(const Key& key) const { return find(key) == end() ? 0 : 1; }

  // The value of the key, a default value inserted first when there is none.
  Value& operator[](const Key& key) {
    auto at = lower_bound(entries_, key);
    if (at == entries_.end() || at->first != key) at = entries_.emplace(at, key, Value());
    return at->second;
  }

  // Sets the value of the key; true when the key was new. Rising keys
  // append without moving anything.
  std::pair<iterator, bool> insert_or_assign(const Key& key, Value value) {
    auto at = lower_bound(entries_, key);
    if (at != entries_.end() && at->first == key) {
      at->second = std::move(value);
      return {at, false};
    }
    return {entries_.emplace(at, key, std::move(value)), true};
  }

  // Removes the key; the number of entries removed (0 or 1).
  std::size_t erase(const Key& key) {
    auto at = find(key);
    if (at == end()) return 0;
    entries_.erase(at);
    return 1;
  }

  // Adds `entries` (any order) in one pass. Among entries of one key the
  // last wins; against an entry already held, the added one wins when
  // `replace`, else it is dropped.
  void merge(Entries entries, bool replace) {
    if (entries.empty()) return;
    sort_keeping_last(entries);
    if (entries_.empty()) {
      entries_ = std::move(entries);
      return;
    }
    Entries merged;
    merged.reserve(entries_.size() + entries.size());
    auto held = entries_.begin();
    auto added = entries.begin();
    while (held != entries_.end() && added != entries.end()) {
      if (held->first < added->first) {
        merged.push_back(std::move(*held++));
      } else if (added->first < held->first) {
        merged.push_back(std::move(*added++));
      } else {
        merged.push_back(std::move(replace ? *added : *held));
        ++held;
        ++added;
      }
    }
    std::move(held, entries_.end(), std::back_inserter(merged));
    std::move(added, entries.end(), std::back_inserter(merged));
    entries_ = std::move(merged);
  }

  bool operator==(const SortedMap& other) const = default;

 private:
  template <typename Range>
  static auto lower_bound(Range& entries, const Key& key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const value_type& entry, const Key& k) { return entry.first < k; });
  }
  template <typename Range>
  static auto found(Range& entries, const Key& key) {
    auto at = lower_bound(entries, key);
    return at != entries.end() && at->first == key ? at : entries.end();
  }

  // Sorts by key keeping, for each key, only the entry that came last.
  static void sort_keeping_last(Entries& entries) {
    const auto not_rising = [](const value_type& a, const value_type& b) { return !(a.first < b.first); };
    // Files mostly list keys in rising order: then nothing moves.
    if (std::adjacent_find(entries.begin(), entries.end(), not_rising) == entries.end()) return;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const value_type& a, const value_type& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i + 1 < entries.size() && entries[i + 1].first == entries[i].first) continue;
      if (kept != i) entries[kept] = std::move(entries[i]);
      ++kept;
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
  }

  Entries entries_;
};

}  // namespace vl::murrelet
