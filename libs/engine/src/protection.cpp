/*
 * Checks the password settings a user chose and translates them into a permission mask and an
 * encryption method. validate is the only place that reports a problem; the other two methods
 * return a value for whatever they hold, so it belongs before them.
 */
#include "engine/protection.hpp"

#include <algorithm>

namespace vl::engine {
namespace {

// The older handlers derive their keys from the password's bytes as
// PDFDocEncoding, which reliably covers only printable ASCII.
bool plain_ascii(const std::string& password) {
  // Bytes above 0x7e fail whether char is signed or not: as negative values they miss the lower
  // bound, otherwise the upper.
  return std::all_of(password.begin(), password.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

EngineError rule(std::string text) { return EngineError::Message{std::move(text)}; }

}  // namespace

base::Status<EngineError> ProtectionSettings::validate() const {
  if (!open_password && !permissions_password) {
    return base::err(rule("enter a password to open the document, a permissions password, or both"));
  }
  // Runs before the empty check, so two empty passwords are reported as equal.
  if (open_password && permissions_password && *open_password == *permissions_password) {
    return base::err(rule("the open password and the permissions password must be different"));
  }
  if ((open_password && open_password->empty()) || (permissions_password && permissions_password->empty())) {
    return base::err(rule("passwords can't be empty"));
  }
  // Level 3 alone accepts other characters; method maps it to AES-256.
  if (compatibility != 3 && ((open_password && !plain_ascii(*open_password)) ||
                             (permissions_password && !plain_ascii(*permissions_password)))) {
    return base::err(
        rule("this compatibility level supports only plain ASCII passwords; use AES-256 (PDF 2.0 and later)"));
  }
  return base::ok_status<EngineError>();
}

std::uint32_t ProtectionSettings::permission_value() const {
  // Without a permissions password nothing is restricted, so all bits are set and the other
  // settings are ignored.
  if (!permissions_password) return 0xFFFFFFFFu;
  std::uint32_t p = 0;
  if (printing >= 1) p |= permission_bit(3);
  if (printing >= 2) p |= permission_bit(12);
  // Levels 2 to 4 each include the one before, while level 1 grants bit 11, which none of them
  // sets. Level 3, for example, gives bits 6 and 9.
  switch (changes) {
    case 1: p |= permission_bit(11); break;
    case 2: p |= permission_bit(9); break;
    case 3: p |= permission_bit(6) | permission_bit(9); break;
    case 4: p |= permission_bit(4) | permission_bit(6) | permission_bit(9); break;
    default: break;
  }
  // Copying brings bit 10 with it, so turning screen readers off has an effect only when copying
  // is off too.
  if (allow_copy) p |= permission_bit(5) | permission_bit(10);
  if (allow_screen_readers) p |= permission_bit(10);
  return p;
}

crypt::EncryptionMethod ProtectionSettings::method() const {
  switch (compatibility) {
    case 0: return crypt::EncryptionMethod::Rc4Key40;
    case 1: return crypt::EncryptionMethod::Rc4Key128;
    case 2: return crypt::EncryptionMethod::Aes128;
    default: return crypt::EncryptionMethod::Aes256;
  }
}

}  // namespace vl::engine
