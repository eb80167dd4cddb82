/*
 * Builds the path from a certificate towards its root by repeatedly taking the first pool entry
 * that has the issuer's name, made the signature and may issue at this position. There is no
 * backtracking once an issuer is taken. The chain holds pointers, so the certificate and the pool
 * must outlive it unchanged.
 */
#include "sign/chain.hpp"

#include <algorithm>

namespace vl::sign::x509 {

Chain build_chain(const Certificate& certificate, const std::vector<Certificate>& pool,
                  const std::optional<der::Time>& time) {
  Chain chain;
  chain.certificates.push_back(&certificate);
  while (chain.certificates.size() < kMaxChainLength) {
    const Certificate& current = *chain.certificates.back();
    // Equal names mark a self-issued certificate, above which no issuer is searched.
    if (current.issuer.der == current.subject.der) break;
    // Counts the CA certificates below the candidate, the first certificate not being one. With a
    // leaf and one intermediate in the chain, depth is 1 and a candidate with path length 0 is
    // refused.
    const std::size_t depth = chain.certificates.size() - 1;
    const Certificate* taken = nullptr;
    for (const Certificate& candidate : pool) {
      if (candidate.subject.der != current.issuer.der) continue;
      // Already in the chain (compared as whole records): a loop.
      if (std::any_of(chain.certificates.begin(), chain.certificates.end(),
                      [&](const Certificate* c) { return *c == candidate; }))
        continue;
      // Checked before the other conditions, so that only a real signer can leave a message.
      if (!current.is_signed_by(candidate)) continue;
      const char* reason = nullptr;
      if (!candidate.may_issue_certificates()) {
        reason = "is not a CA certificate that may issue certificates";
      } else if (candidate.path_len && *candidate.path_len < depth) {
        reason = "does not allow this many CA certificates below it (path length)";
      } else if (time && !candidate.valid_at(*time)) {
        reason = "was not valid at the time of signing";
      }
      if (reason) {
        chain.message = "The certificate of " + candidate.display_name() + " " + reason +
                        ", so it is not used to vouch for " + current.display_name() + ".";
        continue;
      }
      taken = &candidate;
      break;
    }
    if (!taken) break;
    // An earlier refusal no longer matters once another candidate is accepted.
    chain.message.reset();
    chain.certificates.push_back(taken);
  }
  return chain;
}

std::vector<const Certificate*> build_chain_quietly(const Certificate& certificate,
                                                    const std::vector<Certificate>& pool,
                                                    const std::optional<der::Time>& time) {
  return build_chain(certificate, pool, time).certificates;
}

}  // namespace vl::sign::x509
