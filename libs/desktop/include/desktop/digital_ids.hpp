// The digital IDs the user added: key files, and identities of the system's
// certificate stores, which are listed afresh each run and never stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vl::desktop {

struct DigitalIdEntry {
  std::string path;  // the key file, or a "keychain:"/"windows:" store entry
  std::string name;
  std::string issuer;
  std::string email;
  std::string expires;
  std::optional<std::string> unusable;  // why the identity can't be used
  bool operator==(const DigitalIdEntry&) const = default;
};

// An entry of the system's certificate stores (case-sensitive prefixes).
bool is_system_store_id(std::string_view path);

}  // namespace vl::desktop
