/*
 * Checks AES-CBC against the NIST vectors, then its handling of unusual key lengths, padding and
 * input that is not whole blocks. The last argument of encrypt() and decrypt() switches padding on
 * or off; several tests encrypt one way and decrypt the other to see or plant the raw padding
 * bytes. The later tests reuse the NIST keys and IV, so look at a failure of the vector test
 * first.
 */
#include <gtest/gtest.h>

#include <array>

#include "crypt/aes_cbc.hpp"
#include "test_support.hpp"

namespace vl::crypt {

namespace {

using crypt_test::from_hex;
using crypt_test::to_hex;

// NIST SP 800-38A, F.2.1 and F.2.5 (CBC-AES128 and CBC-AES256).
constexpr const char* kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
constexpr const char* kNistIv = "000102030405060708090a0b0c0d0e0f";

struct NistCase {
  const char* key;
  const char* cipher;
};
// Other tests pick entries by index, so the order matters: 0 has the 16-byte key and 1 the 32-byte
// key.
const NistCase kNist[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

// hex must give at most 16 bytes, because the copy has no bound of its own. Fewer would leave
// zeros at the end.
std::array<std::uint8_t, 16> iv_of(const char* hex) {
  std::array<std::uint8_t, 16> iv{};
  const auto bytes = from_hex(hex);
  std::copy(bytes.begin(), bytes.end(), iv.begin());
  return iv;
}

TEST(AesCbc, NistVectorsEncryptAndDecrypt) {
  const auto iv = iv_of(kNistIv);
  for (const auto& c : kNist) {
    const auto key = from_hex(c.key);
    // Padding is off because the vectors have none: the plaintext is exactly four blocks, and
    // padding would add a fifth to the output.
    EXPECT_EQ(to_hex(aes_cbc::encrypt(key, iv, from_hex(kNistPlain), false)), c.cipher);
    EXPECT_EQ(to_hex(aes_cbc::decrypt(key, iv, from_hex(c.cipher), false)), kNistPlain);
  }
}

TEST(AesCbc, KeyLengthPicksTheVariant) {
  const auto iv = iv_of(kNistIv);
  const auto plain = from_hex(kNistPlain);
  // A 20-byte key is AES-128 with its first 16 bytes.
  auto key20 = from_hex(kNist[0].key);
  key20.insert(key20.end(), {1, 2, 3, 4});
  EXPECT_EQ(to_hex(aes_cbc::encrypt(key20, iv, plain, false)), kNist[0].cipher);
  // A 40-byte key is AES-256 with its first 32 bytes.
  auto key40 = from_hex(kNist[1].key);
  key40.insert(key40.end(), 8, 0xEE);
  EXPECT_EQ(to_hex(aes_cbc::encrypt(key40, iv, plain, false)), kNist[1].cipher);
  // A 5-byte key is AES-128 with eleven zero bytes after it.
  const base::ByteVec key5 = {1, 2, 3, 4, 5};
  base::ByteVec key16 = key5;
  key16.resize(16, 0);
  // Compares two calls with each other, so this shows only that the short key and its zero-filled
  // form are equivalent.
  EXPECT_EQ(aes_cbc::encrypt(key5, iv, plain, true), aes_cbc::encrypt(key16, iv, plain, true));
  // Guards the line above: it would also pass if the key were ignored.
  EXPECT_NE(aes_cbc::encrypt(key5, iv, plain, true), aes_cbc::encrypt(key20, iv, plain, true));
}

TEST(AesCbc, PaddingLengths) {
  const auto key = from_hex(kNist[0].key);
  const auto iv = iv_of(kNistIv);
  const base::ByteVec sixteen(16, 7);
  const auto padded = aes_cbc::encrypt(key, iv, sixteen, true);
  // Input that already fills its block still gains a whole block of padding, so that the last byte
  // is always a padding count. The check is fatal because the iterators below need the second
  // block.
  ASSERT_EQ(padded.size(), 32U);
  // The added block is all 16s.
  const auto plain = aes_cbc::decrypt(key, iv, padded, false);
  EXPECT_EQ(base::ByteVec(plain.begin() + 16, plain.end()), base::ByteVec(16, 16));
  EXPECT_EQ(aes_cbc::encrypt(key, iv, sixteen, false).size(), 16U);

  // 17 bytes without padding become two blocks ending in 15 zero bytes.
  const base::ByteVec seventeen(17, 0xAB);
  const auto zero_filled = aes_cbc::encrypt(key, iv, seventeen, false);
  ASSERT_EQ(zero_filled.size(), 32U);
  auto expected = seventeen;
  expected.resize(32, 0);
  // Without padding the original length is lost: all 32 bytes come back, not 17.
  EXPECT_EQ(aes_cbc::decrypt(key, iv, zero_filled, false), expected);
}

TEST(AesCbc, RoundTripsEveryLength) {
  const auto key = from_hex(kNist[1].key);
  const auto iv = iv_of(kNistIv);
  // 0 to 49 covers every remainder modulo 16 after zero, one and two whole blocks, and goes just
  // past three.
  for (std::size_t n = 0; n <= 49; ++n) {
    base::ByteVec data(n);
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(n + i);
    const auto encrypted = aes_cbc::encrypt(key, iv, data, true);
    // Padding adds 1 to 16 bytes, never none: n = 15 gives 16 bytes, n = 16 gives 32 and n = 49
    // gives 64.
    EXPECT_EQ(encrypted.size(), (n / 16 + 1) * 16);
    EXPECT_EQ(aes_cbc::decrypt(key, iv, encrypted, true), data) << n;
  }
}

TEST(AesCbc, DecryptUsesWholeBlocksOnly) {
  const auto key = from_hex(kNist[0].key);
  const auto iv = iv_of(kNistIv);
  auto cipher = from_hex(kNist[0].cipher);
  cipher.resize(40);  // two blocks and 8 stray bytes
  // Two whole blocks are 32 bytes, hence the first 64 hex digits of the plaintext. The 8 stray
  // bytes add nothing.
  EXPECT_EQ(to_hex(aes_cbc::decrypt(key, iv, cipher, false)), std::string(kNistPlain, 64));
  // 15 bytes hold no whole block, so the result is empty even with padding removal asked for.
  EXPECT_TRUE(aes_cbc::decrypt(key, iv, base::ByteSpan(cipher).first(15), true).empty());
}

// Padding that is not valid stays in the output: a last byte of 0 or above
// 16, or a tail whose bytes are not all the same.
TEST(AesCbc, InvalidPaddingIsKept) {
  const auto key = from_hex(kNist[0].key);
  const auto iv = iv_of(kNistIv);
  // The last bytes are 0, 17, 3 and 3. The final two blocks claim three bytes of padding, but the
  // byte before the last is 2.
  const std::vector<base::ByteVec> blocks = {
      from_hex("00000000000000000000000000000000"),
      from_hex("00000000000000000000000000000011"),
      from_hex("00000000000000000000000000030203"),
      from_hex("00000000000000000000000000000203"),
  };
  for (const auto& block : blocks) {
    // Encrypted with padding off, so that the crafted tail is what decrypt() finds at the end of
    // the data.
    const auto encrypted = aes_cbc::encrypt(key, iv, block, false);
    EXPECT_EQ(aes_cbc::decrypt(key, iv, encrypted, true), block) << to_hex(block);
  }
  // The counterpart with a correct tail: three bytes of 3 are removed, leaving 16 - 3 = 13.
  const auto valid = aes_cbc::encrypt(key, iv, from_hex("00000000000000000000000000030303"), false);
  EXPECT_EQ(aes_cbc::decrypt(key, iv, valid, true).size(), 13U);
  // 16 is the largest valid count. Here the whole block is padding, so nothing remains.
  const auto full = aes_cbc::encrypt(key, iv, base::ByteVec(16, 16), false);
  EXPECT_TRUE(aes_cbc::decrypt(key, iv, full, true).empty());
}

}  // namespace

}  // namespace vl::crypt
