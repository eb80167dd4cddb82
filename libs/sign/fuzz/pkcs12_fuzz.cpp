// Loads arbitrary bytes as a PKCS #12 file with a fixed password. The
// iteration limit is lowered so that each input stays well under a second;
// the limit's own check is the same code either way.
#include <cstddef>
#include <cstdint>

#include "sign/pkcs12.hpp"

namespace vl::sign::pkcs12 {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Limits limits{4096};
  (void)load(base::ByteSpan(data, size), "fuzz", limits);
  return 0;
}

}  // namespace vl::sign::pkcs12
