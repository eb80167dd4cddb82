// Building a certificate's issuer chain from a pool of certificates, with
// the reason the last candidate issuer was refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sign/limits.hpp"
#include "sign/x509.hpp"

namespace vl::sign::x509 {

struct Chain {
  std::vector<const Certificate*> certificates;  // the certificate first; points into the inputs
  std::optional<std::string> message;
};

// The certificate and the pool must outlive the chain.
Chain build_chain(const Certificate& certificate, const std::vector<Certificate>& pool,
                  const std::optional<der::Time>& time);
std::vector<const Certificate*> build_chain_quietly(const Certificate& certificate,
                                                    const std::vector<Certificate>& pool,
                                                    const std::optional<der::Time>& time);

}  // namespace vl::sign::x509
