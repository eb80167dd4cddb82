// cos::XrefTable: where each object of a file is, by object number, in a
// NumberTable.
#pragma once

#include <cstdint>

#include "cos/number_table.hpp"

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

// An empty vector slot holds a kind no stored entry has, so the table is a
// flat vector of entries.
struct XrefSlots {
  using Slot = XrefEntry;
  static constexpr std::uint16_t kNoEntry = 0xFFFF;
  static Slot vacant() { return {kNoEntry, 0, 0, 0}; }
  static bool filled(const Slot& slot) { return slot.kind != kNoEntry; }
  static const XrefEntry& value(const Slot& slot) { return slot; }
  static XrefEntry& value(Slot& slot) { return slot; }
};

// add keeps the first entry read for a number; set replaces it.
class XrefTable : public NumberTable<XrefEntry, XrefSlots> {
 public:
  // Adds the entries of older for the numbers this table does not hold.
  void add_missing(const XrefTable& older);
};

}  // namespace vl::cos
