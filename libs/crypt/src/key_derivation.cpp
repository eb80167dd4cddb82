/*
 * Turns passwords into file keys and checks them against the /O and /U values of an encryption
 * dictionary. Revisions 2 to 4 use MD5 and RC4: a user password yields a key, whose computed /U
 * must match the stored one, and an owner password decrypts /O to the padded user password, which
 * then takes the same route. Revisions 5 and 6 compare a salted hash instead, then use a second
 * hash to unwrap the stored file key. The same steps serve for writing, through compute_o,
 * compute_file_key and compute_u in that order, and derive_bytes expands a seed into keys and
 * salts.
 */
#include "crypt/key_derivation.hpp"

#include <algorithm>
#include <numeric>

#include "crypt/aes_cbc.hpp"
#include "crypt/digest.hpp"
#include "crypt/rc4.hpp"

namespace vl::crypt {

const std::array<std::uint8_t, 32> kPasswordPadding = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                                       0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                                       0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

namespace {

constexpr std::size_t kLegacyHashRounds = 50;
constexpr std::size_t kRc4PassCount = 20;
constexpr std::size_t kR6SaltSize = 8;
constexpr std::size_t kR6HashSize = 32;
constexpr std::size_t kR6ValueSize = 48;  // /O and /U: hash, validation salt, key salt

// Accepts n beyond the end and gives all the bytes, so a short /O or digest does not read out of
// range.
base::ByteSpan prefix(base::ByteSpan bytes, std::size_t n) { return bytes.first(std::min(n, bytes.size())); }

base::ByteVec to_vec(base::ByteSpan bytes) { return base::ByteVec(bytes.begin(), bytes.end()); }

std::array<std::uint8_t, 4> le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

enum class PassOrder { Ascending, Descending };

// RC4 under key and, at revisions 3 and 4, under key XOR i for i = 1 to 19,
// in the given order (Algorithms 3, 5 and 7).
base::ByteVec rc4_key_passes(base::ByteSpan key, base::ByteSpan data, std::int64_t r, PassOrder order) {
  base::ByteVec out = to_vec(data);
  // The single pass of revision 2 uses i = 0, which leaves the key as it is.
  const std::size_t passes = r == 2 ? 1 : kRc4PassCount;
  base::ByteVec pass_key(key.size());
  for (std::size_t n = 0; n < passes; ++n) {
    const std::size_t i = order == PassOrder::Ascending ? n : passes - 1 - n;
    std::transform(key.begin(), key.end(), pass_key.begin(),
                   [i](std::uint8_t b) { return static_cast<std::uint8_t>(b ^ i); });
    // Each pass XORs in a keystream that depends only on its pass key, so running the same passes
    // over the result restores the data. That is how match_owner undoes compute_o.
    out = rc4::apply(pass_key, out);
  }
  return out;
}

// The owner key of Algorithm 3, rehashing the first `rehashed` bytes of each
// digest in the 50 rounds of revisions 3 and 4.
base::ByteVec owner_key_with(base::ByteSpan owner_password, std::int64_t r, std::size_t key_length,
                             std::size_t rehashed) {
  base::ByteVec hash = md5({pad_password(owner_password)});
  if (r >= 3) {
    for (std::size_t round = 0; round < kLegacyHashRounds; ++round) {
      hash = md5({prefix(hash, rehashed)});
    }
  }
  // An MD5 digest has 16 bytes, so a longer key_length still gives 16.
  hash.resize(std::min(key_length, hash.size()));
  return hash;
}

// encrypt_metadata is a parameter of its own, not read from dict, so that check_user_password can
// try the other value.
base::ByteVec file_key_with(base::ByteSpan password, const EncryptionDictionary& dict, base::ByteSpan file_id,
                            bool encrypt_metadata) {
  static constexpr std::array<std::uint8_t, 4> kNoMetadata = {0xFF, 0xFF, 0xFF, 0xFF};
  const std::size_t n = file_key_length(dict);
  const auto padded = pad_password(password);
  const auto p = le32(static_cast<std::uint32_t>(dict.p));
  const bool skip_metadata = dict.r >= 4 && !encrypt_metadata;
  // The order of the parts is fixed by the file format: padded password, /O, /P with its low byte
  // first, file ID, then the optional FF bytes. The key thus depends on /O and /P, which must be
  // final before this runs.
  base::ByteVec hash =
      md5({padded, prefix(dict.o, 32), p, file_id, skip_metadata ? base::ByteSpan(kNoMetadata) : base::ByteSpan()});
  if (dict.r >= 3) {
    for (std::size_t round = 0; round < kLegacyHashRounds; ++round) {
      // Only the n bytes that will form the key are rehashed, so a 5-byte key at revision 3 feeds
      // 5 bytes into each round.
      hash = md5({prefix(hash, n)});
    }
  }
  hash.resize(std::min(n, hash.size()));
  return hash;
}

std::optional<base::ByteVec> match_user(base::ByteSpan password, const EncryptionDictionary& dict,
                                        base::ByteSpan file_id, bool encrypt_metadata) {
  base::ByteVec key = file_key_with(password, dict, file_id, encrypt_metadata);
  const base::ByteVec u = compute_u(key, dict.r, file_id);
  // From revision 3 on only the first 16 bytes of /U are derived from the key; the rest is filler
  // that may differ between writers.
  const std::size_t m = dict.r == 2 ? 32 : 16;
  if (dict.u.size() < m || !std::equal(u.begin(), u.begin() + m, dict.u.begin())) {
    return std::nullopt;
  }
  return key;
}

// The user password inside a decrypted /O: x cut where the padding string
// begins, or all of x when no full padded tail is found.
base::ByteVec strip_padding_string(base::ByteVec x) {
  if (x.size() < 32) return x;
  for (std::size_t j = 0; j < 32; ++j) {
    // The earliest match wins: "abc" followed by 29 padding bytes matches at j = 3. A cut never
    // changes the key, because pad_password puts back exactly the bytes removed, even when a full
    // 32-byte password happens to end in 0x28.
    if (std::equal(x.begin() + static_cast<std::ptrdiff_t>(j), x.begin() + 32, kPasswordPadding.begin())) {
      x.resize(j);
      return x;
    }
  }
  return x;
}

std::optional<OwnerMatch> match_owner(base::ByteSpan password, const EncryptionDictionary& dict, base::ByteSpan file_id,
                                      std::size_t rehashed) {
  const base::ByteVec key = owner_key_with(password, dict.r, file_key_length(dict), rehashed);
  // With the right owner password x is the padded user password; with a wrong one it is noise,
  // which the user check then rejects. So the owner password is proved only through /U.
  base::ByteVec x = rc4_key_passes(key, prefix(dict.o, 32), dict.r, PassOrder::Descending);
  auto file_key = check_user_password(x, dict, file_id);
  if (!file_key) return std::nullopt;
  // x is stripped only after the check has used it, and the result is kept so that keys for other
  // file IDs can be made from it.
  return OwnerMatch{std::move(*file_key), strip_padding_string(std::move(x))};
}

}  // namespace

// Gives exactly 32 bytes: longer passwords are cut, shorter ones are filled from the start of the
// padding string, and an empty one becomes the whole string.
std::array<std::uint8_t, 32> pad_password(base::ByteSpan password) {
  std::array<std::uint8_t, 32> out{};
  const auto head = prefix(password, 32);
  std::copy(head.begin(), head.end(), out.begin());
  std::copy_n(kPasswordPadding.begin(), 32 - head.size(), out.begin() + head.size());
  return out;
}

base::ByteVec compute_file_key(base::ByteSpan password, const EncryptionDictionary& dict, base::ByteSpan file_id) {
  return file_key_with(password, dict, file_id, dict.encrypt_metadata);
}

// Revision 2 encrypts the padding string and ignores the file ID. Later revisions encrypt the
// 16-byte MD5 of the padding string and the ID, then add zeros up to 32 bytes.
base::ByteVec compute_u(base::ByteSpan key, std::int64_t r, base::ByteSpan file_id) {
  if (r == 2) return rc4::apply(key, kPasswordPadding);
  base::ByteVec u = rc4_key_passes(key, md5({kPasswordPadding, file_id}), r, PassOrder::Ascending);
  u.resize(32, 0);
  return u;
}

base::ByteVec owner_key(base::ByteSpan owner_password, std::int64_t r, std::size_t key_length) {
  return owner_key_with(owner_password, r, key_length, 16);
}

base::ByteVec compute_o(base::ByteSpan owner_password, base::ByteSpan user_password, std::int64_t r,
                        std::size_t key_length) {
  // The owner password makes the key and the user password is the data, so swapping the two
  // arguments would give an /O that no owner password check accepts as meant.
  const base::ByteVec key = owner_key(owner_password, r, key_length);
  return rc4_key_passes(key, pad_password(user_password), r, PassOrder::Ascending);
}

std::optional<base::ByteVec> check_user_password(base::ByteSpan password, const EncryptionDictionary& dict,
                                                 base::ByteSpan file_id) {
  if (auto key = match_user(password, dict, file_id, dict.encrypt_metadata)) return key;
  // Some writers leave the FF FF FF FF bytes out of the key even though
  // /EncryptMetadata is false; such files open through this retry.
  if (dict.r >= 4 && !dict.encrypt_metadata) return match_user(password, dict, file_id, true);
  return std::nullopt;
}

std::optional<OwnerMatch> check_owner_password(base::ByteSpan password, const EncryptionDictionary& dict,
                                               base::ByteSpan file_id) {
  if (auto match = match_owner(password, dict, file_id, 16)) return match;
  // With a key shorter than 16 bytes at revision 3 or 4, most writers rehash
  // only the key's own bytes in the 50 rounds; without this retry the owner
  // password of their files would be refused.
  const std::size_t n = file_key_length(dict);
  if (dict.r >= 3 && n < 16) return match_owner(password, dict, file_id, n);
  return std::nullopt;
}

// user_data is empty for a user password and the 48 bytes of /U for an owner password. Revision 5
// stops after one SHA-256; revision 6 goes on with rounds of AES and a digest chosen by the data.
base::ByteVec password_hash(std::int64_t r, base::ByteSpan password, base::ByteSpan salt, base::ByteSpan user_data) {
  base::ByteVec k = sha256({password, salt, user_data});
  if (r == 5) return k;

  base::ByteVec k1;
  for (std::size_t round = 1;; ++round) {
    k1.clear();
    for (int rep = 0; rep < 64; ++rep) {
      k1.insert(k1.end(), password.begin(), password.end());
      k1.insert(k1.end(), k.begin(), k.end());
      k1.insert(k1.end(), user_data.begin(), user_data.end());
    }
    const base::ByteSpan whole(k);
    // k has at least 32 bytes, as SHA-256 is the shortest digest used: the first 16 are the AES
    // key and the next 16 the IV. k1 is 64 equal copies, so its length is a multiple of 16 and no
    // fill is added.
    const base::ByteVec e = aes_cbc::encrypt(whole.first(16), aes_cbc::Iv(whole.subspan(16, 16)), k1, false);
    // This stands for the first 16 bytes read as one big-endian number modulo 3. Since 256 leaves
    // remainder 1 when divided by 3, the sum of the bytes has the same remainder.
    const unsigned sum = std::accumulate(e.begin(), e.begin() + 16, 0U);
    const auto kind = sum % 3 == 0 ? DigestKind::Sha256 : sum % 3 == 1 ? DigestKind::Sha384 : DigestKind::Sha512;
    k = digest(kind, {e});
    // At least 64 rounds run. Round 64 ends the loop if the last byte of e is at most 32, round 65
    // if it is at most 33, and round 287 at the latest, when the limit reaches 255.
    if (round >= 64 && e.back() <= round - 32) break;
  }
  k.resize(kR6HashSize);
  return k;
}

// An empty optional means a wrong password, while an error means that the dictionary is unusable.
// The wrapped key's size is looked at only once the password has matched.
base::Result<std::optional<base::ByteVec>, Error> check_password_r6(base::ByteSpan password, PasswordRole role,
                                                                    const EncryptionDictionary& dict) {
  if (dict.u.size() < kR6ValueSize || dict.o.size() < kR6ValueSize) {
    return base::err(Error::malformed("/O and /U must be 48 bytes for R5/R6"));
  }
  const bool owner = role == PasswordRole::Owner;
  const base::ByteSpan data = base::ByteSpan(owner ? dict.o : dict.u).first(kR6ValueSize);
  const base::ByteSpan user_data = owner ? base::ByteSpan(dict.u).first(kR6ValueSize) : base::ByteSpan();
  const base::ByteSpan wrapped = owner ? dict.oe : dict.ue;

  // Bytes 0 to 31 of the value are the hash, 32 to 39 the salt that checks the password and 40 to
  // 47 the salt for the key that unwraps /OE or /UE.
  const base::ByteVec h = password_hash(dict.r, password, data.subspan(32, kR6SaltSize), user_data);
  if (!std::equal(h.begin(), h.end(), data.begin())) return std::optional<base::ByteVec>();
  if (wrapped.size() < 32) return base::err(Error::malformed("/OE or /UE must be 32 bytes"));

  const base::ByteVec k = password_hash(dict.r, password, data.subspan(40, kR6SaltSize), user_data);
  static constexpr std::array<std::uint8_t, aes_cbc::kBlockSize> kZeroIv{};
  return std::optional<base::ByteVec>(aes_cbc::decrypt(k, kZeroIv, wrapped.first(32), false));
}

// Hashes seed, label and a counter into 32-byte blocks and cuts the last: n = 40 takes two blocks
// and keeps 40 of 64 bytes. The result depends only on the arguments, so each purpose needs its
// own label.
base::ByteVec derive_bytes(base::ByteSpan seed, std::string_view label, std::size_t n) {
  base::ByteVec out;
  for (std::uint32_t counter = 0; out.size() < n; ++counter) {
    const base::ByteVec block = sha256({seed, base::as_bytes(label), le32(counter)});
    out.insert(out.end(), block.begin(), block.end());
  }
  out.resize(n);
  return out;
}

}  // namespace vl::crypt
