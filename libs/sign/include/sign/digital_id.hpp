// Digital ID files, as the program and the command-line tools both make
// and open them: a new self-signed ID (key, certificate and the
// password-protected PKCS #12 file holding both), and the identity in an
// existing file with a message naming what a file that is no digital ID
// holds instead.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sign/der_time.hpp"
#include "sign/error.hpp"
#include "sign/identity.hpp"
#include "sign/x509.hpp"

namespace vl::sign::digital_id {

// Key kinds of a new ID, in the order they are offered.
inline constexpr std::array<std::string_view, 4> kKeyKinds = {"rsa2048", "rsa3072", "rsa4096", "p256"};
bool known_key(std::string_view kind);

struct NewId {
  x509::Certificate certificate;
  base::ByteVec file;  // PKCS #12
};

// A key of the kind (Unsupported for another), a self-signed certificate
// for the subject valid from `start` for `years`, with a random positive
// serial so that two IDs made in the same second never share one.
Result<NewId> create(std::string_view key_kind, const x509::Name& subject, const der::Time& start, std::uint32_t years,
                     std::string_view friendly_name, std::string_view password);

// The identity in the file's bytes. A file holding only a certificate or
// a key fails with a message naming `name` and what it holds; a wrong
// password with BadPassword; anything else with the reader's error.
Result<Identity> open(base::ByteSpan file, std::string_view password, std::string_view name);

}  // namespace vl::sign::digital_id
