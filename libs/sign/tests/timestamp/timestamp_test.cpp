#include "sign/timestamp.hpp"

#include <gtest/gtest.h>

#include <ctime>

#include "pdf/verify_steps.hpp"
#include "sign/der_writer.hpp"
#include "test_tsa.hpp"
#include "testkit/hex.hpp"

namespace vl::sign::timestamp {
namespace {

using test::openssl;
using test::openssl_accepts;

base::ByteVec bytes_of(std::string_view s) { return base::ByteVec(s.begin(), s.end()); }

std::string hex(base::ByteSpan b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t c : b) out += {kDigits[c >> 4], kDigits[c & 15]};
  return out;
}

der::Time now() { return der::Time::from_unix(static_cast<std::int64_t>(std::time(nullptr))); }

TEST(TimeStampRequest, EncodesWhatIsSet) {
  const std::string imprint = "0420" + std::string(64, '1');
  const std::string sha256 = "300b0609608648016503040201";
  struct Case {
    const char* what;
    std::optional<std::uint64_t> nonce;
    std::optional<std::string> policy;
    bool cert_req;
    std::string expected;  // hex of the contents after the outer SEQUENCE header
  } cases[] = {
      {"defaults", std::nullopt, std::nullopt, true,
       "020101"
       "302f" +
           sha256 + imprint + "0101ff"},
      {"no certificate asked for", std::nullopt, std::nullopt, false,
       "020101"
       "302f" +
           sha256 + imprint},
      // A nonce with its top bit set needs a zero byte in front.
      {"nonce", 0x80, std::nullopt, true,
       "020101"
       "302f" +
           sha256 + imprint +
           "02020080"
           "0101ff"},
      {"policy before nonce", 5, "1.2.3", true,
       "020101"
       "302f" +
           sha256 + imprint +
           "06022a03"
           "020105"
           "0101ff"},
  };
  for (const Case& c : cases) {
    auto request = TimeStampRequest::create(HashAlgorithm::Sha256, base::ByteVec(32, 0x11));
    ASSERT_TRUE(request.ok());
    request->nonce = c.nonce;
    request->policy = c.policy;
    request->cert_req = c.cert_req;
    auto encoded = request->to_der();
    ASSERT_TRUE(encoded.ok()) << c.what;
    EXPECT_EQ(hex(base::ByteSpan(*encoded).subspan(2)), c.expected) << c.what;
  }
  auto bad_policy = TimeStampRequest::create(HashAlgorithm::Sha256, base::ByteVec(32, 0)).value();
  bad_policy.policy = "not an oid";
  EXPECT_FALSE(bad_policy.to_der().ok());
  const auto short_digest = TimeStampRequest::create(HashAlgorithm::Sha256, base::ByteVec(20, 0));
  ASSERT_FALSE(short_digest.ok());
  EXPECT_EQ(short_digest.error().fmt(), "malformed data: RFC 3161 imprint length does not match its digest algorithm");
}

class Tsa : public ::testing::Test {
 protected:
  void SetUp() override { pki_.issue("tsa", "root", test::kTsaExtensions); }

  // Our request for the digest of data, answered by openssl.
  std::pair<TimeStampRequest, base::ByteVec> ask(HashAlgorithm hash, std::string_view data,
                                                 std::optional<std::uint64_t> nonce = std::nullopt) {
    auto request = TimeStampRequest::create(hash, digest(hash, {base::as_bytes(data)})).value();
    request.nonce = nonce;
    return {request, tsa_.request(request.to_der().value()).value()};
  }

  base::ByteVec token(std::string_view data = "hello") {
    const auto [request, response] = ask(HashAlgorithm::Sha256, data);
    auto info = parse_response(response, request);
    EXPECT_TRUE(info.ok()) << info.error().fmt();
    return info.ok() ? info->token : base::ByteVec{};
  }

  test::TestPki pki_;
  test::OpensslTsa tsa_{pki_, "tsa"};
};

// What openssl grants for our requests reads back, and openssl verifies the
// token we kept against the data.
TEST_F(Tsa, OpensslGrantsOurRequests) {
  for (const HashAlgorithm hash : {HashAlgorithm::Sha256, HashAlgorithm::Sha384, HashAlgorithm::Sha512}) {
    const auto [request, response] = ask(hash, "hello");
    auto info = parse_response(response, request);
    ASSERT_TRUE(info.ok()) << info.error().fmt();
    EXPECT_EQ(info->imprint_algorithm, hash);
    EXPECT_EQ(info->imprint_digest, request.message_digest);
    EXPECT_EQ(info->policy, test::kTsaPolicy);
    EXPECT_FALSE(info->serial_number.empty());
    EXPECT_LE(std::llabs(info->generation_time.to_unix() - now().to_unix()), 86'400);
    const std::string token_file = pki_.path("token.der"), data_file = pki_.path("data.txt");
    testkit::write_file(token_file, info->token);
    testkit::write_file(data_file, base::as_bytes(std::string_view("hello")));
    EXPECT_TRUE(openssl_accepts(
        {"ts", "-verify", "-data", data_file, "-in", token_file, "-token_in", "-CAfile", pki_.pem("root")}));
  }
}

TEST_F(Tsa, ResponsesThatAreRefused) {
  const auto [request, response] = ask(HashAlgorithm::Sha256, "hello");
  const base::ByteVec token_bytes = parse_response(response, request).value().token;
  const auto [other_request, other_response] = ask(HashAlgorithm::Sha384, "hello");
  auto with_nonce = request;
  with_nonce.nonce = 42;
  const auto [nonce_request, nonce_response] = ask(HashAlgorithm::Sha256, "hello", 0x1234);
  auto wrong_nonce = nonce_request;
  wrong_nonce.nonce = 0x1235;
  struct Case {
    const char* what;
    base::ByteVec response;
    const TimeStampRequest& request;
    std::string error;  // empty: granted
  } cases[] = {
      {"status 1 is granted with changes", test::granted(token_bytes, 1), request, ""},
      {"status 2", test::granted(token_bytes, 2), request, "TSA rejected the request (status 2)"},
      {"no status", der::encode_sequence({}), request, "missing status"},
      {"empty status", der::encode_sequence({der::encode_sequence({})}), request, "missing status value"},
      {"no token", der::encode_sequence({der::encode_sequence({der::encode_u64(0)})}), request,
       "granted response has no time-stamp token"},
      {"SHA-384 imprint for a SHA-256 request", other_response, request,
       "message imprint does not match the requested digest"},
      {"the nonce comes back", nonce_response, nonce_request, ""},
      {"another nonce", nonce_response, wrong_nonce, "nonce does not match the request"},
      // An answer without a nonce could be an old one replayed.
      {"no nonce for a request with one", response, with_nonce, "nonce does not match the request"},
      {"empty", {}, request, "response is empty or exceeds the 4 MiB limit"},
  };
  for (const Case& c : cases) {
    auto r = parse_response(c.response, c.request);
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok()) << c.what << ": " << r.error().fmt();
    } else {
      ASSERT_FALSE(r.ok()) << c.what;
      EXPECT_EQ(r.error().fmt(), "malformed data: RFC 3161: " + c.error) << c.what;
    }
  }
  // A negative status is no status at all.
  const base::ByteVec negative =
      der::encode_sequence({der::encode_sequence({der::encode_tagged(der::tag::kInteger, base::ByteVec{0xFF})})});
  EXPECT_EQ(parse_response(negative, request).error().fmt(), "malformed data: expected a small non-negative INTEGER");
}

// The limit counts the whole response: one padded with a status text to
// exactly 4 MiB is read, one byte more is not.
TEST_F(Tsa, ResponseLimitIsFourMiB) {
  const auto [request, response] = ask(HashAlgorithm::Sha256, "hello");
  const base::ByteVec token_bytes = parse_response(response, request).value().token;
  const auto padded = [&](std::size_t total) {
    // SEQUENCE(4-byte length) { SEQUENCE(4) { INTEGER 0, SEQUENCE(4) { UTF8String(4) text } }, token }
    const std::size_t overhead = 5 + 5 + 3 + 5 + 5 + token_bytes.size();
    const base::ByteVec text(total - overhead, 'x');
    const base::ByteVec status = der::encode_sequence(
        {der::encode_u64(0), der::encode_sequence({der::encode_tagged(der::tag::kUtf8String, text)})});
    return der::encode_sequence({status, token_bytes});
  };
  EXPECT_EQ(padded(kMaxResponseBytes).size(), kMaxResponseBytes);
  EXPECT_TRUE(parse_response(padded(kMaxResponseBytes), request).ok());
  EXPECT_EQ(parse_response(padded(kMaxResponseBytes + 1), request).error().fmt(),
            "malformed data: RFC 3161: response is empty or exceeds the 4 MiB limit");
}

// A byte of the token changed where it matters, or its parts missing.
TEST_F(Tsa, TokensThatFailTheirChecks) {
  const base::ByteVec good = token();
  const cms::SignedData data = cms::parse(good).value();
  const auto flipped = [&](base::ByteSpan inside) {
    base::ByteVec out = good;
    const auto at = std::search(out.begin(), out.end(), inside.begin(), inside.end());
    EXPECT_NE(at, out.end());
    at[static_cast<std::ptrdiff_t>(inside.size() / 2)] ^= 1;
    return out;
  };
  const base::ByteVec imprint =
      parse_response(
          good.empty() ? base::ByteVec{} : test::granted(good),
          TimeStampRequest::create(HashAlgorithm::Sha256, digest(HashAlgorithm::Sha256, {bytes_of("hello")})).value())
          .value()
          .imprint_digest;
  // Asked without -cert, openssl leaves its certificate out.
  const std::string query = pki_.path("nocert.tsq"), reply = pki_.path("nocert.der");
  testkit::write_file(pki_.path("data.txt"), base::as_bytes(std::string_view("hello")));
  openssl({"ts", "-query", "-data", pki_.path("data.txt"), "-sha256", "-no_nonce", "-out", query});
  openssl({"ts", "-reply", "-config", pki_.path("tsa.tsa.cnf"), "-queryfile", query, "-signer", pki_.pem("tsa"),
           "-inkey", pki_.key("tsa"), "-token_out", "-out", reply});
  struct Case {
    const char* what;
    base::ByteVec token;
    std::string error;
  } cases[] = {
      {"imprint changed", flipped(imprint), "RFC 3161: token signed message digest does not match TSTInfo"},
      {"signature value changed", flipped(data.signer_info.signature), "RFC 3161: TSA signature is invalid"},
      {"no certificate", test::read(reply), "RFC 3161: TSA certificate is missing"},
      {"empty", {}, "RFC 3161: token is empty or exceeds the 2 MiB limit"},
      {"too long with its padding",
       [&] {
         base::ByteVec t = good;
         t.resize(kMaxTokenBytes + 1, 0);
         return t;
       }(),
       "RFC 3161: token is empty or exceeds the 2 MiB limit"},
  };
  for (const Case& c : cases) {
    auto r = verify_token(c.token);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().fmt(), "malformed data: " + c.error) << c.what;
  }
  // The zeros that fill a /Contents placeholder, up to the limit, are
  // part of what was given.
  base::ByteVec padded = good;
  padded.resize(kMaxTokenBytes, 0);
  auto r = verify_token(padded);
  ASSERT_TRUE(r.ok()) << r.error().fmt();
  EXPECT_EQ(r->token, padded);
}

// Tokens signed by our own builder, with TSTInfo contents openssl would
// never write.
TEST_F(Tsa, TstInfoFieldsAreReadByPosition) {
  const keys::PrivateKey key = pki_.private_key("tsa");
  const x509::Certificate cert = pki_.certificate("tsa");
  const base::ByteVec imprint(32, 7);
  const auto with_serial = [&](base::ByteVec serial) {
    return der::encode_sequence(
        {der::encode_u64(1), der::encode_oid(test::kTsaPolicy),
         der::encode_sequence({hash_algorithm_identifier(HashAlgorithm::Sha256), der::encode_octet_string(imprint)}),
         der::encode_tagged(der::tag::kInteger, serial), der::encode_time(now())});
  };
  struct Case {
    const char* what;
    base::ByteVec content;
    std::string_view content_type;
    std::string error;        // empty: read
    std::string serial = "";  // hex, when read
  } cases[] = {
      {"version only", der::encode_sequence({der::encode_u64(1)}), kTstInfo, "TSTInfo has no policy"},
      {"version and policy", der::encode_sequence({der::encode_u64(1), der::encode_oid(test::kTsaPolicy)}), kTstInfo,
       "TSTInfo has no message imprint"},
      {"not TSTInfo", test::tst_info(HashAlgorithm::Sha256, imprint, now()), "1.2.840.113549.1.7.1",
       "token content is not TSTInfo"},
      {"serial with a sign byte", with_serial({0x00, 0xFF}), kTstInfo, "", "ff"},
      {"serial zero", with_serial({0x00}), kTstInfo, "", "00"},
  };
  for (const Case& c : cases) {
    auto r = verify_token(test::make_token(key, cert, {}, c.content, c.content_type));
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << c.what << ": " << r.error().fmt();
      EXPECT_EQ(hex(r->serial_number), c.serial) << c.what;
    } else {
      ASSERT_FALSE(r.ok()) << c.what;
      EXPECT_EQ(r.error().fmt(), "malformed data: RFC 3161: " + c.error) << c.what;
    }
  }
}

// Time is trusted only from an authority meant for time stamping: a
// certificate for signing documents under the same trusted root chains
// just as well, but must not mint trusted times.
TEST_F(Tsa, TrustedTimeNeedsTheTimeStampingPurpose) {
  pki_.issue("signer", "root", {"keyUsage=critical,digitalSignature"});
  test::TestPki other;
  const std::vector<x509::Certificate> trusted{pki_.certificate("root")};
  const base::ByteVec imprint(32, 7);
  const auto info_for = [&](const std::string& name) {
    const base::ByteVec token =
        test::make_token(pki_.private_key(name), pki_.certificate(name), {pki_.certificate("root")},
                         test::tst_info(HashAlgorithm::Sha256, imprint, now()));
    return verify_token(token).value();
  };
  struct Case {
    const char* what;
    TokenInfo info;
    std::vector<x509::Certificate> trusted;
    bool chains, stamping, trusted_time;
  } cases[] = {
      {"time-stamping authority", info_for("tsa"), trusted, true, true, true},
      {"document signer", info_for("signer"), trusted, true, false, false},
      {"authority under an untrusted root", info_for("tsa"), {other.certificate("root")}, false, true, false},
      {"openssl's token", verify_token(token()).value(), trusted, true, true, true},
  };
  for (const Case& c : cases) {
    const pdf::detail::AuthorityCheck check = pdf::detail::check_authority(c.info, c.trusted);
    EXPECT_TRUE(check.certificate && check.in_time) << c.what;
    EXPECT_EQ(check.trusted, c.chains) << c.what;
    EXPECT_EQ(check.stamping_use, c.stamping) << c.what;
    EXPECT_EQ(check.trusted_time(), c.trusted_time) << c.what;
  }
}

}  // namespace
}  // namespace vl::sign::timestamp
