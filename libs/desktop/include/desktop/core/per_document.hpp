// What a unit keeps for each open document, dropped when its tab closes
// (the unit's document_closed calls forget).
#pragma once

#include <cstddef>
#include <map>

#include "engine/session.hpp"

namespace vl::desktop {

template <class T>
class PerDocument {
 public:
  T& of(engine::DocumentId id) { return map_[id]; }
  T* find(engine::DocumentId id) {
    const auto found = map_.find(id);
    return found == map_.end() ? nullptr : &found->second;
  }
  const T* find(engine::DocumentId id) const {
    const auto found = map_.find(id);
    return found == map_.end() ? nullptr : &found->second;
  }
  void forget(engine::DocumentId id) { map_.erase(id); }
  // Tests: nothing is left once every tab closed.
  std::size_t size() const { return map_.size(); }

 private:
  std::map<engine::DocumentId, T> map_;
};

}  // namespace vl::desktop
