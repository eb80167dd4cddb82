/*
 * Turns UTF-8 passwords into the bytes that key derivation hashes. Older revisions use
 * PDFDocEncoding, with the raw UTF-8 bytes as a second form when a character has no code there.
 * Newer ones use text normalised by ICU's SASLprep profile, or the text as given when that fails.
 * Both kinds are cut to a fixed number of bytes.
 */
#include "crypt/password.hpp"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "base/utf8.hpp"
#include "crypt/pdfdoc.hpp"
#include "system_calls.hpp"

namespace vl::crypt {
namespace {

// The cut counts bytes, so it may fall inside a multi-byte character.
base::ByteVec leading_bytes(std::string_view text, std::size_t limit) {
  const auto bytes = base::as_bytes(text.substr(0, std::min(limit, text.size())));
  return base::ByteVec(bytes.begin(), bytes.end());
}

bool has_char_without_code(std::string_view password) {
  for (std::size_t at = 0; at < password.size();) {
    if (!char_to_pdfdoc(base::utf8::next_char(password, at))) return true;
  }
  return false;
}

// Carries the library table because usprep_close is reached through a loaded pointer; unique_ptr
// does not call it for a null profile.
struct ProfileClose {
  const detail::Libicuuc* icu;
  void operator()(UStringPrepProfile* profile) const { icu->usprep_close(profile); }
};

}  // namespace

// Each ICU call runs once to learn the output length, then to fill it.
base::Result<std::string, std::string> saslprep(std::string_view text) {
  const auto& loaded = detail::libicuuc();
  if (!loaded) return base::err(loaded.error());
  const detail::Libicuuc& icu = *loaded;
  const auto failed = [&icu](UErrorCode status) -> base::Result<std::string, std::string> {
    return base::err(std::string(icu.u_errorName(status)));
  };
  // ICU counts in 32-bit lengths; a text that long is simply not prepared.
  if (text.size() > INT_MAX / 4) return failed(U_BUFFER_OVERFLOW_ERROR);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UStringPrepProfile, ProfileClose> profile(icu.usprep_openByType(USPREP_RFC4013_SASLPREP, &status),
                                                            ProfileClose{&icu});
  if (U_FAILURE(status)) return failed(status);

  // One UTF-16 unit per input byte is always enough: a 1-byte character needs one unit and a
  // 4-byte character two.
  std::u16string utf16(text.size(), u'\0');
  int32_t utf16_length = 0;
  icu.u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &utf16_length, text.data(),
                    static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return failed(status);

  const int32_t prepared_length = icu.usprep_prepare(profile.get(), utf16.data(), utf16_length, nullptr, 0,
                                                     USPREP_ALLOW_UNASSIGNED, nullptr, &status);
  // An overflow is the expected answer of a call that only measures; any other failure is real.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return failed(status);
  std::u16string prepared(static_cast<std::size_t>(prepared_length), u'\0');
  // ICU functions return at once when handed a failed status, so the overflow has to be cleared
  // before the second call.
  status = U_ZERO_ERROR;
  icu.usprep_prepare(profile.get(), utf16.data(), utf16_length, prepared.data(), prepared_length,
                     USPREP_ALLOW_UNASSIGNED, nullptr, &status);
  if (U_FAILURE(status)) return failed(status);

  int32_t out_length = 0;
  status = U_ZERO_ERROR;
  icu.u_strToUTF8(nullptr, 0, &out_length, prepared.data(), prepared_length, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return failed(status);
  std::string out(static_cast<std::size_t>(out_length), '\0');
  status = U_ZERO_ERROR;
  icu.u_strToUTF8(out.data(), out_length, nullptr, prepared.data(), prepared_length, &status);
  if (U_FAILURE(status)) return failed(status);
  return out;
}

// Characters without a code are dropped, so a password of Cyrillic letters comes out empty.
base::ByteVec encode_password(std::string_view password) {
  base::ByteVec out;
  for (std::size_t at = 0; at < password.size() && out.size() < kLegacyPasswordBytes;) {
    if (auto code = char_to_pdfdoc(base::utf8::next_char(password, at))) out.push_back(*code);
  }
  return out;
}

// The PDFDocEncoding form comes first and the raw UTF-8 form, if any, last; encode_new_password
// relies on that order.
std::vector<base::ByteVec> password_candidates(std::string_view password) {
  std::vector<base::ByteVec> forms{encode_password(password)};
  if (has_char_without_code(password)) {
    forms.push_back(leading_bytes(password, kLegacyPasswordBytes));
  }
  return forms;
}

// Takes the UTF-8 form when a character has no code, so a new file is not protected by a password
// with letters silently dropped.
base::ByteVec encode_new_password(std::string_view password) { return std::move(password_candidates(password).back()); }

base::ByteVec prepare_unicode_password(std::string_view password) {
  const auto prepared = saslprep(password);
  // The cut follows the preparation, which can change the length.
  return leading_bytes(prepared.ok() ? std::string_view(*prepared) : password, kUnicodePasswordBytes);
}

}  // namespace vl::crypt
