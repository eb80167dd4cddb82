/*
 * Derives object keys and encrypts or decrypts bytes in four ways: unchanged, RC4, and AES-CBC
 * with a 16- or 32-byte key. What object_key() returns is the key that encrypt() and decrypt() of
 * the same filter expect. RC4 and the 16-byte AES filter derive it through one MD5 helper, while
 * the other two hand back the file key as it is. Bad keys, lengths and padding come back as
 * CryptError values, but a failing random generator ends the process.
 */
#include "crypt_filters.hpp"

#include <algorithm>
#include <cstdlib>

#include "crypt/aes_cbc.hpp"
#include "crypt/digest.hpp"
#include "crypt/rc4.hpp"
#include "pkcs5.hpp"
#include "platform/os_random.hpp"

namespace vl::murrelet {
namespace detail {

// An IV or salt left predictable would weaken what is written with it; the
// kernel's generator fails only when the system cannot give randomness at
// all, and then there is no sound way on.
void random_bytes(std::span<std::uint8_t> out) {
  if (!platform::random_bytes(out)) std::abort();
}

}  // namespace detail

namespace {

constexpr std::size_t kAesBlock = 16;

// Algorithm 1 of ISO 32000: MD5 over the file key, the low three bytes of the
// object number and the low two of the generation (little-endian), and the
// AES salt when asked for.
base::ByteVec md5_object_key(base::ByteSpan file_key, ObjectId id, bool aes_salt) {
  // Object number 0x012345 with generation 2 gives the bytes 45 23 01 02 00; higher bits of either
  // number do not affect the key.
  const std::uint8_t suffix[5] = {static_cast<std::uint8_t>(id.number), static_cast<std::uint8_t>(id.number >> 8),
                                  static_cast<std::uint8_t>(id.number >> 16), static_cast<std::uint8_t>(id.generation),
                                  static_cast<std::uint8_t>(id.generation >> 8)};
  static constexpr std::uint8_t kSalt[4] = {'s', 'A', 'l', 'T'};
  const auto hash = crypt::md5({file_key, suffix, aes_salt ? base::ByteSpan(kSalt) : base::ByteSpan()});
  // The key is five bytes longer than the file key, up to the 16 bytes MD5 yields: a 5-byte file
  // key gives 10 bytes, one of 11 or more gives 16.
  const std::size_t n = std::min<std::size_t>(file_key.size() + 5, hash.size());
  return base::ByteVec(hash.begin(), hash.begin() + static_cast<std::ptrdiff_t>(n));
}

class IdentityCryptFilter final : public CryptFilter {
 public:
  std::string_view name() const override { return "IdentityCryptFilter"; }
  std::string_view cfm_name() const override { return "Identity"; }
  base::ByteVec object_key(base::ByteSpan file_key, ObjectId) const override {
    return base::ByteVec(file_key.begin(), file_key.end());
  }
  base::Result<base::ByteVec, CryptError> encrypt(base::ByteSpan, base::ByteSpan data) const override {
    return base::ByteVec(data.begin(), data.end());
  }
  base::Result<base::ByteVec, CryptError> decrypt(base::ByteSpan, base::ByteSpan data) const override {
    return base::ByteVec(data.begin(), data.end());
  }
};

// RC4 XORs the data with a keystream made from the key, so applying it a second time with the same
// key restores the input. That is why both directions make the same call and neither changes the
// length.
class Rc4CryptFilter final : public CryptFilter {
 public:
  std::string_view name() const override { return "Rc4CryptFilter"; }
  std::string_view cfm_name() const override { return "V2"; }
  base::ByteVec object_key(base::ByteSpan file_key, ObjectId id) const override {
    return md5_object_key(file_key, id, false);
  }
  base::Result<base::ByteVec, CryptError> encrypt(base::ByteSpan key, base::ByteSpan data) const override {
    return crypt::rc4::apply(key, data);
  }
  base::Result<base::ByteVec, CryptError> decrypt(base::ByteSpan key, base::ByteSpan data) const override {
    return crypt::rc4::apply(key, data);
  }
};

// AES-CBC with the initialisation vector in front and PKCS#5 padding; the
// two AES kinds differ only in key length and object key.
class AesCryptFilter : public CryptFilter {
 public:
  explicit AesCryptFilter(std::size_t key_length) : key_length_(key_length) {}

  base::Result<base::ByteVec, CryptError> encrypt(base::ByteSpan key, base::ByteSpan data) const override {
    // A key of the wrong size is reported before the data is looked at, so it fails even for empty
    // input.
    if (key.size() != key_length_) return base::err(CryptError{CryptError::Kind::InvalidKeyLength, {}});
    std::array<std::uint8_t, kAesBlock> iv{};
    detail::random_bytes(iv);
    // The tail always gets a block of its own, so padding is present even when the data fills its
    // blocks. With 20 bytes, full is 16, plain is 32 bytes and the last block holds 4 data bytes
    // before the padding; with 16 bytes, the last block is all padding.
    const std::size_t full = data.size() / kAesBlock * kAesBlock;
    base::ByteVec plain(full + kAesBlock);
    std::copy(data.begin(), data.end(), plain.begin());
    pkcs5_pad(std::span(plain).last(kAesBlock), data.size() - full);
    // The IV goes out in clear as the first block, because decrypt() reads it back from there.
    base::ByteVec out(iv.begin(), iv.end());
    const auto cipher = crypt::aes_cbc::encrypt(key, iv, plain, false);
    out.insert(out.end(), cipher.begin(), cipher.end());
    return out;
  }

  base::Result<base::ByteVec, CryptError> decrypt(base::ByteSpan key, base::ByteSpan data) const override {
    if (key.size() != key_length_) return base::err(CryptError{CryptError::Kind::InvalidKeyLength, {}});
    // This comes before the short-input case below, so 5 bytes are an error while 0 or 16 bytes
    // decrypt to nothing.
    if (data.size() % kAesBlock != 0) {
      return base::err(CryptError{CryptError::Kind::InvalidCipherTextLength, {}});
    }
    // At most an IV is present here. Returning early also guarantees that at least one cipher
    // block follows the IV, which taking the last block of plain relies on.
    if (data.size() <= kAesBlock) return base::ByteVec{};
    auto plain = crypt::aes_cbc::decrypt(key, data.first<kAesBlock>(), data.subspan(kAesBlock), false);
    const auto kept = pkcs5_unpad(std::span<const std::uint8_t>(plain).last(kAesBlock));
    if (!kept) return base::err(CryptError{CryptError::Kind::Padding, {}});
    // Only the last block carries padding, so it is swapped for the length that was kept: 32
    // decrypted bytes with 4 kept in the last block give 32 - 16 + 4 = 20.
    plain.resize(plain.size() - kAesBlock + kept->size());
    return plain;
  }

 private:
  std::size_t key_length_;
};

class Aes128CryptFilter final : public AesCryptFilter {
 public:
  Aes128CryptFilter() : AesCryptFilter(16) {}
  std::string_view name() const override { return "Aes128CryptFilter"; }
  std::string_view cfm_name() const override { return "AESV2"; }
  // The file key must have at least 11 bytes: a shorter one yields fewer than 16 here, and
  // encrypt() and decrypt() then return InvalidKeyLength.
  base::ByteVec object_key(base::ByteSpan file_key, ObjectId id) const override {
    return md5_object_key(file_key, id, true);
  }
};

class Aes256CryptFilter final : public AesCryptFilter {
 public:
  Aes256CryptFilter() : AesCryptFilter(32) {}
  std::string_view name() const override { return "Aes256CryptFilter"; }
  std::string_view cfm_name() const override { return "AESV3"; }
  // The object id plays no part, so all objects share the file key, which has to be 32 bytes long
  // to pass the length check.
  base::ByteVec object_key(base::ByteSpan file_key, ObjectId) const override {
    return base::ByteVec(file_key.begin(), file_key.end());
  }
};

}  // namespace

// Immutable, stateless singletons: sharing them is the point.
SharedCryptFilter identity_crypt_filter() {
  // Built on the first call; C++ runs the initialiser of a local static once even when threads
  // race to it.
  static const auto filter = std::make_shared<const IdentityCryptFilter>();
  return filter;
}

SharedCryptFilter rc4_crypt_filter() {
  static const auto filter = std::make_shared<const Rc4CryptFilter>();
  return filter;
}

SharedCryptFilter aes128_crypt_filter() {
  static const auto filter = std::make_shared<const Aes128CryptFilter>();
  return filter;
}

SharedCryptFilter aes256_crypt_filter() {
  static const auto filter = std::make_shared<const Aes256CryptFilter>();
  return filter;
}

}  // namespace vl::murrelet
