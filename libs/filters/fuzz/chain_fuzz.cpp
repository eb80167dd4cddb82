// Whole chains of up to four filters with parameters from the input, in
// both modes: strict success implies the same tolerant answer, limits hold.
#include <cstddef>
#include <cstdint>

#include "filters/decode.hpp"
#include "fuzz_checks.hpp"

namespace vl::filters {

// Runs one input through both decode modes and compares the answers. The low three bits of the
// first byte choose the limit and its top two bits the chain length; two bytes per filter follow,
// and the rest is the data to decode.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using filters::fuzzing::require;
  if (size < 2) return 0;
  constexpr const char* kNames[] = {"FlateDecode", "LZWDecode", "AHx", "A85", "RL", "Fl", "DCTDecode", "Crypt"};
  constexpr std::int64_t kPredictors[] = {1, 2, 12, 15};
  const std::uint64_t limit = filters::fuzzing::pick_limit(data[0]);
  const std::size_t steps = data[0] >> 6;  // 0 to 3 descriptors follow, each two bytes
  std::size_t at = 1;
  filters::Chain chain;
  // Runs steps + 1 times while whole descriptors remain, so 0x80 in the first byte asks for three
  // filters. An input of two bytes leaves the chain empty.
  for (std::size_t k = 0; k <= steps && at + 1 < size; ++k, at += 2) {
    filters::DecodeParams params;
    // The descriptor 0x29 0xB6 gives LZWDecode with 6 columns, predictor 12, 2 colors, 2 bits and
    // early change on.
    params.predictor = kPredictors[data[at + 1] & 3];
    params.colors = 1 + ((data[at + 1] >> 2) & 3);
    params.bits_per_component = std::int64_t{1} << ((data[at + 1] >> 4) % 5);
    params.columns = 1 + (data[at] >> 3);
    params.early_change = data[at + 1] >> 7;
    chain.emplace_back(filters::Filter::from_name(kNames[data[at] & 7]), params);
  }
  const base::ByteSpan input(data + at, size - at);
  const auto strict = filters::decode(chain, input, limit);
  const auto tolerant = filters::decode_tolerant(chain, input, limit);
  if (strict) {
    // An empty chain copies its input without looking at the limit, hence the exception.
    require(strict.value().size() <= limit || chain.empty());
    require(tolerant.ok() && tolerant.value() == strict.value());
  } else if (strict.error().kind != filters::FilterError::Kind::Corrupt) {
    // Failures other than Corrupt end both modes at the same step. After a Corrupt one the
    // tolerant run goes on and may end either way, so nothing is compared.
    require(!tolerant.ok() && tolerant.error() == strict.error());
  }
  if (tolerant) require(tolerant.value().size() <= limit || chain.empty());
  return 0;
}

}  // namespace vl::filters
