// RunLengthDecode on arbitrary input under small and large limits.
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.hpp"
#include "runlength.hpp"

namespace vl::filters {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint64_t limit = filters::fuzzing::pick_limit(data[0]);
  filters::fuzzing::check_step(filters::runlength::decode(base::ByteSpan(data + 1, size - 1), limit), limit);
  return 0;
}

}  // namespace vl::filters
