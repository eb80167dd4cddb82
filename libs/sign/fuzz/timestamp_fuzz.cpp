// Reads arbitrary bytes as an RFC 3161 time-stamp response and as a token.
#include <cstddef>
#include <cstdint>

#include "sign/timestamp.hpp"

namespace vl::sign::timestamp {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ByteSpan bytes(data, size);
  static const TimeStampRequest request = TimeStampRequest::create(HashAlgorithm::Sha256, base::ByteVec(32, 0)).value();
  (void)parse_response(bytes, request);
  (void)verify_token(bytes);
  return 0;
}

}  // namespace vl::sign::timestamp
