// The self-signed certificate of a new digital ID: v3, keyUsage
// digitalSignature and nonRepudiation (critical), a subject key identifier
// and the e-mail and PDF-signing purposes; no basicConstraints.
#pragma once

#include <cstdint>
#include <string_view>

#include "sign/private_key.hpp"
#include "sign/x509.hpp"

namespace vl::sign::x509 {

// notAfter is the start with only the year advanced (29 February stays).
Result<Certificate> create_self_signed(const Name& name, const keys::PrivateKey& key, const der::Time& start,
                                       std::uint32_t years, base::ByteSpan serial);
base::ByteVec encode_extension(std::string_view oid, bool critical, base::ByteSpan value);

}  // namespace vl::sign::x509
