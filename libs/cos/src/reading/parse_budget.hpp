// The work allowance of the searches that parse objects at many places of a
// damaged file (the object-header search, the repair's reading of every
// header it found): a fixed number of parsed bytes per file byte, so that a
// file of crafted, nested or unterminated objects costs linear time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.hpp"

namespace vl::cos::detail {

class ParseBudget {
 public:
  explicit ParseBudget(base::ByteSpan data);

  // Parses the indirect object whose header starts at header (its number,
  // generation, "obj" and the object after it, not its stream data) inside
  // what is left of the budget, and charges the bytes crossed. The parse
  // takes the same steps on the same bytes as an unbounded one, so this
  // measures what reading the object costs. Answers whether the object
  // parsed, or none once the budget is spent (the parse would have crossed
  // its end); nothing is charged then.
  std::optional<bool> parse(std::size_t header);
  // Where the last parse stopped.
  std::size_t reached() const { return reached_; }
  // Charges what reading the object cost beyond that parse: its stream
  // data up to data_end, or, when the read failed after the object parsed,
  // the search for "endstream" through the rest of the file.
  void charge_read(bool read_ok, bool parsed, std::optional<std::size_t> data_end);
  bool exhausted() const { return exhausted_; }

 private:
  base::ByteSpan data_;
  std::uint64_t budget_;
  std::uint64_t spent_ = 0;
  std::size_t reached_ = 0;
  bool exhausted_ = false;
};

}  // namespace vl::cos::detail
