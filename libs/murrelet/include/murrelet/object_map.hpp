// The objects of a document by id, in ascending id order, held in one
// sorted array: lookups are binary searches, iteration walks memory in
// order, and a load fills it in bulk (merge) instead of node by node.
// Inserting one id in the middle moves the entries after it: callers adding
// many objects collect them and merge once.
//
// Thread-safety: a plain value; concurrent reads are safe.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "murrelet/object.hpp"
#include "murrelet/object_id.hpp"

namespace vl::murrelet {

class ObjectMap {
 public:
  // The key must not be changed through an iterator: it keeps the order.
  using value_type = std::pair<ObjectId, Object>;
  using Entries = std::vector<value_type>;
  using iterator = Entries::iterator;
  using const_iterator = Entries::const_iterator;
  using const_reverse_iterator = Entries::const_reverse_iterator;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const_reverse_iterator rbegin() const { return entries_.rbegin(); }
  const_reverse_iterator rend() const { return entries_.rend(); }

  iterator find(ObjectId id);
  const_iterator find(ObjectId id) const;
  std::size_t count(ObjectId id) const { return find(id) == end() ? 0 : 1; }
  bool contains(ObjectId id) const { return count(id) != 0; }
  // The object of the id, a null object inserted first when there is none.
  Object& operator[](ObjectId id);

  // Sets the object of the id; true when the id was new.
  std::pair<iterator, bool> insert_or_assign(ObjectId id, Object object);
  // Removes the id; the number of entries removed (0 or 1).
  std::size_t erase(ObjectId id);

  // Adds `entries` (any order) in one pass. Among entries of one id the last
  // wins; against an object already held, the entry wins when `replace`,
  // else it is dropped.
  void merge(Entries entries, bool replace);

  bool operator==(const ObjectMap& other) const = default;

 private:
  Entries entries_;
};

}  // namespace vl::murrelet
