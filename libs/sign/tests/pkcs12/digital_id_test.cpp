// New digital IDs and opening ID files: a new file opens with its password
// only, an unknown key kind makes nothing, and a certificate alone is
// named for what it is.
#include "sign/digital_id.hpp"

#include <gtest/gtest.h>

namespace vl::sign::digital_id {
namespace {

const der::Time kStart{2026, 1, 1, 0, 0, 0};

TEST(DigitalId, ANewIdOpensWithItsPasswordOnly) {
  const x509::Name subject = x509::Name::build("Ann Lee", "", "", "ann@example.org", "DE");
  auto made = create("p256", subject, kStart, 5, "Ann Lee", "secret1");
  ASSERT_TRUE(made.ok()) << made.error().fmt();
  EXPECT_EQ(made->certificate.display_name(), "Ann Lee");
  EXPECT_EQ(made->certificate.not_after, (der::Time{2031, 1, 1, 0, 0, 0}));
  EXPECT_EQ(made->certificate.serial.size(), 16u);
  EXPECT_LT(made->certificate.serial[0], 0x80);

  auto opened = open(made->file, "secret1", "ann.p12");
  ASSERT_TRUE(opened.ok()) << opened.error().fmt();
  EXPECT_EQ(opened->certificate, made->certificate);
  auto wrong = open(made->file, "secret2", "ann.p12");
  ASSERT_FALSE(wrong.ok());
  EXPECT_TRUE(wrong.error().is<Error::BadPassword>());

  auto certificate_only = open(made->certificate.der, "", "ann.cer");
  ASSERT_FALSE(certificate_only.ok());
  EXPECT_EQ(certificate_only.error().fmt(),
            "ann.cer holds a certificate only; a digital ID is a PKCS #12 file (.p12 or .pfx) holding the "
            "certificate and its private key");
}

TEST(DigitalId, KeyKindsAreTheOffersOnly) {
  for (const std::string_view kind : kKeyKinds) EXPECT_TRUE(known_key(kind)) << kind;
  EXPECT_FALSE(known_key("RSA2048"));
  auto refused = create("dsa", x509::Name::build("A", "", "", "", ""), kStart, 5, "A", "secret1");
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is<Error::Unsupported>());
}

}  // namespace
}  // namespace vl::sign::digital_id
