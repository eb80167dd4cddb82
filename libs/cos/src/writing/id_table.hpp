// A map from object ids to values, dense over the numbers a file uses: a
// full save looks up every reference of every object, and a vector indexed
// by number beats a hash map many times over on large files. Numbers past
// that range, and a second generation of one number, go to a hash map.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cos/object_id.hpp"

namespace vl::cos::detail {

template <typename T>
class IdTable {
 public:
  // Numbers below dense_numbers take a slot each, used or not.
  explicit IdTable(std::uint32_t dense_numbers) : dense_(dense_numbers) {}

  const T* find(ObjectId id) const {
    if (id.number < dense_.size()) {
      const Slot& slot = dense_[id.number];
      if (!slot.used) return nullptr;
      if (slot.generation == id.generation) return &slot.value;
    }
    const auto it = rest_.find(id);
    return it == rest_.end() ? nullptr : &it->second;
  }

  // Replaces the value of an id inserted before.
  void set(ObjectId id, T value) {
    if (id.number < dense_.size() && dense_[id.number].used && dense_[id.number].generation == id.generation) {
      dense_[id.number].value = std::move(value);
    } else if (const auto it = rest_.find(id); it != rest_.end()) {
      it->second = std::move(value);
    }
  }

  // False, with the stored value kept, when id is already there.
  bool insert(ObjectId id, T value) {
    if (id.number < dense_.size()) {
      Slot& slot = dense_[id.number];
      if (!slot.used) {
        slot = Slot{std::move(value), id.generation, true};
        return true;
      }
      if (slot.generation == id.generation) return false;
    }
    return rest_.emplace(id, std::move(value)).second;
  }

 private:
  struct Slot {
    T value{};
    std::uint16_t generation = 0;
    bool used = false;
  };
  std::vector<Slot> dense_;
  std::unordered_map<ObjectId, T> rest_;
};

}  // namespace vl::cos::detail
