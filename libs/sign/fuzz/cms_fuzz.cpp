// Reads arbitrary bytes as a CMS SignedData, then finds the signer, checks
// the signature value and adds a time-stamp token as verification and
// signing would.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "sign/cms.hpp"

namespace vl::sign::cms {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ByteSpan bytes(data, size);
  auto signed_data = parse(bytes);
  if (!signed_data.ok()) return 0;
  const base::ByteVec md = digest(signed_data->signer_info.digest_algorithm, {bytes});
  (void)signed_data->signer_info.binds_digest(md);
  if (const x509::Certificate* c = signed_data->signer_certificate())
    (void)verify_signer_info_quietly(signed_data->signer_info, *c, md);
  (void)add_timestamp_token(bytes, bytes.first(std::min<std::size_t>(size, 64)));
  return 0;
}

}  // namespace vl::sign::cms
