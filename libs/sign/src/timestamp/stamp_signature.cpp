#include "sign/timestamp.hpp"

#include "sign/cms.hpp"

namespace vl::sign::timestamp {

Result<base::ByteVec> stamp_signature(base::ByteSpan signed_data, TimestampProvider& provider) {
  VL_TRY(const cms::SignedData data, cms::parse(signed_data));
  VL_TRY(const TimeStampRequest request,
         TimeStampRequest::create(HashAlgorithm::Sha256, digest(HashAlgorithm::Sha256, {data.signer_info.signature})));
  VL_TRY(const base::ByteVec request_der, request.to_der());
  VL_TRY(const base::ByteVec response, provider.request(request_der));
  VL_TRY(const TokenInfo token, parse_response(response, request));
  return cms::add_timestamp_token(signed_data, token.token);
}

}  // namespace vl::sign::timestamp
