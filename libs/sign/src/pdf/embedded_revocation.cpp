/*
 * Puts each CRL and then each OCSP response to the revocation checks and folds the answers into
 * the signature record. The first revocation ends the search and outweighs any good answer before
 * it. Without a store, chain or time the record stays untouched.
 */
#include "pdf/embedded_revocation.hpp"

#include "pdf/verify_steps.hpp"

namespace vl::sign::pdf::detail {

bool check_embedded_revocation(const SecurityStore* store, const std::vector<x509::Certificate>& chain,
                               const std::optional<der::Time>& time, SignatureInfo& r) {
  if (!store || chain.empty() || !time) return false;
  // The store's notes are passed on whatever the checks conclude.
  r.messages.insert(r.messages.end(), store->notes.begin(), store->notes.end());
  const x509::Certificate& signer = chain.front();
  // A chain of one certificate is checked as its own issuer.
  const x509::Certificate& issuer = chain.size() > 1 ? chain[1] : signer;

  std::vector<std::string> sources;
  bool good = false;
  std::optional<der::Time> revoked;
  // Returns true once a revocation is known, which breaks either loop.
  const auto consider = [&](revocation::RevocationStatus s) {
    if (s.kind == revocation::RevocationStatus::Kind::Good) good = true;
    if (s.kind == revocation::RevocationStatus::Kind::Revoked) revoked = s.revocation_time;
    return revoked.has_value();
  };
  for (const auto& crl : store->crls) {
    sources.emplace_back("CRL");
    if (consider(revocation::check_crl(*crl, signer, issuer, *time))) break;
  }
  if (!revoked)
    for (const auto& response : store->ocsps) {
      sources.emplace_back("OCSP");
      if (consider(revocation::check_ocsp(*response, signer, issuer, *time))) break;
    }
  if (revoked) {
    r.status = SignatureStatus::Invalid;
    r.messages.push_back("The signer's certificate has been revoked (" + joined(sources) + ", " + revoked->fmt() +
                         ").");
    return true;
  }
  if (good)
    r.messages.emplace_back(
        "The document's embedded revocation information shows that the signer's certificate has not been revoked.");
  return false;
}

}  // namespace vl::sign::pdf::detail
