/*
 * Checks the key derivation functions against values the test works out itself with OpenSSL
 * digests and RC4, so an error in the library cannot hide in its own expected values. The early
 * tests cover password padding and key length, the later ones hashing and the owner password
 * check. That last test chains the functions the way a file's values are made: owner entry, file
 * key, user entry, then the check.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "crypt/key_derivation.hpp"
#include "crypt/rc4.hpp"
#include "test_support.hpp"

namespace vl::crypt {

namespace {

using crypt_test::from_hex;
using crypt_test::to_hex;

// The 32 padding bytes as 64 hex digits, which is also what an empty password pads to.
constexpr const char* kPaddingHex = "28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a";

TEST(KeyDerivation, PadPasswordFillsUpWithThePaddingString) {
  EXPECT_EQ(to_hex(crypt::pad_password({})), kPaddingHex);
  // Three password bytes take 6 of the 64 digits, leaving 58 digits, or 29 bytes, taken from the
  // start of the padding.
  EXPECT_EQ(to_hex(crypt::pad_password(base::as_bytes("abc"))), "616263" + std::string(kPaddingHex).substr(0, 58));
  const std::string forty(40, 'z');
  EXPECT_EQ(to_hex(crypt::pad_password(base::as_bytes(forty))), to_hex(base::as_bytes(forty.substr(0, 32))));
}

TEST(KeyDerivation, FileKeyLengthFollowsRevisionAndLength) {
  struct Case {
    std::int64_t r;
    std::int64_t length;
    std::size_t bytes;
  };
  // Revision 2 gives 5 bytes whatever the length says. Later revisions divide the bits by 8, so
  // 100 gives 12, and keep the result within 5 to 16: 256 gives 16, while 0 and -800 give 5.
  const Case cases[] = {{2, 128, 5}, {3, 40, 5}, {3, 128, 16}, {4, 256, 16},
                        {3, 0, 5},   {4, 56, 7}, {4, 100, 12}, {3, -800, 5}};
  for (const auto& c : cases) {
    crypt::EncryptionDictionary dict;
    dict.r = c.r;
    dict.length = c.length;
    EXPECT_EQ(crypt::file_key_length(dict), c.bytes) << c.r << " " << c.length;
  }
}

base::ByteVec sha256(base::ByteSpan data) {
  base::ByteVec out(32);
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), out.data(), &size, EVP_sha256(), nullptr);
  return out;
}

TEST(KeyDerivation, DeriveBytesChainsSha256Blocks) {
  const base::ByteVec seed(32, 0x42);
  // One block is SHA-256 over seed, label and the block number as four little-endian bytes.
  auto block = [&](std::uint8_t counter) {
    base::ByteVec input = seed;
    const auto label = base::as_bytes("label");
    input.insert(input.end(), label.begin(), label.end());
    input.insert(input.end(), {counter, 0, 0, 0});
    return sha256(input);
  };
  auto expected = block(0);
  const auto second = block(1);
  // 40 bytes are the 32 of block 0 and the first 8 of block 1.
  expected.insert(expected.end(), second.begin(), second.begin() + 8);
  EXPECT_EQ(crypt::derive_bytes(seed, "label", 40), expected);
  EXPECT_EQ(crypt::derive_bytes(seed, "label", 4), base::ByteVec(expected.begin(), expected.begin() + 4));
  EXPECT_NE(crypt::derive_bytes(seed, "other", 32), crypt::derive_bytes(seed, "label", 32));
  EXPECT_TRUE(crypt::derive_bytes(seed, "label", 0).empty());
}

// Revision 5 is one SHA-256; revision 6 runs at least 64 rounds and differs.
TEST(KeyDerivation, PasswordHashRevisions) {
  const auto password = base::as_bytes("secret");
  const auto salt = from_hex("0001020304050607");
  base::ByteVec input(password.begin(), password.end());
  input.insert(input.end(), salt.begin(), salt.end());
  EXPECT_EQ(crypt::password_hash(5, password, salt, {}), sha256(input));

  const auto r6 = crypt::password_hash(6, password, salt, {});
  EXPECT_EQ(r6.size(), 32U);
  EXPECT_NE(r6, sha256(input));
  EXPECT_EQ(crypt::password_hash(6, password, salt, {}), r6);
  const base::ByteVec user_data(48, 1);
  // User data enters the revision 6 hash, so the same password and salt give another result.
  EXPECT_NE(crypt::password_hash(6, password, salt, user_data), r6);
}

// With a key shorter than 16 bytes at revision 3 the owner key may rehash
// the whole digest or only the key's bytes; either way the owner opens.
TEST(KeyDerivation, OwnerPasswordMatchesEitherRehashingOfShortKeys) {
  crypt::EncryptionDictionary dict;
  dict.r = 3;
  dict.v = 1;
  dict.length = 40;
  dict.p = -4;
  const base::ByteVec file_id = from_hex("00112233445566778899aabbccddeeff");
  const auto user = base::as_bytes("user");
  const auto owner = base::as_bytes("owner");

  // The file key takes /O in, so dict.o has to be set before compute_file_key runs for /U.
  dict.o = crypt::compute_o(owner, user, dict.r, 5);
  dict.u = crypt::compute_u(crypt::compute_file_key(user, dict, file_id), dict.r, file_id);
  const auto whole = crypt::check_owner_password(owner, dict, file_id);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(to_hex(whole->user_password), "75736572");

  // The other writers' /O: 50 rounds over the first 5 bytes of each digest.
  base::ByteVec digest(16);
  const auto padded = crypt::pad_password(owner);
  unsigned int size = 0;
  EVP_Digest(padded.data(), padded.size(), digest.data(), &size, EVP_md5(), nullptr);
  // Each round hashes the first 5 bytes and overwrites all 16 in place.
  for (int i = 0; i < 50; ++i) EVP_Digest(digest.data(), 5, digest.data(), &size, EVP_md5(), nullptr);
  const base::ByteVec short_key(digest.begin(), digest.begin() + 5);
  // If both ways gave the same key, the rest of the test would repeat the first half.
  EXPECT_NE(short_key, crypt::owner_key(owner, 3, 5));
  const auto padded_user = crypt::pad_password(user);
  base::ByteVec x(padded_user.begin(), padded_user.end());
  for (int i = 0; i < 20; ++i) {
    base::ByteVec k = short_key;
    for (auto& b : k) b ^= static_cast<std::uint8_t>(i);
    x = crypt::rc4::apply(k, x);
  }
  crypt::EncryptionDictionary other = dict;
  other.o = x;
  // Another /O means another file key, so the /U copied from dict would no longer match.
  other.u = crypt::compute_u(crypt::compute_file_key(user, other, file_id), other.r, file_id);
  const auto short_match = crypt::check_owner_password(owner, other, file_id);
  ASSERT_TRUE(short_match.has_value());
  EXPECT_EQ(to_hex(short_match->user_password), "75736572");
  EXPECT_FALSE(crypt::check_owner_password(base::as_bytes("nope"), other, file_id).has_value());
}

}  // namespace

}  // namespace vl::crypt
