/*
 * Reads private and public keys made by openssl, generates keys for openssl to read, and compares
 * the two sides byte for byte. Helpers run the openssl tool in a scratch directory and return its
 * DER output. Keys that cannot be used for signing must be refused with a fixed message, while
 * unknown public keys must still load and keep their bytes. The last test checks the modular
 * inverse used for signing nonces against OpenSSL's own.
 */
#include <gtest/gtest.h>

#include <openssl/obj_mac.h>

#include "keys/order_inverse.hpp"
#include "openssl_oracle.hpp"
#include "sign/der_writer.hpp"
#include "sign/private_key.hpp"
#include "testkit/hex.hpp"

namespace vl::sign::keys {
namespace {

using test::openssl;

// A PKCS #8 key made by openssl genpkey with the given options.
base::ByteVec openssl_key(const testkit::ScratchDir& dir, const std::vector<std::string>& options) {
  std::vector<std::string> args{"genpkey"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-out", (dir / "key.pem").string()});
  openssl(args);
  // genpkey's DER is the traditional form for some key types.
  openssl({"pkcs8", "-topk8", "-nocrypt", "-in", (dir / "key.pem").string(), "-outform", "DER", "-out",
           (dir / "key.der").string()});
  // Calls in one directory reuse the same file names, so the bytes are read into memory before a
  // later call replaces them.
  return test::read(dir / "key.der");
}

// The SubjectPublicKeyInfo openssl derives from a key file.
base::ByteVec openssl_spki(const testkit::ScratchDir& dir, base::ByteSpan pkcs8) {
  testkit::write_file(dir / "in.der", pkcs8);
  openssl({"pkey", "-inform", "DER", "-in", (dir / "in.der").string(), "-pubout", "-outform", "DER", "-out",
           (dir / "pub.der").string()});
  return test::read(dir / "pub.der");
}

// Goes through the strict der::parse, so bytes after the key are refused before from_spki sees the
// element.
Result<KeyAlgorithm> read_spki(base::ByteSpan bytes) {
  VL_TRY(const der::Element e, der::parse(bytes));
  return KeyAlgorithm::from_spki(e);
}

TEST(Keys, ReadsOpensslKeysAndAgreesOnThePublicKey) {
  testkit::ScratchDir dir;
  struct Case {
    std::vector<std::string> options;
    const char* name;
  };
  const Case cases[] = {
      {{"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"}, "RSA 2048-bit"},
      {{"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:3072"}, "RSA 3072-bit"},
      {{"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:4096"}, "RSA 4096-bit"},
      {{"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"}, "ECDSA P-256"},
      {{"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384"}, "ECDSA P-384"},
  };
  for (const Case& c : cases) {
    const base::ByteVec pkcs8 = openssl_key(dir, c.options);
    auto key = PrivateKey::from_pkcs8(pkcs8);
    ASSERT_TRUE(key.ok()) << c.name << ": " << key.error().fmt();
    EXPECT_EQ(key->public_key().name(), c.name);
    // openssl derives the public key from the same private key. Comparing the parsed keys checks
    // our reading, and comparing the encodings checks that to_spki writes exactly the same octets.
    const base::ByteVec spki = openssl_spki(dir, pkcs8);
    auto theirs = read_spki(spki);
    ASSERT_TRUE(theirs.ok()) << c.name;
    EXPECT_EQ(*theirs, key->public_key()) << c.name;
    EXPECT_EQ(key->public_key().to_spki(), spki) << c.name;
  }
}

// Kept openssl keys: an 8192-bit key takes long to make, and a 1024-bit
// one is what old digital ID files hold.
TEST(Keys, RsaSizesFrom2048To8192Only) {
  auto big = PrivateKey::from_pkcs8(test::read(test::data_dir() / "rsa8192.p8.der"));
  ASSERT_TRUE(big.ok()) << big.error().fmt();
  EXPECT_EQ(big->public_key().name(), "RSA 8192-bit");
  auto small = PrivateKey::from_pkcs8(test::read(test::data_dir() / "rsa1024.p8.der"));
  ASSERT_FALSE(small.ok());
  // Only the start of the message is fixed here; the reason after it is left open.
  EXPECT_TRUE(small.error().fmt().starts_with("malformed data: RSA private key: ")) << small.error().fmt();
  // A modulus of 8200 bits (the other numbers are filler: the size is
  // refused before the key is ever used).
  std::vector<base::ByteVec> ints{der::encode_u64(0), der::encode_integer_bytes(base::ByteVec(1025, 0xFF)),
                                  der::encode_u64(65537)};
  // Together with the version, modulus and public exponent these six make the nine INTEGERs of an
  // RSA private key, so the structure is complete and the modulus size is what gets refused.
  for (int i = 0; i < 6; ++i) ints.push_back(der::encode_integer_bytes(base::ByteVec(513, 0x7F)));
  const base::ByteVec huge = der::encode_sequence(
      {der::encode_u64(0), der::encode_algorithm_identifier("1.2.840.113549.1.1.1", der::encode_null()),
       der::encode_octet_string(der::encode_sequence(ints))});
  EXPECT_EQ(PrivateKey::from_pkcs8(huge).error().fmt(), "malformed data: RSA private key: modulus too large");
}

TEST(Keys, RefusesWhatCannotSign) {
  testkit::ScratchDir dir;
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  // Both keys are well formed. They are refused for their algorithm or curve, and the message has
  // to carry the identifier so that a user can tell which one it was.
  const Case cases[] = {
      {{"-algorithm", "ED25519"}, "not supported: private key algorithm 1.3.101.112"},
      {{"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:secp256k1"}, "not supported: elliptic curve 1.3.132.0.10"},
  };
  for (const Case& c : cases) {
    auto key = PrivateKey::from_pkcs8(openssl_key(dir, c.options));
    ASSERT_FALSE(key.ok()) << c.message;
    EXPECT_EQ(key.error().fmt(), c.message);
  }
  base::ByteVec trailing = openssl_key(dir, {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"});
  // One extra byte after a good key is enough to refuse it; the message is the strict DER
  // reader's.
  trailing.push_back(0);
  EXPECT_EQ(PrivateKey::from_pkcs8(trailing).error().fmt(), "malformed data: trailing bytes after DER element");
  // Generation applies a lower size limit of its own, with an error of the unsupported kind,
  // whereas reading a 1024-bit key above gives a malformed one.
  EXPECT_EQ(generate_rsa(1024).error().fmt(), "not supported: 1024-bit RSA keys");
}

// Unlike a private key, a public key of an unknown kind is not an error: it loads with a
// descriptive name. to_spki must return the original octets even then, so nothing is lost when
// such a key is written out again.
TEST(Keys, NamesPublicKeysItCannotUse) {
  testkit::ScratchDir dir;
  struct Case {
    std::vector<std::string> options;
    const char* name;
  };
  const Case cases[] = {
      {{"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:secp256k1"}, "unsupported (elliptic curve 1.3.132.0.10)"},
      {{"-algorithm", "ED25519"}, "Ed25519"},
      {{"-algorithm", "RSA-PSS", "-pkeyopt", "rsa_keygen_bits:2048"},
       "unsupported (public key algorithm 1.2.840.113549.1.1.10)"},
  };
  for (const Case& c : cases) {
    const base::ByteVec spki = openssl_spki(dir, openssl_key(dir, c.options));
    auto key = read_spki(spki);
    ASSERT_TRUE(key.ok()) << c.name;
    EXPECT_EQ(key->name(), c.name);
    EXPECT_EQ(key->to_spki(), spki) << c.name;
  }
  // An EC key naming no curve.
  const base::ByteVec no_curve = der::encode_sequence(
      {der::encode_sequence({der::encode_oid("1.2.840.10045.2.1")}), der::encode_bit_string(base::ByteVec{4, 1, 2})});
  EXPECT_EQ(read_spki(no_curve)->name(), "unsupported (elliptic curve ?)");
}

TEST(Keys, GeneratedKeysReadInOpensslAndBack) {
  testkit::ScratchDir dir;
  // The unary plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and could not share one braced list.
  for (auto make : {+[] { return generate_rsa(2048); }, +[] { return generate_p256(); }}) {
    auto key = make();
    ASSERT_TRUE(key.ok()) << key.error().fmt();
    // Tests both directions: openssl must derive the same public key from our encoding, and our
    // own reader must accept it again.
    const base::ByteVec spki = openssl_spki(dir, key->pkcs8_der());
    EXPECT_EQ(spki, key->public_key().to_spki());
    auto again = PrivateKey::from_pkcs8(key->pkcs8_der());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->public_key(), key->public_key());
  }
  EXPECT_EQ(generate_p256()->default_hash(), HashAlgorithm::Sha256);
}

TEST(Keys, ShortP256ScalarIsPaddedAndWrongWidthsRefused) {
  // Wraps a scalar of any width in PKCS #8 without a public key, so the reader has only the scalar
  // to work from. Widths are passed through unchanged, which lets the cases below use wrong ones.
  const auto pkcs8 = [](base::ByteSpan scalar) {
    return der::encode_sequence(
        {der::encode_u64(0),
         der::encode_sequence({der::encode_oid("1.2.840.10045.2.1"), der::encode_oid("1.2.840.10045.3.1.7")}),
         der::encode_octet_string(der::encode_sequence({der::encode_u64(1), der::encode_octet_string(scalar)}))});
  };
  // One octet short of the 32 a P-256 scalar fills, as happens when a writer drops a leading zero.
  // 23 octets are too few to be accepted and 33 too many.
  const base::ByteVec s31(31, 0x11);
  EXPECT_TRUE(PrivateKey::from_pkcs8(pkcs8(s31)).ok());
  for (std::size_t n : {23u, 33u})
    EXPECT_EQ(PrivateKey::from_pkcs8(pkcs8(base::ByteVec(n, 0x11))).error().fmt(), "malformed data: P-256 key") << n;
  // The width is right but the scalar is zero, which lies outside the range of private keys from 1
  // to the order less one.
  EXPECT_EQ(PrivateKey::from_pkcs8(pkcs8(base::ByteVec(32, 0))).error().fmt(), "malformed data: P-256 key");
}

// The signing nonce's inverse against OpenSSL's, at the edges of the range
// (where carries and the modular halving matter) and at random values, for
// both signing curves.
TEST(Keys, NonceInverseModuloTheOrder) {
  for (int nid : {NID_X9_62_prime256v1, NID_secp384r1}) {
    const detail::EcGroupPtr group(EC_GROUP_new_by_curve_name(nid));
    // A get0 call lends the pointer: n belongs to group, must not be freed, and is usable only
    // while group lives.
    const BIGNUM* n = EC_GROUP_get0_order(group.get());
    const detail::BnCtxPtr ctx(BN_CTX_new());
    const detail::BnPtr a(BN_new()), ours(BN_new()), theirs(BN_new());
    const auto check = [&] {
      // A failing ASSERT leaves only this lambda, not the whole test, so the loops below carry on
      // with their next value.
      ASSERT_TRUE(detail::inverse_mod_order(ours.get(), a.get(), n)) << nid;
      ASSERT_TRUE(BN_mod_inverse(theirs.get(), a.get(), n, ctx.get()));
      EXPECT_EQ(BN_cmp(ours.get(), theirs.get()), 0) << nid;
    };
    for (unsigned small : {1u, 2u, 3u}) {
      BN_set_word(a.get(), small);
      check();
      // The result overwrites a, which turns the small value into its counterpart at the top of
      // the range: for small = 1 it is n - 1.
      BN_sub(a.get(), n, a.get());  // n - small
      check();
    }
    for (int i = 0; i < 300; ++i) {
      // BN_rand_range may return zero, which has no inverse, so the draw is repeated until the
      // value is nonzero.
      do BN_rand_range(a.get(), n);
      while (BN_is_zero(a.get()));
      check();
    }
    // Zero and n itself lie just outside the accepted range on either side. Both are zero modulo
    // n, so the function must report failure.
    BN_zero(a.get());
    EXPECT_FALSE(detail::inverse_mod_order(ours.get(), a.get(), n));
    EXPECT_FALSE(detail::inverse_mod_order(ours.get(), n, n));
  }
}

}  // namespace
}  // namespace vl::sign::keys
