// TIFF and PNG predictors with parameters taken from the input, valid or not.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_checks.hpp"
#include "predictor.hpp"

namespace vl::filters {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using filters::fuzzing::require;
  // The first four bytes choose the parameters; what follows, possibly nothing, is the row data.
  if (size < 4) return 0;
  constexpr std::int64_t kPredictors[] = {1, 2, 10, 11, 12, 13, 14, 15, 3, 0};
  constexpr std::int64_t kBits[] = {1, 2, 4, 8, 16, 3, 0, 32};
  filters::DecodeParams params;
  params.predictor = kPredictors[data[0] % 10];
  params.bits_per_component = kBits[data[1] % 8];
  // Gives 0 to 6, or 300, which lies above the 255 colors a Geometry allows.
  params.colors = data[2] % 8 == 7 ? 300 : data[2] % 8;
  // Gives -2 to 252, or 2^62 to reach the overflow checks of the row size.
  params.columns = data[3] % 16 == 15 ? std::int64_t{1} << 62 : static_cast<std::int64_t>(data[3]) - 2;
  const base::ByteVec input(data + 4, data + size);
  const auto r = filters::predictor::apply(params, input, "FlateDecode");
  // Predictors never add bytes.
  filters::fuzzing::check_step(r, input.size());
  // The input's own size serves as the limit above, so bad parameters and bad rows must both come
  // back as Corrupt.
  if (!r) require(r.error().error.kind == filters::FilterError::Kind::Corrupt);
  if (params.predictor == 1) require(r.ok() && r.value() == input);
  if (params.predictor == 2 && r.ok()) require(r.value().size() == input.size());
  return 0;
}

}  // namespace vl::filters
