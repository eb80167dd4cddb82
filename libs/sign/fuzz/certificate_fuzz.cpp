// Reads arbitrary bytes as a certificate file (DER or PEM) and puts every
// certificate through the checks, the chain builder and PEM writing.
#include <cstddef>
#include <cstdint>

#include "sign/certificate_file.hpp"
#include "sign/chain.hpp"

namespace vl::sign::x509 {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto certs = parse_certificates(base::ByteSpan(data, size));
  if (!certs.ok()) return 0;
  for (const Certificate& c : *certs) {
    (void)c.is_self_signed();
    (void)c.may_issue_certificates();
    (void)c.check_signing_use();
    (void)c.to_pem();
    (void)c.public_key.to_spki();
    (void)build_chain(c, *certs, c.not_before);
  }
  return 0;
}

}  // namespace vl::sign::x509
