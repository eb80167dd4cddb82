// cos::ObjectStream: one decoded object stream (/Type /ObjStm), shared and
// immutable once built; it serves all its members for the document's life.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"

namespace vl::cos {

struct ObjectStream {
  // One (object number, position) pair per header pair, in header order;
  // position = /First + the pair's offset, an absolute index into decoded.
  std::vector<std::pair<std::uint32_t, std::uint64_t>> members;
  base::SharedBytes decoded;
  // (object number, index into members), sorted: finds members by number
  // when a cross-reference index is wrong, without a scan per member.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> by_number;

  // Fills by_number from members.
  void index_members();
  // The position of the pair at index when that pair names number, else of
  // the first pair naming number; none when no pair does.
  std::optional<std::uint64_t> position_of(std::uint32_t number, std::uint32_t index) const;
};

}  // namespace vl::cos
