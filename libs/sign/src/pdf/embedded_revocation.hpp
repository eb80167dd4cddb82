// What the document's own security store (/DSS) says about a signer's
// certificate: its CRLs first, then its OCSP responses.
#pragma once

#include <optional>
#include <vector>

#include "pdf/security_store.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::sign::pdf::detail {

// store is the document's, none without one; chain is the signer's, signer
// first. True when the data shows the certificate revoked; the record is
// then Invalid and says so. Data that vouches for it adds a message, and so
// does a bound the store's reading reached.
bool check_embedded_revocation(const SecurityStore* store, const std::vector<x509::Certificate>& chain,
                               const std::optional<der::Time>& time, SignatureInfo& r);

}  // namespace vl::sign::pdf::detail
