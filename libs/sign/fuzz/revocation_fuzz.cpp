// Reads arbitrary bytes as a CRL and as an OCSP response, then asks each
// about the response's own certificate as verification would.
#include <cstddef>
#include <cstdint>

#include "sign/revocation.hpp"

namespace vl::sign::revocation {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ByteSpan bytes(data, size);
  const der::Time time{2026, 1, 1, 0, 0, 0};
  const x509::Certificate none;
  if (auto crl = parse_crl(bytes); crl.ok()) (void)check_crl(*crl, none, none, time);
  if (auto ocsp = parse_ocsp(bytes); ocsp.ok()) {
    const x509::Certificate& c = ocsp->responder_certificate ? *ocsp->responder_certificate : none;
    (void)check_ocsp(*ocsp, c, c, time);
  }
  return 0;
}

}  // namespace vl::sign::revocation
