// cos::XrefTable: where each object of a file is, by object number. Numbers
// up to about twice the count of entries are held in a vector indexed by
// number; larger ones (a damaged or hostile file may name 2^31 once) in an
// ordered map beside it, so memory follows the entries, not the largest
// number named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace vl::cos {

// Where one object of the file is. A small plain record, copied by value.
struct XrefEntry {
  static constexpr std::uint16_t kFree = 0;
  static constexpr std::uint16_t kInFile = 1;          // at a byte offset
  static constexpr std::uint16_t kInObjectStream = 2;  // inside an object stream

  std::uint16_t kind = kFree;
  std::uint16_t generation = 0;     // kinds 0 and 1; 0 for kind 2
  std::uint32_t stream_number = 0;  // kind 2: the object stream's number
  // Kind 1: offset of the "N G obj" header as written in the file; kind 2:
  // index within the object stream (fits 32 bits); 0 for kind 0.
  std::uint64_t position = 0;

  static XrefEntry free(std::uint16_t generation) { return {kFree, generation, 0, 0}; }
  static XrefEntry in_file(std::uint64_t offset, std::uint16_t generation) { return {kInFile, generation, 0, offset}; }
  static XrefEntry in_object_stream(std::uint32_t stream, std::uint32_t index) {
    return {kInObjectStream, 0, stream, index};
  }

  bool operator==(const XrefEntry&) const = default;
};

class XrefTable {
 public:
  // Ascending numbers, each with its entry.
  class Iterator {
   public:
    using value_type = std::pair<std::uint32_t, const XrefEntry&>;

    std::pair<std::uint32_t, const XrefEntry&> operator*() const;
    Iterator& operator++();
    bool operator==(const Iterator&) const = default;

   private:
    friend class XrefTable;
    Iterator(const XrefTable* table, std::size_t slot, std::map<std::uint32_t, XrefEntry>::const_iterator sparse);
    void skip_empty_slots();

    const XrefTable* table_ = nullptr;
    std::size_t slot_ = 0;
    std::map<std::uint32_t, XrefEntry>::const_iterator sparse_;
  };

  // The entry of number; null when it has none.
  const XrefEntry* find(std::uint32_t number) const;
  bool contains(std::uint32_t number) const { return find(number) != nullptr; }
  // Adds the entry unless number has one already (the first one read
  // wins); whether it was added.
  bool add(std::uint32_t number, const XrefEntry& entry);
  // Adds the entry or replaces the one number has.
  void set(std::uint32_t number, const XrefEntry& entry);
  // Adds the entries of older for the numbers this table does not hold.
  void add_missing(const XrefTable& older);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The largest number held; 0 when empty.
  std::uint32_t highest() const;
  // Length of the vector indexed by number: what the memory bound limits.
  std::size_t slots() const { return dense_.size(); }

  Iterator begin() const;
  Iterator end() const;

 private:
  // Marks an empty slot of the vector; never a kind of a stored entry.
  static constexpr std::uint16_t kNoEntry = 0xFFFF;

  // The slot for number, made when missing; filled tells whether it held
  // an entry already.
  XrefEntry& slot(std::uint32_t number, bool& filled);

  std::vector<XrefEntry> dense_;
  // Numbers past the vector's end only.
  std::map<std::uint32_t, XrefEntry> sparse_;
  std::size_t count_ = 0;
};

}  // namespace vl::cos
