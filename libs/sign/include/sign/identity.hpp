// A signing identity: a private key, its certificate and the other
// certificates that came with it. Made by PKCS #12 reading, by the
// certificate store and by digital-ID creation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sign/private_key.hpp"
#include "sign/x509.hpp"

namespace vl::sign {

struct Identity {
  keys::PrivateKey private_key;
  x509::Certificate certificate;
  std::vector<x509::Certificate> chain;  // file order; may be empty
  std::optional<std::string> friendly_name;

  bool operator==(const Identity&) const = default;
};

}  // namespace vl::sign
