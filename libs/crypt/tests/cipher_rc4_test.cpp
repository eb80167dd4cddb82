/*
 * Checks rc4::apply() against known answers, then with empty, repeated and over-long input. One
 * function serves both directions, because RC4 XORs the data with a keystream that depends on the
 * key alone.
 */
#include <gtest/gtest.h>

#include "crypt/rc4.hpp"
#include "test_support.hpp"

namespace vl::crypt {

namespace {

using crypt_test::from_hex;
using crypt_test::to_hex;

TEST(Rc4, KnownAnswers) {
  struct Case {
    const char* key_hex;
    const char* data_hex;
    const char* expected_hex;
  };
  // Zero data comes out as the keystream itself, since 0 XOR k is k. That is how published
  // keystreams can stand as expected output.
  const Case cases[] = {
      // "Key" / "Plaintext", "Wiki" / "pedia", "Secret" / "Attack at dawn".
      {"4b6579", "506c61696e74657874", "bbf316e8d940af0ad3"},
      {"57696b69", "7065646961", "1021bf0420"},
      {"536563726574", "41747461636b206174206461776e", "45a01f645fc35b383552544b9bf5"},
      // "Attack at dawn" under a 128-bit key (openssl enc -rc4).
      {"0102030405060708090a0b0c0d0e0f10", "41747461636b206174206461776e", "dbb3b8fb03f63e96c6b34cf8ba8a"},
      // RFC 6229 keystreams (zero data): a 40-bit and a 128-bit key.
      {"0102030405", "0000000000000000000000000000000000000000000000000000000000000000",
       "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
      {"0102030405060708090a0b0c0d0e0f10", "00000000000000000000000000000000", "9ac7cc9a609d1ef7b2932899cde41b97"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_hex(rc4::apply(from_hex(c.key_hex), from_hex(c.data_hex))), c.expected_hex) << c.key_hex;
  }
}

// An empty key is accepted and the data comes back as it was; empty data gives an empty result.
TEST(Rc4, EmptyKeyLeavesDataUnchanged) {
  const base::ByteVec data = {1, 2, 3, 250};
  EXPECT_EQ(rc4::apply({}, data), data);
  EXPECT_TRUE(rc4::apply(from_hex("01"), {}).empty());
}

TEST(Rc4, ApplyingTwiceRestoresTheData) {
  const auto key = from_hex("00ff10ee20dd");
  base::ByteVec data(1000);
  // The values wrap at 256. 1000 bytes take the generator's 256-step index round more than three
  // times.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  const auto once = rc4::apply(key, data);
  // Without this check, a function that returned its input untouched would pass the round trip.
  EXPECT_NE(once, data);
  EXPECT_EQ(rc4::apply(key, once), data);
}

// RC4's key setup takes 256 steps, and step i reads key byte i modulo the key length. With 259
// bytes, those at 256 to 258 are never reached.
TEST(Rc4, KeyBytesPastThe256thHaveNoEffect) {
  base::ByteVec key(256);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
  base::ByteVec longer = key;
  longer.insert(longer.end(), {9, 9, 9});
  const base::ByteVec data(64, 0x5A);
  EXPECT_EQ(rc4::apply(longer, data), rc4::apply(key, data));
}

}  // namespace

}  // namespace vl::crypt
