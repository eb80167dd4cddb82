/*
 * Signs a one-page PDF with a good or a revoked certificate, embeds CRLs and OCSP answers in a
 * later update, and checks what verification concludes from them. The fixture holds one authority,
 * and its helpers run in a fixed order: signed_by makes the file, with_data appends the validation
 * data, verify reads the result. A last test opens the updated file and looks at the stored
 * entries directly.
 */
#include <gtest/gtest.h>

#include "cos/resolve.hpp"
#include "sign/pdf_sign.hpp"
#include "sign/pdf_verify.hpp"
#include "sign/revocation.hpp"
#include "test_ca.hpp"
#include "test_documents.hpp"

namespace vl::sign::pdf {
namespace {

using test::all;
using test::has;
using test::load;
using test::share;

// Compared as a whole sentence: present when the embedded data clears the signer, absent when the
// data says nothing about the signer.
constexpr const char kNotRevoked[] =
    "The document's embedded revocation information shows that the signer's certificate has not been revoked.";

class EmbeddedRevocation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both certificates get the same issuer and extension, so a difference in the verdicts can
    // only come from their revocation state.
    for (const char* name : {"revoked", "good"}) pki_.issue(name, "root", {"keyUsage=critical,digitalSignature"});
    ca_.revoke("revoked");
    ca_.mark_valid("good");
  }

  FileBytes signed_by(const std::string& name) {
    SignOptions options;
    options.date = test::pdf_date(60);  // after the revocation
    const Identity id{pki_.private_key(name), pki_.certificate(name), {pki_.certificate("root")}, {}};
    return share(sign_pdf(load(test::one_page()), id, options).value());
  }

  FileBytes with_data(const FileBytes& file, const ValidationData& data) {
    auto r = add_validation_data(load(file), data, test::pdf_date(120));
    // The streamed text is evaluated only when the check fails, so error() is not called on a
    // success. On failure an empty file is returned, and the calling test goes on to fail without
    // reading a missing value.
    EXPECT_TRUE(r.ok()) << r.error().fmt();
    return share(r.ok() ? *r : base::ByteVec{});
  }

  SignatureInfo verify(const FileBytes& file) {
    // Only this fixture's root is trusted. at(0) throws if no signature is found, which fails the
    // test instead of reading past the end.
    return verify_signatures(load(file), file, {pki_.certificate("root")}, cache_).at(0);
  }

  // ca_ is built from pki_, and members are initialised in the order they are declared, so pki_
  // has to stay first.
  test::TestPki pki_;
  test::TestCa ca_{pki_};
  VerifyCache cache_;
};

TEST_F(EmbeddedRevocation, StoreDataDecidesWhatItCan) {
  const base::ByteVec crl = ca_.crl();
  // The expected time is read from the CRL itself, so the messages hold for whatever moment the
  // authority recorded. The OCSP row uses the same text, which also checks that both sources
  // report the same time.
  const std::string revoked_at = revocation::parse_crl(crl).value().revoked.at(0).revocation_date.fmt();
  const base::ByteVec ocsp_revoked = ca_.ocsp("revoked"), ocsp_good = ca_.ocsp("good");
  // A second, unrelated authority. Its CRL can be read but cannot answer for a signer issued by
  // pki_.
  test::TestPki other;
  test::TestCa other_ca(other);
  const base::ByteVec foreign_crl = other_ca.crl();
  const FileBytes revoked = signed_by("revoked"), good = signed_by("good");
  // An empty message means that no revocation verdict is expected; the loop then requires
  // kNotRevoked to be absent.
  struct Case {
    const char* what;
    FileBytes file;
    ValidationData data;
    SignatureStatus status;
    std::string message;
  } cases[] = {
      {"CRL lists the signer",
       revoked,
       {{}, {crl}, {}},
       SignatureStatus::Invalid,
       "The signer's certificate has been revoked (CRL, " + revoked_at + ")."},
      // Every list read up to the one that answers is named.
      {"another authority's CRL first",
       revoked,
       {{}, {foreign_crl, crl}, {}},
       SignatureStatus::Invalid,
       "The signer's certificate has been revoked (CRL, CRL, " + revoked_at + ")."},
      {"OCSP answers revoked",
       revoked,
       {{}, {}, {ocsp_revoked}},
       SignatureStatus::Invalid,
       "The signer's certificate has been revoked (OCSP, " + revoked_at + ")."},
      {"CRL without the signer", good, {{}, {crl}, {}}, SignatureStatus::Valid, kNotRevoked},
      {"OCSP answers good", good, {{}, {}, {ocsp_good}}, SignatureStatus::Valid, kNotRevoked},
      {"data about others only", good, {{}, {foreign_crl}, {ocsp_revoked}}, SignatureStatus::Valid, ""},
  };
  for (const Case& c : cases) {
    const FileBytes file = with_data(c.file, c.data);
    const SignatureInfo r = verify(file);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << all(r);
    if (!c.message.empty()) {
      EXPECT_TRUE(has(r, c.message)) << c.what << "\n" << all(r);
    }
    if (c.message.empty()) {
      EXPECT_FALSE(has(r, kNotRevoked)) << c.what;
    }
    // Validation data after signing is a permitted change (the update's
    // /ModDate is the metadata).
    EXPECT_EQ(r.modification, (Modification{Modification::Kind::Permitted, {"document security store", "metadata"}}))
        << c.what << "\n"
        << all(r);
  }
}

// Data added twice only grows the store, and each signature gets a /VRI
// entry under the SHA-1 of its /Contents.
TEST_F(EmbeddedRevocation, StoreGrowsWithEachAddition) {
  const FileBytes once = with_data(signed_by("good"), {{pki_.certificate("root").der}, {ca_.crl()}, {}});
  // The second update adds only an OCSP answer. Counts of one for all three arrays below therefore
  // show that the first update's certificate and CRL are still there and were not stored twice.
  const FileBytes twice = with_data(once, {{}, {}, {ca_.ocsp("good")}});
  const SignatureInfo r = verify(twice);
  EXPECT_EQ(r.status, SignatureStatus::Valid) << all(r);
  EXPECT_EQ(r.modification.kind, Modification::Kind::Permitted);

  const cos::Document doc = load(twice);
  const auto catalog = doc.object(doc.root_id()->number);
  const auto dss = cos::resolve(doc, *catalog->as_dict(), "DSS");
  // The checks below dereference dss, so the test has to stop here if it is missing.
  ASSERT_TRUE(dss && dss->as_dict());
  for (const auto& [key, count] : {std::pair<const char*, std::size_t>{"Certs", 1}, {"CRLs", 1}, {"OCSPs", 1}})
    EXPECT_EQ(cos::resolve(doc, *dss->as_dict(), key)->as_array()->size(), count) << key;
  const auto vri = cos::resolve(doc, *dss->as_dict(), "VRI");
  ASSERT_TRUE(vri && vri->as_dict());
  // There is one signature, so there is one entry even after two updates.
  ASSERT_EQ(vri->as_dict()->iter().size(), 1u);
  const auto& [name, entry] = vri->as_dict()->iter()[0];
  // The 20 bytes of a SHA-1 digest written as hex digits.
  EXPECT_EQ(name.size(), 40u);
  // The entry must cover both updates: Cert and CRL come from the first, OCSP from the second.
  for (const char* key : {"Cert", "CRL", "OCSP"}) EXPECT_TRUE(entry.as_dict()->get(key)) << key;
}

}  // namespace
}  // namespace vl::sign::pdf
