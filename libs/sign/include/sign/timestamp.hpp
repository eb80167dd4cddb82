// RFC 3161 time stamps: the request written for a signature time stamp,
// the response read back and the token, checked wherever one turns up (a
// response, a signature's time-stamp attribute, a document time stamp).
// The library has no transport: a caller that wants a time stamp passes a
// TimestampProvider that carries the request to an authority.
//
// Thread-safety: pure functions; a provider is called on the signing thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sign/der.hpp"
#include "sign/error.hpp"
#include "sign/hash_algorithm.hpp"

namespace vl::sign {

// The caller's way to a time-stamp authority: the DER of a TimeStampReq
// in, the bytes of the TimeStampResp out.
class TimestampProvider {
 public:
  virtual ~TimestampProvider() = default;
  virtual Result<base::ByteVec> request(base::ByteSpan request_der) = 0;
};

}  // namespace vl::sign

namespace vl::sign::timestamp {

inline constexpr std::string_view kTstInfo = "1.2.840.113549.1.9.16.1.4";
// The extended key usage an authority needs before its time is trusted.
inline constexpr std::string_view kTimeStampingPurpose = "1.3.6.1.5.5.7.3.8";

struct TimeStampRequest {
  HashAlgorithm hash_algorithm = HashAlgorithm::Sha256;
  base::ByteVec message_digest;
  std::optional<std::uint64_t> nonce;
  std::optional<std::string> policy;  // dotted
  bool cert_req = true;

  // No nonce, no policy, cert_req true.
  static Result<TimeStampRequest> create(HashAlgorithm hash, base::ByteVec digest);
  Result<base::ByteVec> to_der() const;
};

struct TokenInfo {
  base::ByteVec token;  // exactly as given, padding included
  HashAlgorithm imprint_algorithm = HashAlgorithm::Sha256;
  base::ByteVec imprint_digest;
  std::string policy;
  base::ByteVec serial_number;  // without one leading zero byte
  der::Time generation_time;
  std::optional<base::ByteVec> nonce;  // INTEGER contents, when the TSTInfo has one
};

// The granted token of a response to the request; a request with a nonce
// needs the same nonce back, or an old answer could be replayed.
Result<TokenInfo> parse_response(base::ByteSpan response, const TimeStampRequest& request);
// A token consistent in itself and signed by a certificate it carries;
// neither trust nor the imprint's meaning is judged here.
Result<TokenInfo> verify_token(base::ByteSpan token);

// The SignedData with a time-stamp token over its signature value from the
// provider, as its signer's unsigned attribute.
Result<base::ByteVec> stamp_signature(base::ByteSpan signed_data, TimestampProvider& provider);

// Error::Malformed "RFC 3161: {message}".
Error error(std::string_view message);
Error error_text(std::string message);

}  // namespace vl::sign::timestamp
