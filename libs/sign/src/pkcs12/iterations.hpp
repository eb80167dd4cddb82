// The one check of every iteration count read from a PKCS #12 file (MAC,
// PBKDF2 and PBE), made before anything is derived.
#pragma once

#include "sign/pkcs12.hpp"

namespace vl::sign::pkcs12::detail {

base::Status<Error> check_iterations(std::uint32_t count, const Limits& limits);

// The low 32 bits of an INTEGER count, checked.
Result<std::uint32_t> iterations_of(const der::Element& count, const Limits& limits);

}  // namespace vl::sign::pkcs12::detail
