/*
 * Checks the digests against fixed answers, published examples and OpenSSL itself. A message is
 * passed as a list of parts that must hash like their concatenation, so the same bytes are tried
 * both whole and cut. digest() chooses the algorithm by kind, while md5() and sha256() are called
 * directly, and the tests hold the two routes to the same results.
 */
#include "crypt/digest.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "test_support.hpp"

namespace vl::crypt {

namespace {

using crypt_test::to_hex;

// Answers from Python's hashlib over "abcdef", fed here in two parts so
// that the concatenation is exercised too.
TEST(Digest, MatchesIndependentAnswers) {
  const auto a = base::as_bytes("abc");
  const auto b = base::as_bytes("def");
  struct Case {
    DigestKind kind;
    const char* hex;
  };
  const Case cases[] = {
      {DigestKind::Md5, "e80b5017098950fc58aad83c8c14978e"},
      {DigestKind::Sha256, "bef57ec7f53a6d40beb640a780a639c83bc29ac8a9816f1fc6c5c6dcd93c4721"},
      {DigestKind::Sha384,
       "c6a4c65b227e7387b9c3e839d44869c4cfca3ef583dea64117859b808c1e3d8a"
       "e689e1e314eeef52a6ffe22681aa11f5"},
      {DigestKind::Sha512,
       "e32ef19623e8ed9d267f657a81944b3d07adbb768518068e88435745564e8d41"
       "50a0a703be2a7d88b61e3d390c2bb97e2d4c311fdc69d6b1267f05f59aa920e7"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_hex(digest(c.kind, {a, b})), c.hex) << c.hex;
  // The direct functions must agree with the choice by kind, whose answers were checked just
  // above.
  EXPECT_EQ(md5({a, b}), digest(DigestKind::Md5, {a, b}));
  EXPECT_EQ(sha256({a, b}), digest(DigestKind::Sha256, {a, b}));
}

// The published examples of the two digests computed here: the empty
// message, one block, messages whose padding needs a second block, and a
// million bytes.
TEST(Digest, OwnDigestsGiveThePublishedExamples) {
  // A million bytes are exactly 15625 blocks of 64, so the padding falls in a block of its own.
  const std::string million(1'000'000, 'a');
  // The 56-byte SHA-256 message is the shortest whose padding spills over: with the 0x80 byte and
  // the 8-byte length it needs 65 bytes, one more than a block.
  const struct {
    DigestKind kind;
    std::string message;
    const char* hex;
  } cases[] = {
      {DigestKind::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {DigestKind::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {DigestKind::Sha256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {DigestKind::Sha256, million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {DigestKind::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {DigestKind::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {DigestKind::Md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {DigestKind::Md5, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {DigestKind::Md5, million, "7707d6ae4e027c70eea2a935c2296f21"},
  };
  for (const auto& c : cases) {
    // The span only refers to the string inside cases, which outlives it.
    const base::ByteSpan message = base::as_bytes(c.message);
    EXPECT_EQ(to_hex(c.kind == DigestKind::Md5 ? md5({message}) : sha256({message})), c.hex) << c.message.size();
  }
}

// Every length up to five blocks, split into parts anywhere, gives what
// OpenSSL gives for the joined bytes.
TEST(Digest, OwnDigestsMatchOpenSslAtEveryLengthAndSplit) {
  base::ByteVec bytes(320);
  // 151 is odd, so the values repeat only after 256 bytes. Neighbouring blocks therefore differ,
  // and one skipped or taken twice would show in the digest.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 151 + 7);
  const base::ByteSpan all(bytes);
  const struct {
    DigestKind kind;
    base::ByteVec (*own)(std::initializer_list<base::ByteSpan>);
    // OpenSSL is called directly here, so the expected values do not come from the library under
    // test.
    const EVP_MD* openssl;
  } digests[] = {{DigestKind::Md5, md5, EVP_md5()}, {DigestKind::Sha256, sha256, EVP_sha256()}};
  for (const auto& d : digests) {
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
      // The buffer must have its full size before EVP_Digest writes to it: 16 bytes for MD5, 32
      // for SHA-256.
      base::ByteVec expected(static_cast<std::size_t>(EVP_MD_get_size(d.openssl)));
      unsigned int size = 0;
      // Fatal on failure, since expected would then hold no digest to compare with.
      ASSERT_EQ(EVP_Digest(bytes.data(), length, expected.data(), &size, d.openssl, nullptr), 1);
      EXPECT_EQ(d.own({all.first(length)}), expected) << length;
      // Length 100 is cut at 33, 50 and 80. A cut never exceeds the length, so both spans stay in
      // range; at length 0 both parts are empty.
      for (std::size_t cut : {length / 3, length / 2, length - length / 5}) {
        EXPECT_EQ(d.own({all.first(cut), all.subspan(cut, length - cut)}), expected) << length << " cut at " << cut;
        // Takes the route by kind and puts an empty part in the middle, which must leave the
        // digest unchanged.
        EXPECT_EQ(digest(d.kind, {all.first(cut), {}, all.subspan(cut, length - cut)}), expected) << length;
      }
    }
  }
}

}  // namespace

}  // namespace vl::crypt
