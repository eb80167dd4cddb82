#include <gtest/gtest.h>

#include <algorithm>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "pdf/verify_steps.hpp"
#include "sign/pdf_sign.hpp"
#include "sign/pdf_verify.hpp"
#include "sign/signature_field.hpp"
#include "test_documents.hpp"
#include "test_tsa.hpp"

namespace vl::sign::pdf {
namespace {

using test::all;
using test::has;
using test::load;
using test::share;

constexpr const char kUnchanged[] = "This document has not been modified since this timestamp was applied.";
constexpr const char kTrusted[] = "The timestamp token is valid and its authority is trusted.";
constexpr const char kNotListed[] =
    "The timestamp token is valid, but the timestamp authority is not in your list of trusted certificates.";

der::Time now() { return der::Time::from_unix(static_cast<std::int64_t>(std::time(nullptr))); }

class TimeStamps : public ::testing::Test {
 protected:
  void SetUp() override {
    pki_.issue("tsa", "root", test::kTsaExtensions);
    pki_.issue("signer", "root", {"keyUsage=critical,digitalSignature"});
  }

  FileBytes stamp(const FileBytes& input, TimestampProvider& provider) {
    auto r = timestamp_pdf(load(input), provider, test::pdf_date());
    EXPECT_TRUE(r.ok()) << r.error().fmt();
    return share(r.ok() ? *r : base::ByteVec{});
  }

  std::vector<SignatureInfo> verify(const FileBytes& file, std::vector<x509::Certificate> trusted) {
    return verify_signatures(load(file), file, trusted, cache_);
  }

  std::vector<x509::Certificate> root() const { return {pki_.certificate("root")}; }

  Identity signer() const {
    return Identity{pki_.private_key("signer"), pki_.certificate("signer"), {pki_.certificate("root")}, {}};
  }

  // openssl's verdict on the time stamp's token over the bytes it signed.
  bool openssl_verifies(const FileBytes& file) {
    const cos::Document doc = load(file);
    const SignatureInfo r = verify_signatures(doc, file, {}, cache_).at(0);
    const base::ByteSpan bytes(*file);
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t b = text.rfind("/Contents <");
    const std::size_t start = b + 10, end = text.find('>', start) + 1;
    base::ByteVec signed_bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
    signed_bytes.insert(signed_bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(end),
                        bytes.begin() + static_cast<std::ptrdiff_t>(r.signed_length));
    const auto token = decode_hex_contents(bytes.subspan(start + 1, end - start - 2)).value();
    testkit::write_file(pki_.path("signed.bin"), signed_bytes);
    testkit::write_file(pki_.path("token.der"), token);
    return test::openssl_accepts({"ts", "-verify", "-data", pki_.path("signed.bin"), "-in", pki_.path("token.der"),
                                  "-token_in", "-CAfile", pki_.pem("root")});
  }

  test::TestPki pki_;
  test::OpensslTsa tsa_{pki_, "tsa"};
  VerifyCache cache_;
};

TEST_F(TimeStamps, DocumentTimeStampFromOpensslIsValidWhenItsAuthorityIsTrusted) {
  const FileBytes file = stamp(test::one_page(), tsa_);
  EXPECT_EQ(tsa_.calls, 1);
  EXPECT_TRUE(openssl_verifies(file));
  const auto records = verify(file, root());
  ASSERT_EQ(records.size(), 1u);  // the field's /V, listed once
  const SignatureInfo& r = records[0];
  EXPECT_TRUE(r.document_timestamp && r.is_signed);
  EXPECT_EQ(r.status, SignatureStatus::Valid) << all(r);
  EXPECT_EQ(r.messages, (std::vector<std::string>{kUnchanged, kTrusted}));
  EXPECT_EQ(r.algorithm, "RFC 3161 timestamp (SHA-256)");
  EXPECT_EQ(r.signer, "tsa");
  EXPECT_EQ(r.signed_length, file->size());
  EXPECT_TRUE(r.timestamp_time);
}

// The same time stamp judged under other trust and after other changes;
// openssl agrees wherever the token itself is at stake.
TEST_F(TimeStamps, DocumentTimeStampVerdicts) {
  const FileBytes stamped = stamp(test::one_page(), tsa_);
  base::ByteVec altered = stamped->to_vec();
  const std::string_view page_text = "Signed page";
  *std::search(altered.begin(), altered.end(), page_text.begin(), page_text.end()) ^= 0x01;  // the page's text
  const base::ByteVec later_comment = [&] {
    cos::Document doc = load(stamped);
    (void)doc.add_object(cos::Object(std::int64_t{1}));
    return doc.save_incremental(cos::SaveOptions::defaults()).value().bytes;
  }();
  const keys::PrivateKey signer_key = pki_.private_key("signer");
  test::CraftedTsa not_an_authority(signer_key, pki_.certificate("signer"), {pki_.certificate("root")}, now());
  // Two days on, past the one-day authority's life, within the root's.
  pki_.issue("short-lived tsa", "root", test::kTsaExtensions, 1);
  test::CraftedTsa expired(pki_.private_key("short-lived tsa"), pki_.certificate("short-lived tsa"),
                           {pki_.certificate("root")}, now().add_seconds(2 * 86'400));
  test::CraftedTsa crafted(pki_.private_key("tsa"), pki_.certificate("tsa"), {pki_.certificate("root")}, now());
  test::TestPki other;
  struct Case {
    const char* what;
    FileBytes file;
    std::vector<x509::Certificate> trusted;
    SignatureStatus status;
    std::string last_message;
    bool openssl;
  } cases[] = {
      {"our own token builder", stamp(test::one_page(), crafted), root(), SignatureStatus::Valid, kTrusted, true},
      // Only the expiry is reported.
      {"authority's certificate expired at the token's time", stamp(test::one_page(), expired), root(),
       SignatureStatus::Unknown, kUnchanged, true},
      {"authority not listed", stamped, {other.certificate("root")}, SignatureStatus::Unknown, kNotListed, true},
      {"one signed byte changed", share(altered), root(), SignatureStatus::Invalid,
       "The document has been altered or corrupted since the timestamp was applied.", false},
      {"an object added later", share(later_comment), root(), SignatureStatus::Valid, kTrusted, true},
      // A certificate for signing under the trusted root chains, but may
      // not vouch for a time.
      {"authority not meant for time stamping", stamp(test::one_page(), not_an_authority), root(),
       SignatureStatus::Unknown, detail::kNotForStamping, false},
  };
  for (const Case& c : cases) {
    const auto records = verify(c.file, c.trusted);
    ASSERT_EQ(records.size(), 1u) << c.what;
    EXPECT_EQ(records[0].status, c.status) << c.what << "\n" << all(records[0]);
    EXPECT_EQ(records[0].messages.back(), c.last_message) << c.what << "\n" << all(records[0]);
    EXPECT_EQ(openssl_verifies(c.file), c.openssl) << c.what;
  }
}

// A document certified to allow no changes may still be time-stamped.
TEST_F(TimeStamps, TimeStampAfterCertificationForNoChanges) {
  SignOptions certify;
  certify.date = test::pdf_date();
  certify.certification = 1;
  const FileBytes certified = share(sign_pdf(load(test::one_page()), signer(), certify).value());
  const auto records = verify(stamp(certified, tsa_), root());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].status, SignatureStatus::Valid) << all(records[0]);
  EXPECT_EQ(records[0].modification.kind, Modification::Kind::Permitted) << all(records[0]);
  EXPECT_EQ(records[1].status, SignatureStatus::Valid) << all(records[1]);
}

// The time stamp's dictionary rewritten later with another /ByteRange.
TEST_F(TimeStamps, ByteRangesThatDoNotFit) {
  const FileBytes stamped = stamp(test::one_page(), tsa_);
  const cos::Document original = load(stamped);
  const cos::ObjectId id = cache_.document_timestamp_ids(original).at(0);
  const cos::Object::Array range = *original.object(id.number)->as_dict()->get("ByteRange")->as_array();
  const auto number = [&](std::size_t i) { return std::int64_t{*range[i].as_i64()}; };
  const auto with_range = [&](std::optional<cos::Object::Array> r) {
    cos::Document doc = load(stamped);
    (void)doc.update_dictionary(id.number, id.generation, [&](cos::Dictionary& d) {
      if (r) {
        d.set("ByteRange", cos::Object(*r));
      } else {
        d.remove("ByteRange");
      }
    });
    return share(doc.save_incremental(cos::SaveOptions::defaults()).value().bytes);
  };
  const auto ints = [](std::initializer_list<std::int64_t> v) {
    cos::Object::Array out;
    for (std::int64_t x : v) out.emplace_back(x);
    return out;
  };
  struct Case {
    const char* what;
    std::optional<cos::Object::Array> range;
    std::string message;
  } cases[] = {
      {"no byte range", std::nullopt, "The timestamp has no valid byte range."},
      {"three numbers", ints({std::int64_t{0}, number(1), number(2)}), "The timestamp has no valid byte range."},
      {"contents one byte wide", ints({std::int64_t{0}, number(1), number(1) + 1, number(3)}),
       "The timestamp's byte range does not match the file."},
      {"past the end of the file", ints({std::int64_t{0}, number(1), number(2), 1'000'000'000}),
       "The timestamp's byte range does not match the file."},
      {"gap shifted by one", ints({std::int64_t{0}, number(1) - 1, number(2) - 1, number(3)}),
       "The timestamp's byte range does not exclude exactly its contents."},
  };
  for (const Case& c : cases) {
    const auto records = verify(with_range(c.range), root());
    ASSERT_EQ(records.size(), 1u) << c.what;
    EXPECT_EQ(records[0].status, SignatureStatus::Invalid) << c.what;
    EXPECT_EQ(records[0].messages, std::vector<std::string>{c.message}) << c.what << "\n" << all(records[0]);
  }
}

TEST_F(TimeStamps, SignatureTimeStampGivesTrustedTime) {
  SignOptions options;
  options.date = test::pdf_date();
  const FileBytes file = share(sign_document(load(test::one_page()), signer(), options, &tsa_).value());
  EXPECT_EQ(tsa_.calls, 1);
  // /Contents reserves the chain's certificates, 8192 bytes and 16384 for
  // the token.
  const cos::Document doc = load(file);
  const auto field = doc.object(list_signature_fields(doc).at(0).field.number);
  const auto value = cos::resolve(doc, *field->as_dict(), cos::names::kV);
  EXPECT_EQ(value->as_dict()->get(cos::names::kContents)->as_string()->bytes.size(),
            pki_.certificate("signer").der.size() + pki_.certificate("root").der.size() + 8192 + 16384);
  // The token is an unsigned attribute: the signature stays what it was.
  testkit::write_file(pki_.path("stamped.pdf"), *file);
  EXPECT_NE(testkit::run_tool({"pdfsig", "-nocert", pki_.path("stamped.pdf")}).out.find("Signature is Valid."),
            std::string::npos);
  test::TestPki other;
  const der::Time claimed = der::Time::from_pdf_date(options.date).value();
  struct Case {
    const char* what;
    std::vector<x509::Certificate> trusted;
    bool trusted_time;
    std::string prefix;  // of the last message
  } cases[] = {
      {"authority trusted", root(), true, "The embedded timestamp token is valid and its authority is trusted; "},
      {"authority not trusted",
       {other.certificate("root"), pki_.certificate("signer")},
       false,
       "The signature carries an unverified timestamp ("},
  };
  for (const Case& c : cases) {
    const SignatureInfo r = verify(file, c.trusted).at(0);
    EXPECT_EQ(r.status, SignatureStatus::Valid) << c.what << "\n" << all(r);
    EXPECT_TRUE(r.has_timestamp);
    EXPECT_TRUE(has(r, "The signature includes an embedded timestamp.")) << c.what;
    EXPECT_EQ(r.timestamp_time.has_value(), c.trusted_time) << c.what;
    EXPECT_EQ(r.messages.back().rfind(c.prefix, 0), 0u) << c.what << "\n" << all(r);
    if (r.timestamp_time) {
      EXPECT_LE(std::llabs(r.timestamp_time->to_unix() - claimed.to_unix()), 86'400);
    }
  }
}

TEST_F(TimeStamps, SignatureTimeStampFromANonAuthorityIsNotTrustedTime) {
  test::CraftedTsa not_an_authority(pki_.private_key("signer"), pki_.certificate("signer"), {pki_.certificate("root")},
                                    now());
  SignOptions options;
  options.date = test::pdf_date();
  const FileBytes file = share(sign_document(load(test::one_page()), signer(), options, &not_an_authority).value());
  const SignatureInfo r = verify(file, root()).at(0);
  EXPECT_FALSE(r.timestamp_time);
  EXPECT_TRUE(has(r, detail::kNotForStamping)) << all(r);
  EXPECT_EQ(r.messages.back(), "The signature includes an embedded timestamp.") << all(r);
}

// The provider's answer is part of signing: whatever is wrong with it
// fails the signing, and its token counts against the placeholder.
TEST_F(TimeStamps, SigningFailsWithItsTimeStamp) {
  struct Canned : TimestampProvider {
    explicit Canned(Result<base::ByteVec> answer) : answer_(std::move(answer)) {}
    Result<base::ByteVec> request(base::ByteSpan) override { return answer_; }
    Result<base::ByteVec> answer_;
  };
  Canned unreachable(base::err(Error::failed("the authority cannot be reached")));
  Canned rejecting(test::granted({}, 2));
  // Sixty copies of the root make the token larger than its reserve.
  test::CraftedTsa bulky(pki_.private_key("tsa"), pki_.certificate("tsa"),
                         std::vector<x509::Certificate>(60, pki_.certificate("root")), now());
  struct Case {
    const char* what;
    TimestampProvider& provider;
    std::string error;
  } cases[] = {
      {"provider fails", unreachable, "the authority cannot be reached"},
      {"authority rejects", rejecting, "malformed data: RFC 3161: TSA rejected the request (status 2)"},
      {"token too large", bulky, "the signature does not fit its placeholder"},
  };
  SignOptions options;
  options.date = test::pdf_date();
  for (const Case& c : cases) {
    auto r = sign_document(load(test::one_page()), signer(), options, &c.provider);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().fmt(), c.error) << c.what;
  }
}

// Discovery scans every object once per file buffer; later verifications
// of the same session look again only at what changed since, and still
// find a time stamp that no field refers to.
TEST_F(TimeStamps, DiscoveryScansOncePerFile) {
  const FileBytes file = stamp(test::one_page(), tsa_);
  cos::Document doc = load(file);
  EXPECT_EQ(cache_.document_timestamp_ids(doc).size(), 1u);
  EXPECT_EQ(cache_.document_timestamp_ids(doc).size(), 1u);
  EXPECT_EQ(cache_.timestamp_scans(), 1u);

  // A copy of the time stamp added in the session, reached by no field.
  const cos::ObjectId stamp_id = cache_.document_timestamp_ids(doc).at(0);
  const cos::ObjectId copy_id = doc.add_object(*doc.object(stamp_id.number)).value();
  const std::vector<cos::ObjectId> now_ids = cache_.document_timestamp_ids(doc);
  EXPECT_EQ(now_ids, (std::vector<cos::ObjectId>{stamp_id, copy_id}));
  EXPECT_EQ(cache_.timestamp_scans(), 1u);
  const auto records = verify_signatures(doc, file, root(), cache_);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].field_name, "DocumentTimestamp");
  EXPECT_EQ(records[1].status, SignatureStatus::Valid) << all(records[1]);

  // A changed object that is no longer a time stamp drops out.
  doc.set_object(stamp_id.number, stamp_id.generation, cos::Object(cos::Dictionary()));
  EXPECT_EQ(cache_.document_timestamp_ids(doc), (std::vector<cos::ObjectId>{copy_id}));

  // Another file buffer is scanned anew.
  const FileBytes again = share(file->to_vec());
  EXPECT_EQ(cache_.document_timestamp_ids(load(again)).size(), 1u);
  EXPECT_EQ(cache_.timestamp_scans(), 2u);
}

// A file made by appending an update to the scanned one goes on from its
// scan: the update's objects are looked at again (a second time stamp in
// it is found, a time stamp it replaces drops out), the rest is not. A file
// that does not begin with the scanned one is scanned anew.
TEST_F(TimeStamps, DiscoveryGoesOnIntoAnAppendedUpdate) {
  const FileBytes file = stamp(test::one_page(), tsa_);
  const cos::Document doc = load(file);
  const std::vector<cos::ObjectId> first = cache_.document_timestamp_ids(doc);
  ASSERT_EQ(first.size(), 1u);

  const FileBytes twice = stamp(file, tsa_);
  const cos::Document later = load(twice);
  cache_.carry_timestamp_discovery(doc, later);
  const std::vector<cos::ObjectId> both = cache_.document_timestamp_ids(later);
  EXPECT_EQ(cache_.timestamp_scans(), 1u);
  EXPECT_EQ(both, VerifyCache().document_timestamp_ids(later));
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], first[0]);

  // The first time stamp overwritten by an update that holds no other.
  cos::Document cleared = load(twice);
  cleared.set_object(first[0].number, first[0].generation, cos::Object(cos::Dictionary()));
  const FileBytes without = share(cleared.save_incremental(cos::SaveOptions::defaults()).value().bytes);
  const cos::Document last = load(without);
  cache_.carry_timestamp_discovery(later, last);
  EXPECT_EQ(cache_.document_timestamp_ids(last), (std::vector<cos::ObjectId>{both[1]}));
  EXPECT_EQ(cache_.timestamp_scans(), 1u);

  // The same objects in a file that is not the scanned one followed by more.
  const cos::Document other = load(stamp(test::one_page(), tsa_));
  cache_.carry_timestamp_discovery(last, other);
  EXPECT_EQ(cache_.document_timestamp_ids(other).size(), 1u);
  EXPECT_EQ(cache_.timestamp_scans(), 2u);
}

}  // namespace
}  // namespace vl::sign::pdf
