#include "crypt_filters.hpp"

#include <gtest/gtest.h>

#include "encryption_test_support.hpp"

namespace vl::murrelet {
namespace {

using test::from_hex;
using test::to_hex;

const base::ByteVec kKey16 = from_hex("000102030405060708090a0b0c0d0e0f");
const base::ByteVec kKey32 = from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const base::ByteVec kIv = from_hex("0f0e0d0c0b0a09080706050403020100");

base::ByteVec concat(base::ByteSpan a, base::ByteSpan b) {
  base::ByteVec out(a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

CryptError::Kind error_kind(const base::Result<base::ByteVec, CryptError>& r) {
  EXPECT_FALSE(r.ok());
  return r.ok() ? CryptError::Kind::IncorrectPassword : r.error().kind;
}

// Digest answers from Python's hashlib over "abcdef", fed here in two parts
// so that the concatenation is exercised too.
TEST(CryptPrimitives, DigestsMatchIndependentAnswers) {
  const auto a = base::as_bytes("abc");
  const auto b = base::as_bytes("def");
  EXPECT_EQ(to_hex(detail::md5({a, b})), "e80b5017098950fc58aad83c8c14978e");
  EXPECT_EQ(to_hex(detail::sha2(detail::ShaKind::Sha256, {a, b})),
            "bef57ec7f53a6d40beb640a780a639c83bc29ac8a9816f1fc6c5c6dcd93c4721");
  EXPECT_EQ(to_hex(detail::sha2(detail::ShaKind::Sha384, {a, b})),
            "c6a4c65b227e7387b9c3e839d44869c4cfca3ef583dea64117859b808c1e3d8ae689e1e314eeef52a6ffe22681aa11f5");
  EXPECT_EQ(to_hex(detail::sha2(detail::ShaKind::Sha512, {a, b})),
            "e32ef19623e8ed9d267f657a81944b3d07adbb768518068e88435745564e8d41"
            "50a0a703be2a7d88b61e3d390c2bb97e2d4c311fdc69d6b1267f05f59aa920e7");
}

// NIST SP 800-38A, F.2.1 and F.2.5 (first two blocks).
TEST(CryptPrimitives, AesCbcKnownAnswers) {
  const auto iv = from_hex("000102030405060708090a0b0c0d0e0f");
  const auto plain = from_hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  struct Row {
    const char* key;
    const char* cipher;
  };
  for (const Row row : {Row{"2b7e151628aed2a6abf7158809cf4f3c",
                            "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
                        Row{"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
                            "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"}}) {
    const auto key = from_hex(row.key);
    EXPECT_EQ(to_hex(detail::aes_cbc_encrypt(key, iv, plain)), row.cipher);
    EXPECT_EQ(detail::aes_cbc_decrypt(key, iv, from_hex(row.cipher)), plain);
  }
}

TEST(CryptFilter, NamesOfTheFourKinds) {
  struct Row {
    SharedCryptFilter filter;
    std::string_view name;
    std::string_view cfm;
  };
  for (const auto& row : {Row{identity_crypt_filter(), "IdentityCryptFilter", "Identity"},
                          Row{rc4_crypt_filter(), "Rc4CryptFilter", "V2"},
                          Row{aes128_crypt_filter(), "Aes128CryptFilter", "AESV2"},
                          Row{aes256_crypt_filter(), "Aes256CryptFilter", "AESV3"}}) {
    EXPECT_EQ(row.filter->name(), row.name);
    EXPECT_EQ(row.filter->cfm_name(), row.cfm);
  }
  EXPECT_EQ(rc4_crypt_filter(), rc4_crypt_filter()) << "one shared instance per kind";
}

// Object keys checked against Python: md5(key + num[0:3] LE + gen[0:2] LE [+ "sAlT"]).
TEST(CryptFilter, ObjectKeys) {
  const auto key5 = from_hex("0102030405");
  EXPECT_EQ(to_hex(rc4_crypt_filter()->object_key(key5, {12, 0})), "1e30c88e24471b281f19");
  EXPECT_EQ(to_hex(rc4_crypt_filter()->object_key(kKey16, {7, 2})), "ad09f01268dbb84eb82aea8cca68f9d0");
  EXPECT_EQ(to_hex(aes128_crypt_filter()->object_key(kKey16, {7, 2})), "fd139c2a57e555a0c32e245fc2c4b309");
  EXPECT_EQ(to_hex(aes128_crypt_filter()->object_key(kKey16, {0x123456, 0xabcd})),
            "45c2c8e265a7ca396deb1f32fc47e72e");
  // Only the three low bytes of the number count.
  EXPECT_EQ(rc4_crypt_filter()->object_key(key5, {1, 0}), rc4_crypt_filter()->object_key(key5, {16777217, 0}));
  EXPECT_NE(rc4_crypt_filter()->object_key(key5, {1, 0}), rc4_crypt_filter()->object_key(key5, {1, 1}));
  // Identity and AES-256 hand back the file key.
  EXPECT_EQ(identity_crypt_filter()->object_key(key5, {9, 0}), key5);
  EXPECT_EQ(aes256_crypt_filter()->object_key(kKey32, {9, 0}), kKey32);
}

TEST(CryptFilter, IdentityAndRc4RoundTrip) {
  const auto data = base::as_bytes("BT /F1 12 Tf (secret) Tj ET");
  auto id = identity_crypt_filter()->decrypt(kKey16, data);
  ASSERT_TRUE(id.ok());
  EXPECT_EQ(*id, base::ByteVec(data.begin(), data.end()));

  auto enc = rc4_crypt_filter()->encrypt(kKey16, data);
  ASSERT_TRUE(enc.ok());
  EXPECT_EQ(enc->size(), data.size());
  auto dec = rc4_crypt_filter()->decrypt(kKey16, *enc);
  ASSERT_TRUE(dec.ok());
  EXPECT_EQ(*dec, base::ByteVec(data.begin(), data.end()));
}

// Ciphertexts made with `openssl enc -aes-*-cbc` (PKCS padding).
TEST(CryptFilter, AesDecryptsOpensslOutput) {
  auto hello = aes128_crypt_filter()->decrypt(kKey16, concat(kIv, from_hex("372f889c9beb997d41a6e73009ae89b9")));
  ASSERT_TRUE(hello.ok());
  EXPECT_EQ(base::as_chars(*hello), "Hello, World!");

  auto empty = aes128_crypt_filter()->decrypt(kKey16, concat(kIv, from_hex("efddc425a6fa0c5f25e444092eb0f503")));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());

  auto full_block = aes256_crypt_filter()->decrypt(
      kKey32, concat(kIv, from_hex("7862a071da19f3286dcd4ca7ca9c6e3eefc10d3fa3d646e6872b69bda7350a19")));
  ASSERT_TRUE(full_block.ok());
  EXPECT_EQ(base::as_chars(*full_block), "0123456789abcdef");
}

TEST(CryptFilter, AesShortInputs) {
  auto empty = aes128_crypt_filter()->decrypt(kKey16, {});
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  auto iv_only = aes128_crypt_filter()->decrypt(kKey16, kIv);
  ASSERT_TRUE(iv_only.ok());
  EXPECT_TRUE(iv_only->empty());
  EXPECT_EQ(error_kind(aes128_crypt_filter()->decrypt(kKey16, base::ByteVec(17, 0))),
            CryptError::Kind::InvalidCipherTextLength);
}

TEST(CryptFilter, AesRejectsKeysOfTheWrongLengthBeforeLookingAtData) {
  // 17 bytes would be InvalidCipherTextLength; the key is checked first.
  const base::ByteVec odd(17, 0);
  EXPECT_EQ(error_kind(aes128_crypt_filter()->decrypt(kKey32, odd)), CryptError::Kind::InvalidKeyLength);
  EXPECT_EQ(error_kind(aes256_crypt_filter()->decrypt(kKey16, odd)), CryptError::Kind::InvalidKeyLength);
  EXPECT_EQ(error_kind(aes128_crypt_filter()->encrypt(kKey32, odd)), CryptError::Kind::InvalidKeyLength);
}

TEST(CryptFilter, AesRejectsMalformedPadding) {
  struct Row {
    const char* last_block;  // plaintext of the last block
  };
  for (const Row row : {Row{"41414141414141414141414141414111"},   // 0x11 exceeds the block
                        Row{"41414141414141414141414141414103"},   // 03 not repeated
                        Row{"41414141414141414141414141414100"}}) {  // zero
    const auto cipher = detail::aes_cbc_encrypt(kKey16, kIv, from_hex(row.last_block));
    EXPECT_EQ(error_kind(aes128_crypt_filter()->decrypt(kKey16, concat(kIv, cipher))), CryptError::Kind::Padding)
        << row.last_block;
  }
}

TEST(CryptFilter, AesEncryptionSizesAndRoundTrip) {
  for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
    base::ByteVec plain(length, 0x5c);
    for (const auto& [filter, key] : {std::pair{aes128_crypt_filter(), kKey16}, std::pair{aes256_crypt_filter(), kKey32}}) {
      auto enc = filter->encrypt(key, plain);
      ASSERT_TRUE(enc.ok());
      EXPECT_EQ(enc->size(), 16 * (length / 16 + 2)) << length;
      auto dec = filter->decrypt(key, *enc);
      ASSERT_TRUE(dec.ok());
      EXPECT_EQ(*dec, plain);
    }
  }
  // A fresh initialisation vector each time.
  EXPECT_NE(*aes128_crypt_filter()->encrypt(kKey16, {}), *aes128_crypt_filter()->encrypt(kKey16, {}));
}

}  // namespace
}  // namespace vl::murrelet
