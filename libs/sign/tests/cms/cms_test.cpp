/*
 * Tests building and parsing of CMS signatures, with the openssl program as an independent judge
 * in both directions: it verifies what build_detached writes and signs what parse reads. Other
 * cases assemble messages by hand to reach unusual or broken structures. A recurring point is that
 * verify_signer_info and binds_digest answer different questions: whether the signature value is
 * genuine, and whether it covers a given content digest.
 */
#include <gtest/gtest.h>

#include "openssl_oracle.hpp"
#include "sign/cms.hpp"
#include "sign/der_writer.hpp"
#include "test_signer.hpp"

namespace vl::sign::cms {
namespace {

using test::kP256;
using test::kP384;
using test::kRsa;
using test::make_signer;
using test::openssl;
using test::openssl_accepts;
using test::Signer;

base::ByteVec text_bytes(std::string_view s) {
  const auto b = base::as_bytes(s);
  return {b.begin(), b.end()};
}

// One loop runs over the key kinds, so that each is tested with its own default hash.
TEST(CmsBuild, OpensslVerifiesOurDetachedSignatureAndRejectsOtherContent) {
  testkit::ScratchDir dir;
  const base::ByteVec content = text_bytes("%PDF-1.7 the signed byte ranges\n");
  testkit::write_file(dir / "content", content);
  // Differs from content only in the case of the last letter, so the length alone cannot reveal
  // the change.
  testkit::write_file(dir / "other", text_bytes("%PDF-1.7 the signed byte rangeS\n"));
  for (const auto* kind : {&kRsa, &kP256, &kP384}) {
    const Signer s = make_signer(dir, "signer", *kind);
    const HashAlgorithm hash = s.key.default_hash();
    auto built = build_detached(s.key, s.certificate, {}, hash, digest(hash, {content}));
    // ASSERT, not EXPECT, because *built is read next and an error has no value.
    ASSERT_TRUE(built.ok()) << built.error().fmt();
    testkit::write_file(dir / "sig.der", *built);
    // -noverify turns off the check of the signer's certificate, so the outcome depends on
    // signature and content. -content stands last because the file name is appended to it.
    const std::vector<std::string> verify{"cms",
                                          "-verify",
                                          "-binary",
                                          "-inform",
                                          "DER",
                                          "-in",
                                          (dir / "sig.der").string(),
                                          "-noverify",
                                          "-out",
                                          (dir / "out").string(),
                                          "-content"};
    auto with = [&](const char* file) {
      auto args = verify;
      args.push_back((dir / file).string());
      return args;
    };
    EXPECT_TRUE(openssl_accepts(with("content"))) << s.key.public_key().name();
    EXPECT_FALSE(openssl_accepts(with("other"))) << s.key.public_key().name();
  }
}

// Round trip through our own code: what build_detached was given must come out of parse, and what
// it was not given must be absent.
TEST(CmsBuild, ReadsBackAsWritten) {
  testkit::ScratchDir dir;
  const Signer s = make_signer(dir, "signer", kP256);
  const Signer other = make_signer(dir, "other", kP256);
  const base::ByteVec md = digest(HashAlgorithm::Sha256, {text_bytes("x")});
  // The signer again in the chain is not repeated; another certificate
  // given twice keeps both copies.
  auto built = build_detached(s.key, s.certificate, {s.certificate, other.certificate, other.certificate},
                              HashAlgorithm::Sha256, md);
  ASSERT_TRUE(built.ok()) << built.error().fmt();
  base::ByteVec padded = *built;
  // parse has to take the length from the outer header and ignore the zeros behind it.
  padded.resize(padded.size() + 4096, 0);  // as it stands in /Contents
  auto data = parse(padded);
  ASSERT_TRUE(data.ok()) << data.error().fmt();
  const SignerInfo& si = data->signer_info;
  EXPECT_EQ(si.sid, SignerId(IssuerAndSerial{s.certificate.issuer.der, s.certificate.serial}));
  EXPECT_EQ(si.digest_algorithm, HashAlgorithm::Sha256);
  EXPECT_EQ(si.message_digest, md);
  EXPECT_EQ(si.content_type, std::string(oids::kData));
  EXPECT_FALSE(si.signing_time);
  EXPECT_TRUE(si.has_signing_certificate);
  EXPECT_FALSE(si.has_timestamp);
  EXPECT_FALSE(data->content);
  EXPECT_TRUE(data->notes.empty());
  // The signer once, plus the two copies of other: of the four certificates passed in, one is
  // dropped.
  ASSERT_EQ(data->certificates.size(), 3u);
  EXPECT_EQ(data->certificates[0], s.certificate);
  EXPECT_EQ(data->certificates[2], other.certificate);
  ASSERT_NE(data->signer_certificate(), nullptr);
  EXPECT_EQ(*data->signer_certificate(), s.certificate);

  // Three attributes, DER-sorted: with SHA-256 contentType, messageDigest,
  // signingCertificateV2.
  auto set = der::parse(*si.signed_attributes);
  ASSERT_TRUE(set.ok());
  auto attrs = set->children();
  ASSERT_TRUE(attrs.ok());
  std::vector<std::string> types;
  for (const auto& a : *attrs) types.push_back(*(*a.children())[0].oid_text());
  // All three begin with tag 30, so the length byte decides the order: 18 hex for contentType and
  // 2F hex for messageDigest, with the longer signing certificate attribute last.
  EXPECT_EQ(types, (std::vector<std::string>{std::string(oids::kContentType), std::string(oids::kMessageDigest),
                                             std::string(oids::kSigningCertificateV2)}));

  keys::Notes notes;
  auto verified = verify_signer_info(si, s.certificate, md, notes);
  ASSERT_TRUE(verified.ok());
  EXPECT_TRUE(*verified);
  EXPECT_TRUE(notes.empty());
  // The two digests show that binds_digest compares values and does not just look for the
  // attribute.
  EXPECT_TRUE(si.binds_digest(md));
  EXPECT_FALSE(si.binds_digest(digest(HashAlgorithm::Sha256, {text_bytes("y")})));
  auto wrong_key = verify_signer_info_quietly(si, other.certificate, md);
  // A wrong key is an answer, not an error: the call succeeds and its value is false.
  ASSERT_TRUE(wrong_key.ok());
  EXPECT_FALSE(*wrong_key);
}

// Each case after the first adds an openssl option and states how the parsed message should then
// look.
TEST(CmsParse, ReadsWhatOpensslSigns) {
  testkit::ScratchDir dir;
  const base::ByteVec content = text_bytes("content that openssl signs\n");
  testkit::write_file(dir / "content", content);
  const Signer s = make_signer(dir, "signer", kRsa);
  // attributes, key_id and ber say whether signed attributes, a key identifier as signer id, and a
  // note from the parser are expected.
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool attributes;
    bool key_id;
    bool ber;
  };
  const Case cases[] = {
      {"default", {}, true, false, false},
      {"no signed attributes", {"-noattr"}, false, false, false},
      {"subject key identifier", {"-keyid"}, true, true, false},
      {"streamed, indefinite lengths", {"-stream"}, true, false, true},
      {"SHA-512", {"-md", "sha512"}, true, false, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{
        "cms",     "-sign",    "-binary", "-in",  (dir / "content").string(), "-signer", s.cert_pem, "-inkey",
        s.key_pem, "-outform", "DER",     "-out", (dir / "sig.der").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    openssl(args);
    auto data = parse(test::read(dir / "sig.der"));
    ASSERT_TRUE(data.ok()) << c.what << ": " << data.error().fmt();
    const SignerInfo& si = data->signer_info;
    EXPECT_EQ(si.signed_attributes.has_value(), c.attributes) << c.what;
    EXPECT_EQ(std::holds_alternative<SubjectKeyIdentifier>(si.sid), c.key_id) << c.what;
    // Indefinite lengths are BER, not DER; parse accepts them but leaves a note, and the other
    // cases must leave none.
    EXPECT_EQ(!data->notes.empty(), c.ber) << c.what;
    if (c.attributes) {
      // openssl adds a signing time when it writes signed attributes.
      EXPECT_TRUE(si.signing_time) << c.what;
    }
    const x509::Certificate* cert = data->signer_certificate();
    ASSERT_NE(cert, nullptr) << c.what;
    const base::ByteVec md = digest(si.digest_algorithm, {content});
    // This must hold without attributes too, where there is no messageDigest to compare.
    EXPECT_TRUE(si.binds_digest(md)) << c.what;
    keys::Notes notes;
    auto verified = verify_signer_info(si, *cert, md, notes);
    ASSERT_TRUE(verified.ok()) << c.what << ": " << verified.error().fmt();
    EXPECT_TRUE(*verified) << c.what;
    if (!c.attributes) {
      // Without attributes the value signs the digest itself.
      auto other = verify_signer_info_quietly(si, *cert, digest(si.digest_algorithm, {text_bytes("other")}));
      ASSERT_TRUE(other.ok());
      EXPECT_FALSE(*other) << c.what;
    }
  }
}

// Signed attributes without messageDigest are an authentic signature over
// nothing of the document: it must not bind any content digest.
TEST(CmsParse, SignedAttributesWithoutMessageDigestOrContentTypeBindNothing) {
  testkit::ScratchDir dir;
  const Signer s = make_signer(dir, "signer", kP256);
  const base::ByteVec md = digest(HashAlgorithm::Sha256, {text_bytes("document")});
  const base::ByteVec type_attr = attribute(oids::kContentType, der::encode_oid(oids::kData));
  const base::ByteVec digest_attr = attribute(oids::kMessageDigest, der::encode_octet_string(md));
  // One set lacks messageDigest, the other contentType; each is otherwise signed properly.
  const std::vector<std::vector<base::ByteVec>> attribute_sets = {{type_attr}, {digest_attr}};
  for (const auto& attrs : attribute_sets) {
    base::ByteVec set = der::encode_set_of(attrs);
    auto value = s.key.sign(HashAlgorithm::Sha256, set);
    ASSERT_TRUE(value.ok());
    // The signature is made over the encoding with the SET tag, but the message stores it under
    // [0]. Only the tag byte differs, so it is swapped after signing; swapping first would sign
    // the wrong bytes.
    set[0] = der::tag::context(0);
    const base::ByteVec alg = hash_algorithm_identifier(HashAlgorithm::Sha256);
    // Version 1 goes with a signer named by issuer and serial. The serial bytes are wrapped as
    // they are, with INTEGER tag 2, so they match the certificate.
    const base::ByteVec signer_info = der::encode_sequence(
        {der::encode_u64(1),
         der::encode_sequence({s.certificate.issuer.der, der::encode_tagged(2, s.certificate.serial)}), alg, set,
         s.key.signature_algorithm(HashAlgorithm::Sha256), der::encode_octet_string(*value)});
    // The signer's certificate goes in under [0]; the encapsulated part has a type but no content,
    // as in a detached signature.
    const base::ByteVec signed_data = der::encode_sequence({der::encode_u64(1), der::encode_tagged(der::tag::kSet, alg),
                                                            der::encode_sequence({der::encode_oid(oids::kData)}),
                                                            der::encode_tagged(der::tag::context(0), s.certificate.der),
                                                            der::encode_tagged(der::tag::kSet, signer_info)});
    auto data = parse(der::encode_sequence({der::encode_oid(oids::kSignedData), der::encode_explicit(0, signed_data)}));
    ASSERT_TRUE(data.ok()) << data.error().fmt();
    auto verified = verify_signer_info_quietly(data->signer_info, s.certificate, md);
    ASSERT_TRUE(verified.ok());
    EXPECT_TRUE(*verified);  // the value itself is authentic
    // A true verification result is therefore not enough; both answers are needed before a
    // signature counts for the document.
    EXPECT_FALSE(data->signer_info.binds_digest(md));
  }
}

// Feeds parse messages that break off or go wrong at successive fields and compares the full error
// text, so rewording an error breaks this test.
TEST(CmsParse, StructureErrorsNameTheirField) {
  const base::ByteVec oid = der::encode_oid(oids::kSignedData);
  const base::ByteVec sha256 = hash_algorithm_identifier(HashAlgorithm::Sha256);
  auto info = [&](std::vector<base::ByteVec> parts) {
    return der::encode_sequence({oid, der::encode_explicit(0, der::encode_sequence(parts))});
  };
  const base::ByteVec encap = der::encode_sequence({der::encode_oid(oids::kData)});
  const base::ByteVec v1 = der::encode_u64(1);
  const base::ByteVec digests = der::encode_tagged(der::tag::kSet, sha256);
  auto signer = [&](std::vector<base::ByteVec> parts) {
    return der::encode_tagged(der::tag::kSet, der::encode_sequence(parts));
  };
  // An empty issuer name and serial 7 are enough to get past the sid check.
  const base::ByteVec sid = der::encode_sequence({der::encode_sequence({}), der::encode_u64(7)});
  struct Case {
    const char* what;
    base::ByteVec input;
    std::string error;
  };
  // From the two-part case on, the fields before the fault are valid, so parsing gets as far as
  // the check that should fail. The MD5 case is well formed but names an unsupported digest, hence
  // the different kind of error with the OID in it.
  const Case cases[] = {
      {"one child", der::encode_sequence({oid}), "malformed data: CMS: ContentInfo"},
      {"enveloped data",
       der::encode_sequence({der::encode_oid("1.2.840.113549.1.7.3"), der::encode_explicit(0, encap)}),
       "malformed data: CMS: not SignedData"},
      {"two parts", info({v1, digests}), "malformed data: CMS: encapContentInfo"},
      {"no SET", info({v1, digests, encap}), "malformed data: CMS: no signerInfos"},
      {"empty SET", info({v1, digests, encap, der::encode_tagged(der::tag::kSet, {})}),
       "malformed data: CMS: no signer"},
      {"version only", info({v1, digests, encap, signer({v1})}), "malformed data: CMS: sid"},
      {"sid of one part", info({v1, digests, encap, signer({v1, der::encode_sequence({v1})})}),
       "malformed data: CMS: issuerAndSerialNumber"},
      {"MD5", info({v1, digests, encap, signer({v1, sid, der::encode_algorithm_identifier("1.2.840.113549.2.5")})}),
       "not supported: digest 1.2.840.113549.2.5"},
      {"no signatureAlgorithm", info({v1, digests, encap, signer({v1, sid, sha256})}),
       "malformed data: CMS: signatureAlgorithm"},
  };
  for (const Case& c : cases) {
    auto r = parse(c.input);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().fmt(), c.error) << c.what;
  }
}

TEST(CmsTimestamp, TokenIsAddedAsUnsignedAttributeAndSignatureStaysValid) {
  testkit::ScratchDir dir;
  const base::ByteVec content = text_bytes("signed");
  testkit::write_file(dir / "content", content);
  const Signer s = make_signer(dir, "signer", kP256);
  auto built =
      build_detached(s.key, s.certificate, {}, HashAlgorithm::Sha256, digest(HashAlgorithm::Sha256, {content}));
  ASSERT_TRUE(built.ok());
  // Not a real token, just an OID and a number; its bytes only have to come back unchanged.
  const base::ByteVec token = der::encode_sequence({der::encode_oid(oids::kSignedData), der::encode_u64(5)});
  auto stamped = add_timestamp_token(*built, token);
  ASSERT_TRUE(stamped.ok()) << stamped.error().fmt();
  auto data = parse(*stamped);
  ASSERT_TRUE(data.ok()) << data.error().fmt();
  EXPECT_TRUE(data->signer_info.has_timestamp);
  EXPECT_EQ(data->signer_info.timestamp_token, token);
  testkit::write_file(dir / "sig.der", *stamped);
  // Unsigned attributes lie outside what was signed, so openssl must still accept the message.
  EXPECT_TRUE(openssl_accepts({"cms", "-verify", "-binary", "-inform", "DER", "-in", (dir / "sig.der").string(),
                               "-noverify", "-content", (dir / "content").string(), "-out", (dir / "out").string()}));

  // openssl -noattr writes a SignerInfo of five parts.
  openssl({"cms", "-sign", "-binary", "-noattr", "-in", (dir / "content").string(), "-signer", s.cert_pem, "-inkey",
           s.key_pem, "-outform", "DER", "-out", (dir / "bare.der").string()});
  // The five parts are version, signer id, digest algorithm, signature algorithm and signature;
  // without signed attributes the message is refused instead of stamped.
  auto bare = add_timestamp_token(test::read(dir / "bare.der"), token);
  ASSERT_FALSE(bare.ok());
  EXPECT_EQ(bare.error().fmt(), "malformed data: CMS: malformed signerInfo");
}

}  // namespace
}  // namespace vl::sign::cms
