// Key derivation and password checks of the standard security handler
// (revisions 2 to 4 of ISO 32000-1, revision 5 of the Adobe extension and
// revision 6 of ISO 32000-2), shared by opening a file and by making new
// security settings.
// Thread-safety: pure functions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "crypt/encryption_dictionary.hpp"
#include "crypt/error.hpp"

namespace vl::crypt {

// The 32-byte password padding string of ISO 32000-1 Algorithm 2.
extern const std::array<std::uint8_t, 32> kPasswordPadding;

// The first 32 bytes of password followed by as much of the padding string
// as makes 32 bytes.
std::array<std::uint8_t, 32> pad_password(base::ByteSpan password);

// Revisions 2 to 4: the file key of a user password (Algorithm 2), from the
// dictionary's o, p, r, length and encrypt_metadata and the file identifier.
base::ByteVec compute_file_key(base::ByteSpan password, const EncryptionDictionary& dict, base::ByteSpan file_id);

// Revisions 2 to 4: the 32-byte /U value for file key `key` (Algorithms 4
// and 5); at revisions 3 and 4 its last 16 bytes are zero.
base::ByteVec compute_u(base::ByteSpan key, std::int64_t r, base::ByteSpan file_id);

// Revisions 2 to 4: the RC4 key made from an owner password (Algorithm 3,
// steps a to d), key_length bytes long.
base::ByteVec owner_key(base::ByteSpan owner_password, std::int64_t r, std::size_t key_length);

// Revisions 2 to 4: the 32-byte /O value for an owner and a user password
// (Algorithm 3).
base::ByteVec compute_o(base::ByteSpan owner_password, base::ByteSpan user_password, std::int64_t r,
                        std::size_t key_length);

// Revisions 2 to 4: the file key when password is the user password
// (Algorithm 6), else none. With encrypt_metadata false at revision 4, a key
// made without the FF FF FF FF bytes is accepted too.
std::optional<base::ByteVec> check_user_password(base::ByteSpan password, const EncryptionDictionary& dict,
                                                 base::ByteSpan file_id);

struct OwnerMatch {
  base::ByteVec file_key;
  base::ByteVec user_password;  // decrypted from /O, padding removed
};

// Revisions 2 to 4: the file key and the user password when password is the
// owner password (Algorithm 7), else none. For keys under 16 bytes at
// revisions 3 and 4, an owner key that rehashes only the key's own bytes in
// its 50 rounds is accepted too, as most writers make it so.
std::optional<OwnerMatch> check_owner_password(base::ByteSpan password, const EncryptionDictionary& dict,
                                               base::ByteSpan file_id);

// Revisions 5 and 6: the 32-byte hash of a prepared password with an 8-byte
// salt and user data (empty, or the 48-byte /U for the owner). Revision 5
// is one SHA-256; revision 6 is Algorithm 2.B of ISO 32000-2.
base::ByteVec password_hash(std::int64_t r, base::ByteSpan password, base::ByteSpan salt, base::ByteSpan user_data);

enum class PasswordRole { Owner, User };

// Revisions 5 and 6 (Algorithm 2.A): the 32-byte file key when the prepared
// password is the owner's or the user's password as role says, none when it
// is not, or Malformed when /O, /U, /OE or /UE is too short to check.
base::Result<std::optional<base::ByteVec>, Error> check_password_r6(base::ByteSpan password, PasswordRole role,
                                                                    const EncryptionDictionary& dict);

// n bytes expanded from a seed: SHA-256(seed, label, counter) for counter 0,
// 1, 2, ... (4 bytes, least significant first), concatenated and cut to n.
base::ByteVec derive_bytes(base::ByteSpan seed, std::string_view label, std::size_t n);

}  // namespace vl::crypt
