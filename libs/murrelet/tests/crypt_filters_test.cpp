/*
 * Tests the four crypt filters (identity, RC4, AES-128 and AES-256) on their own, without a
 * document. A filter first turns the file key and an object id into an object key, then encrypts
 * or decrypts bytes with a key; the tests call these steps separately. AES data is the 16-byte
 * initialisation vector followed by the ciphertext, so the tests join the two before decrypting.
 * Expected values come from Python and openssl, which keeps an error made alike in both directions
 * from passing unnoticed.
 */
#include "crypt_filters.hpp"

#include <gtest/gtest.h>

#include "crypt/aes_cbc.hpp"
#include "encryption_test_support.hpp"

namespace vl::murrelet {
namespace {

using test::from_hex;
using test::to_hex;

const base::ByteVec kKey16 = from_hex("000102030405060708090a0b0c0d0e0f");
const base::ByteVec kKey32 = from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
// Fixed, because the openssl ciphertexts below decrypt correctly only with the vector they were
// made with.
const base::ByteVec kIv = from_hex("0f0e0d0c0b0a09080706050403020100");

base::ByteVec concat(base::ByteSpan a, base::ByteSpan b) {
  base::ByteVec out(a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// If the call succeeds, the test is marked failed and IncorrectPassword is returned, a kind that
// no test here expects, so the caller's comparison fails as well.
CryptError::Kind error_kind(const base::Result<base::ByteVec, CryptError>& r) {
  EXPECT_FALSE(r.ok());
  return r.ok() ? CryptError::Kind::IncorrectPassword : r.error().kind;
}

TEST(CryptFilter, NamesOfTheFourKinds) {
  struct Row {
    SharedCryptFilter filter;
    std::string_view name;
    std::string_view cfm;
  };
  for (const auto& row :
       {Row{identity_crypt_filter(), "IdentityCryptFilter", "Identity"},
        Row{rc4_crypt_filter(), "Rc4CryptFilter", "V2"}, Row{aes128_crypt_filter(), "Aes128CryptFilter", "AESV2"},
        Row{aes256_crypt_filter(), "Aes256CryptFilter", "AESV3"}}) {
    EXPECT_EQ(row.filter->name(), row.name);
    EXPECT_EQ(row.filter->cfm_name(), row.cfm);
  }
  EXPECT_EQ(rc4_crypt_filter(), rc4_crypt_filter()) << "one shared instance per kind";
}

// Object keys checked against Python: md5(key + num[0:3] LE + gen[0:2] LE [+ "sAlT"]).
TEST(CryptFilter, ObjectKeys) {
  const auto key5 = from_hex("0102030405");
  // The object key is 5 bytes longer than the file key, up to 16: 5 + 5 gives 10 bytes, or 20 hex
  // digits.
  EXPECT_EQ(to_hex(rc4_crypt_filter()->object_key(key5, {12, 0})), "1e30c88e24471b281f19");
  // 16 + 5 would be 21, so the key is cut to the 16 bytes that MD5 yields.
  EXPECT_EQ(to_hex(rc4_crypt_filter()->object_key(kKey16, {7, 2})), "ad09f01268dbb84eb82aea8cca68f9d0");
  // Same key and object id as the line above; the salt alone makes the result differ.
  EXPECT_EQ(to_hex(aes128_crypt_filter()->object_key(kKey16, {7, 2})), "fd139c2a57e555a0c32e245fc2c4b309");
  // Checks the byte order: the number is hashed as 56 34 12 and the generation as cd ab.
  EXPECT_EQ(to_hex(aes128_crypt_filter()->object_key(kKey16, {0x123456, 0xabcd})), "45c2c8e265a7ca396deb1f32fc47e72e");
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
  // RC4 is a stream cipher: it needs no padding, and no vector is stored in front.
  EXPECT_EQ(enc->size(), data.size());
  auto dec = rc4_crypt_filter()->decrypt(kKey16, *enc);
  ASSERT_TRUE(dec.ok());
  EXPECT_EQ(*dec, base::ByteVec(data.begin(), data.end()));
}

// Ciphertexts made with `openssl enc -aes-*-cbc` (PKCS padding).
TEST(CryptFilter, AesDecryptsOpensslOutput) {
  // The text has 13 bytes, so three padding bytes of 03 fill the block and must be removed again.
  auto hello = aes128_crypt_filter()->decrypt(kKey16, concat(kIv, from_hex("372f889c9beb997d41a6e73009ae89b9")));
  ASSERT_TRUE(hello.ok());
  EXPECT_EQ(base::as_chars(*hello), "Hello, World!");

  // Even empty text has one block of ciphertext, made up of sixteen padding bytes.
  auto empty = aes128_crypt_filter()->decrypt(kKey16, concat(kIv, from_hex("efddc425a6fa0c5f25e444092eb0f503")));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());

  // Text of exactly 16 bytes gets a whole extra block of padding, hence 32 bytes of ciphertext.
  auto full_block = aes256_crypt_filter()->decrypt(
      kKey32, concat(kIv, from_hex("7862a071da19f3286dcd4ca7ca9c6e3eefc10d3fa3d646e6872b69bda7350a19")));
  ASSERT_TRUE(full_block.ok());
  EXPECT_EQ(base::as_chars(*full_block), "0123456789abcdef");
}

TEST(CryptFilter, AesShortInputs) {
  auto empty = aes128_crypt_filter()->decrypt(kKey16, {});
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  // A vector with nothing behind it is taken as empty data, just like no data at all.
  auto iv_only = aes128_crypt_filter()->decrypt(kKey16, kIv);
  ASSERT_TRUE(iv_only.ok());
  EXPECT_TRUE(iv_only->empty());
  // 17 bytes leave one byte after the vector, which is not a whole block.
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
  for (const Row row : {Row{"41414141414141414141414141414111"},     // 0x11 exceeds the block
                        Row{"41414141414141414141414141414103"},     // 03 not repeated
                        Row{"41414141414141414141414141414100"}}) {  // zero
    // The last argument turns padding off, so the row's 16 bytes are encrypted as they stand and
    // become the padding that decrypt will see.
    const auto cipher =
        crypt::aes_cbc::encrypt(kKey16, base::ByteSpan(kIv).first<16>(), from_hex(row.last_block), false);
    EXPECT_EQ(error_kind(aes128_crypt_filter()->decrypt(kKey16, concat(kIv, cipher))), CryptError::Kind::Padding)
        << row.last_block;
  }
}

TEST(CryptFilter, AesEncryptionSizesAndRoundTrip) {
  // Lengths on both sides of a block edge, plus empty input and a longer one.
  for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
    base::ByteVec plain(length, 0x5c);
    for (const auto& [filter, key] :
         {std::pair{aes128_crypt_filter(), kKey16}, std::pair{aes256_crypt_filter(), kKey32}}) {
      auto enc = filter->encrypt(key, plain);
      ASSERT_TRUE(enc.ok());
      // One block for the vector and length / 16 + 1 for the padded data: 15 bytes give 32, 16
      // give 48 and 100 give 128.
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
