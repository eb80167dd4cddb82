// LZWDecode: the code reader and widths behind filters/lzw.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "filters/lzw.hpp"
#include "step_result.hpp"

namespace vl::filters::lzw {

// Reads codes most significant bit first.
class BitReader {
 public:
  explicit BitReader(base::ByteSpan input) : input_(input) {}
  // The next `width` (9 to 12) bits, or none when fewer are left.
  std::optional<std::uint32_t> read(unsigned width);

 private:
  base::ByteSpan input_;
  std::size_t pos_ = 0;
  std::uint32_t bits_ = 0;
  unsigned count_ = 0;
};

// Width of the next code once the table's next free entry, plus one with
// early change, has reached `v`.
unsigned code_width(std::uint32_t v);

}  // namespace vl::filters::lzw
