// PKCS #12 writing with the random source given, so that tests can see
// the order of the draws.
#pragma once

#include <functional>

#include "sign/pkcs12.hpp"

namespace vl::sign::pkcs12::detail {

using RandomSource = std::function<Result<base::ByteVec>(std::size_t)>;

Result<base::ByteVec> write(const Identity& identity, std::string_view password, const RandomSource& random);
Result<base::ByteVec> pbes2_encrypt(std::string_view password, base::ByteSpan plaintext, const RandomSource& random);
base::ByteVec cert_bag(base::ByteSpan attributes, const x509::Certificate& certificate, bool with_attributes);

}  // namespace vl::sign::pkcs12::detail
