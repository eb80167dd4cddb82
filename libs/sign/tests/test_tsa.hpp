// Time-stamp authorities for the tests: openssl's `ts -reply` as a local
// responder behind the provider interface, and one that signs tokens with
// any key (openssl refuses signers that are not meant for time stamping).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sign/cms.hpp"
#include "sign/der_writer.hpp"
#include "sign/timestamp.hpp"
#include "test_pki.hpp"

namespace vl::sign::test {

inline const std::vector<std::string> kTsaExtensions{"extendedKeyUsage=critical,timeStamping",
                                                     "keyUsage=critical,digitalSignature"};
inline constexpr const char kTsaPolicy[] = "1.2.3.4.1";

// openssl answering each request with a response signed by the PKI's
// certificate `name` (issued with kTsaExtensions), its chain included.
class OpensslTsa : public TimestampProvider {
 public:
  OpensslTsa(const TestPki& pki, std::string name) : pki_(pki), name_(std::move(name)) {
    const std::string config =
        "[tsa]\ndefault_tsa = tsa_config\n[tsa_config]\nserial = " + pki.path(name_ + ".serial") +
        "\nsigner_digest = sha256\ndefault_policy = " + kTsaPolicy +
        "\ndigests = sha1, sha256, sha384, sha512\ness_cert_id_alg = sha256\n";
    testkit::write_file(pki.dir() / (name_ + ".tsa.cnf"), base::as_bytes(config));
  }

  Result<base::ByteVec> request(base::ByteSpan request_der) override {
    ++calls;
    const std::string query = pki_.path(name_ + ".tsq"), reply = pki_.path(name_ + ".tsr");
    testkit::write_file(query, request_der);
    openssl({"ts", "-reply", "-config", pki_.path(name_ + ".tsa.cnf"), "-queryfile", query, "-signer", pki_.pem(name_),
             "-inkey", pki_.key(name_), "-chain", pki_.pem("root"), "-out", reply});
    return read(reply);
  }

  int calls = 0;

 private:
  const TestPki& pki_;
  std::string name_;
};

// A GeneralizedTime, as a TSTInfo's genTime must be.
inline base::ByteVec generalized_time(const der::Time& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02uZ", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return der::encode_tagged(der::tag::kGeneralizedTime, base::as_bytes(std::string_view(text)));
}

// TSTInfo { version 1, policy, imprint, serial 7, genTime } followed by
// the extra encoded children.
inline base::ByteVec tst_info(HashAlgorithm hash, base::ByteSpan imprint, const der::Time& time,
                              const std::vector<base::ByteVec>& extra = {}) {
  std::vector<base::ByteVec> parts{
      der::encode_u64(1), der::encode_oid(kTsaPolicy),
      der::encode_sequence({hash_algorithm_identifier(hash), der::encode_octet_string(imprint)}), der::encode_u64(7),
      generalized_time(time)};
  parts.insert(parts.end(), extra.begin(), extra.end());
  return der::encode_sequence(parts);
}

// A token over the content, signed by any key: as a TSA would make it, or
// with another content type.
inline base::ByteVec make_token(const keys::PrivateKey& key, const x509::Certificate& cert,
                                const std::vector<x509::Certificate>& chain, base::ByteSpan content,
                                std::string_view content_type = timestamp::kTstInfo) {
  auto token = cms::build_signed_data(key, cert, chain, HashAlgorithm::Sha256, digest(HashAlgorithm::Sha256, {content}),
                                      content_type, content);
  EXPECT_TRUE(token.ok()) << token.error().fmt();
  return token.ok() ? *token : base::ByteVec{};
}

// SEQUENCE { SEQUENCE { INTEGER status }, token }.
inline base::ByteVec granted(base::ByteSpan token, std::uint64_t status = 0) {
  return der::encode_sequence(
      {der::encode_sequence({der::encode_u64(status)}), base::ByteVec(token.begin(), token.end())});
}

// Answers with tokens made by make_token, timed by the caller's clock.
class CraftedTsa : public TimestampProvider {
 public:
  CraftedTsa(keys::PrivateKey key, x509::Certificate cert, std::vector<x509::Certificate> chain, der::Time time)
      : key_(std::move(key)), cert_(std::move(cert)), chain_(std::move(chain)), time_(time) {}

  Result<base::ByteVec> request(base::ByteSpan request_der) override {
    // SEQUENCE { version, SEQUENCE { AlgorithmIdentifier, OCTET STRING }, ... }
    VL_TRY(const der::Element req, der::parse(request_der));
    VL_TRY(const auto parts, req.children());
    VL_TRY(const auto imprint, parts.at(1).children());
    VL_TRY(const auto algorithm, imprint.at(0).children());
    VL_TRY(const std::string oid, algorithm.at(0).oid_text());
    const base::ByteVec info = tst_info(hash_from_oid(oid).value(), imprint.at(1).contents, time_);
    return granted(make_token(key_, cert_, chain_, info));
  }

 private:
  keys::PrivateKey key_;
  x509::Certificate cert_;
  std::vector<x509::Certificate> chain_;
  der::Time time_;
};

}  // namespace vl::sign::test
