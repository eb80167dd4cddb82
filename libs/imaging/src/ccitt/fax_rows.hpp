// Decodes one row of fax data, one-dimensionally (modified Huffman runs)
// or two-dimensionally against the row above, into its changing elements.
#pragma once

#include <cstdint>
#include <vector>

#include "ccitt/bit_reader.hpp"

namespace vl::imaging::detail {

enum class RowOutcome {
  Complete,
  Damaged,    // an invalid code, an end of line inside the row, or a
              // change to the left of the previous one
  Truncated,  // the data ended inside the row
};

// What went wrong in a damaged row, for the warning.
enum class RowDamage { None, InvalidCode, EarlyEndOfLine, Backwards, Uncompressed };

class FaxRows {
 public:
  explicit FaxRows(std::uint32_t columns);

  // Decode into current(); the reference row is the previous complete row
  // (all white before the first).
  RowOutcome decode_1d(BitReader& bits);
  RowOutcome decode_2d(BitReader& bits);

  // The row just decoded: its changing elements, ascending, each below the
  // column count (a partial row when the outcome was not Complete).
  const std::vector<std::int32_t>& current() const { return current_; }
  // The reference row's changing elements without their end markers.
  std::vector<std::int32_t> reference() const;
  // Codes read in the last row, and why it was damaged.
  std::uint32_t codes_in_row() const { return codes_; }
  RowDamage damage() const { return damage_; }
  // The last one-dimensional row's runs went past the column count (and
  // were cut there).
  bool overlong() const { return overlong_; }

  // The row just decoded becomes the reference row.
  void accept_row();

 private:
  struct Run {
    RowOutcome outcome;
    std::int64_t length;
  };
  Run read_run(BitReader& bits, bool black);
  RowOutcome fail(BitReader& bits, RowDamage damage, unsigned window);
  void push_change(std::int64_t position);

  std::uint32_t columns_;
  // The reference row's changes followed by three copies of the column
  // count, so a search for b1 and b2 always stops inside the vector.
  std::vector<std::int32_t> reference_;
  std::vector<std::int32_t> current_;
  std::uint32_t codes_ = 0;
  RowDamage damage_ = RowDamage::None;
  bool overlong_ = false;
};

}  // namespace vl::imaging::detail
