/*
 * Signs small PDFs with certificates from a test PKI, places CRLs, OCSP responses and certificates
 * in the document security store, and checks what verification concludes from them. Most tests run
 * one path: sign, append the store as a later update, load the result again and read the signature
 * records. The bounds test instead writes the store into the file before signing. Besides status
 * and messages, the tests watch the cache's count of decoded store items, which shows whether a
 * store was read again or taken from the cache.
 */
#include <gtest/gtest.h>

#include "cos/resolve.hpp"
#include "filters/flate.hpp"
#include "sign/limits.hpp"
#include "sign/pdf_sign.hpp"
#include "sign/pdf_verify.hpp"
#include "sign/revocation.hpp"
#include "test_ca.hpp"
#include "test_documents.hpp"
#include "testkit/hex.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::sign::pdf {
namespace {

using test::all;
using test::has;
using test::load;
using test::share;

// Tests look for this sentence and also for its absence, since a store that says nothing about the
// signer must not be reported as proof of good standing.
constexpr const char kNotRevoked[] =
    "The document's embedded revocation information shows that the signer's certificate has not been revoked.";

// GoogleTest builds a new fixture object for each test, so the cache and its decode counter start
// afresh there, while calls to verify within one test share them.
class EmbeddedRevocation : public ::testing::Test {
 protected:
  // Both signers come from the same root and differ in their revocation state alone, which is set
  // before a test asks ca_ for a CRL or an OCSP response.
  void SetUp() override {
    for (const char* name : {"revoked", "good"}) pki_.issue(name, "root", {"keyUsage=critical,digitalSignature"});
    ca_.revoke("revoked");
    ca_.mark_valid("good");
  }

  // The signing date lies after the revocation, so a revoked signer cannot pass as one who signed
  // while the certificate was still good.
  FileBytes signed_by(const std::string& name, const FileBytes& unsigned_file = test::one_page()) {
    SignOptions options;
    options.date = test::pdf_date(60);  // after the revocation
    const Identity id{pki_.private_key(name), pki_.certificate(name), {pki_.certificate("root")}, {}};
    return share(sign_pdf(load(unsigned_file), id, options).value());
  }

  // A failed addition is recorded and an empty file returned, so the helper can still return a
  // value. The error is read for the message on failure alone.
  FileBytes with_data(const FileBytes& file, const ValidationData& data) {
    auto r = add_validation_data(load(file), data, test::pdf_date(120));
    EXPECT_TRUE(r.ok()) << r.error().fmt();
    return share(r.ok() ? *r : base::ByteVec{});
  }

  // Returns the first signature's record; a file without signatures makes at(0) throw, which fails
  // the test.
  SignatureInfo verify(const FileBytes& file) {
    return verify_signatures(load(file), file, {pki_.certificate("root")}, cache_).at(0);
  }

  test::TestPki pki_;
  // Built from pki_, so it has to be declared after it: members are initialised in order of
  // declaration.
  test::TestCa ca_{pki_};
  VerifyCache cache_;
};

TEST_F(EmbeddedRevocation, StoreDataDecidesWhatItCan) {
  const base::ByteVec crl = ca_.crl();
  // The expected date is read from the CRL itself, because it is set when the test runs and
  // appears in the CRL and OCSP messages alike.
  const std::string revoked_at = revocation::parse_crl(crl).value().revoked.at(0).revocation_date.fmt();
  const base::ByteVec ocsp_revoked = ca_.ocsp("revoked"), ocsp_good = ca_.ocsp("good");
  // A second, unrelated authority: its CRL parses like the first one's but comes from another
  // issuer, so it cannot answer for a signer under pki_.
  test::TestPki other;
  test::TestCa other_ca(other);
  const base::ByteVec foreign_crl = other_ca.crl();
  const FileBytes revoked = signed_by("revoked"), good = signed_by("good");
  // An empty message marks a case in which the store has no answer about the signer.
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
    // Without an answer the status stays Valid, but the sentence claiming that the certificate was
    // not revoked must be missing.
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
  // The second call passes an OCSP response and nothing else, so the certificate and the CRL found
  // below must have survived from the first update.
  const FileBytes once = with_data(signed_by("good"), {{pki_.certificate("root").der}, {ca_.crl()}, {}});
  const FileBytes twice = with_data(once, {{}, {}, {ca_.ocsp("good")}});
  const SignatureInfo r = verify(twice);
  EXPECT_EQ(r.status, SignatureStatus::Valid) << all(r);
  EXPECT_EQ(r.modification.kind, Modification::Kind::Permitted);

  const cos::Document doc = load(twice);
  const auto catalog = doc.object(doc.root_id()->number);
  const auto dss = cos::resolve(doc, *catalog->as_dict(), "DSS");
  ASSERT_TRUE(dss && dss->as_dict());
  for (const auto& [key, count] : {std::pair<const char*, std::size_t>{"Certs", 1}, {"CRLs", 1}, {"OCSPs", 1}})
    EXPECT_EQ(cos::resolve(doc, *dss->as_dict(), key)->as_array()->size(), count) << key;
  const auto vri = cos::resolve(doc, *dss->as_dict(), "VRI");
  ASSERT_TRUE(vri && vri->as_dict());
  // Both additions concern the same signature, so the second must extend its entry instead of
  // adding another.
  ASSERT_EQ(vri->as_dict()->iter().size(), 1u);
  const auto& [name, entry] = vri->as_dict()->iter()[0];
  // A SHA-1 digest has 20 bytes, which makes 40 hexadecimal digits.
  EXPECT_EQ(name.size(), 40u);
  for (const char* key : {"Cert", "CRL", "OCSP"}) EXPECT_TRUE(entry.as_dict()->get(key)) << key;
}

// Every signature of a file is checked against one reading of its store,
// and verifying the same file again reads nothing; a document changed in
// the session is read afresh.
TEST_F(EmbeddedRevocation, StoreReadOncePerFile) {
  // One signature here and two from the loop give three. The store is added last, so a single
  // store serves them all.
  FileBytes file = signed_by("good");
  for (int i = 0; i < 2; ++i) {
    SignOptions options;
    options.date = test::pdf_date(60);
    const Identity id{pki_.private_key("good"), pki_.certificate("good"), {pki_.certificate("root")}, {}};
    file = share(sign_pdf(load(file), id, options).value());
  }
  file = with_data(file, {{}, {ca_.crl()}, {ca_.ocsp("good")}});
  const auto records = verify_signatures(load(file), file, {pki_.certificate("root")}, cache_);
  ASSERT_EQ(records.size(), 3u);
  for (const SignatureInfo& r : records) EXPECT_TRUE(has(r, kNotRevoked)) << r.field_name << "\n" << all(r);
  // One CRL and one OCSP response make 2; reading the store per signature would give 3 x 2 = 6.
  EXPECT_EQ(cache_.store_items_decoded(), 2u);
  (void)verify_signatures(load(file), file, {pki_.certificate("root")}, cache_);
  EXPECT_EQ(cache_.store_items_decoded(), 2u);

  // The added object makes the document in memory differ from the file, although the same file
  // bytes are passed. The cached reading must not be used, so the count rises from 2 to 4.
  cos::Document changed = load(file);
  ASSERT_TRUE(changed.add_object(cos::Object(cos::Dictionary())).ok());
  (void)verify_signatures(changed, file, {pki_.certificate("root")}, cache_);
  EXPECT_EQ(cache_.store_items_decoded(), 4u);
}

// The store's CRLs are read up to 10,000 items and 64 MiB in all: a CRL
// within the bounds decides, one past them is not read and the record says
// so. A stream the array names many times is decoded once.
TEST_F(EmbeddedRevocation, StoreReadUpToItsBounds) {
  const base::ByteVec crl = ca_.crl();
  // Zeros compress well, so 32 of these streams reach 64 MiB decoded while the test file stays
  // small.
  const base::ByteVec two_mib = filters::flate::encode(base::ByteVec(kMaxCrlBytes, 0));
  constexpr const char kTooMany[] =
      "The document's security store lists more than 10,000 CRLs; only the first 10,000 were read.";
  constexpr const char kTooLarge[] =
      "The document's security store holds more than 64 MiB of revocation data; the rest was not read.";
  struct Case {
    const char* what;
    int junk;    // streams before the CRL that are no CRL
    bool large;  // each junk stream 2 MiB decoded, else one byte
    bool same;   // the array names one junk stream each time
    // The signer is revoked, so the status tells whether the CRL counted: Invalid if it was used,
    // Valid if the bounds cut it off.
    SignatureStatus status;
    const char* note;
    // Decoded streams, not array items: one junk stream named 9,999 times plus the CRL gives 2.
    // With 31 large streams, 62 MiB, the CRL is the 32nd and still decides.
    std::uint64_t decoded;
  } cases[] = {
      {"the CRL is the 10,000th item", 9'999, false, false, SignatureStatus::Invalid, nullptr, 10'000},
      {"the CRL is the 10,001st item", 10'000, false, false, SignatureStatus::Valid, kTooMany, 10'000},
      {"one junk stream named 9,999 times", 9'999, false, true, SignatureStatus::Invalid, nullptr, 2},
      {"the CRL after 62 MiB", 31, true, false, SignatureStatus::Invalid, nullptr, 32},
      {"the CRL after 64 MiB", 32, true, false, SignatureStatus::Valid, kTooLarge, 33},
  };
  for (const Case& c : cases) {
    using testkit::obj;
    // The flag just adds the filter's name; data must already be compressed when it is set, and
    // /Length is the size as stored.
    const auto stream = [](int n, base::ByteSpan data, bool flate) {
      return obj(n, "<< /Length " + std::to_string(data.size()) + (flate ? " /Filter /FlateDecode" : "") +
                        " >>\nstream\n" + std::string(base::as_chars(data)) + "\nendstream");
    };
    std::string objects = testkit::document("/DSS 4 0 R");
    std::string refs;
    for (int i = 0; i < c.junk; ++i) {
      // Numbering starts at 10 to stay clear of the store, object 4, and the CRL, object 5.
      const int n = c.same ? 10 : 10 + i;
      refs += std::to_string(n) + " 0 R ";
      if (!c.same || i == 0)
        objects += c.large ? stream(n, two_mib, true) : stream(n, base::as_bytes(std::string_view("x")), false);
    }
    // The CRL's signature is random bytes, which may hold the template's
    // "{{": written as hex digits, it never does.
    const std::string crl_hex = testkit::to_hex(crl) + ">";
    // The ">" ends the hexadecimal data and counts towards /Length. The CRL's reference goes last
    // in the array, so 9,999 junk references make it the 10,000th item.
    objects += obj(5, "<< /Length " + std::to_string(crl_hex.size()) + " /Filter /ASCIIHexDecode >>\nstream\n" +
                          crl_hex + "\nendstream") +
               obj(4, "<< /CRLs [" + refs + "5 0 R] >>");
    const FileBytes file = signed_by("revoked", testkit::pdf(objects));
    // A cache of its own for each case, so that the count below starts at zero.
    VerifyCache cache;
    const SignatureInfo r = verify_signatures(load(file), file, {pki_.certificate("root")}, cache).at(0);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << all(r);
    // This compares pointers, which works because the cases hold the addresses of these same two
    // arrays; a nullptr note expects neither message.
    for (const char* note : {kTooMany, kTooLarge}) EXPECT_EQ(has(r, note), note == c.note) << c.what;
    EXPECT_EQ(cache.store_items_decoded(), c.decoded) << c.what;
  }
}

}  // namespace
}  // namespace vl::sign::pdf
