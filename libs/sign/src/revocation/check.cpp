/*
 * Decides from a CRL or an OCSP response whether a certificate was revoked at a given time.
 * check_crl and check_ocsp first establish that the data comes from the issuer or a responder it
 * appointed and that the signature verifies, then look up the serial and leave the verdict to
 * decide. A check that fails on the way yields a default RevocationStatus instead of an error, so
 * the caller is given no reason.
 */
#include "sign/revocation.hpp"

#include <algorithm>

#include "sign/signature.hpp"

namespace vl::sign::revocation {
namespace {

bool serial_matches(base::ByteSpan stored, const x509::Certificate& certificate) {
  return serial_digits(stored) == serial_digits(certificate.serial);
}

// OCSP key hashes cover just the public key bits, without the surrounding algorithm; hashing more
// would match no responder.
base::ByteVec key_hash(HashAlgorithm hash, const x509::Certificate& c) {
  return digest(hash, {c.public_key.subject_public_key()});
}

// Revoked at or before the time is final; otherwise the data vouches
// only while it is current.
RevocationStatus decide(bool revoked, const der::Time& revoked_at, bool current, const der::Time& time) {
  // With a revocation at 12:00 and a time of 11:00 the certificate still counts as good if the
  // data is current; at 12:00 exactly it is revoked.
  if (revoked && revoked_at <= time) return RevocationStatus::revoked(revoked_at);
  return current ? RevocationStatus::good() : RevocationStatus::undetermined();
}

const x509::Certificate* find_responder(const OcspResponse& r, const x509::Certificate& issuer) {
  const auto names = [&](const x509::Certificate& c) {
    if (r.responder.kind == ResponderId::Kind::ByKey) return key_hash(HashAlgorithm::Sha1, c) == r.responder.value;
    return c.subject.der == r.responder.value;
  };
  if (names(issuer)) return &issuer;
  if (r.responder_certificate && names(*r.responder_certificate)) return &*r.responder_certificate;
  return nullptr;
}

bool accepted_responder(const x509::Certificate& responder, const x509::Certificate& issuer) {
  // Either the responder is the issuer itself, by name and key, or the issuer signed its
  // certificate directly and gave it the OCSP signing purpose. A delegated certificate with no
  // extended key usage is refused.
  if (responder.subject.der == issuer.subject.der && responder.public_key == issuer.public_key) return true;
  if (responder.issuer.der != issuer.subject.der || !responder.is_signed_by(issuer)) return false;
  const auto& eku = responder.extended_key_usage;
  return eku && std::find(eku->begin(), eku->end(), kOcspSigningPurpose) != eku->end();
}

bool cert_id_matches(const SingleResponse& s, const x509::Certificate& certificate, const x509::Certificate& issuer) {
  return digest(s.hash_algorithm, {certificate.issuer.der}) == s.issuer_name_hash &&
         key_hash(s.hash_algorithm, issuer) == s.issuer_key_hash && serial_matches(s.serial, certificate);
}

}  // namespace

base::ByteVec serial_digits(base::ByteSpan serial) {
  // Removes one leading zero byte, so 00 8F and 8F compare equal; a lone 00 stays.
  if (serial.size() >= 2 && serial[0] == 0) serial = serial.subspan(1);
  return {serial.begin(), serial.end()};
}

// Both ends are inclusive, and without next_update the data does not go out of date.
bool is_current(const der::Time& this_update, const std::optional<der::Time>& next_update, const der::Time& time) {
  return this_update <= time && (!next_update || time <= *next_update);
}

bool verify_issued_by(base::ByteSpan tbs, base::ByteSpan signature_algorithm, base::ByteSpan signature,
                      const x509::Certificate& signer) {
  auto identifier = der::parse(signature_algorithm);
  if (!identifier.ok()) return false;
  auto scheme = keys::SignatureScheme::from_algorithm_identifier(*identifier);
  // A scheme without a separate hash is turned down, as the digest below needs one.
  if (!scheme.ok() || !scheme->hash) return false;
  const base::ByteVec d = digest(*scheme->hash, {tbs});
  auto verified = keys::verify_signature_quietly(signer.public_key, scheme->scheme, *scheme->hash, d, signature);
  return verified.ok() && *verified;
}

RevocationStatus check_crl(const Crl& crl, const x509::Certificate& certificate, const x509::Certificate& issuer,
                           const der::Time& time) {
  if (crl.issuer != issuer.subject.der || issuer.subject.der != certificate.issuer.der) return {};
  if (!verify_issued_by(crl.tbs, crl.signature_algorithm, crl.signature, issuer)) return {};
  for (const RevokedEntry& e : crl.revoked)
    if (serial_matches(e.serial, certificate))
      return decide(true, e.revocation_date, is_current(crl.this_update, crl.next_update, time), time);
  return decide(false, {}, is_current(crl.this_update, crl.next_update, time), time);
}

RevocationStatus check_ocsp(const OcspResponse& response, const x509::Certificate& certificate,
                            const x509::Certificate& issuer, const der::Time& time) {
  const x509::Certificate* responder = find_responder(response, issuer);
  if (!responder || !accepted_responder(*responder, issuer)) return {};
  if (!verify_issued_by(response.tbs, response.signature_algorithm, response.signature, *responder)) return {};
  for (const SingleResponse& s : response.responses) {
    // The first response for this certificate is final; later ones are not looked at, even if this
    // one is Unknown or out of date.
    if (!cert_id_matches(s, certificate, issuer)) continue;
    if (s.status.kind == CertStatus::Kind::Unknown) return {};
    return decide(s.status.kind == CertStatus::Kind::Revoked, s.status.revocation_time,
                  is_current(s.this_update, s.next_update, time), time);
  }
  return {};
}

}  // namespace vl::sign::revocation
