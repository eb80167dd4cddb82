#include "sign/timestamp.hpp"

#include <algorithm>

#include "sign/der_writer.hpp"

namespace vl::sign::timestamp {

Result<TokenInfo> parse_response(base::ByteSpan response, const TimeStampRequest& request) {
  if (response.empty() || response.size() > kMaxResponseBytes)
    return base::err(error("response is empty or exceeds the 4 MiB limit"));
  VL_TRY(const der::Element parsed, der::parse(response));
  VL_TRY(const der::Element resp, der::expect_tag(parsed, der::tag::kSequence, "TimeStampResp"));
  VL_TRY(const auto parts, resp.children());
  if (parts.empty()) return base::err(error("missing status"));
  VL_TRY(const auto status_parts, parts[0].children());
  if (status_parts.empty()) return base::err(error("missing status value"));
  VL_TRY(const std::uint64_t status, status_parts[0].small_uint());
  if (status > 1) return base::err(error_text("TSA rejected the request (status " + std::to_string(status) + ")"));
  if (parts.size() < 2) return base::err(error("granted response has no time-stamp token"));
  VL_TRY(TokenInfo info, verify_token(parts[1].raw));
  if (info.imprint_algorithm != request.hash_algorithm || info.imprint_digest != request.message_digest)
    return base::err(error("message imprint does not match the requested digest"));
  if (request.nonce) {
    const base::ByteVec wanted = der::encode_u64(*request.nonce);
    const base::ByteSpan want = base::ByteSpan(wanted).subspan(2);  // contents after tag and length
    if (!info.nonce || !std::equal(want.begin(), want.end(), info.nonce->begin(), info.nonce->end()))
      return base::err(error("nonce does not match the request"));
  }
  return info;
}

}  // namespace vl::sign::timestamp
