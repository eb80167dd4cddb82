/*
 * Checks what CRLs and OCSP responses prove about a certificate at a given time. The fixture's
 * small CA issues the certificates and signs real answers, which are parsed and then judged by
 * check_crl or check_ocsp as Revoked, Good or Undetermined. The RevocationParse tests need no CA:
 * they use crafted encodings and plain values to fix the error messages, the size limit, serial
 * comparison and the validity window.
 */
#include "sign/revocation.hpp"

#include <gtest/gtest.h>

#include "sign/der_writer.hpp"
#include "test_ca.hpp"

namespace vl::sign::revocation {
namespace {

using Kind = RevocationStatus::Kind;

// Each test gets its own PKI and CA, so a revocation made in one cannot affect another.
class Revocation : public ::testing::Test {
 protected:
  // The two responder certificates differ in the OCSPSigning purpose alone, so that purpose is
  // what decides between their cases. The certificates must be issued before the CA can revoke or
  // mark them by name.
  void SetUp() override {
    pki_.issue("revoked", "root", {"keyUsage=critical,digitalSignature"});
    pki_.issue("good", "root", {"keyUsage=critical,digitalSignature"});
    pki_.issue("responder", "root", {"extendedKeyUsage=OCSPSigning", "keyUsage=critical,digitalSignature"});
    pki_.issue("not responder", "root", {"keyUsage=critical,digitalSignature"});
    ca_.revoke("revoked");
    ca_.mark_valid("good");
  }

  x509::Certificate cert(const std::string& name) const { return pki_.certificate(name); }

  test::TestPki pki_;
  // Built from pki_, so it has to be declared after it: members are constructed in the order of
  // declaration.
  test::TestCa ca_{pki_};
};

TEST_F(Revocation, CrlAnswers) {
  const Crl crl = parse_crl(ca_.crl()).value();
  ASSERT_EQ(crl.revoked.size(), 1u);
  ASSERT_TRUE(crl.next_update);
  const der::Time revoked_at = crl.revoked[0].revocation_date;
  const der::Time fresh = crl.this_update.add_seconds(60);
  // Ten days after the announced next update, well outside the window, while fresh lies one minute
  // after its start.
  const der::Time stale = crl.next_update->add_seconds(10 * 86'400);
  test::TestPki other;
  // The copy still lists the revoked certificate, but one bit of its signature is flipped. Its
  // entry must therefore count for nothing.
  Crl tampered = crl;
  tampered.signature[tampered.signature.size() / 2] ^= 1;
  // The CRL is held by reference, so crl and tampered must outlive the table.
  struct Case {
    const char* what;
    const Crl& crl;
    std::string name;
    der::Time time;
    Kind expected;
  } cases[] = {
      {"revoked, current", crl, "revoked", fresh, Kind::Revoked},
      // A list issued after the time still proves a revocation before it.
      {"revoked, list no longer current", crl, "revoked", stale, Kind::Revoked},
      {"revoked after the time", crl, "revoked", revoked_at.add_seconds(-1), Kind::Undetermined},
      {"not listed, current", crl, "good", fresh, Kind::Good},
      {"not listed, list no longer current", crl, "good", stale, Kind::Undetermined},
      {"signature damaged", tampered, "revoked", fresh, Kind::Undetermined},
  };
  // Revoked and Good are not treated alike. An entry proves a revocation even from an outdated
  // list, whereas absence from the list means Good only while the list is current. One second
  // before the revocation date the entry does not apply, and the list does not prove Good either.
  for (const Case& c : cases) {
    const RevocationStatus s = check_crl(c.crl, cert(c.name), cert("root"), c.time);
    EXPECT_EQ(s.kind, c.expected) << c.what;
    if (c.expected == Kind::Revoked) {
      EXPECT_EQ(s.revocation_time, revoked_at) << c.what;
    }
  }
  // Another root's list speaks for none of ours.
  EXPECT_EQ(check_crl(crl, cert("revoked"), other.certificate("root"), fresh).kind, Kind::Undetermined);
}

TEST_F(Revocation, OcspAnswers) {
  // Returns an empty response when parsing fails, so the table below can still be built while the
  // failure is recorded.
  const auto parsed = [](const base::ByteVec& der) {
    auto r = parse_ocsp(der);
    EXPECT_TRUE(r.ok()) << r.error().fmt();
    return r.ok() ? *r : OcspResponse{};
  };
  const OcspResponse revoked = parsed(ca_.ocsp("revoked"));
  ASSERT_EQ(revoked.responses.size(), 1u);
  const SingleResponse& single = revoked.responses[0];
  ASSERT_EQ(single.status.kind, CertStatus::Kind::Revoked);
  const der::Time fresh = single.this_update.add_seconds(60);
  const der::Time stale = single.next_update.value().add_seconds(10 * 86'400);
  // As with CRLs, a revoked answer outlasts its window and a good one does not. -resp_key_id with
  // -resp_no_certs names the signer by key and attaches no certificate, so the signature has to be
  // checked with the issuer passed in. An answer about another certificate must give Undetermined,
  // even when it says revoked.
  struct Case {
    const char* what;
    OcspResponse response;
    std::string name;
    der::Time time;
    Kind expected;
  } cases[] = {
      {"revoked, by the issuer", revoked, "revoked", fresh, Kind::Revoked},
      {"revoked, answer no longer current", revoked, "revoked", stale, Kind::Revoked},
      {"good", parsed(ca_.ocsp("good")), "good", fresh, Kind::Good},
      {"good, answer no longer current", parsed(ca_.ocsp("good")), "good", stale, Kind::Undetermined},
      {"good, issuer named by key", parsed(ca_.ocsp("good", "root", {"-resp_key_id", "-resp_no_certs"})), "good", fresh,
       Kind::Good},
      {"delegated responder", parsed(ca_.ocsp("good", "responder")), "good", fresh, Kind::Good},
      {"responder without the OCSP signing purpose", parsed(ca_.ocsp("good", "not responder")), "good", fresh,
       Kind::Undetermined},
      {"the answer names another certificate", revoked, "good", fresh, Kind::Undetermined},
  };
  for (const Case& c : cases) {
    const RevocationStatus s = check_ocsp(c.response, cert(c.name), cert("root"), c.time);
    EXPECT_EQ(s.kind, c.expected) << c.what;
  }
  // Shows that the answers above name their responder by subject, so the case with -resp_key_id
  // really covers the other form.
  EXPECT_EQ(revoked.responder.kind, ResponderId::Kind::ByName);
}

// Crafted encodings around the readers' rules.
TEST(RevocationParse, ErrorsAndLimits) {
  const auto seq = [](std::vector<base::ByteVec> parts) { return der::encode_sequence(parts); };
  // 0x0A is the ENUMERATED tag. A status of 1 is a responder's error; the later cases use 0,
  // success, to get past this check.
  const base::ByteVec enumerated1 = der::encode_tagged(0x0A, base::ByteVec{1});
  // The ocsp flag selects the parser. Each encoding is well formed up to the one rule it breaks: a
  // CertificateList has three parts, so four are refused, and a tbsCertList with just an algorithm
  // and an issuer lacks its thisUpdate.
  struct Case {
    const char* what;
    bool ocsp;
    base::ByteVec bytes;
    std::string error;
  } cases[] = {
      {"empty CRL", false, {}, "malformed data: revocation: CRL is empty or exceeds the 2 MiB limit"},
      {"CRL over 2 MiB", false, base::ByteVec(kMaxCrlBytes + 1, 0x30),
       "malformed data: revocation: CRL is empty or exceeds the 2 MiB limit"},
      {"CertificateList of four", false, seq({seq({}), seq({}), seq({}), seq({})}),
       "malformed data: revocation: CertificateList"},
      {"tbsCertList without thisUpdate", false, seq({seq({seq({}), seq({})}), seq({}), der::encode_bit_string({})}),
       "malformed data: revocation: tbsCertList"},
      {"empty OCSP", true, {}, "malformed data: revocation: OCSP response is empty or exceeds the 2 MiB limit"},
      {"responder error", true, seq({enumerated1}),
       "malformed data: revocation: responder reported an error (status 1)"},
      {"no responseBytes", true, seq({der::encode_tagged(0x0A, base::ByteVec{0})}),
       "malformed data: revocation: successful response has no responseBytes"},
      {"another response type", true,
       seq({der::encode_tagged(0x0A, base::ByteVec{0}),
            der::encode_explicit(0, seq({der::encode_oid("1.2.3"), der::encode_octet_string({})}))}),
       "malformed data: revocation: unsupported response type"},
  };
  for (const Case& c : cases) {
    const std::string error = c.ocsp ? parse_ocsp(c.bytes).error().fmt() : parse_crl(c.bytes).error().fmt();
    EXPECT_EQ(error, c.error) << c.what;
  }
}

// A CRL padded with an extension to exactly 2 MiB is read; one byte more
// is refused before anything is parsed.
TEST(RevocationParse, CrlLimitIsTwoMiB) {
  const auto crl_of_size = [](std::size_t total) {
    // SEQUENCE(4) { SEQUENCE(4) { algorithm, issuer, thisUpdate, [0](4) { OCTET STRING(4) pad } },
    //               algorithm, BIT STRING }
    const base::ByteVec algorithm = der::encode_algorithm_identifier("1.2.840.10045.4.3.2");
    const base::ByteVec issuer = der::encode_sequence({});
    const base::ByteVec time = der::encode_time({2026, 1, 1, 0, 0, 0});
    const base::ByteVec signature = der::encode_bit_string({});
    // Each 5 is a header: one tag byte, 0x83 and three length bytes. Four such headers surround
    // the padding, and the algorithm occurs twice. This holds only while the long parts are
    // between 65,536 and 16,777,215 bytes; another size range would need other header lengths.
    const std::size_t fixed = 5 + 5 + 2 * algorithm.size() + issuer.size() + time.size() + 5 + 5 + signature.size();
    const base::ByteVec extensions = der::encode_explicit(0, der::encode_octet_string(base::ByteVec(total - fixed, 0)));
    const base::ByteVec tbs = der::encode_sequence({algorithm, issuer, time, extensions});
    return der::encode_sequence({tbs, algorithm, signature});
  };
  // Proves the size arithmetic first, since otherwise the checks below would not be testing the
  // exact limit.
  ASSERT_EQ(crl_of_size(kMaxCrlBytes).size(), kMaxCrlBytes);
  const auto read = parse_crl(crl_of_size(kMaxCrlBytes));
  ASSERT_TRUE(read.ok()) << read.error().fmt();
  // The crafted list has no entries and no nextUpdate; both are optional and must not be errors.
  EXPECT_TRUE(read->revoked.empty());
  EXPECT_FALSE(read->next_update);
  EXPECT_EQ(parse_crl(crl_of_size(kMaxCrlBytes + 1)).error().fmt(),
            "malformed data: revocation: CRL is empty or exceeds the 2 MiB limit");
}

TEST(RevocationParse, SerialsCompareWithoutTheirSignByte) {
  // At most one leading zero is removed, and never the last byte: 00 stays 00, and 00 00 01
  // becomes 00 01.
  const struct {
    base::ByteVec in, out;
  } cases[] = {{{0x00, 0x80}, {0x80}}, {{0x00}, {0x00}}, {{0x80}, {0x80}}, {{0x00, 0x00, 0x01}, {0x00, 0x01}}};
  for (const auto& c : cases) EXPECT_EQ(serial_digits(c.in), c.out);
}

TEST(RevocationParse, CurrencyIncludesBothEnds) {
  const der::Time t0{2024, 1, 1, 0, 0, 0}, t1{2024, 1, 2, 0, 0, 0};
  EXPECT_TRUE(is_current(t0, t1, t0));
  EXPECT_TRUE(is_current(t0, t1, t1));
  EXPECT_FALSE(is_current(t0, t1, t1.add_seconds(1)));
  // Without a next update there is no upper end, so a time long after is still current, but a time
  // before the start is not.
  EXPECT_FALSE(is_current(t0, std::nullopt, t0.add_seconds(-1)));
  EXPECT_TRUE(is_current(t0, std::nullopt, t1.add_seconds(1'000'000)));
}

}  // namespace
}  // namespace vl::sign::revocation
