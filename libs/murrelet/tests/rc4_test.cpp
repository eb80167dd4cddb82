/*
 * Checks the RC4 cipher against known answers, by a round trip, and at both ends of the allowed
 * key length. The tests construct a new Rc4Cipher for each message, so the key stream starts from
 * its beginning every time.
 */
#include "rc4.hpp"

#include <gtest/gtest.h>

#include "encryption_test_support.hpp"

namespace vl::murrelet {
namespace {

using test::from_hex;
using test::to_hex;

struct Rc4Vector {
  const char* key_hex;
  // A view carries its length, so the plaintext of sixteen zero bytes is not cut at the first one.
  std::string_view plain;
  const char* cipher_hex;
};

// Published ARCFOUR answers (RFC 6229 and the classic "Key"/"Wiki"/"Secret"
// examples) plus one checked with `openssl enc -rc4`.
TEST(Rc4Cipher, KnownAnswers) {
  const Rc4Vector vectors[] = {
      {"4b6579", "Plaintext", "bbf316e8d940af0ad3"},
      {"57696b69", "pedia", "1021bf0420"},
      {"536563726574", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
      {"0102030405060708090a0b0c0d0e0f10", "Attack at dawn", "dbb3b8fb03f63e96c6b34cf8ba8a"},
      {"0102030405", std::string_view("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16),
       "b2396305f03dc027ccc3524a0a1118a8"},
  };
  for (const auto& v : vectors) {
    const auto key = from_hex(v.key_hex);
    EXPECT_EQ(to_hex(Rc4Cipher(key).apply(base::as_bytes(v.plain))), v.cipher_hex) << v.key_hex;
  }
}

TEST(Rc4Cipher, AppliedTwiceGivesBackTheInput) {
  const auto key = from_hex("00ff10ee20dd30cc40bb50aa60996088");
  base::ByteVec data(1000);
  // The cast wraps modulo 256: index 37 gives 259, stored as 3.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  const auto once = Rc4Cipher(key).apply(data);
  EXPECT_NE(once, data);
  // Encryption and decryption are the same XOR, so an equal key restores the data.
  EXPECT_EQ(Rc4Cipher(key).apply(once), data);
}

TEST(Rc4Cipher, LongestKeyIsAccepted) {
  base::ByteVec key(Rc4Cipher::kMaxKeyLength, 0x5a);
  // Empty input is allowed even though an empty key is not.
  EXPECT_EQ(Rc4Cipher(key).apply({}).size(), 0u);
  EXPECT_EQ(Rc4Cipher(key).apply(key).size(), key.size());
}

TEST(Rc4CipherDeathTest, EmptyOrOverlongKeyIsAProgrammingError) {
  base::ByteVec too_long(Rc4Cipher::kMaxKeyLength + 1, 1);
  EXPECT_DEATH(Rc4Cipher(base::ByteSpan{}), "");
  EXPECT_DEATH(Rc4Cipher(base::ByteSpan(too_long)), "");
}

}  // namespace
}  // namespace vl::murrelet
