// The Protect Using Password dialog's working state: what is typed, the
// protection chosen in its advanced options, and the one engine edit Apply
// turns it into. Nothing is encrypted before the next save.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/edit.hpp"
#include "engine/protection.hpp"

namespace vl::desktop {

struct ProtectPasswordDialog {
  std::string password;
  std::string confirmation;
  engine::ProtectionSettings settings = default_settings();
  bool open_password = true;  // "Viewing"; else "Editing", the permissions password
  bool advanced_open = false;

  // The protection a fresh dialog offers: the doc_protect tool's defaults
  // (AES-256, metadata encrypted, high-resolution printing and screen
  // readers allowed, no changes, no copying).
  static engine::ProtectionSettings default_settings();

  // None when Apply may be pressed, else the English message of the first
  // rule broken: an empty password, a confirmation that differs, or a
  // character beyond plain ASCII for a cipher older than AES-256.
  std::optional<std::string_view> validate() const;
  // "Protect with password" with the typed password in the open or the
  // permissions slot, the other left empty.
  engine::Edit to_edit() const;
  // The RC4 methods cannot leave the metadata in the clear: at levels 0
  // and 1 the scope goes back to all document contents.
  void hold_scope_to_level();
};

}  // namespace vl::desktop
