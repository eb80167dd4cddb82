#include "sign/timestamp.hpp"

#include "sign/der_writer.hpp"

namespace vl::sign::timestamp {

Error error(std::string_view message) { return Error::malformed("RFC 3161: " + std::string(message)); }

Error error_text(std::string message) { return Error::malformed("RFC 3161: " + std::move(message)); }

Result<TimeStampRequest> TimeStampRequest::create(HashAlgorithm hash, base::ByteVec digest) {
  if (digest.size() != digest_len(hash))
    return base::err(Error::malformed("RFC 3161 imprint length does not match its digest algorithm"));
  TimeStampRequest r;
  r.hash_algorithm = hash;
  r.message_digest = std::move(digest);
  return r;
}

Result<base::ByteVec> TimeStampRequest::to_der() const {
  std::vector<base::ByteVec> parts{
      der::encode_u64(1),
      der::encode_sequence({hash_algorithm_identifier(hash_algorithm), der::encode_octet_string(message_digest)})};
  if (policy) {
    VL_TRY(base::ByteVec oid, der::encode_oid_text(*policy));
    parts.push_back(std::move(oid));
  }
  if (nonce) parts.push_back(der::encode_u64(*nonce));
  if (cert_req) parts.push_back(der::encode_boolean(true));
  return der::encode_sequence(parts);
}

}  // namespace vl::sign::timestamp
