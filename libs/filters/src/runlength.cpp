/*
 * Expands run-length data into one buffer, where each length byte selects a literal copy or a
 * repeat. A truncated run fails with the bytes decoded so far, while passing the limit fails
 * without any output.
 */
#include "runlength.hpp"

#include <algorithm>

namespace vl::filters::runlength {
namespace {
constexpr std::string_view kName = "RunLengthDecode";
constexpr std::uint8_t kEndOfData = 128;
}  // namespace

StepResult decode(base::ByteSpan input, std::uint64_t limit) {
  base::ByteVec out;
  out.reserve(detail::presize(detail::saturating_mul(input.size(), 2), limit));
  std::size_t pos = 0;
  while (pos < input.size()) {
    const std::uint8_t length = input[pos++];
    if (length == kEndOfData) break;
    if (length > kEndOfData) {
      if (pos == input.size()) return detail::corrupt(kName, "truncated repeat run", std::move(out));
      // Length 255 gives 2 copies and 129 gives 128.
      const std::size_t repeat = 257 - length;
      if (detail::passes_limit(out.size(), repeat, limit)) return detail::limit_exceeded(limit);
      out.insert(out.end(), repeat, input[pos++]);
      continue;
    }
    const std::size_t wanted = std::size_t{length} + 1;
    // Only the bytes present count against the limit, so a literal run of 4 with 2 bytes left
    // fails as truncated and still keeps those 2.
    const std::size_t n = std::min(wanted, input.size() - pos);
    if (detail::passes_limit(out.size(), n, limit)) return detail::limit_exceeded(limit);
    out.insert(out.end(), input.begin() + static_cast<std::ptrdiff_t>(pos),
               input.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    if (n < wanted) return detail::corrupt(kName, "truncated literal run", std::move(out));
  }
  return out;
}

}  // namespace vl::filters::runlength
