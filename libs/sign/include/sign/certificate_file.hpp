// Certificate files: one DER certificate, or PEM text with any number of
// CERTIFICATE blocks (other blocks and text around them are ignored).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "sign/x509.hpp"

namespace vl::sign::x509 {

// The certificates in file order; fails on the first bad block.
Result<std::vector<Certificate>> parse_certificates(base::ByteSpan bytes);

// A PEM body: white space and "=" anywhere are dropped, the rest must be
// standard base64 characters.
std::optional<base::ByteVec> decode_pem_base64(std::string_view body);

}  // namespace vl::sign::x509
