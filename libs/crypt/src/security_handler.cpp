/*
 * Opens and creates the standard password protection of a PDF and encrypts or decrypts its strings
 * and streams. open tries a password as owner and then as user, by the rules of the dictionary's
 * revision, while create fills a new dictionary and its key from the options. Either way the
 * handler holds the dictionary and the file key. For each string or stream, method_for picks the
 * cipher, object_key derives the key and crypt_bytes does the work.
 */
#include "crypt/security_handler.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/utf8.hpp"
#include "crypt/aes_cbc.hpp"
#include "crypt/digest.hpp"
#include "crypt/key_derivation.hpp"
#include "crypt/password.hpp"
#include "crypt/rc4.hpp"

namespace vl::crypt {
namespace {

constexpr std::string_view kStandardFilter = "Standard";
constexpr std::string_view kStdCf = "StdCF";
// Goes into the digest of object_key for AESV2 only; a reader must add the same bytes to get the
// same key.
constexpr std::array<std::uint8_t, 4> kAesSalt = {'s', 'A', 'l', 'T'};
constexpr std::array<std::uint8_t, aes_cbc::kBlockSize> kZeroIv{};

// Labels of the seed expansion, one per purpose; they must never change, or
// the same seed would give other keys.
constexpr std::string_view kFileKeyLabel = "vellarin file key";
constexpr std::string_view kSaltsLabel = "vellarin salts";
constexpr std::string_view kPermsFillerLabel = "vellarin perms filler";

std::array<std::uint8_t, 4> le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::array<std::uint8_t, 2> le16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

base::ByteVec concat(base::ByteSpan a, base::ByteSpan b) {
  base::ByteVec out(a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// The dictionary numbers that belong to one encryption method; length is in bits.
struct MethodShape {
  std::int64_t v;
  std::int64_t r;
  std::int64_t length;
  CryptMethod crypt_filter;  // None for the RC4 methods, which have no /CF
};

MethodShape shape_of(EncryptionMethod method) {
  switch (method) {
    case EncryptionMethod::Rc4Key40: return {1, 2, 40, CryptMethod::None};
    case EncryptionMethod::Rc4Key128: return {2, 3, 128, CryptMethod::None};
    case EncryptionMethod::Aes128: return {4, 4, 128, CryptMethod::AesV2};
    case EncryptionMethod::Aes256: return {5, 6, 256, CryptMethod::AesV3};
  }
  // Reached only for a value outside the enumeration, which is then treated as AES-256.
  return {5, 6, 256, CryptMethod::AesV3};
}

}  // namespace

// user_password is set only where the key depends on it, at revisions 2 to 4, so that for_file can
// derive keys for other file IDs. opened_as_user decides whether the permission bits limit the
// caller.
SecurityHandler::SecurityHandler(EncryptionDictionary dictionary, base::ByteVec file_key,
                                 std::optional<base::ByteVec> user_password, bool opened_as_user)
    : dictionary_(std::move(dictionary)),
      file_key_(std::move(file_key)),
      user_password_(std::move(user_password)),
      opened_as_user_(opened_as_user) {}

// A missing password is tried as the empty one, which opens files that have only an owner
// password. An empty /Filter is accepted as the standard one.
base::Result<SecurityHandler, Error> SecurityHandler::open(const EncryptionDictionary& dict, base::ByteSpan file_id,
                                                           std::optional<std::string_view> password) {
  if (!dict.filter.empty() && dict.filter != kStandardFilter) {
    return base::err(Error::unsupported("/Filter /" + base::utf8::lossy(dict.filter)));
  }
  const std::string_view text = password.value_or(std::string_view());
  VL_TRY(auto handler, open_with_password(dict, file_id, text));
  if (handler) return std::move(*handler);
  // Security that protects only embedded files leaves pages and strings
  // plain: the document opens without its password, and only those files
  // stay sealed until it is given.
  const SecurityHandler sealed(dict, {}, std::nullopt, true);
  // Both strings and ordinary streams must be unencrypted for this. A password that was given but
  // is wrong is still refused, rather than quietly opening the file sealed.
  if (text.empty() && dict.v >= 4 && sealed.method_for(std::nullopt) == CryptMethod::None &&
      sealed.method_for(StreamFilter{}) == CryptMethod::None) {
    return sealed;
  }
  return base::err(Error::incorrect_password());
}

// Has three outcomes: a handler, an empty optional when the password does not fit, and an error
// when the dictionary is malformed or its revision unknown.
base::Result<std::optional<SecurityHandler>, Error> SecurityHandler::open_with_password(
    const EncryptionDictionary& dict, base::ByteSpan file_id, std::string_view text) {
  if (dict.r >= 2 && dict.r <= 4) {
    const auto forms = password_candidates(text);
    // Every form is tried as the owner password before any as the user
    // password: a password whose PDFDocEncoding form happens to equal the
    // user password (an empty one, say) must still reach the owner password
    // stored as its UTF-8 bytes.
    for (const auto& form : forms) {
      if (auto owner = check_owner_password(form, dict, file_id)) {
        // The user password recovered from /O is kept, not the owner password, because the file
        // key is derived from the user password.
        return SecurityHandler(dict, std::move(owner->file_key), std::move(owner->user_password), false);
      }
    }
    for (const auto& form : forms) {
      if (auto key = check_user_password(form, dict, file_id)) {
        return SecurityHandler(dict, std::move(*key), base::ByteVec(form.begin(), form.end()), true);
      }
    }
    return std::optional<SecurityHandler>();
  }

  if (dict.r == 5 || dict.r == 6) {
    const base::ByteVec prepared = prepare_unicode_password(text);
    // Owner comes first here too, so a password that serves as both gives full access.
    VL_TRY(auto owner_key, check_password_r6(prepared, PasswordRole::Owner, dict));
    if (owner_key) return SecurityHandler(dict, std::move(*owner_key), std::nullopt, false);
    VL_TRY(auto user_key, check_password_r6(prepared, PasswordRole::User, dict));
    if (user_key) return SecurityHandler(dict, std::move(*user_key), std::nullopt, true);
    return std::optional<SecurityHandler>();
  }

  return base::err(Error::unsupported("revision " + std::to_string(dict.r)));
}

// Fills the dictionary in the order in which its values depend on each other. The new handler has
// full access, since it belongs to whoever set the passwords.
SecurityHandler SecurityHandler::create(const SecurityOptions& options, base::ByteSpan file_id) {
  const MethodShape shape = shape_of(options.method);
  EncryptionDictionary dict;
  dict.filter = kStandardFilter;
  dict.v = shape.v;
  dict.r = shape.r;
  dict.length = shape.length;
  // Sets the reserved bits 7, 8 and 13 to 32 and clears bits 1 and 2. No permissions at all give
  // 0xFFFFF0C0, stored as -3904; bit 3 alone gives 0xFFFFF0C4, or -3900.
  dict.p = static_cast<std::int32_t>((options.permissions | 0xFFFFF0C0U) & 0xFFFFFFFCU);
  // The RC4 methods always encrypt metadata, so the option is overridden for them.
  dict.encrypt_metadata = shape.crypt_filter == CryptMethod::None || options.encrypt_metadata;
  if (shape.crypt_filter != CryptMethod::None) {
    dict.crypt_filters.push_back(CryptFilter{std::string(kStdCf), shape.crypt_filter});
    dict.stream_filter = kStdCf;
    dict.string_filter = kStdCf;
  }

  // An empty owner password means the user password, for every method: a
  // file must never open with full access without any password when it was
  // given a user password.
  const bool owner_is_user = options.owner_password.empty();

  if (dict.r != 6) {
    base::ByteVec user = encode_new_password(options.user_password);
    const base::ByteVec owner = owner_is_user ? user : encode_new_password(options.owner_password);
    // /O must be set before the file key is computed, as the key's digest includes it, and /U is
    // made from that key. Revision, length and /P have to be in place by now as well.
    dict.o = compute_o(owner, user, dict.r, file_key_length(dict));
    base::ByteVec key = compute_file_key(user, dict, file_id);
    dict.u = compute_u(key, dict.r, file_id);
    return SecurityHandler(std::move(dict), std::move(key), std::move(user), false);
  }

  const base::ByteVec key = derive_bytes(options.seed, kFileKeyLabel, 32);
  // Four salts of 8 bytes: 0 to 7 check the user password and 8 to 15 unwrap its key; 16 to 23 and
  // 24 to 31 do the same for the owner.
  const base::ByteVec salts = derive_bytes(options.seed, kSaltsLabel, 32);
  const base::ByteSpan salt(salts);
  const base::ByteVec user = prepare_unicode_password(options.user_password);
  const base::ByteVec owner = owner_is_user ? user : prepare_unicode_password(options.owner_password);

  // A 32-byte hash followed by both salts makes 48 bytes. /U has to be complete before /O and /OE,
  // whose hashes cover all of it.
  dict.u = concat(password_hash(6, user, salt.subspan(0, 8), {}), salt.subspan(0, 16));
  // The file key is the data here and the password hash is the AES key. This way both passwords
  // lead to the same file key, and its 32 bytes need no padding.
  dict.ue = aes_cbc::encrypt(password_hash(6, user, salt.subspan(8, 8), {}), kZeroIv, key, false);
  dict.o = concat(password_hash(6, owner, salt.subspan(16, 8), dict.u), salt.subspan(16, 16));
  dict.oe = aes_cbc::encrypt(password_hash(6, owner, salt.subspan(24, 8), dict.u), kZeroIv, key, false);

  // One AES block: 4 bytes of /P, 4 of FF, the metadata flag, 3 letters and 4 filler bytes make
  // 16. Encrypted under the file key, it holds a copy of the permissions.
  base::ByteVec perms =
      concat(le32(static_cast<std::uint32_t>(dict.p)), std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF});
  perms.push_back(dict.encrypt_metadata ? 'T' : 'F');
  perms.insert(perms.end(), {'a', 'd', 'b'});
  const base::ByteVec filler = derive_bytes(options.seed, kPermsFillerLabel, 4);
  perms.insert(perms.end(), filler.begin(), filler.end());
  dict.perms = aes_cbc::encrypt(key, kZeroIv, perms, false);

  return SecurityHandler(std::move(dict), key, std::nullopt, false);
}

// Makes a handler with the same passwords for a file with another ID. The result has full access,
// whichever password opened this one.
base::Result<SecurityHandler, Error> SecurityHandler::for_file(base::ByteSpan file_id) const {
  if (!key_known()) return base::err(Error::unsupported("the password that protects the embedded files is not known"));
  // From revision 5 on the key does not depend on the file ID, so dictionary and key are reused as
  // they are.
  if (dictionary_.r > 4) return SecurityHandler(dictionary_, file_key_, std::nullopt, false);
  if (!user_password_) return base::err(Error::unsupported("the user password is not known"));
  EncryptionDictionary dict = dictionary_;
  base::ByteVec key = compute_file_key(*user_password_, dict, file_id);
  // Key and /U change with the ID; /O does not depend on it and stays.
  dict.u = compute_u(key, dict.r, file_id);
  return SecurityHandler(std::move(dict), std::move(key), user_password_, false);
}

Permissions SecurityHandler::permissions() const {
  // Opening with the owner password, or creating the file, gives full access whatever the bits
  // say.
  return Permissions{static_cast<std::uint32_t>(dictionary_.p), !opened_as_user_,
                     static_cast<std::uint32_t>(dictionary_.r)};
}

// No filter means a string, which uses /StrF; streams use /StmF unless they name their own filter
// or are embedded files.
CryptMethod SecurityHandler::method_for(const std::optional<StreamFilter>& filter) const {
  // Before crypt filters (/V below 4) everything is RC4, whatever /StmF or
  // /StrF say.
  if (dictionary_.v < 4) return CryptMethod::V2;
  if (!filter) return filter_method(dictionary_.string_filter);
  switch (filter->kind) {
    case StreamFilter::Kind::Default: return filter_method(dictionary_.stream_filter);
    case StreamFilter::Kind::EmbeddedFile:
      // Embedded files without a filter of their own are treated like other streams.
      return filter_method(dictionary_.embedded_file_filter.empty() ? dictionary_.stream_filter
                                                                    : dictionary_.embedded_file_filter);
    case StreamFilter::Kind::Named: return filter_method(filter->name);
  }
  return CryptMethod::None;
}

// An empty, identity or undeclared name means no encryption, so data under an unknown filter
// passes through unchanged instead of failing.
CryptMethod SecurityHandler::filter_method(std::string_view name) const {
  if (name.empty() || name == kIdentityFilter) return CryptMethod::None;
  const auto& filters = dictionary_.crypt_filters;
  const auto it = std::find_if(filters.begin(), filters.end(), [name](const CryptFilter& f) { return f.name == name; });
  return it == filters.end() ? CryptMethod::None : it->method;
}

base::ByteVec SecurityHandler::object_key(CryptMethod method, std::uint32_t number, std::uint16_t generation) const {
  // AES-256 uses the file key for every object; number and generation play no part.
  if (method == CryptMethod::AesV3) return file_key_;
  const auto num = le32(number);
  const auto gen = le16(generation);
  const base::ByteSpan salt = method == CryptMethod::AesV2 ? base::ByteSpan(kAesSalt) : base::ByteSpan();
  // Only the low 3 bytes of the number count, low byte first: object 258 adds 02 01 00, then two
  // generation bytes follow.
  base::ByteVec key = md5({file_key_, base::ByteSpan(num).first(3), gen, salt});
  // A 5-byte file key gives 10-byte object keys; a 16-byte one would give 21 and is held to the 16
  // bytes of the digest.
  key.resize(std::min<std::size_t>(file_key_.size() + 5, 16));
  return key;
}

base::ByteVec SecurityHandler::crypt_bytes(CryptMethod method, std::uint32_t number, std::uint16_t generation,
                                           base::ByteSpan bytes, Direction direction) const {
  // Without a known key the bytes come back as they are, so a caller cannot tell from the result
  // whether anything was decrypted.
  if (method == CryptMethod::None || !key_known()) return base::ByteVec(bytes.begin(), bytes.end());
  const base::ByteVec key = object_key(method, number, generation);
  if (method == CryptMethod::V2) return rc4::apply(key, bytes);

  if (direction == Direction::Decrypt) {
    // Too short to hold even the IV, so there is nothing to decrypt and the result is empty.
    if (bytes.size() < aes_cbc::kBlockSize) return {};
    return aes_cbc::decrypt(key, aes_cbc::Iv(bytes.first(aes_cbc::kBlockSize)), bytes.subspan(aes_cbc::kBlockSize),
                            true);
  }
  // No random IV: one derived from the key, the object and the plaintext
  // keeps saved files deterministic and never repeats for other content.
  base::ByteVec out = sha256({key, le32(number), le16(generation), bytes});
  // The IV is the first half of the SHA-256 digest and goes in front of the ciphertext, where
  // decryption looks for it. With padding, 10 bytes become 32 and 16 bytes become 48.
  out.resize(aes_cbc::kBlockSize);
  const base::ByteVec cipher =
      aes_cbc::encrypt(key, aes_cbc::Iv(base::ByteSpan(out).first(aes_cbc::kBlockSize)), bytes, true);
  out.insert(out.end(), cipher.begin(), cipher.end());
  return out;
}

base::ByteVec SecurityHandler::decrypt_string(std::uint32_t number, std::uint16_t generation,
                                              base::ByteSpan bytes) const {
  // Passing no filter selects the string method; encrypt_string must do the same for the two to
  // undo each other.
  return crypt_bytes(method_for(std::nullopt), number, generation, bytes, Direction::Decrypt);
}

base::ByteVec SecurityHandler::encrypt_string(std::uint32_t number, std::uint16_t generation,
                                              base::ByteSpan bytes) const {
  return crypt_bytes(method_for(std::nullopt), number, generation, bytes, Direction::Encrypt);
}

base::ByteVec SecurityHandler::decrypt_stream(std::uint32_t number, std::uint16_t generation, base::ByteSpan bytes,
                                              const StreamFilter& filter) const {
  // The filter must be the one used for encryption, as it alone decides the method once /V is 4 or
  // more.
  return crypt_bytes(method_for(filter), number, generation, bytes, Direction::Decrypt);
}

base::ByteVec SecurityHandler::encrypt_stream(std::uint32_t number, std::uint16_t generation, base::ByteSpan bytes,
                                              const StreamFilter& filter) const {
  return crypt_bytes(method_for(filter), number, generation, bytes, Direction::Encrypt);
}

}  // namespace vl::crypt
