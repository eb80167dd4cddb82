#include "sign/timestamp.hpp"

#include <algorithm>

#include "sign/cms.hpp"

namespace vl::sign::timestamp {
namespace {

// The TSTInfo child at position i, or the error naming what is missing.
Result<der::Element> child(const std::vector<der::Element>& parts, std::size_t i, std::string_view missing) {
  if (parts.size() <= i) return base::err(error(missing));
  return parts[i];
}

}  // namespace

Result<TokenInfo> verify_token(base::ByteSpan token) {
  if (token.empty() || token.size() > kMaxTokenBytes)
    return base::err(error("token is empty or exceeds the 2 MiB limit"));
  VL_TRY(const cms::SignedData data, cms::parse(token));
  const cms::SignerInfo& si = data.signer_info;
  if (si.content_type != kTstInfo) return base::err(error("token content is not TSTInfo"));
  if (!data.content) return base::err(error("token has no TSTInfo content"));

  VL_TRY(const der::Element parsed, der::parse(*data.content));
  VL_TRY(const der::Element tst, der::expect_tag(parsed, der::tag::kSequence, "TSTInfo"));
  VL_TRY(const auto parts, tst.children());
  TokenInfo info;
  VL_TRY(const der::Element policy, child(parts, 1, "TSTInfo has no policy"));
  VL_TRY(info.policy, policy.oid_text());

  VL_TRY(const der::Element imprint, child(parts, 2, "TSTInfo has no message imprint"));
  VL_TRY(const auto imprint_parts, imprint.children());
  VL_TRY(const der::Element algorithm, child(imprint_parts, 0, "message imprint has no algorithm"));
  VL_TRY(const auto algorithm_parts, algorithm.children());
  VL_TRY(const der::Element algorithm_oid, child(algorithm_parts, 0, "message imprint has no digest algorithm"));
  VL_TRY(const std::string oid, algorithm_oid.oid_text());
  const auto hash = hash_from_oid(oid);
  if (!hash) return base::err(error("unsupported imprint digest algorithm"));
  info.imprint_algorithm = *hash;
  VL_TRY(const der::Element digest_element, child(imprint_parts, 1, "message imprint has no digest"));
  VL_TRY(const der::Element digest_octets,
         der::expect_tag(digest_element, der::tag::kOctetString, "message imprint digest"));
  info.imprint_digest.assign(digest_octets.contents.begin(), digest_octets.contents.end());

  VL_TRY(const der::Element serial, child(parts, 3, "TSTInfo has no serial number"));
  const base::ByteSpan serial_bytes = der::unsigned_bytes(serial.contents);
  info.serial_number.assign(serial_bytes.begin(), serial_bytes.end());
  VL_TRY(const der::Element time, child(parts, 4, "TSTInfo has no generation time"));
  VL_TRY(info.generation_time, time.time());
  // accuracy and ordering, when present, come before the nonce.
  for (std::size_t i = 5; i < parts.size(); ++i)
    if (parts[i].tag == der::tag::kInteger) {
      info.nonce = base::ByteVec(parts[i].contents.begin(), parts[i].contents.end());
      break;
    }

  const base::ByteVec content_digest = digest(si.digest_algorithm, {*data.content});
  if (!si.message_digest || *si.message_digest != content_digest)
    return base::err(error("token signed message digest does not match TSTInfo"));
  const x509::Certificate* tsa = data.signer_certificate();
  if (!tsa) return base::err(error("TSA certificate is missing"));
  VL_TRY(const bool verified, cms::verify_signer_info_quietly(si, *tsa, content_digest));
  if (!verified) return base::err(error("TSA signature is invalid"));
  info.token.assign(token.begin(), token.end());
  return info;
}

}  // namespace vl::sign::timestamp
