#include "sign/self_signed.hpp"

#include <gtest/gtest.h>

#include "openssl_oracle.hpp"
#include "testkit/hex.hpp"

namespace vl::sign::x509 {
namespace {

using testkit::from_hex;
using testkit::to_hex;

const Name kAnn = Name::build("Ann Lee", "", "Acme", "", "DE");

TEST(SelfSigned, ProfileOfANewDigitalId) {
  auto key = keys::generate_p256();
  ASSERT_TRUE(key.ok());
  auto cert = create_self_signed(kAnn, *key, der::Time{2026, 3, 5, 9, 7, 2}, 5, from_hex("0102030405060708"));
  ASSERT_TRUE(cert.ok()) << cert.error().fmt();
  EXPECT_EQ(cert->subject.to_text(), "C=DE, O=Acme, CN=Ann Lee");
  EXPECT_EQ(cert->issuer, cert->subject);
  EXPECT_EQ(cert->version, 2u);
  EXPECT_EQ(cert->key_usage, key_usage::kDigitalSignature | key_usage::kNonRepudiation);
  EXPECT_EQ(cert->extended_key_usage, (std::vector<std::string>{"1.3.6.1.5.5.7.3.4", "1.2.840.113583.1.1.5"}));
  EXPECT_TRUE(cert->unrecognised_critical.empty());
  EXPECT_FALSE(cert->is_ca);
  EXPECT_FALSE(cert->has_basic_constraints);
  EXPECT_EQ(cert->subject_key_id, digest(HashAlgorithm::Sha1, {key->public_key().to_spki()}));
  EXPECT_EQ(cert->not_after, (der::Time{2031, 3, 5, 9, 7, 2}));
  // keyUsage critical, with the BIT STRING 03 02 06 C0.
  EXPECT_NE(to_hex(cert->der).find("0603551d0f0101ff040403020"
                                   "6c0"),
            std::string::npos);
  EXPECT_TRUE(cert->is_self_signed());
  EXPECT_FALSE(cert->check_signing_use());
  EXPECT_FALSE(cert->may_issue_certificates());

  testkit::ScratchDir dir;
  testkit::write_file(dir / "c.pem", base::as_bytes(cert->to_pem()));
  test::openssl({"asn1parse", "-in", (dir / "c.pem").string()});
  EXPECT_TRUE(
      test::openssl_accepts({"verify", "-partial_chain", "-attime", std::to_string(der::Time{2027, 1, 1}.to_unix()),
                             "-trusted", (dir / "c.pem").string(), (dir / "c.pem").string()}));
}

TEST(SelfSigned, RsaKeySignsWithSha256AndNull) {
  auto key = keys::generate_rsa(2048);
  ASSERT_TRUE(key.ok());
  auto cert = create_self_signed(kAnn, *key, der::Time{2026, 1, 1}, 5, from_hex("01"));
  ASSERT_TRUE(cert.ok());
  EXPECT_EQ(to_hex(cert->signature_algorithm), "300d06092a864886f70d01010b0500");
  EXPECT_TRUE(cert->is_self_signed());
  testkit::ScratchDir dir;
  testkit::write_file(dir / "c.pem", base::as_bytes(cert->to_pem()));
  EXPECT_TRUE(
      test::openssl_accepts({"verify", "-partial_chain", "-attime", std::to_string(der::Time{2027, 1, 1}.to_unix()),
                             "-trusted", (dir / "c.pem").string(), (dir / "c.pem").string()}));
}

TEST(SelfSigned, SerialsAndDates) {
  auto key = keys::generate_p256();
  struct Case {
    const char* serial;
    const char* contents;
  };
  const Case serials[] = {{"8001020304050607", "008001020304050607"}, {"000012", "12"}, {"", "00"}};
  for (const Case& c : serials) {
    auto cert = create_self_signed(kAnn, *key, der::Time{2026, 1, 1}, 5, from_hex(c.serial));
    EXPECT_EQ(to_hex(cert->serial), c.contents);
  }
  auto leap = create_self_signed(kAnn, *key, der::Time{2028, 2, 29}, 5, from_hex("01"));
  EXPECT_EQ(leap->not_after, (der::Time{2033, 2, 29}));
  auto late = create_self_signed(kAnn, *key, der::Time{2047, 6, 1}, 5, from_hex("01"));
  ASSERT_TRUE(late.ok());
  EXPECT_EQ(late->not_after.year, 2052u);
  // notBefore as UTCTime (47...), notAfter as GeneralizedTime (2052...).
  const std::string hex = to_hex(late->tbs);
  EXPECT_NE(hex.find("170d3437"), std::string::npos);
  EXPECT_NE(hex.find("180f32303532"), std::string::npos);
}

}  // namespace
}  // namespace vl::sign::x509
