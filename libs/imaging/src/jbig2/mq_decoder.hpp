// The MQ arithmetic decoder of JBIG2's generic and refinement regions, with
// its adaptive context states. Past the end of its data it reads 0xFF
// bytes, as the decoder of the standard does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.hpp"

namespace vl::imaging::detail {

// One adaptive state per context: its probability estimate's index and its
// more probable symbol.
class MqContexts {
 public:
  explicit MqContexts(std::size_t count) : states_(count, 0) {}
  std::uint8_t& operator[](std::size_t context) { return states_[context]; }

 private:
  std::vector<std::uint8_t> states_;  // index << 1 | more probable symbol
};

class MqDecoder {
 public:
  explicit MqDecoder(base::ByteSpan data);

  // The next bit decoded in the given state.
  int decode(std::uint8_t& state);

 private:
  std::uint8_t byte_at(std::size_t at) const { return at < data_.size() ? data_[at] : 0xFF; }
  void byte_in();

  base::ByteSpan data_;
  std::size_t at_ = 0;
  std::uint32_t c_ = 0;  // the code register
  std::uint32_t a_ = 0;  // the interval
  int ct_ = 0;           // bits left before the next byte
};

}  // namespace vl::imaging::detail
