// Password protection as the user chooses it, the rules its passwords must
// meet, and the description of a document's current encryption.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "crypt/permissions.hpp"
#include "crypt/security_options.hpp"
#include "engine/error.hpp"

namespace vl::engine {

// The one record a password protection takes. A plain value.
struct ProtectionSettings {
  std::optional<std::string> open_password;
  std::optional<std::string> permissions_password;  // lifts the permission limits
  bool allow_copy = false;
  bool allow_screen_readers = false;
  bool encrypt_metadata = true;
  std::uint8_t printing = 0;       // 0 none, 1 low resolution, 2 high resolution
  std::uint8_t compatibility = 3;  // 0 RC4-40, 1 RC4-128, 2 AES-128, 3 AES-256
  std::uint8_t changes = 0;        // 0 none .. 4 any change except extracting pages

  // The password rules, first failing one wins; a Message error with the
  // rule's text.
  base::Status<EngineError> validate() const;
  // The /P value handed to the file layer (which then fixes the reserved
  // bits); every bit when there is no permissions password.
  std::uint32_t permission_value() const;
  crypt::EncryptionMethod method() const;

  bool operator==(const ProtectionSettings&) const = default;
};

// The mask 1 << (n - 1) of PDF permission bit n (1 to 32).
constexpr std::uint32_t permission_bit(int n) { return std::uint32_t{1} << (n - 1); }

// Full access: the owner password, or every one of bits 3, 4, 5, 6, 9, 10,
// 11 and 12 (mask 0xf3c). Changing security asks for it.
constexpr bool has_full_access(const crypt::Permissions& perms) {
  constexpr std::uint32_t kFullAccessBits = 0xf3c;
  return perms.full_access || (perms.bits & kFullAccessBits) == kFullAccessBits;
}

// How a session is encrypted, for the front ends to show. A plain value.
struct SecurityInfo {
  // "RC4, 40-bit", "RC4, 128-bit", "AES, 128-bit", "AES, 256-bit" or
  // "Attachments only".
  std::string method;
  crypt::Permissions permissions;
  bool opened_as_owner = false;
  // A protection or removal is pending until the next (full) save.
  bool security_changed = false;

  bool operator==(const SecurityInfo&) const = default;
};

}  // namespace vl::engine
