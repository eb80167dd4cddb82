// What a certificate may be used for.
#include <algorithm>

#include "sign/signature.hpp"
#include "sign/x509.hpp"

namespace vl::sign::x509 {

const std::string_view kDocumentSigningPurposes[6] = {
    "2.5.29.37.0",        "1.3.6.1.5.5.7.3.4",    "1.3.6.1.5.5.7.3.3",
    "1.3.6.1.5.5.7.3.36", "1.2.840.113583.1.1.5", "1.3.6.1.4.1.311.10.3.12",
};

// Every failure, from an unreadable algorithm to a mismatch, comes back as false, so callers
// cannot tell them apart.
bool Certificate::is_signed_by(const Certificate& issuer) const {
  auto alg = der::parse(signature_algorithm);
  if (!alg.ok()) return false;
  auto read = keys::SignatureScheme::from_algorithm_identifier(*alg);
  if (!read.ok()) return false;
  // Ed25519 takes the message itself, so tbs goes in undigested; the other schemes need a hash
  // named by the algorithm.
  if (read->scheme.kind == keys::SignatureScheme::Kind::Ed25519) {
    auto ok = keys::verify_message(issuer.public_key, read->scheme, tbs, signature);
    return ok.ok() && *ok;
  }
  if (!read->hash) return false;
  const base::ByteVec d = digest(*read->hash, {tbs});
  auto ok = keys::verify_signature_quietly(issuer.public_key, read->scheme, *read->hash, d, signature);
  return ok.ok() && *ok;
}

bool Certificate::is_self_signed() const { return issuer.der == subject.der && is_signed_by(*this); }

bool Certificate::may_issue_certificates() const {
  // Versions 1 and 2 are stored as 0 and 1 and have no extensions, so there a valid self-signature
  // stands in for the CA flag. It is tested last because it costs a signature check.
  const bool qualifies = is_ca || (version <= 1 && !has_basic_constraints && is_self_signed());
  // A certificate without key usage is not restricted.
  const bool may_sign_certificates = !key_usage || (*key_usage & key_usage::kKeyCertSign) != 0;
  return qualifies && may_sign_certificates;
}

// Returns nothing if none of the checks objects, else the text of the first objection.
std::optional<std::string> Certificate::check_signing_use() const {
  if (key_usage && (*key_usage & (key_usage::kDigitalSignature | key_usage::kNonRepudiation)) == 0)
    return "The signer's certificate does not allow digital signatures (its key usage has neither digital signature "
           "nor non-repudiation).";
  // A list that is present but empty has no fitting purpose and is refused; a missing one passes.
  if (extended_key_usage &&
      std::none_of(extended_key_usage->begin(), extended_key_usage->end(), [](const std::string& p) {
        return std::find(std::begin(kDocumentSigningPurposes), std::end(kDocumentSigningPurposes), p) !=
               std::end(kDocumentSigningPurposes);
      }))
    return "The signer's certificate is not issued for signing documents (its extended key usage has no "
           "document-signing purpose).";
  if (!unrecognised_critical.empty()) {
    std::string list;
    for (const auto& oid : unrecognised_critical) list += (list.empty() ? "" : ", ") + oid;
    return "The signer's certificate has critical extensions Vellarin does not recognize (" + list + ").";
  }
  return std::nullopt;
}

}  // namespace vl::sign::x509
