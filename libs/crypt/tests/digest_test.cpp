#include "crypt/digest.hpp"

#include <gtest/gtest.h>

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
  EXPECT_EQ(md5({a, b}), digest(DigestKind::Md5, {a, b}));
  EXPECT_EQ(sha256({a, b}), digest(DigestKind::Sha256, {a, b}));
}

}  // namespace

}  // namespace vl::crypt
