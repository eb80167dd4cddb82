// cos::ObjectIdSet: the object ids a walk has taken, for walks over very
// many objects: a bit per object number for generation 0 (nearly every
// object), a hash set for the rest.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "cos/object_id.hpp"

namespace vl::cos {

class ObjectIdSet {
 public:
  bool contains(ObjectId id) const;
  // Whether id was new.
  bool insert(ObjectId id);
  std::size_t size() const { return size_; }

 private:
  std::vector<bool> numbers_;
  std::unordered_set<ObjectId> others_;
  std::size_t size_ = 0;
};

}  // namespace vl::cos
