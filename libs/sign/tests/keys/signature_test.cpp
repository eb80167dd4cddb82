/*
 * Signs and verifies with RSA, ECDSA and Ed25519, using openssl as the other party in both
 * directions and RFC 6979 vectors for the nonces. Verification has two layers that the tests keep
 * apart: a Result that fails when the check cannot be made, and a bool inside it that holds the
 * verdict. Accepted but irregular encodings leave remarks in a Notes list, which several tests
 * count. Separate tests cover the table of algorithm identifiers, the 512-bit curve code and
 * signatures handed over by a key store.
 */
#include "sign/signature.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "openssl_oracle.hpp"
#include "sign/der_writer.hpp"
#include "sign/ec512.hpp"
#include "sign/private_key.hpp"
#include "sign/rsa_pad.hpp"
#include "testkit/hex.hpp"

namespace vl::sign::keys {
namespace {

using test::openssl;
using testkit::from_hex;
using testkit::to_hex;

const base::ByteVec kMessage = base::to_vec("sample");

// A PKCS #8 EC key from its scalar.
base::ByteVec ec_pkcs8(std::string_view curve_oid, base::ByteSpan scalar) {
  // The inner structure holds the version 1 and the scalar only. The public key is left out, so
  // the reader has to compute it.
  return der::encode_sequence(
      {der::encode_u64(0), der::encode_sequence({der::encode_oid("1.2.840.10045.2.1"), der::encode_oid(curve_oid)}),
       der::encode_octet_string(der::encode_sequence({der::encode_u64(1), der::encode_octet_string(scalar)}))});
}

// r and s, hex, from a DER signature.
std::pair<std::string, std::string> r_and_s(base::ByteSpan sig) {
  // No checks are made on the way, so the argument must be a signature that was made successfully.
  // unsigned_bytes matters for values with the top bit set: an r beginning with ef is stored as 00
  // ef, and the published hex has no such zero.
  auto e = der::parse(sig);
  auto parts = e->children();
  return {to_hex(der::unsigned_bytes((*parts)[0].contents)), to_hex(der::unsigned_bytes((*parts)[1].contents))};
}

// RFC 6979 appendix A.2.5 and A.2.6, message "sample".
TEST(Signing, EcdsaNoncesFollowRfc6979) {
  // The scalar and the hash go in, r and s are the expected output. The hash has to match the
  // vector, since it also takes part in deriving the nonce.
  struct Case {
    const char* curve;
    const char* x;
    HashAlgorithm hash;
    const char* r;
    const char* s;
  };
  const Case cases[] = {
      {"1.2.840.10045.3.1.7", "c9afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721", HashAlgorithm::Sha256,
       "efd48b2aacb6a8fd1140dd9cd45e81d69d2c877b56aaf991c34d0ea84eaf3716",
       "f7cb1c942d657c41d436c7a1b6e29f65f3e900dbb9aff4064dc4ab2f843acda8"},
      {"1.3.132.0.34",
       "6b9d3dad2e1b8c1c05b19875b6659f4de23c3b667bf297ba9aa47740787137d896d5724e4c70a825f872c9ea60d2edf5",
       HashAlgorithm::Sha384,
       "94edbb92a5ecb8aad4736e56c691916b3f88140666ce9fa73d64c4ea95ad133c81a648152e44acf96e36dd1e80fabe46",
       "99ef4aeb15f178cea1fe40db2603138f130e740a19624526203b6351d0a3a94fa329c145786e679e7b82c71a38628ac8"},
  };
  for (const Case& c : cases) {
    auto key = PrivateKey::from_pkcs8(ec_pkcs8(c.curve, from_hex(c.x)));
    ASSERT_TRUE(key.ok()) << key.error().fmt();
    auto sig = key->sign(c.hash, kMessage);
    ASSERT_TRUE(sig.ok()) << sig.error().fmt();
    const auto [r, s] = r_and_s(*sig);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(s, c.s);
    // The nonce is derived from the key and the digest instead of being drawn at random, so
    // signing again must give identical bytes.
    EXPECT_EQ(*key->sign(c.hash, kMessage), *sig);
  }
}

TEST(Signing, OurSignaturesPassOpensslVerify) {
  testkit::ScratchDir dir;
  testkit::write_file(dir / "msg", kMessage);
  for (auto make : {+[] { return generate_rsa(2048); }, +[] { return generate_p256(); }}) {
    auto key = make();
    ASSERT_TRUE(key.ok());
    testkit::write_file(dir / "pub.der", key->public_key().to_spki());
    for (HashAlgorithm h : {HashAlgorithm::Sha256, HashAlgorithm::Sha384, HashAlgorithm::Sha512}) {
      auto sig = key->sign(h, kMessage);
      ASSERT_TRUE(sig.ok());
      testkit::write_file(dir / "sig", *sig);
      const std::string md = h == HashAlgorithm::Sha256 ? "sha256" : h == HashAlgorithm::Sha384 ? "sha384" : "sha512";
      // pkeyutl verifies a digest, not a message, so the hashing is done here. The digest option
      // tells openssl which hash it was, which an RSA check needs for the DigestInfo.
      const base::ByteVec d = digest(h, {kMessage});
      testkit::write_file(dir / "digest", d);
      EXPECT_TRUE(test::openssl_accepts({"pkeyutl", "-verify", "-pubin", "-keyform", "DER", "-inkey",
                                         (dir / "pub.der").string(), "-in", (dir / "digest").string(), "-sigfile",
                                         (dir / "sig").string(), "-pkeyopt", "digest:" + md}))
          << key->public_key().name() << " " << md;
      (*sig)[sig->size() / 2] ^= 1;
      testkit::write_file(dir / "sig", *sig);
      EXPECT_FALSE(test::openssl_accepts({"pkeyutl", "-verify", "-pubin", "-keyform", "DER", "-inkey",
                                          (dir / "pub.der").string(), "-in", (dir / "digest").string(), "-sigfile",
                                          (dir / "sig").string(), "-pkeyopt", "digest:" + md}));
    }
  }
  // SHA-1 is refused for signing only; existing signatures that use it can still be verified, with
  // a weak-hash note.
  EXPECT_EQ(generate_p256()->sign(HashAlgorithm::Sha1, kMessage).error().fmt(),
            "not supported: SHA-1 for new signatures");
}

TEST(Verifying, OpensslSignaturesPassOursAndAFlippedBitFails) {
  testkit::ScratchDir dir;
  testkit::write_file(dir / "msg", kMessage);
  struct Case {
    std::vector<std::string> genpkey;
    std::vector<std::string> sigopts;
    SignatureScheme scheme;
    HashAlgorithm hash;
  };
  const SignatureScheme pkcs1{SignatureScheme::Kind::RsaPkcs1, {}};
  const SignatureScheme pss20{SignatureScheme::Kind::RsaPss, {20, HashAlgorithm::Sha256}};
  const SignatureScheme pss32{SignatureScheme::Kind::RsaPss, {32, HashAlgorithm::Sha256}};
  const SignatureScheme ecdsa{SignatureScheme::Kind::Ecdsa, {}};
  const std::vector<std::string> rsa{"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"};
  const auto ec = [](const char* curve) {
    return std::vector<std::string>{"-algorithm", "EC", "-pkeyopt", std::string("ec_paramgen_curve:") + curve};
  };
  // The rows need a scheme that agrees with the openssl options, such as the salt length of 20 or
  // 32. P-521 and the brainpool curves appear for verification only; the private keys read
  // elsewhere in these tests are P-256 and P-384.
  const Case cases[] = {
      {rsa, {}, pkcs1, HashAlgorithm::Sha256},
      {rsa, {"-sigopt", "rsa_padding_mode:pss", "-sigopt", "rsa_pss_saltlen:20"}, pss20, HashAlgorithm::Sha256},
      {rsa, {"-sigopt", "rsa_padding_mode:pss", "-sigopt", "rsa_pss_saltlen:32"}, pss32, HashAlgorithm::Sha256},
      {ec("P-256"), {}, ecdsa, HashAlgorithm::Sha256},
      {ec("P-384"), {}, ecdsa, HashAlgorithm::Sha384},
      {ec("P-521"), {}, ecdsa, HashAlgorithm::Sha512},
      {ec("brainpoolP256r1"), {}, ecdsa, HashAlgorithm::Sha256},
      {ec("brainpoolP384r1"), {}, ecdsa, HashAlgorithm::Sha384},
      {ec("brainpoolP512r1"), {}, ecdsa, HashAlgorithm::Sha512},
  };
  for (const Case& c : cases) {
    std::vector<std::string> gen{"genpkey"};
    gen.insert(gen.end(), c.genpkey.begin(), c.genpkey.end());
    gen.insert(gen.end(), {"-out", (dir / "key.pem").string()});
    openssl(gen);
    openssl(
        {"pkey", "-in", (dir / "key.pem").string(), "-pubout", "-outform", "DER", "-out", (dir / "pub.der").string()});
    // Maps the display name to openssl's spelling. Whatever is not SHA-256 or SHA-384 falls
    // through to sha512, so a row with another hash needs a branch of its own.
    const std::string md = std::string("-") + std::string(hash_name(c.hash) == "SHA-256"   ? "sha256"
                                                          : hash_name(c.hash) == "SHA-384" ? "sha384"
                                                                                           : "sha512");
    std::vector<std::string> sign{"dgst", md, "-sign", (dir / "key.pem").string(), "-out", (dir / "sig").string()};
    // openssl dgst takes its options before the file operand, so the signature options go in first
    // and the message path last.
    sign.insert(sign.end(), c.sigopts.begin(), c.sigopts.end());
    sign.push_back((dir / "msg").string());
    openssl(sign);
    const base::ByteVec spki = test::read(dir / "pub.der");
    auto spki_e = der::parse(spki);
    auto key = KeyAlgorithm::from_spki(*spki_e);
    ASSERT_TRUE(key.ok());
    base::ByteVec sig = test::read(dir / "sig");
    const base::ByteVec d = digest(c.hash, {kMessage});
    Notes notes;
    auto ok = verify_signature(*key, c.scheme, c.hash, d, sig, notes);
    // First that the check could be carried out, then its verdict: a wrong signature would pass
    // this line and fail the next.
    ASSERT_TRUE(ok.ok()) << key->name() << ": " << ok.error().fmt();
    EXPECT_TRUE(*ok) << key->name();
    // openssl writes the regular encodings, so none of the lenient readings may have been used.
    EXPECT_TRUE(notes.empty()) << key->name();
    if (c.scheme == pss32) {
      // A 32-byte salt passes when no length is stated, not when 20 is.
      const SignatureScheme any_salt{SignatureScheme::Kind::RsaPss, {std::nullopt, HashAlgorithm::Sha256}};
      EXPECT_TRUE(*verify_signature_quietly(*key, any_salt, c.hash, d, sig));
      EXPECT_FALSE(*verify_signature_quietly(*key, pss20, c.hash, d, sig));
    }
    // Near the end the flip lands in the value of s for ECDSA and leaves the DER structure whole.
    // The expected outcome is therefore a false verdict and not an error.
    sig[sig.size() - 3] ^= 0x10;
    EXPECT_FALSE(*verify_signature_quietly(*key, c.scheme, c.hash, d, sig)) << key->name();
  }
  // Ed25519 signs the message itself.
  openssl({"genpkey", "-algorithm", "ED25519", "-out", (dir / "ed.pem").string()});
  openssl({"pkey", "-in", (dir / "ed.pem").string(), "-pubout", "-outform", "DER", "-out", (dir / "ed.der").string()});
  // With -rawin pkeyutl takes the message itself as input and not a digest of it.
  openssl({"pkeyutl", "-sign", "-rawin", "-inkey", (dir / "ed.pem").string(), "-in", (dir / "msg").string(), "-out",
           (dir / "edsig").string()});
  const base::ByteVec ed_spki = test::read(dir / "ed.der");
  auto ed = KeyAlgorithm::from_spki(*der::parse(ed_spki));
  base::ByteVec ed_sig = test::read(dir / "edsig");
  const SignatureScheme eddsa{SignatureScheme::Kind::Ed25519, {}};
  EXPECT_TRUE(*verify_message(*ed, eddsa, kMessage, ed_sig));
  ed_sig[5] ^= 1;
  EXPECT_FALSE(*verify_message(*ed, eddsa, kMessage, ed_sig));
  // Asking for a digest check with this scheme is an error, not a false verdict, so that a caller
  // cannot mistake the wrong entry point for a bad signature.
  EXPECT_EQ(verify_signature_quietly(*ed, eddsa, HashAlgorithm::Sha256, kMessage, ed_sig).error().fmt(),
            "not supported: Ed25519 signs the message, not a digest");
}

TEST(RsaPad, KeyRefusalsInOrder) {
  const base::ByteVec n2048(256, 0xFF);  // odd, 2048 bits
  base::ByteVec too_large(1025, 0xFF);   // 8200 bits
  struct Case {
    base::ByteVec n;
    base::ByteVec e;
    const char* reason;
  };
  // The order of the checks shows where a row breaks several rules. The modulus 03 is odd but
  // smaller than its exponent 05, and it is reported as a modulus problem. The last exponent, 02
  // 00 00 00 01, is odd as well, so only its size can be the reason.
  const Case cases[] = {
      {too_large, {0x02}, "modulus too large"},  // size first, though the exponent is bad too
      {base::ByteVec(256, 0), {0x03}, "invalid modulus"},
      {from_hex("fe"), {0x03}, "invalid modulus"},  // even
      {from_hex("03"), {0x05}, "invalid modulus"},  // not above the exponent
      {n2048, {0x04}, "invalid exponent"},
      {n2048, {0x01}, "public exponent too small"},
      {n2048, from_hex("0200000001"), "public exponent too large"},  // 2^33 + 1
  };
  Notes notes;
  for (const Case& c : cases) {
    // The signature value is as wide as the 2048-bit modulus and far below it, so it gives no
    // grounds of its own for a refusal in the rows that use n2048.
    auto r = rsa_pad::verification_primitive(c.n, c.e, base::ByteVec(256, 1), notes);
    ASSERT_FALSE(r.ok()) << c.reason;
    EXPECT_EQ(r.error().fmt(), std::string("malformed data: RSA key: ") + c.reason);
  }
  // The same modulus and signature with exponent 3 go through, so 3 is still allowed while 1 is
  // not.
  EXPECT_TRUE(rsa_pad::verification_primitive(n2048, base::ByteVec{0x03}, base::ByteVec(256, 1), notes).ok());
  // 0180 is 384, which needs 9 bits; the zero bits at the top of the first byte do not count.
  EXPECT_EQ(rsa_pad::modulus_bits(from_hex("0180")), 9u);
}

// Each lenient reading leaves its note once; signatures come from openssl
// (pkeyutl signs the bytes it is given, here a DigestInfo without NULL).
TEST(RsaPad, LenientReadingsLeaveTheirNoteOnce) {
  testkit::ScratchDir dir;
  openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", (dir / "k.pem").string()});
  openssl({"pkey", "-in", (dir / "k.pem").string(), "-pubout", "-outform", "DER", "-out", (dir / "p.der").string()});
  const base::ByteVec spki = test::read(dir / "p.der");
  const KeyAlgorithm key = *KeyAlgorithm::from_spki(*der::parse(spki));
  const base::ByteVec d = digest(HashAlgorithm::Sha256, {kMessage});
  // The last argument leaves out the NULL parameter. openssl would write it if it built the
  // DigestInfo itself, so the finished structure is handed over to be signed as it stands.
  testkit::write_file(dir / "di", rsa_pad::digest_info(HashAlgorithm::Sha256, d, false));
  openssl({"pkeyutl", "-sign", "-inkey", (dir / "k.pem").string(), "-in", (dir / "di").string(), "-out",
           (dir / "s").string()});
  const base::ByteVec sig = test::read(dir / "s");
  Notes notes;
  EXPECT_TRUE(*rsa_pad::verify_pkcs1v15(key.modulus, key.exponent, HashAlgorithm::Sha256, d, sig, notes));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].starts_with("The RSA signature's DigestInfo has no NULL parameter"));
  // A zero byte in front makes the value 257 bytes long for a 256-byte modulus. The number is
  // unchanged, so it still verifies, and the odd width earns a second note beside the one about
  // the NULL.
  base::ByteVec longer{0};
  longer.insert(longer.end(), sig.begin(), sig.end());
  // The list is emptied before each further check so that the counts below refer to one call only.
  notes.clear();
  EXPECT_TRUE(*rsa_pad::verify_pkcs1v15(key.modulus, key.exponent, HashAlgorithm::Sha256, d, longer, notes));
  EXPECT_EQ(notes.size(), 2u);
  EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                          [](const std::string& n) { return n.starts_with("The RSA signature value does not"); }),
            1);

  // ECDSA: DER padded with zero bytes (a reserved Contents area), and raw r || s.
  auto p256 = generate_p256();
  auto ec_sig = *p256->sign(HashAlgorithm::Sha256, kMessage);
  const base::ByteVec ed = digest(HashAlgorithm::Sha256, {kMessage});
  const SignatureScheme ecdsa{SignatureScheme::Kind::Ecdsa, {}};
  base::ByteVec padded = ec_sig;
  // The zeros follow a complete DER signature, so the reader has to use the length in the header
  // and treat the rest as padding.
  padded.resize(padded.size() + 40, 0);
  notes.clear();
  EXPECT_TRUE(*verify_signature(p256->public_key(), ecdsa, HashAlgorithm::Sha256, ed, padded, notes));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].starts_with("The ECDSA signature is not in canonical DER"));
  // Gives r and s at a fixed 32 bytes each, 64 in all, which the cases below take apart and
  // reassemble in irregular forms.
  auto rs = decode_ecdsa_signature(ec_sig, 32, notes);
  // Padding in both INTEGERs and trailing zero bytes: still one note.
  const auto integer = [](base::ByteSpan pad, base::ByteSpan value) {
    base::ByteVec contents(pad.begin(), pad.end());
    contents.insert(contents.end(), value.begin(), value.end());
    return der::encode_tagged(0x02, contents);
  };
  const base::ByteSpan r = base::ByteSpan(*rs).first(32), s = base::ByteSpan(*rs).last(32);
  // Two extra zeros before r, three before s and, on the next line, three more after the SEQUENCE.
  // All three irregularities share one note.
  base::ByteVec loose = der::encode_sequence({integer(base::ByteVec{0, 0}, r), integer(base::ByteVec{0, 0, 0}, s)});
  loose.resize(loose.size() + 3, 0);
  notes.clear();
  EXPECT_TRUE(*verify_signature(p256->public_key(), ecdsa, HashAlgorithm::Sha256, ed, loose, notes));
  EXPECT_EQ(notes.size(), 1u);
  // r of 33 significant bytes is no P-256 value: false, not an error.
  const base::ByteVec wide = der::encode_sequence({integer(base::ByteVec{1}, r), integer({}, s)});
  EXPECT_FALSE(*verify_signature(p256->public_key(), ecdsa, HashAlgorithm::Sha256, ed, wide, notes));
  notes.clear();
  EXPECT_TRUE(*verify_signature(p256->public_key(), ecdsa, HashAlgorithm::Sha256, ed, *rs, notes));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].starts_with("The ECDSA signature is the raw r and s values"));
  notes.clear();
  // 63 bytes cannot be split into two halves of 32. A note describes a reading that was accepted,
  // so a refused signature must leave none.
  EXPECT_FALSE(
      *verify_signature(p256->public_key(), ecdsa, HashAlgorithm::Sha256, ed, base::ByteSpan(*rs).subspan(1), notes));
  EXPECT_TRUE(notes.empty());
}

TEST(SignatureScheme, AlgorithmTableOfTwentySevenRows) {
  // The fixed count makes adding or removing a row a deliberate change in two places.
  ASSERT_EQ(std::size(kSignatureAlgorithms), 27u);
  for (const auto& row : kSignatureAlgorithms) {
    // Every identifier is written with a NULL parameter, so this also requires the reader to
    // accept a NULL where the algorithm would normally have no parameters.
    const base::ByteVec id = der::encode_algorithm_identifier(row.oid, der::encode_null());
    auto read = SignatureScheme::from_algorithm_identifier(*der::parse(id));
    ASSERT_TRUE(read.ok()) << row.oid;
    EXPECT_EQ(read->scheme.kind, row.scheme) << row.oid;
    EXPECT_EQ(read->hash, row.hash) << row.oid;
  }
  // A NULL carries no PSS settings, so the standard's defaults apply: SHA-1 and a salt of 20
  // bytes.
  const base::ByteVec pss_null = der::encode_algorithm_identifier("1.2.840.113549.1.1.10", der::encode_null());
  auto pss = SignatureScheme::from_algorithm_identifier(*der::parse(pss_null));
  EXPECT_EQ(pss->hash, HashAlgorithm::Sha1);
  EXPECT_EQ(pss->scheme.pss.salt_length, 20u);
  // Only field [2], the salt length, is written; the fields that are left out do not prevent it
  // from being read.
  const base::ByteVec salt32 = der::encode_algorithm_identifier(
      "1.2.840.113549.1.1.10", der::encode_sequence({der::encode_explicit(2, der::encode_u64(32))}));
  EXPECT_EQ(SignatureScheme::from_algorithm_identifier(*der::parse(salt32))->scheme.pss.salt_length, 32u);
  const base::ByteVec unknown = der::encode_algorithm_identifier("1.2.3.4");
  EXPECT_EQ(SignatureScheme::from_algorithm_identifier(*der::parse(unknown)).error().fmt(),
            "not supported: signature algorithm 1.2.3.4");
}

TEST(SignatureScheme, AlgorithmsWrittenForNewSignatures) {
  auto p256 = generate_p256();
  // ECDSA identifiers are written without parameters and RSA ones with a NULL, so the two expected
  // encodings differ in more than the identifier.
  EXPECT_EQ(p256->signature_algorithm(HashAlgorithm::Sha256), der::encode_algorithm_identifier("1.2.840.10045.4.3.2"));
  // A stored key is enough here because only the identifier is built; nothing is signed with it.
  auto rsa = PrivateKey::from_pkcs8(test::read(test::data_dir() / "rsa8192.p8.der"));
  EXPECT_EQ(rsa->signature_algorithm(HashAlgorithm::Sha384),
            der::encode_algorithm_identifier("1.2.840.113549.1.1.12", der::encode_null()));
}

TEST(Ec512, VerdictsOnKeyAndSignatureForm) {
  const base::ByteVec digest64(64, 0x42);
  // An uncompressed point is the octet 04 and two 64-byte coordinates, 129 in all. The first key
  // has the right length but the wrong first octet, the second the right octet but the wrong
  // length, and off_curve has the right form but is not on the curve.
  EXPECT_EQ(ec512::verify(base::ByteVec(129, 0x02), digest64, base::ByteVec(128, 1)), ec512::Verdict::Unusable);
  EXPECT_EQ(ec512::verify(base::ByteVec(65, 0x04), digest64, base::ByteVec(128, 1)), ec512::Verdict::Unusable);
  base::ByteVec off_curve(129, 0x01);
  off_curve[0] = 0x04;
  EXPECT_EQ(ec512::verify(off_curve, digest64, base::ByteVec(128, 1)), ec512::Verdict::Unusable);
  // A real key, from openssl; r = 0 is invalid, a 127-byte signature unusable.
  testkit::ScratchDir dir;
  openssl({"ecparam", "-name", "brainpoolP512r1", "-genkey", "-noout", "-out", (dir / "k.pem").string()});
  openssl({"ec", "-in", (dir / "k.pem").string(), "-pubout", "-outform", "DER", "-out", (dir / "p.der").string()});
  const base::ByteVec spki = test::read(dir / "p.der");
  const KeyAlgorithm key = *KeyAlgorithm::from_spki(*der::parse(spki));
  base::ByteVec zero_r(128, 1);
  // Clears the first 64 bytes, which hold r, and leaves s nonzero. Zero is outside the range for
  // r, yet the form is right, so the verdict is Invalid and not Unusable.
  std::fill(zero_r.begin(), zero_r.begin() + 64, 0);
  EXPECT_EQ(ec512::verify(key.point, digest64, zero_r), ec512::Verdict::Invalid);
  EXPECT_EQ(ec512::verify(key.point, digest64, base::ByteVec(127, 1)), ec512::Verdict::Unusable);
  const SignatureScheme ecdsa{SignatureScheme::Kind::Ecdsa, {}};
  KeyAlgorithm broken = key;
  // An unusable key must come out of the general entry point as an error. A false verdict would
  // wrongly suggest that the signature had been checked. The change is made on a copy, so key
  // stays as read.
  broken.point[0] = 0x02;
  EXPECT_EQ(
      verify_signature_quietly(broken, ecdsa, HashAlgorithm::Sha512, digest64, base::ByteVec(128, 1)).error().fmt(),
      "malformed data: brainpoolP512r1 key or signature");
}

TEST(SignatureFromStore, RawEcdsaBecomesDer) {
  auto p384 = PrivateKey::from_pkcs8(ec_pkcs8("1.3.132.0.34", base::ByteVec(48, 0x07)));
  ASSERT_TRUE(p384.ok());
  // P-384 takes 48 bytes each for r and s, so 96 is a full pair. The filler bytes sign nothing;
  // only the conversion of the form is tested.
  EXPECT_TRUE(signature_from_store(p384->public_key(), base::ByteVec(96, 0x05)).ok());
  // An odd count cannot hold two equal halves. The error names the key store as the source, since
  // the bytes did not come from a document.
  const auto short_sig = signature_from_store(p384->public_key(), base::ByteVec(95, 0x05));
  EXPECT_TRUE(short_sig.error().fmt().starts_with("the key store returned an invalid P-384 signature: "));
}

}  // namespace
}  // namespace vl::sign::keys
