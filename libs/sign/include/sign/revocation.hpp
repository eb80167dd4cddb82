// Revocation data as a signed document's security store carries it: CRLs
// (RFC 5280) and OCSP responses (RFC 6960), each as DER bytes, and the
// question whether one of them shows a certificate good or revoked at a
// given time. Nothing is fetched; the answer comes from the bytes and the
// two certificates alone.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "sign/der_time.hpp"
#include "sign/error.hpp"
#include "sign/hash_algorithm.hpp"
#include "sign/x509.hpp"

namespace vl::sign::revocation {

inline constexpr std::string_view kOcspBasic = "1.3.6.1.5.5.7.48.1.1";
inline constexpr std::string_view kOcspSigningPurpose = "1.3.6.1.5.5.7.3.9";

struct RevokedEntry {
  base::ByteVec serial;  // without one leading zero byte
  der::Time revocation_date;
};

struct Crl {
  base::ByteVec tbs;                  // the whole tbsCertList
  base::ByteVec signature_algorithm;  // the whole AlgorithmIdentifier
  base::ByteVec signature;
  base::ByteVec issuer;  // the whole Name, matched byte for byte
  std::vector<RevokedEntry> revoked;
  der::Time this_update;
  std::optional<der::Time> next_update;
};

struct ResponderId {
  enum class Kind { ByName, ByKey };
  Kind kind = Kind::ByName;
  base::ByteVec value;  // the Name's encoding, or the key hash
};

struct CertStatus {
  enum class Kind { Good, Revoked, Unknown };
  Kind kind = Kind::Good;
  der::Time revocation_time;  // Revoked only
};

struct SingleResponse {
  HashAlgorithm hash_algorithm = HashAlgorithm::Sha1;
  base::ByteVec issuer_name_hash;
  base::ByteVec issuer_key_hash;
  base::ByteVec serial;
  CertStatus status;
  der::Time this_update;
  std::optional<der::Time> next_update;
};

struct OcspResponse {
  ResponderId responder;
  std::optional<x509::Certificate> responder_certificate;  // the first readable one of certs
  base::ByteVec tbs;
  base::ByteVec signature_algorithm;
  base::ByteVec signature;
  std::vector<SingleResponse> responses;
};

struct RevocationStatus {
  enum class Kind { Good, Revoked, Undetermined };
  Kind kind = Kind::Undetermined;
  der::Time revocation_time;  // Revoked only

  static RevocationStatus good() { return {Kind::Good, {}}; }
  static RevocationStatus revoked(der::Time at) { return {Kind::Revoked, at}; }
  static RevocationStatus undetermined() { return {}; }
  bool operator==(const RevocationStatus&) const = default;
};

Result<Crl> parse_crl(base::ByteSpan bytes);
Result<OcspResponse> parse_ocsp(base::ByteSpan bytes);

// Authentic data that shows the certificate revoked at or before the time
// gives Revoked whether or not the data is still current then: a later
// list still proves the revocation. Good needs current data.
RevocationStatus check_crl(const Crl& crl, const x509::Certificate& certificate, const x509::Certificate& issuer,
                           const der::Time& time);
RevocationStatus check_ocsp(const OcspResponse& response, const x509::Certificate& certificate,
                            const x509::Certificate& issuer, const der::Time& time);

// Whether the signature over tbs verifies with the signer's key.
bool verify_issued_by(base::ByteSpan tbs, base::ByteSpan signature_algorithm, base::ByteSpan signature,
                      const x509::Certificate& signer);
// this_update <= time <= next_update, both ends included.
bool is_current(const der::Time& this_update, const std::optional<der::Time>& next_update, const der::Time& time);
// The serial without one leading zero byte when more follow.
base::ByteVec serial_digits(base::ByteSpan serial);

// Error::Malformed "revocation: {text}".
Error error(std::string text);

}  // namespace vl::sign::revocation
