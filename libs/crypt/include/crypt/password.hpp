// Password text to the bytes the security handler hashes. Passwords are
// UTF-8 text exactly as the user typed them.
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::crypt {

// Revisions 2 to 4 hash at most this many password bytes.
inline constexpr std::size_t kLegacyPasswordBytes = 32;
// Revisions 5 and 6 hash at most this many bytes of the prepared password.
inline constexpr std::size_t kUnicodePasswordBytes = 127;

// The PDFDocEncoding code of each character that has one, in order, at most
// the first 32 codes; characters without a code are left out.
base::ByteVec encode_password(std::string_view password);

// The byte forms tried for a revision 2 to 4 password, in order: the
// PDFDocEncoding form and, only when some character has no PDFDocEncoding
// code, the first 32 bytes of its UTF-8.
std::vector<base::ByteVec> password_candidates(std::string_view password);

// The bytes a new revision 2 to 4 handler stores for a password: the
// PDFDocEncoding form when every character has a code, else the first 32
// bytes of its UTF-8, so no character is ever lost (a Cyrillic or CJK
// password never becomes empty). Always one of password_candidates.
base::ByteVec encode_new_password(std::string_view password);

// SASLprep through ICU, whose stringprep uses the Unicode 3.2 tables that
// RFC 4013 names; fails with ICU's error name when the text is not valid
// UTF-8 or SASLprep refuses it. Code points unassigned in Unicode 3.2 (emoji,
// say) are let through, as RFC 4013 allows for queries, so the rest of such a
// password is still normalised.
base::Result<std::string, std::string> saslprep(std::string_view text);

// Revisions 5 and 6: SASLprep of the password (the password unchanged when
// SASLprep refuses it), as UTF-8 cut to its first 127 bytes.
base::ByteVec prepare_unicode_password(std::string_view password);

}  // namespace vl::crypt
