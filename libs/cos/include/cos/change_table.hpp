// cos::ChangeTable: a document's edits by object number. Edits number their
// objects upwards from the file's last one, so the numbers are held as
// XrefTable holds them: in a vector indexed by number, and any number far
// past the count of entries in an ordered map beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cos/object.hpp"

namespace vl::cos {

// One entry of the change table: a replacement (the number now holds object
// with this generation) or a deletion (object is nullptr; the generation is
// the one the number carries from now on).
struct Change {
  std::uint16_t generation = 0;
  std::shared_ptr<const Object> object;

  static Change replacement(std::uint16_t generation, std::shared_ptr<const Object> object) {
    if (!object) object = std::make_shared<const Object>();
    return {generation, std::move(object)};
  }
  static Change deletion(std::uint16_t generation) { return {generation, nullptr}; }
  bool is_deletion() const { return object == nullptr; }
};

class ChangeTable {
 public:
  // Ascending numbers, each with its change.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<std::uint32_t, const Change&>;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    std::pair<std::uint32_t, const Change&> operator*() const;
    Iterator& operator++();
    bool operator==(const Iterator&) const = default;

   private:
    friend class ChangeTable;
    Iterator(const ChangeTable* table, std::size_t slot, std::map<std::uint32_t, Change>::const_iterator sparse);
    void skip_empty_slots();

    const ChangeTable* table_ = nullptr;
    std::size_t slot_ = 0;
    std::map<std::uint32_t, Change>::const_iterator sparse_;
  };

  // The change of number; null when it has none.
  const Change* find(std::uint32_t number) const;
  bool contains(std::uint32_t number) const { return find(number) != nullptr; }
  // Adds the change or replaces the one number has.
  void set(std::uint32_t number, Change change);
  void clear();

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The largest number held; 0 when empty.
  std::uint32_t highest() const;

  Iterator begin() const;
  Iterator end() const;

 private:
  std::vector<std::optional<Change>> dense_;
  // Numbers past the vector's end only.
  std::map<std::uint32_t, Change> sparse_;
  std::size_t count_ = 0;
};

}  // namespace vl::cos
