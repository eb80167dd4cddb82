// Reads a byte string as bits, most significant bit first. Past the end it
// reads 0 bits, and says how far past the end it has read, so a decoder can
// tell a code that ran into the end from one that fitted.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"

namespace vl::imaging::detail {

class BitReader {
 public:
  explicit BitReader(base::ByteSpan data) : data_(data), total_bits_(std::uint64_t{data.size()} * 8) {}

  // The next n bits (1..32) as a number, without consuming them.
  std::uint32_t peek(unsigned n) {
    if (count_ < n) refill();
    return static_cast<std::uint32_t>(acc_ >> (64 - n));
  }
  // Consumes n bits; n must not exceed what the last peek looked at.
  void skip(unsigned n) {
    acc_ <<= n;
    count_ -= n;
    position_ += n;
  }
  void skip_to_byte_boundary() {
    const unsigned extra = static_cast<unsigned>(position_ % 8);
    if (extra != 0) {
      peek(8);
      skip(8 - extra);
    }
  }

  std::uint64_t position() const { return position_; }
  std::uint64_t total_bits() const { return total_bits_; }
  // True once a consumed bit lay past the end of the data.
  bool overrun() const { return position_ > total_bits_; }
  bool at_end() const { return position_ >= total_bits_; }

 private:
  void refill() {
    while (count_ <= 56) {
      const std::uint64_t byte = next_ < data_.size() ? data_[next_] : 0;
      ++next_;
      acc_ |= byte << (56 - count_);
      count_ += 8;
    }
  }

  base::ByteSpan data_;
  std::uint64_t total_bits_;
  std::uint64_t acc_ = 0;  // unread bits, first at the top
  unsigned count_ = 0;     // valid bits in acc_
  std::size_t next_ = 0;   // next byte to load
  std::uint64_t position_ = 0;
};

}  // namespace vl::imaging::detail
