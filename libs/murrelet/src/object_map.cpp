/*
 * Keeps objects in one run of entries sorted by id, with at most one entry per id. Lookups and
 * single changes binary-search for the first entry not below the id, and a new entry goes in at
 * that spot, so the order holds. A batch is instead sorted on its own and joined with the held
 * entries in one linear pass.
 */
#include "murrelet/object_map.hpp"

#include <algorithm>
#include <iterator>

namespace vl::murrelet {

namespace {

bool id_less(const ObjectMap::value_type& entry, ObjectId id) { return entry.first < id; }

bool entry_less(const ObjectMap::value_type& a, const ObjectMap::value_type& b) { return a.first < b.first; }

// Sorts by id keeping, for each id, only the entry that came last.
void sort_keeping_last(ObjectMap::Entries& entries) {
  // Equal neighbours count as not ascending, so a batch such as 1, 2, 2 still loses its duplicate
  // below.
  const bool ascending =
      std::adjacent_find(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return !(a.first < b.first);
      }) == entries.end();
  // Loads mostly meet ids in rising order: then nothing moves.
  if (ascending) return;
  // The sort must be stable: entries with one id keep their order of arrival, so the latest ends
  // its run.
  std::stable_sort(entries.begin(), entries.end(), entry_less);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i + 1 < entries.size() && entries[i + 1].first == entries[i].first) continue;
    // Ids 3, 1, 3 sort to 1, 3, 3; the last entry then moves from slot 2 to slot 1.
    if (kept != i) entries[kept] = std::move(entries[i]);
    ++kept;
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
}

}  // namespace

ObjectMap::iterator ObjectMap::find(ObjectId id) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), id, id_less);
  return at != entries_.end() && at->first == id ? at : entries_.end();
}

ObjectMap::const_iterator ObjectMap::find(ObjectId id) const {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), id, id_less);
  return at != entries_.end() && at->first == id ? at : entries_.end();
}

Object& ObjectMap::operator[](ObjectId id) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), id, id_less);
  if (at == entries_.end() || at->first != id) at = entries_.emplace(at, id, Object());
  return at->second;
}

std::pair<ObjectMap::iterator, bool> ObjectMap::insert_or_assign(ObjectId id, Object object) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), id, id_less);
  if (at != entries_.end() && at->first == id) {
    at->second = std::move(object);
    return {at, false};
  }
  return {entries_.emplace(at, id, std::move(object)), true};
}

std::size_t ObjectMap::erase(ObjectId id) {
  auto found = find(id);
  if (found == end()) return 0;
  entries_.erase(found);
  return 1;
}

// Duplicates within the batch are settled first, the last one winning whatever `replace` says;
// `replace` decides between the batch and the held entries.
void ObjectMap::merge(Entries entries, bool replace) {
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
      // One of the two entries goes in and both sides advance, which keeps the ids unique.
      merged.push_back(std::move(replace ? *added : *held));
      ++held;
      ++added;
    }
  }
  std::move(held, entries_.end(), std::back_inserter(merged));
  std::move(added, entries.end(), std::back_inserter(merged));
  entries_ = std::move(merged);
}

}  // namespace vl::murrelet
