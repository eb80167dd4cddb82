// Signing identities of the user's certificate store: every certificate,
// sorted into usable identities and entries that cannot sign (with the
// reason), the lookup of one identity by its id, and signing through the
// store's key. Ids are "windows:" and the SHA-256 of the certificate in
// 64 lower-case hexadecimal digits on every system, so stored choices
// work alike.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sign/identity.hpp"
#include "sign/store_platform.hpp"

namespace vl::sign::windows {

struct Unavailable {
  std::string name;        // display name, or "(unreadable certificate)"
  std::string thumbprint;  // SHA-256, upper-case pairs separated by spaces
  std::string reason;
  bool no_private_key = false;
  bool operator==(const Unavailable&) const = default;
};

struct Listing {
  std::vector<Identity> identities;  // chains empty
  std::vector<Unavailable> unavailable;
};

Result<Listing> list_identities(const StorePlatform& platform);
// The identity the id names, with its chain: the exact id anywhere in the
// store first, then a subject common name equal to the id (without a
// leading "windows:").
Result<Identity> list_store_identities(const StorePlatform& platform, std::string_view id);

std::string identity_id(const x509::Certificate& certificate);
std::string thumbprint(base::ByteSpan der);
// "{description} (Windows error 0x8009000D)", or the platform's own text.
std::string describe_error(const PlatformError& error);

// The store of this system: on Windows the current user's personal store
// (crypt32 and CNG), elsewhere the folder stand-in.
std::unique_ptr<StorePlatform> system_store();

}  // namespace vl::sign::windows
