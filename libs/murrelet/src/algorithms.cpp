/*
 * Computes the keys and password checks of the standard PDF security handler. from_dictionary
 * turns the encryption dictionary into a StandardHandler and checks lengths up front, because
 * later methods cut fixed offsets out of those fields. The revision then splits the work: 2 to 4
 * derive an MD5/RC4 key that also depends on the trailer's /ID, while 5 and 6 hash the password
 * with a stored salt and decrypt a stored file key with AES. Callers pass the typed password
 * through prepare_password first and hand the resulting bytes to the check methods or file_key.
 * The methods are const and keep no intermediate state in the handler.
 */
#include "algorithms.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "base/utf8.hpp"
#include "crypt/aes_cbc.hpp"
#include "crypt/digest.hpp"
#include "crypt/key_derivation.hpp"
#include "crypt/password.hpp"
#include "crypt/pdfdoc.hpp"
#include "crypt/rc4.hpp"
#include "crypt_filters.hpp"
#include "murrelet/document.hpp"
#include "murrelet/object.hpp"

namespace vl::murrelet {
namespace {

using Kind = CryptError::Kind;
using ByteResult = base::Result<base::ByteVec, CryptError>;

CryptError crypt_error(Kind kind) { return CryptError{kind, {}}; }
// Reading the dictionary reports the wider Error, while the password methods report a bare
// CryptError; this wraps the second in the first.
Error decryption(Kind kind) { return Error::decryption(crypt_error(kind)); }

// Algorithm 2 step (a): pads passwords to 32 bytes.
constexpr std::array<std::uint8_t, 32> kPadding = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                                   0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                                   0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
// Algorithm 2 step (f): mixed in when metadata stays in clear (revision 4+).
constexpr std::array<std::uint8_t, 4> kMetadataInClear = {0xFF, 0xFF, 0xFF, 0xFF};
// The passes after the first use the key XORed with 1 to 19; the first uses the key as it is,
// which equals XOR with 0.
constexpr std::size_t kRc4RoundsAfterFirst = 19;
constexpr int kMd5Rounds = 50;
// An MD5 digest has 16 bytes, so a longer RC4 key could not be cut from it.
constexpr std::size_t kMaxRc4KeyBytes = 16;
// /O and /U of revisions 5 and 6: hash, validation salt, key salt.
constexpr std::size_t kHashBytes = 32;
constexpr std::size_t kSaltBytes = 8;
// 32 + 2 * 8 = 48: hash in bytes 0 to 31, validation salt in 32 to 39, key salt in 40 to 47.
constexpr std::size_t kAesHashValueBytes = kHashBytes + 2 * kSaltBytes;
constexpr std::size_t kEncryptedKeyBytes = 32;
constexpr std::size_t kPermsBytes = 16;

// The crypt library's PDFDocEncoding and SASLprep, with two differences by
// design: this reader leaves out the codes its table has no character for
// (controls below 0x18, 0x7F and 0xAD), where crypt keeps them, and it fails
// on a password SASLprep refuses, where crypt falls back to the bytes typed.
bool reader_has_code(std::uint8_t code) { return code >= 0x18 && code != 0x7F && code != 0xAD; }

base::ByteVec to_pdf_doc_encoding(std::string_view password) {
  base::ByteVec out;
  // The loop has no increment of its own: next_char moves `at` past the character it reads.
  for (std::size_t at = 0; at < password.size();) {
    const auto code = crypt::char_to_pdfdoc(base::utf8::next_char(password, at));
    if (code && reader_has_code(*code)) out.push_back(*code);
  }
  return out;
}

// Ill-formed UTF-8 is read as U+FFFD, which SASLprep then refuses.
ByteResult sasl_prep(std::string_view password) {
  auto prepared = crypt::saslprep(base::utf8::lossy(password));
  // The SASLprep error travels inside the CryptError, so the caller can still see why the password
  // was refused.
  if (!prepared.ok()) return base::err(CryptError{Kind::StringPrep, std::move(prepared).error()});
  return base::to_vec(*prepared);
}

base::ByteSpan cut(base::ByteSpan password, std::size_t limit) {
  return password.first(std::min(password.size(), limit));
}

// Password bytes first, then as much of the start of kPadding as fills 32. "abc" gives its 3 bytes
// plus the first 29 of the padding; an empty password gives kPadding itself; from 32 bytes up no
// padding is added. Padding an already padded value leaves it unchanged, which the owner password
// path relies on.
std::array<std::uint8_t, 32> pad(base::ByteSpan password) {
  std::array<std::uint8_t, 32> out{};
  const auto used = cut(password, out.size());
  std::copy(used.begin(), used.end(), out.begin());
  std::copy_n(kPadding.begin(), out.size() - used.size(), out.begin() + static_cast<std::ptrdiff_t>(used.size()));
  return out;
}

// Lowest byte first, whatever the byte order of the machine. A /P of -44 is 0xFFFFFFD4 in its low
// 32 bits and gives D4 FF FF FF; the upper half of the 64-bit value is ignored.
std::array<std::uint8_t, 4> low_32_bits_le(std::uint64_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// The first element of the trailer's /ID, read directly from the trailer.
base::Result<base::ByteSpan, CryptError> first_file_id(const Document& doc) {
  const Object* id = doc.trailer.find("ID");
  if (id == nullptr) return base::err(crypt_error(Kind::MissingFileID));
  const auto* array = id->get_if<Object::Array>();
  if (array == nullptr || array->empty()) return base::err(crypt_error(Kind::InvalidType));
  const auto* first = array->front().get_if<Object::String>();
  if (first == nullptr) return base::err(crypt_error(Kind::InvalidType));
  // A view into the document, not a copy: it stays valid only while the document keeps this string
  // unchanged.
  return base::ByteSpan(first->bytes);
}

base::ByteVec xor_key(base::ByteSpan key, std::uint8_t value) {
  base::ByteVec out(key.begin(), key.end());
  for (auto& b : out) b ^= value;
  return out;
}

// Parameter readers: entries are taken as direct values.
const base::ByteVec* string_entry(const Dictionary& dict, std::string_view key) {
  // Absent and wrongly typed entries both come back as null, so a caller cannot tell them apart;
  // hash_entry does its own lookup because it reports the two differently.
  const Object* value = dict.find(key);
  const auto* str = value ? value->get_if<Object::String>() : nullptr;
  return str ? &str->bytes : nullptr;
}

// /O or /U: 32 bytes for revisions up to 4, the first 48 of at least 48 above.
base::Result<base::ByteVec, Error> hash_entry(const Dictionary& dict, std::string_view key, Kind missing,
                                              std::int64_t revision) {
  const Object* value = dict.find(key);
  if (value == nullptr) return base::err(decryption(missing));
  const auto* str = value->get_if<Object::String>();
  if (str == nullptr) return base::err(decryption(Kind::InvalidType));
  if (revision <= 4) {
    if (str->bytes.size() != StandardHandler::kPaddedPasswordLength) {
      return base::err(decryption(Kind::InvalidHashLength));
    }
    return str->bytes;
  }
  if (str->bytes.size() < kAesHashValueBytes) return base::err(decryption(Kind::InvalidHashLength));
  // Longer values are accepted and cut to 48 bytes. That makes everything from offset 40 exactly
  // the 8-byte key salt, and lets /U go whole into the owner hash.
  return base::ByteVec(str->bytes.begin(), str->bytes.begin() + kAesHashValueBytes);
}

// /OE, /UE, /Perms: an absent or non-string value counts as empty; exact
// length required from revision 5 on.
base::Result<base::ByteVec, Error> cipher_entry(const Dictionary& dict, std::string_view key, std::size_t length,
                                                std::int64_t revision) {
  const auto* bytes = string_entry(dict, key);
  base::ByteVec out = bytes ? *bytes : base::ByteVec{};
  // Below revision 5 these entries play no part in the key, so their length is not checked and
  // they may stay empty.
  if (revision >= 5 && out.size() != length) return base::err(decryption(Kind::InvalidCipherTextLength));
  return out;
}

// `bits` is the /Length value in bits. Version 2 with 128 passes, version 2 with 100 fails as no
// whole number of bytes, and version 4 accepts 128 alone.
bool key_length_suits(std::int64_t version, std::uint64_t bits) {
  switch (version) {
    case 1: return bits == 40;
    case 2: return bits >= 40 && bits <= 128 && bits % 8 == 0;
    case 4: return bits == 128;
    case 5: return bits == 256;
    default: return false;
  }
}

}  // namespace

Result<StandardHandler> StandardHandler::from_document(const Document& doc) {
  // VL_TRY returns the document's own error when it has no usable encryption dictionary.
  VL_TRY(const Dictionary* encrypt, doc.encryption_dictionary());
  return from_dictionary(*encrypt);
}

Result<StandardHandler> StandardHandler::from_dictionary(const Dictionary& encrypt) {
  StandardHandler h;
  // When the entry is absent the member default, true, stands; when present it must be a boolean.
  if (const Object* value = encrypt.find("EncryptMetadata")) {
    const bool* flag = value->get_if<bool>();
    if (flag == nullptr) return base::err(decryption(Kind::InvalidType));
    h.encrypt_metadata = *flag;
  }

  // Kept apart from h.key_length because the default depends on the version, which is read next.
  std::optional<std::uint64_t> length;
  if (const Object* value = encrypt.find("Length")) {
    VL_TRY(const std::int64_t bits, value->as_i64());
    // Rejected before the cast, which would turn -1 into a huge unsigned length.
    if (bits < 0) {
      return base::err(Error::with_text(Error::Kind::TryFromInt, "out of range integral type conversion attempted"));
    }
    length = static_cast<std::uint64_t>(bits);
  }

  const Object* version = encrypt.find("V");
  if (version == nullptr) return base::err(decryption(Kind::MissingVersion));
  const auto* v = version->get_if<std::int64_t>();
  if (v == nullptr) return base::err(decryption(Kind::InvalidType));
  // Versions 0 and 3 are reported as invalid, other unknown numbers such as 6 or -1 as
  // unsupported.
  if (*v == 0 || *v == 3) return base::err(decryption(Kind::InvalidVersion));
  if (*v != 1 && *v != 2 && *v != 4 && *v != 5) return base::err(decryption(Kind::UnsupportedVersion));
  h.version = *v;

  // A stated length takes precedence over the defaults. Versions 1 and 2 without /Length leave it
  // empty, and rc4_key_length then falls back to 40 bits.
  h.key_length = length;
  if (!length && h.version == 4) h.key_length = 128;
  if (!length && h.version == 5) h.key_length = 256;
  if (h.key_length && !key_length_suits(h.version, *h.key_length)) {
    return base::err(decryption(Kind::InvalidKeyLength));
  }

  const Object* revision = encrypt.find("R");
  if (revision == nullptr) return base::err(decryption(Kind::MissingRevision));
  const auto* r = revision->get_if<std::int64_t>();
  if (r == nullptr) return base::err(decryption(Kind::InvalidType));
  // The revision must be set before the entries below, since it decides which lengths they need.
  // Its range is not checked here: branch() reports an unsupported one when a password method
  // runs.
  h.revision = *r;

  VL_TRY(h.owner_value, hash_entry(encrypt, "O", Kind::MissingOwnerPassword, h.revision));
  VL_TRY(h.owner_encrypted, cipher_entry(encrypt, "OE", kEncryptedKeyBytes, h.revision));
  VL_TRY(h.user_value, hash_entry(encrypt, "U", Kind::MissingUserPassword, h.revision));
  VL_TRY(h.user_encrypted, cipher_entry(encrypt, "UE", kEncryptedKeyBytes, h.revision));

  const Object* p = encrypt.find("P");
  if (p == nullptr) return base::err(decryption(Kind::MissingPermissions));
  const auto* bits = p->get_if<std::int64_t>();
  if (bits == nullptr) return base::err(decryption(Kind::InvalidType));
  // The cast keeps the bit pattern of a negative /P, so -4 still has FC FF FF FF as its low four
  // bytes.
  h.permissions = Permissions{static_cast<std::uint64_t>(*bits)};

  VL_TRY(h.perms, cipher_entry(encrypt, "Perms", kPermsBytes, h.revision));
  return h;
}

// The revision, not the version, picks the algorithm family. Methods that go through here share
// one error for revisions outside 2 to 6.
base::Result<StandardHandler::Branch, CryptError> StandardHandler::branch() const {
  if (revision >= 2 && revision <= 4) return Branch::Rc4;
  if (revision == 5 || revision == 6) return Branch::Aes;
  return base::err(crypt_error(Kind::UnsupportedRevision));
}

ByteResult StandardHandler::prepare_password(std::string_view password) const {
  VL_TRY(const Branch b, branch());
  if (b == Branch::Rc4) return to_pdf_doc_encoding(password);
  return sasl_prep(password);
}

base::Result<std::size_t, CryptError> StandardHandler::rc4_key_length() const {
  // Revision 2 uses 5 bytes whatever /Length says.
  if (revision == 2) return std::size_t{5};
  // 128 bits give 16 bytes and an absent length gives 5. A 256-bit length, as version 5 has, gives
  // 32 and is refused, which keeps the digest cuts in the callers within bounds.
  const std::uint64_t bytes = key_length.value_or(40) / 8;
  if (bytes > kMaxRc4KeyBytes) return base::err(crypt_error(Kind::InvalidKeyLength));
  return static_cast<std::size_t>(bytes);
}

// Algorithm 2.
ByteResult StandardHandler::rc4_key(const Document& doc, base::ByteSpan password) const {
  const auto padded = pad(password);
  VL_TRY(const base::ByteSpan file_id, first_file_id(doc));
  const auto p = low_32_bits_le(permissions.bits);
  // With metadata encrypted, or below revision 4, an empty span goes into the digest instead and
  // adds nothing to it.
  const bool metadata_in_clear = revision >= 4 && !encrypt_metadata;
  auto digest = crypt::md5(
      {padded, owner_value, p, file_id, metadata_in_clear ? base::ByteSpan(kMetadataInClear) : base::ByteSpan()});
  VL_TRY(const std::size_t n, rc4_key_length());
  if (revision >= 3) {
    // Each round hashes just the first n bytes of the digest, the part that becomes the key. The
    // owner derivation differs here: it rehashes all 16.
    for (int i = 0; i < kMd5Rounds; ++i) digest = crypt::md5({base::ByteSpan(digest).first(n)});
  }
  return base::ByteVec(digest.begin(), digest.begin() + static_cast<std::ptrdiff_t>(n));
}

// Algorithms 4 and 5.
ByteResult StandardHandler::compute_user_value(const Document& doc, base::ByteSpan password) const {
  // Checked directly because the method is public and revisions 5 and 6 would pass branch() too.
  if (revision < 2 || revision > 4) return base::err(crypt_error(Kind::UnsupportedRevision));
  VL_TRY(const base::ByteVec key, rc4_key(doc, password));
  // Revision 2 encrypts the padding alone, so the result has no random part and does not depend on
  // /ID beyond the key.
  if (revision == 2) return crypt::rc4::apply(key, kPadding);
  VL_TRY(const base::ByteSpan file_id, first_file_id(doc));
  const auto digest = crypt::md5({kPadding, file_id});
  auto value = crypt::rc4::apply(key, digest);
  for (std::size_t i = 1; i <= kRc4RoundsAfterFirst; ++i) {
    value = crypt::rc4::apply(xor_key(key, static_cast<std::uint8_t>(i)), value);
  }
  // The digest fills bytes 0 to 15; growing to 32 gives /U its full size, and the random bytes go
  // into 16 to 31.
  value.resize(kPaddedPasswordLength);
  detail::random_bytes(std::span(value).subspan(digest.size()));
  return value;
}

// Algorithm 6.
base::Status<CryptError> StandardHandler::check_user_rc4(const Document& doc, base::ByteSpan password) const {
  VL_TRY(const base::ByteVec computed, compute_user_value(doc, password));
  // Revisions 3 and 4 compare 16 bytes because the rest of the computed value is random and
  // differs on each call.
  const std::size_t compared = revision == 2 ? kPaddedPasswordLength : 16;
  if (!std::equal(computed.begin(), computed.begin() + static_cast<std::ptrdiff_t>(compared), user_value.begin())) {
    return base::err(crypt_error(Kind::IncorrectPassword));
  }
  return base::Unit{};
}

// Algorithm 7, steps 1 to 3: the padded user password hidden in /O.
ByteResult StandardHandler::user_password_from_owner(base::ByteSpan password) const {
  auto digest = crypt::md5({pad(password)});
  if (revision >= 3) {
    for (int i = 0; i < kMd5Rounds; ++i) digest = crypt::md5({digest});
  }
  VL_TRY(const std::size_t n, rc4_key_length());
  const auto key = base::ByteSpan(digest).first(n);
  if (revision == 2) return crypt::rc4::apply(key, owner_value);
  base::ByteVec value = owner_value;
  // Counts i from 19 down to 0, undoing the encryption passes in reverse order. RC4 is its own
  // inverse, so applying the same keys again decrypts; the last pass, with 0, uses the unchanged
  // key.
  for (std::size_t i = kRc4RoundsAfterFirst + 1; i-- > 0;) {
    value = crypt::rc4::apply(xor_key(key, static_cast<std::uint8_t>(i)), value);
  }
  return value;
}

std::array<std::uint8_t, 32> StandardHandler::hash(base::ByteSpan password, base::ByteSpan salt,
                                                   base::ByteSpan user_data) const {
  // The file layer's hash: revision 5's plain SHA-256, else the rounds of
  // revision 6.
  const base::ByteVec k = crypt::password_hash(revision, password, salt, user_data);
  std::array<std::uint8_t, 32> out{};
  // The array starts zeroed and the copy is bounded by both sizes, so neither is overrun.
  std::copy_n(k.begin(), std::min(k.size(), out.size()), out.begin());
  return out;
}

bool StandardHandler::matches_owner_aes(base::ByteSpan password) const {
  const auto owner = base::ByteSpan(owner_value);
  // The owner hash also covers the 48 bytes of /U, which ties /O to this user entry: changing /U
  // makes the owner password stop matching.
  const auto h = hash(password, owner.subspan(kHashBytes, kSaltBytes), user_value);
  return std::equal(h.begin(), h.end(), owner.begin());
}

bool StandardHandler::matches_user_aes(base::ByteSpan password) const {
  const auto user = base::ByteSpan(user_value);
  // The same scheme as the owner check, but with empty user data, since /U cannot cover itself.
  const auto h = hash(password, user.subspan(kHashBytes, kSaltBytes), {});
  return std::equal(h.begin(), h.end(), user.begin());
}

base::Status<CryptError> StandardHandler::check_user_password(const Document& doc, base::ByteSpan password) const {
  VL_TRY(const Branch b, branch());
  if (b == Branch::Rc4) return check_user_rc4(doc, password);
  // The cut applies to prepared bytes, not typed characters, so it may fall inside a multi-byte
  // UTF-8 character. file_key cuts in the same way, which keeps both in agreement.
  if (!matches_user_aes(cut(password, kMaxPasswordLength))) return base::err(crypt_error(Kind::IncorrectPassword));
  return base::Unit{};
}

base::Status<CryptError> StandardHandler::check_owner_password(const Document& doc, base::ByteSpan password) const {
  VL_TRY(const Branch b, branch());
  if (b == Branch::Rc4) {
    // Decrypting /O with the right owner password yields the padded user password; with a wrong
    // one it yields other bytes, which the check against /U then rejects. So the owner check is a
    // user check on the recovered value.
    VL_TRY(const base::ByteVec user_password, user_password_from_owner(password));
    return check_user_rc4(doc, user_password);
  }
  if (!matches_owner_aes(cut(password, kMaxPasswordLength))) return base::err(crypt_error(Kind::IncorrectPassword));
  return base::Unit{};
}

ByteResult StandardHandler::file_key(const Document& doc, base::ByteSpan password) const {
  VL_TRY(const Branch b, branch());
  if (b == Branch::Rc4) {
    // Tries the password as owner password first. A failure is not returned from here: the
    // password is then taken as the user password, and rc4_key repeats the /ID and key length
    // checks and reports their errors. That last call does not compare with /U, so getting a key
    // does not show that the password was right; the check methods do that.
    auto user_password = user_password_from_owner(password);
    if (user_password.ok() && check_user_rc4(doc, *user_password).ok()) return rc4_key(doc, *user_password);
    return rc4_key(doc, password);
  }
  // Algorithm 2.A: owner first, then user with the /Perms check.
  const auto pw = cut(password, kMaxPasswordLength);
  const std::array<std::uint8_t, 16> zero_iv{};
  if (matches_owner_aes(pw)) {
    // The key salt, from offset 40, is used here instead of the validation salt. The hash that
    // decrypts /OE therefore differs from the one stored in /O.
    const auto key = hash(pw, base::ByteSpan(owner_value).subspan(kHashBytes + kSaltBytes), user_value);
    return crypt::aes_cbc::decrypt(key, zero_iv, owner_encrypted, false);
  }
  if (matches_user_aes(pw)) {
    const auto key = hash(pw, base::ByteSpan(user_value).subspan(kHashBytes + kSaltBytes), {});
    auto file_key = crypt::aes_cbc::decrypt(key, zero_iv, user_encrypted, false);
    VL_CHECK(check_perms(file_key));
    return file_key;
  }
  return base::err(crypt_error(Kind::IncorrectPassword));
}

// Algorithm 13.
base::Status<CryptError> StandardHandler::check_perms(base::ByteSpan file_key) const {
  // The sizes are tested first because the comparisons below index into the decrypted block.
  if (perms.size() != kPermsBytes || file_key.size() != kEncryptedKeyBytes) {
    return base::err(crypt_error(Kind::IncorrectPassword));
  }
  const std::array<std::uint8_t, 16> zero_iv{};
  // /Perms is a single 16-byte block, so CBC with a zero IV gives the same as decrypting that
  // block alone.
  const auto plain = crypt::aes_cbc::decrypt(file_key, zero_iv, perms, false);
  const auto p = low_32_bits_le(permissions.bits);
  // Bytes 0 to 3 must repeat /P, byte 8 the metadata flag and bytes 9 to 11 the marker "adb".
  // Bytes 4 to 7 and 12 to 15 are not looked at.
  const bool ok = std::equal(p.begin(), p.end(), plain.begin()) && plain[8] == (encrypt_metadata ? 'T' : 'F') &&
                  plain[9] == 'a' && plain[10] == 'd' && plain[11] == 'b';
  if (!ok) return base::err(crypt_error(Kind::IncorrectPassword));
  return base::Unit{};
}

}  // namespace vl::murrelet
