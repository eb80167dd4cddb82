/*
 * Holds the form's rules and converts it to an engine edit. validate must have returned nothing
 * before to_edit is called, since to_edit checks nothing itself.
 */
#include "protect_state.hpp"

#include "password_rules.hpp"

namespace vl::desktop {

engine::ProtectionSettings ProtectPasswordDialog::default_settings() {
  engine::ProtectionSettings settings;
  // 2 is the value the printing combo lists as "High Resolution".
  settings.printing = 2;
  settings.allow_screen_readers = true;
  return settings;
}

std::optional<std::string_view> ProtectPasswordDialog::validate() const {
  if (password.empty()) return "Type a password.";
  if (password != confirmation) return "The passwords don't match.";
  // Level 3 is 256-bit AES in the compatibility combo; "pässword" passes there and is refused at
  // levels 0 to 2.
  if (settings.compatibility != 3 && !protect_ui::is_plain_ascii(password)) {
    return "This compatibility level supports only plain ASCII passwords.";
  }
  return std::nullopt;
}

// GCC 12 at -O2 and above takes copying the settings' optional passwords
// for reading them unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
engine::Edit ProtectPasswordDialog::to_edit() const {
  engine::ProtectionSettings chosen = settings;
  // Works on a copy and clears both slots first, so exactly one ends up filled whatever the
  // settings held.
  chosen.open_password.reset();
  chosen.permissions_password.reset();
  (open_password ? chosen.open_password : chosen.permissions_password) = password;
  return engine::Edit(engine::ProtectWithPassword{std::move(chosen)});
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void ProtectPasswordDialog::hold_scope_to_level() {
  // Only ever turns metadata encryption on; going back up to level 2 or 3 doesn't restore an
  // earlier choice to leave it out.
  if (settings.compatibility <= 1) settings.encrypt_metadata = true;
}

}  // namespace vl::desktop
