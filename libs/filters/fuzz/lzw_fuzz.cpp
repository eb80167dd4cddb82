// LZWDecode on arbitrary input in both width-change modes, and round trips
// through a reference encoder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../tests/lzw_encoder.hpp"
#include "fuzz_checks.hpp"
#include "lzw.hpp"

namespace vl::filters {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint64_t limit = filters::fuzzing::pick_limit(data[0]);
  const bool early = (data[0] & 0x80) != 0;
  const base::ByteSpan input(data + 1, size - 1);
  // Arbitrary bytes may well be corrupt, so this checks just the limit and the shape of a failure,
  // not the decoded content.
  filters::fuzzing::check_step(filters::lzw::decode(input, limit, early), limit);

  const std::vector<std::uint8_t> plain(input.begin(), input.end());
  // The encoder and the decoder must agree on early, or their code widths drift apart.
  const auto encoded = filters::testing::lzw_encode(plain, {early, (data[0] & 0x40) != 0, (data[0] & 0x20) != 0});
  // The limit is exactly the plain size, so a decoder that counts one byte too many fails here,
  // and empty data must decode under a limit of 0.
  const auto decoded = filters::lzw::decode(encoded, plain.size(), early);
  filters::fuzzing::require(decoded.ok() && decoded.value() == plain);
  return 0;
}

}  // namespace vl::filters
