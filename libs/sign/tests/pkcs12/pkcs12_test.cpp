/*
 * Tests reading and writing PKCS #12 files against openssl, published vectors and hand-built DER.
 * OpensslIdentity makes keys, certificates and exports in a scratch directory, and load must give
 * back the same signer, key, chain and name. Refusals are checked by their exact message, which
 * also shows which check came first. In the other direction write produces files that load and
 * openssl read back, while detail::write with a predictable random source exposes the layout. The
 * key derivation, the RC2 cipher and the input decoding are also tested directly.
 */
#include "sign/pkcs12.hpp"

#include <gtest/gtest.h>

#include "openssl_oracle.hpp"
#include "pkcs12/rc2.hpp"
#include "pkcs12/writer.hpp"
#include "sign/der_writer.hpp"
#include "sign/self_signed.hpp"
#include "testkit/hex.hpp"

namespace vl::sign::pkcs12 {
namespace {

using test::openssl;
using testkit::from_hex;
using testkit::to_hex;

// Both sides use this value: export_p12 and the -passin options give it to openssl, and load and
// write take it directly. It has to stay one argument, because it contains a space.
constexpr const char* kPassword = "correct horse";

// An RSA signer with a CA above it, made by openssl, and the PEM files.
class OpensslIdentity {
 public:
  // The order matters: the last command signs the request r.csr with the ca.key and ca.pem that
  // the first one made. -nodes leaves the keys unencrypted, so later commands need no passphrase
  // for them. k.pem is the private key that belongs to c.pem.
  OpensslIdentity() {
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("ca.key"), "-out", path("ca.pem"),
             "-subj", "/CN=Issuer", "-days", "30"});
    openssl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", path("k.pem"), "-out", path("r.csr"), "-subj",
             "/O=Acme/CN=Ann Lee"});
    openssl({"x509", "-req", "-in", path("r.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"), "-CAcreateserial",
             "-out", path("c.pem"), "-days", "30"});
  }

  // openssl pkcs12 -export with the extra options; the file's bytes.
  base::ByteVec export_p12(const std::vector<std::string>& options) const {
    // The extra options go at the end, after the fixed ones. Each call writes the same id.p12
    // again, so the bytes are returned and an earlier export stays usable after the next one.
    std::vector<std::string> args{"pkcs12", "-export",     "-inkey",    path("k.pem"),
                                  "-in",    path("c.pem"), "-certfile", path("ca.pem"),
                                  "-name",  "Ann",         "-passout",  std::string("pass:") + kPassword,
                                  "-out",   path("id.p12")};
    args.insert(args.end(), options.begin(), options.end());
    openssl(args);
    return test::read(dir_ / "id.p12");
  }

  // Converts a PEM file of this directory to DER, because the result is compared with certificates
  // that load took from the PKCS #12 file. x.der is overwritten on each call.
  x509::Certificate certificate(const char* file) const {
    openssl({"x509", "-in", path(file), "-outform", "DER", "-out", path("x.der")});
    return *x509::Certificate::parse(test::read(dir_ / "x.der"));
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  const testkit::ScratchDir& dir() const { return dir_; }

 private:
  // Holds the files of the whole identity. The const methods write here too, so calls on one
  // identity share id.p12 and x.der and must not run at the same time.
  testkit::ScratchDir dir_;
};

// Wraps DER as PEM text, or as bare base64 when label is null. openssl ends its base64 output with
// a newline, which is why the END marker can follow it directly and still start a line.
std::string armour(base::ByteSpan der, const char* label, const testkit::ScratchDir& dir) {
  testkit::write_file(dir / "plain.der", der);
  std::string b64 = openssl({"base64", "-in", (dir / "plain.der").string()});
  if (!label) return b64;
  return std::string("-----BEGIN ") + label + "-----\n" + b64 + "-----END " + label + "-----\n";
}

TEST(Pkcs12, EveryOpensslExportVariantLoads) {
  OpensslIdentity id;
  const x509::Certificate signer = id.certificate("c.pem");
  const x509::Certificate issuer = id.certificate("ca.pem");
  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  // The options vary the encryption of the key and the certificates, the MAC digest and whether
  // there is a MAC at all. RC2 lives in openssl's legacy provider, so the RC2-128 case needs
  // -legacy as well as its own -certpbe.
  const Case cases[] = {
      {"default", {}},
      {"legacy", {"-legacy"}},
      {"2-key triple DES", {"-keypbe", "PBE-SHA1-2DES", "-certpbe", "PBE-SHA1-2DES"}},
      {"RC2-128 certificates", {"-legacy", "-certpbe", "PBE-SHA1-RC2-128"}},
      {"SHA-512 MAC", {"-macalg", "sha512"}},
      {"no MAC", {"-nomac"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const base::ByteVec der = id.export_p12(c.options);
    const std::string pem = armour(der, "PKCS12", id.dir());
    const std::string bare = armour(der, nullptr, id.dir());
    // The same file must load as DER, as PEM and as bare base64. The spans only view der, pem and
    // bare, so these have to stay named variables that outlive the loop.
    for (const base::ByteSpan form : {base::ByteSpan(der), base::as_bytes(pem), base::as_bytes(bare)}) {
      auto loaded = load(form, kPassword);
      ASSERT_TRUE(loaded.ok()) << loaded.error().fmt();
      EXPECT_EQ(loaded->certificate, signer);
      EXPECT_EQ(loaded->private_key.public_key(), signer.public_key);
      // The chain holds the issuer alone: the signer's own certificate is returned separately and
      // must not appear here again.
      ASSERT_EQ(loaded->chain.size(), 1u);
      EXPECT_EQ(loaded->chain[0], issuer);
      EXPECT_EQ(loaded->friendly_name, "Ann");
    }
  }
}

TEST(Pkcs12, WrongPasswordIsRefusedAtTheMac) {
  OpensslIdentity id;
  for (const auto& options : {std::vector<std::string>{}, std::vector<std::string>{"-legacy"}}) {
    auto loaded = load(id.export_p12(options), "wrong");
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().fmt(), "the password is incorrect");
  }
}

TEST(Pkcs12, RefusesFilesItCannotUse) {
  OpensslIdentity id;
  // Builds a ContentInfo of type data: the OID, then the safe's bytes in an OCTET STRING under the
  // explicit tag [0]. This is the unencrypted outer layer of a password-protected file.
  const auto data_info = [](const base::ByteVec& safe) {
    return der::encode_sequence(
        {der::encode_oid("1.2.840.113549.1.7.1"), der::encode_explicit(0, der::encode_octet_string(safe))});
  };
  // A SEQUENCE without elements: a well-formed safe that has no bags, so reading it reaches the
  // search for a private key and fails there.
  const base::ByteVec empty_safe = der::encode_sequence({});
  // MacData naming SHA3-256, with a digest and salt of zeros. The digest need not be right, since
  // the expected message refuses the algorithm rather than the password.
  const base::ByteVec sha3_mac =
      der::encode_sequence({der::encode_sequence({der::encode_algorithm_identifier("2.16.840.1.101.3.4.2.8"),
                                                  der::encode_octet_string(base::ByteVec(32))}),
                            der::encode_octet_string(base::ByteVec(8))});
  struct Case {
    std::string name;
    base::ByteVec file;
    const char* message;
  };
  // The cases go from the outside in. A single byte 0x01 has a tag but no length; a lone version
  // has no authSafe; enveloped data is refused by its type, so its content can be left out. The
  // last file is a real export whose MAC holds, but -nokeys leaves it without a key.
  const Case cases[] = {
      {"not DER", base::to_vec("\x01"), "malformed data: PKCS #12: not a PKCS #12 file: truncated DER length"},
      {"no authSafe", der::encode_sequence({der::encode_u64(3)}), "malformed data: PKCS #12: authSafe"},
      {"enveloped",
       der::encode_sequence({der::encode_u64(3), der::encode_sequence({der::encode_oid("1.2.840.113549.1.7.3")})}),
       "not supported: public-key protected PKCS #12 files"},
      {"SHA3 MAC", der::encode_sequence({der::encode_u64(3), data_info(empty_safe), sha3_mac}),
       "not supported: MAC digest 2.16.840.1.101.3.4.2.8"},
      {"no bags", der::encode_sequence({der::encode_u64(3), data_info(empty_safe)}),
       "malformed data: PKCS #12: no private key"},
      {"certificates only", id.export_p12({"-nokeys"}), "malformed data: PKCS #12: no private key"},
  };
  for (const Case& c : cases) EXPECT_EQ(load(c.file, kPassword).error().fmt(), c.message) << c.name;
}

// The MAC is checked before any bag is decrypted: a file whose only bag is
// encrypted with a scheme we refuse gives that refusal once the MAC holds
// (or without a MAC), but "the password is incorrect" when the MAC fails.
TEST(Pkcs12, MacIsCheckedBeforeAnyBagIsDecrypted) {
  // An AlgorithmIdentifier for the PKCS #12 scheme of SHA-1 with 128-bit RC4, carrying a salt of
  // eight bytes and 2048 iterations. The parameters are well formed, so only the scheme itself can
  // be the reason for the refusal.
  const base::ByteVec rc4 = der::encode_sequence(
      {der::encode_oid("1.2.840.113549.1.12.1.1"),
       der::encode_sequence({der::encode_octet_string(base::ByteVec(8, 1)), der::encode_u64(2048)})});
  // EncryptedData version 0. The ciphertext sits under the implicit tag [0], hence 0x80 and no
  // OCTET STRING inside, and its 16 zero bytes never have to decrypt.
  const base::ByteVec encrypted_data =
      der::encode_sequence({der::encode_u64(0), der::encode_sequence({der::encode_oid("1.2.840.113549.1.7.1"), rc4,
                                                                      der::encode_tagged(0x80, base::ByteVec(16))})});
  const base::ByteVec safe = der::encode_sequence(
      {der::encode_sequence({der::encode_oid("1.2.840.113549.1.7.6"), der::encode_explicit(0, encrypted_data)})});
  const base::ByteVec auth_safe = der::encode_sequence(
      {der::encode_oid("1.2.840.113549.1.7.1"), der::encode_explicit(0, der::encode_octet_string(safe))});
  const base::ByteVec salt(8, 7);
  // Puts a chosen MAC value around the same authSafe. The digest, salt and count written here must
  // match those given to derive_key below, or the good MAC would fail as well.
  const auto pfx = [&](base::ByteSpan mac) {
    return der::encode_sequence(
        {der::encode_u64(3), auth_safe,
         der::encode_sequence(
             {der::encode_sequence({hash_algorithm_identifier(HashAlgorithm::Sha256), der::encode_octet_string(mac)}),
              der::encode_octet_string(salt), der::encode_u64(2048)})});
  };
  // Purpose 3 selects the MAC key in the PKCS #12 derivation, as opposed to 1 for a cipher key and
  // 2 for an IV. The length of 32 is the SHA-256 output size.
  const base::ByteVec key = derive_key(HashAlgorithm::Sha256, bmp_password(kPassword), salt, 3, 2048, 32);
  // The MAC covers the content of the OCTET STRING, which is safe itself, and not the tag and
  // length around it.
  const base::ByteVec good_mac = *hmac(HashAlgorithm::Sha256, key, safe);
  const char* refused = "not supported: PKCS #12 encryption 1.2.840.113549.1.12.1.1";
  EXPECT_EQ(load(pfx(good_mac), kPassword).error().fmt(), refused);
  EXPECT_EQ(load(der::encode_sequence({der::encode_u64(3), auth_safe}), kPassword).error().fmt(), refused);
  EXPECT_EQ(load(pfx(good_mac), "wrong").error().fmt(), "the password is incorrect");
  // One flipped bit with the right password must read the same as a wrong password, and must hide
  // the refusal of the scheme.
  base::ByteVec bad_mac = good_mac;
  bad_mac.back() ^= 1;
  EXPECT_EQ(load(pfx(bad_mac), kPassword).error().fmt(), "the password is incorrect");
}

// A PFX whose MacData asks for the given iteration count.
base::ByteVec with_mac_iterations(base::ByteSpan pfx, std::uint64_t count) {
  // Only the count is replaced. The stored digest still belongs to the old count, so a changed
  // file can show whether a count is accepted, but it no longer opens with the right password.
  auto e = der::parse_lenient(pfx);
  auto parts = *e->children();
  auto mac = *parts[2].children();
  std::vector<base::ByteVec> mac_parts{base::ByteVec(mac[0].raw.begin(), mac[0].raw.end()),
                                       base::ByteVec(mac[1].raw.begin(), mac[1].raw.end()), der::encode_u64(count)};
  return der::encode_sequence({base::ByteVec(parts[0].raw.begin(), parts[0].raw.end()),
                               base::ByteVec(parts[1].raw.begin(), parts[1].raw.end()),
                               der::encode_sequence(mac_parts)});
}

// A count that would hold the load for hours is refused before anything is
// derived, in the MAC, in PBKDF2 and in the PKCS #12 PBE schemes.
TEST(Pkcs12, IterationCountsAboveTheLimitAreRefused) {
  OpensslIdentity id;
  const base::ByteVec file = id.export_p12({});
  const char* message = "malformed data: PKCS #12: iteration count 4294967295 is above the limit of 10,000,000";
  EXPECT_EQ(load(with_mac_iterations(file, 0xFFFFFFFFu), kPassword).error().fmt(), message);

  // PBES2 with PBKDF2 and AES-256-CBC. The excessive count sits in the inner PBKDF2 parameters, so
  // the limit has to be applied there and not only to the older schemes.
  const base::ByteVec salt(8, 1);
  const base::ByteVec pbkdf2_alg = der::encode_sequence(
      {der::encode_oid("1.2.840.113549.1.5.13"),
       der::encode_sequence({der::encode_sequence({der::encode_oid("1.2.840.113549.1.5.12"),
                                                   der::encode_sequence({der::encode_octet_string(salt),
                                                                         der::encode_u64(0xFFFFFFFFu)})}),
                             der::encode_sequence({der::encode_oid("2.16.840.1.101.3.4.1.42"),
                                                   der::encode_octet_string(base::ByteVec(16, 2))})})});
  // The older form, SHA-1 with three-key triple DES, has salt and count directly as its
  // parameters.
  const base::ByteVec pbe_alg =
      der::encode_sequence({der::encode_oid("1.2.840.113549.1.12.1.3"),
                            der::encode_sequence({der::encode_octet_string(salt), der::encode_u64(0xFFFFFFFFu)})});
  // decrypt is called without a file around it, so no MAC check can answer first. The 32 bytes of
  // input are a whole number of blocks for both ciphers (two of 16, four of 8), so the length
  // gives no other cause for an error.
  for (const base::ByteVec* alg : {&pbkdf2_alg, &pbe_alg}) {
    auto e = der::parse(*alg);
    EXPECT_EQ(decrypt(*e, kPassword, base::ByteVec(32, 0)).error().fmt(), message);
  }
  // The limit itself is allowed; a count above 2^32 keeps its low bits.
  const Limits small{5000};
  // BadPassword is the sign that the count passed: with 5000 the MAC was computed and did not
  // match. With 5001 the limit answers first, even though the password is the right one.
  EXPECT_TRUE(load(with_mac_iterations(file, 5000), "wrong", small).error().is<Error::BadPassword>());
  EXPECT_EQ(load(with_mac_iterations(file, 5001), kPassword, small).error().fmt(),
            "malformed data: PKCS #12: iteration count 5001 is above the limit of 5,000");
  EXPECT_TRUE(load(with_mac_iterations(file, 0x100000001ull), "wrong", small).error().is<Error::BadPassword>());
}

// RFC 6070's vectors, and openssl kdf for the other hashes and a password
// longer than the hash's block.
TEST(Pkcs12, Pbkdf2) {
  const auto pw = base::as_bytes("password");
  const auto salt = base::as_bytes("salt");
  EXPECT_EQ(to_hex(*pbkdf2(HashAlgorithm::Sha1, pw, salt, 1, 20)), "0c60c80f961f0e71f3a9b524af6012062fe037a6");
  EXPECT_EQ(to_hex(*pbkdf2(HashAlgorithm::Sha1, pw, salt, 4096, 20)), "4b007901b765489abead49d926f721d065a429c1");
  // 200 bytes exceed the HMAC block of SHA-256 (64) and of SHA-512 (128), so in both runs the
  // password has to be hashed before it can serve as the HMAC key.
  const std::string long_password(200, 'p');
  for (const auto& [hash, name] :
       {std::pair{HashAlgorithm::Sha256, "SHA256"}, std::pair{HashAlgorithm::Sha512, "SHA512"}}) {
    // 80 bytes need several output blocks and a cut in the last one: SHA-256 gives 32 + 32 + 16,
    // SHA-512 gives 64 + 16. A mistake in the block counter or in the cut would show here.
    const std::string theirs =
        openssl({"kdf", "-keylen", "80", "-kdfopt", std::string("digest:") + name, "-kdfopt", "pass:" + long_password,
                 "-kdfopt", "salt:salt", "-kdfopt", "iter:3", "PBKDF2"});
    // openssl prints upper-case digits with colons between the bytes, while to_hex gives plain
    // lower case, so the separators are dropped and the letters lowered before comparing.
    std::string hex;
    for (char c : theirs)
      if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::tolower(c));
    EXPECT_EQ(to_hex(*pbkdf2(hash, base::as_bytes(long_password), salt, 3, 80)), hex) << name;
  }
  EXPECT_EQ(pbkdf2(HashAlgorithm::Sha3_256, pw, salt, 1, 32).error().fmt(), "not supported: PBKDF2 with SHA3-256");
}

TEST(Pkcs12, Rc2MeetsRfc2268Vectors) {
  struct Case {
    const char* key;
    unsigned bits;
    const char* plain;
    const char* cipher;
  };
  // The effective key bits are independent of the key's length: the same 16-byte key is used with
  // 64 and with 128 bits and gives different ciphertexts. 63 and 129 are not multiples of eight,
  // so they test the partial mask in the key schedule.
  const Case cases[] = {
      {"0000000000000000", 63, "0000000000000000", "ebb773f993278eff"},
      {"ffffffffffffffff", 64, "ffffffffffffffff", "278b27e42e2f0d49"},
      {"3000000000000000", 64, "1000000000000001", "30649edf9be7d2c2"},
      {"88", 64, "0000000000000000", "61a8a244adacccf0"},
      {"88bca90e90875a", 64, "0000000000000000", "6ccf4308974c267f"},
      {"88bca90e90875a7f0f79c384627bafb2", 64, "0000000000000000", "1a807d272bbe5db1"},
      {"88bca90e90875a7f0f79c384627bafb2", 128, "0000000000000000", "2269552ab0f85ca6"},
      {"88bca90e90875a7f0f79c384627bafb216f80a6f85920584c42fceb0be255daf1e", 129, "0000000000000000",
       "5b78d3a43dfff1f1"},
  };
  for (const Case& c : cases) {
    const detail::Rc2 rc2(from_hex(c.key), c.bits);
    std::uint8_t out[8];
    // The vectors are run backwards, from cipher to plain, one block of eight bytes at a time.
    rc2.decrypt_block(from_hex(c.cipher).data(), out);
    EXPECT_EQ(to_hex(out), c.plain) << c.key << "/" << c.bits;
  }
}

TEST(Pkcs12, InputForms) {
  struct Case {
    std::string input;
    const char* result;  // hex of the DER, or the message
  };
  // 3003020105 is a SEQUENCE holding the integer 5. In MAMCAQV= the V (010101) leaves the unused
  // bits 01, where U (010100) leaves 00. PEM labels need not match. Header lines count as body:
  // without white space "Proc-Type:4" adds 11 characters to 8, and 19 is not a multiple of four,
  // which is reported before the invalid characters.
  const Case cases[] = {
      {" \n0\x03\x02\x01\x05\r\n", "3003020105"},
      {"-----BEGIN PKCS12-----\nMAMCAQU=\n-----END PKCS12-----\n", "3003020105"},
      {"-----BEGIN X-----\nMAMC\nAQU=\n-----END Y-----", "3003020105"},
      {"MAMC\r\nAQU=\n", "3003020105"},
      {"MAMCAQU", "malformed data: PKCS #12: base64: the length is not a multiple of four"},
      {"MAMCAQV=", "malformed data: PKCS #12: base64: non-zero trailing bits"},
      {"MA=CAQU=", "malformed data: PKCS #12: base64: invalid character at offset 2"},
      {"-----BEGINX", "malformed data: PKCS #12: PEM file has no BEGIN marker"},
      {"-----BEGIN A-----\nMAMC", "malformed data: PKCS #12: PEM file has no END marker"},
      {"-----BEGIN A-----\n \n-----END A-----", "malformed data: PKCS #12: PEM file has an empty body"},
      {"-----BEGIN A-----\nProc-Type: 4\n\nMAMCAQU=\n-----END A-----",
       "malformed data: PKCS #12: base64: the length is not a multiple of four"},
  };
  for (const Case& c : cases) {
    auto r = decode_input(base::as_bytes(c.input));
    EXPECT_EQ(r.ok() ? to_hex(r->bytes()) : r.error().fmt(), c.result) << c.input;
  }
  // DER whose own last byte is a white-space value keeps it.
  const std::string ends_in_space = std::string("0\x03\x04\x01\x20") + "\n";
  // The header's length of 3 covers 04 01 20, so the final 0x20 belongs to the value and only the
  // newline after it is dropped.
  EXPECT_EQ(to_hex(decode_input(base::as_bytes(ends_in_space))->bytes()), "3003040120");
  // Even an empty password becomes two zero bytes, since the terminator is part of the encoding.
  EXPECT_EQ(to_hex(bmp_password("")), "0000");
  // The UTF-8 pair C3 A9 is one character and turns into the single unit 00E9, followed by the
  // terminator.
  EXPECT_EQ(to_hex(bmp_password("A\xC3\xA9")), "004100e90000");
}

// Name, dates and serial are fixed but the key is new on each call, so expected values such as the
// key id must be computed from the returned identity. The chain starts empty.
Identity self_signed_identity() {
  auto key = keys::generate_p256();
  const x509::Name name = x509::Name::build("Ann Lee", "", "Acme", "", "DE");
  auto cert = x509::create_self_signed(name, *key, der::Time{2026, 3, 5, 9, 7, 2}, 5, from_hex("0102030405060708"));
  return Identity{*key, *cert, {}, std::string("Ann Lee")};
}

TEST(Pkcs12, WrittenFilesPassOpensslAndReadBackEqual) {
  testkit::ScratchDir dir;
  Identity identity = self_signed_identity();
  OpensslIdentity other;
  // This issuer did not sign the identity's certificate, so the round trip also shows that an
  // unrelated chain certificate is kept as given.
  identity.chain.push_back(other.certificate("ca.pem"));
  auto first = write(identity, kPassword);
  auto second = write(identity, kPassword);
  ASSERT_TRUE(first.ok() && second.ok());
  // The same identity and password must give different files, because salts and IVs are drawn anew
  // for each write.
  EXPECT_NE(*first, *second);
  for (const base::ByteVec* file : {&*first, &*second}) {
    auto back = load(*file, kPassword);
    ASSERT_TRUE(back.ok()) << back.error().fmt();
    EXPECT_EQ(*back, identity);
    testkit::write_file(dir / "ours.p12", *file);
    openssl({"asn1parse", "-inform", "DER", "-in", (dir / "ours.p12").string()});
    openssl(
        {"pkcs12", "-info", "-noout", "-in", (dir / "ours.p12").string(), "-passin", std::string("pass:") + kPassword});
  }
  EXPECT_EQ(load(*first, "wrong").error().fmt(), "the password is incorrect");
  // The smallest identity: no name, no chain and an empty password. The missing name must come
  // back as missing, not as an empty string, for the two to be equal.
  Identity unnamed = identity;
  unnamed.friendly_name.reset();
  unnamed.chain.clear();
  EXPECT_EQ(*load(*write(unnamed, ""), ""), unnamed);
}

std::string repeated(int byte, int count) {
  return to_hex(base::ByteVec(static_cast<std::size_t>(count), static_cast<std::uint8_t>(byte)));
}

// The fixed choices of the file, with a random source that numbers its
// draws: certificate salt and IV, key salt and IV, MAC salt, in that order.
TEST(Pkcs12, WrittenStructureAndDrawOrder) {
  const Identity identity = self_signed_identity();
  std::uint8_t draw = 0;
  // Draw number k returns n bytes that all have the value k, so a salt or IV found in the file
  // tells which draw it came from. The first is all 01, the fifth all 05.
  const detail::RandomSource numbered = [&](std::size_t n) -> Result<base::ByteVec> {
    return base::ByteVec(n, ++draw);
  };
  auto file = detail::write(identity, kPassword, numbered);
  ASSERT_TRUE(file.ok());
  // A further draw anywhere would shift the later numbers, so the count is checked before the
  // values are relied on.
  EXPECT_EQ(draw, 5);
  auto pfx = der::parse(*file);
  ASSERT_TRUE(pfx.ok());
  auto parts = *pfx->children();
  EXPECT_EQ(*parts[0].small_uint(), 3u);
  // MacData in order: the DigestInfo, the salt from the fifth draw, and the iteration count.
  auto mac = *parts[2].children();
  EXPECT_EQ(to_hex(mac[1].contents), repeated(5, 16));
  EXPECT_EQ(*mac[2].small_uint(), 2048u);
  // DigestInfo: SHA-256 without NULL parameters, and a 32-byte MAC.
  EXPECT_EQ(to_hex(mac[0].raw).substr(0, 34),
            "302f300b0609608648016503040201"
            "0420");
  const std::string hex = to_hex(*file);
  // Each encryption: PBKDF2 salt, 2048 iterations, hmacWithSHA256 with
  // NULL, then aes256-CBC and its IV; the certificates first.
  std::size_t last = 0;
  // Draws 1 and 3 are the salts of the certificates and the key; each IV is the draw right after
  // its salt, hence salt + 1.
  for (int salt : {1, 3}) {
    const std::string pbes2 = "0410" + repeated(salt, 16) + "02020800" + "300c06082a864886f70d02090500" +
                              "301d060960864801650304012a0410" + repeated(salt + 1, 16);
    const std::size_t at = hex.find(pbes2);
    ASSERT_NE(at, std::string::npos) << salt;
    // Rising positions prove that the encrypted certificates come before the key.
    EXPECT_GT(at, last);
    last = at;
  }
  // localKeyId is the SHA-1 of the certificate (the key bag's attributes
  // are in the clear).
  const std::string key_id = to_hex(digest(HashAlgorithm::Sha1, {identity.certificate.der}));
  EXPECT_NE(hex.find("06092a864886f70d0109153116"
                     "0414" +
                     key_id),
            std::string::npos);
  testkit::ScratchDir dir;
  testkit::write_file(dir / "f.p12", *file);
  openssl({"pkcs12", "-info", "-noout", "-in", (dir / "f.p12").string(), "-passin", std::string("pass:") + kPassword});
}

// The bag attributes in DER SET OF order: a short friendlyName sorts before
// the localKeyId, a long one after it; chain certificates carry none.
TEST(Pkcs12, WrittenBagAttributes) {
  Identity identity = self_signed_identity();
  OpensslIdentity other;
  identity.chain.push_back(other.certificate("ca.pem"));
  const std::string key_id = to_hex(digest(HashAlgorithm::Sha1, {identity.certificate.der}));
  const std::string local_key_id =
      "302306092a864886f70d0109153116"
      "0414" +
      key_id;
  // bmp_password adds a two-byte terminator that a friendlyName must not have, so it is cut off.
  // 0x1E is the BMPString tag.
  const auto friendly_name = [](std::string_view name) {
    base::ByteVec bmp = bmp_password(name);
    bmp.resize(bmp.size() - 2);
    return to_hex(der::encode_sequence(
        {der::encode_oid("1.2.840.113549.1.9.20"), der::encode_set_of({der::encode_tagged(0x1E, bmp)})}));
  };
  // The certificate bags, decrypted from the first ContentInfo.
  const auto certificate_bags = [](base::ByteSpan file) {
    auto pfx = der::parse(file);
    auto auth_safe = *(*pfx->children())[1].children();
    auto safe_bytes = *der::inner(auth_safe[1])->octet_string("authSafe");
    auto safe = der::parse(safe_bytes.bytes());
    // Inside the first ContentInfo lies EncryptedData: a version, then a SEQUENCE of content type,
    // algorithm and ciphertext. The last two are what decrypt needs.
    auto encrypted = *der::inner((*safe->children())[0].children()->at(1))->children();
    auto content_info = *encrypted[1].children();
    auto plain = decrypt(content_info[1], kPassword, content_info[2].contents);
    auto bags = der::parse(*plain);
    std::vector<base::ByteVec> out;
    const auto children = *bags->children();
    // The bags are copied because the decrypted buffer ends with this lambda.
    for (const auto& bag : children) out.emplace_back(bag.raw.begin(), bag.raw.end());
    return out;
  };
  for (const std::string& name : {std::string("Ann"), std::string(40, 'N')}) {
    identity.friendly_name = name;
    auto file = write(identity, kPassword);
    ASSERT_TRUE(file.ok());
    const std::string hex = to_hex(*file);
    // DER sorts the encodings by their bytes, so here the length byte decides. "Ann" gives 30 15,
    // which is below the 30 23 of localKeyId; forty letters give 30 5f, which is above it.
    const std::string expected =
        name.size() < 10 ? friendly_name(name) + local_key_id : local_key_id + friendly_name(name);
    const std::string set = to_hex(der::encode_tagged(0x31, testkit::from_hex(expected)));
    // Clear on the key bag, and on the identity's certificate bag.
    EXPECT_NE(hex.find(set), std::string::npos) << name;
    // The certificates are encrypted, so the search in the raw file can only have found the key
    // bag's attributes. The identity's certificate has to be checked after decryption.
    const auto bags = certificate_bags(*file);
    ASSERT_EQ(bags.size(), 2u);
    EXPECT_NE(to_hex(bags[0]).find(set), std::string::npos) << name;
    auto chain_bag = der::parse(bags[1]);
    // Two children are the bag's type and its value; attributes would be a third.
    EXPECT_EQ(chain_bag->children()->size(), 2u) << name;
  }
}

}  // namespace
}  // namespace vl::sign::pkcs12
