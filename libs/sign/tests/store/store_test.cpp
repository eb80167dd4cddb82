/*
 * Tests how certificates in a store become signing identities, and how each failure on the way is
 * worded. Scripted fakes stand in for the Windows store: a test fills a FakeStore, adjusts what
 * opening or using each key returns, then lists, looks up or signs through the same functions that
 * take a real store. The last tests use FolderStore with keys and certificates made by openssl, so
 * that listing and signing also run against real files. The fakes describe an RSA key by default,
 * so tests with EC certificates must set group and length first.
 */
#include "sign/store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "openssl_oracle.hpp"
#include "sign/folder_store.hpp"
#include "sign/self_signed.hpp"
#include "sign/signature.hpp"
#include "testkit/hex.hpp"

namespace vl::sign::windows {
namespace {

using testkit::from_hex;

// A scripted store: each certificate with what opening its key gives.
struct FakeKey : StoreKey {
  // The defaults describe a working 2048-bit RSA key. A test overrides a value to script another
  // key, or puts an error in its place to make that one query fail.
  PlatformResult<std::string> group = std::string("RSA");
  PlatformResult<std::uint32_t> length = 2048u;
  std::optional<keys::PrivateKey> signer;  // signs for real when set
  std::optional<PlatformError> sign_error;

  PlatformResult<std::string> algorithm_group() const override { return group; }
  PlatformResult<std::uint32_t> length_bits() const override { return length; }
  PlatformResult<base::ByteVec> sign_hash(base::ByteSpan digest, bool) const override {
    // A scripted error is returned before the signer is touched, so a test that sets one can leave
    // signer empty. Without an error, signer must be set, as it is dereferenced unchecked.
    if (sign_error) return base::err(*sign_error);
    auto der = signer->sign_digest(HashAlgorithm::Sha256, digest);
    keys::Notes notes;
    // The signer produces DER, while a Windows key store returns ECDSA signatures as fixed-width
    // numbers. The 32 is the byte width of a P-256 number, so this path suits P-256 keys only.
    return *keys::decode_ecdsa_signature(*der, 32, notes);
  }
};

struct FakeCertificate : StoreCertificate {
  base::ByteVec bytes;
  std::optional<PlatformError> acquire_error;
  FakeKey key;
  std::optional<std::vector<ChainLink>> links;

  base::ByteSpan der() const override { return bytes; }
  PlatformResult<std::unique_ptr<StoreKey>> acquire_key(bool) const override {
    if (acquire_error) return base::err(*acquire_error);
    // Hands out a copy of the scripted key, so later changes to the certificate's key field don't
    // reach a key that is already open.
    return std::unique_ptr<StoreKey>(std::make_unique<FakeKey>(key));
  }
  std::optional<std::vector<ChainLink>> chain() const override { return links; }
};

// Plays both roles: the platform that opens a store and the store that lists certificates. The two
// error fields make either step fail on its own.
struct FakeStore : StorePlatform, OpenStore {
  std::optional<PlatformError> open_error;
  std::optional<PlatformError> enumerate_error;
  Certificates certificates;

  PlatformResult<std::unique_ptr<OpenStore>> open() const override {
    if (open_error) return base::err(*open_error);
    // The caller takes ownership of what open() returns, but the FakeStore belongs to the test.
    // This small view can be destroyed freely while it forwards to the fake through a plain
    // pointer, so the FakeStore must outlive it.
    struct View : OpenStore {
      const FakeStore* store;
      PlatformResult<Certificates> enumerate() const override { return store->enumerate(); }
    };
    auto view = std::make_unique<View>();
    view->store = this;
    return std::unique_ptr<OpenStore>(std::move(view));
  }
  PlatformResult<Certificates> enumerate() const override {
    if (enumerate_error) return base::err(*enumerate_error);
    return certificates;
  }

  // The returned pointer shares the object in the list, so a test can go on scripting the
  // certificate after adding it.
  std::shared_ptr<FakeCertificate> add(const x509::Certificate& c) {
    auto f = std::make_shared<FakeCertificate>();
    f->bytes = c.der;
    certificates.push_back(f);
    return f;
  }
};

// Serial, start date and the other name parts are fixed, so two certificates from here differ by
// key and common name only. A test that needs the same common name twice has to build one itself.
x509::Certificate self_signed(const keys::PrivateKey& key, std::string_view cn) {
  return *x509::create_self_signed(x509::Name::build(cn, "", "Acme", "", ""), key, der::Time{2026, 1, 1}, 5,
                                   from_hex("01"));
}

TEST(StoreErrors, DescribedFromTheTable) {
  struct Case {
    PlatformError error;
    const char* text;
  };
  // Three rows pin the smart card range: 0x80100000 and 0x8010FFFF are its ends and share the
  // general wording, while 0x80110000, one past it, falls back to the bare number. Codes print as
  // eight hex digits, so 5 becomes 0x00000005. An error made from text appears as it is, with no
  // number added.
  const Case cases[] = {
      {PlatformError::of_code(0x8009000D),
       "the key is missing from its key store (deleted, or imported under another Windows account) (Windows error "
       "0x8009000D)"},
      {PlatformError::of_code(0x80090010), "access to the key was denied (Windows error 0x80090010)"},
      {PlatformError::of_code(0x80090036), "the request was cancelled (Windows error 0x80090036)"},
      {PlatformError::of_code(0x8009002E), "the key needs a prompt to open (Windows error 0x8009002E)"},
      {PlatformError::of_code(0x80100069), "the smart card isn't available (Windows error 0x80100069)"},
      {PlatformError::of_code(0x80100000), "the smart card isn't available (Windows error 0x80100000)"},
      {PlatformError::of_code(0x8010FFFF), "the smart card isn't available (Windows error 0x8010FFFF)"},
      {PlatformError::of_code(0x80110000), "Windows error 0x80110000"},
      {PlatformError::of_code(0x8009200B), "the certificate has no private key (Windows error 0x8009200B)"},
      {PlatformError::of_code(0x00000005), "Windows error 0x00000005"},
      {PlatformError::of_text("Invalid hash length"), "Invalid hash length"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_error(c.error), c.text);
}

// Ten entries go in: two are expected as usable and eight as unavailable. The reasons are compared
// as one list in store order, so adding or moving an entry here means changing the expected list
// too.
TEST(StoreListing, EveryReason) {
  auto rsa_key = keys::PrivateKey::from_pkcs8(test::read(test::data_dir() / "rsa8192.p8.der"));
  auto p256 = keys::generate_p256();
  const x509::Certificate rsa = self_signed(*rsa_key, "Rsa");
  const x509::Certificate ec = self_signed(*p256, "Ec");
  FakeStore store;
  store.add(rsa);  // usable
  store.add(rsa)->acquire_error = PlatformError::of_code(codes::kNoKeyProperty);
  store.add(rsa)->acquire_error = PlatformError::of_code(codes::kUiRequired);  // usable: needs a prompt
  store.add(rsa)->acquire_error = PlatformError::of_code(0x80090010);
  store.add(rsa)->key.group = std::string("ECDSA");
  // A key agreement key doesn't match, although the certificate is EC as well. The length is still
  // the default 2048, which wouldn't fit P-256 either, but the expected reason names the
  // algorithm: that is judged before the size.
  store.add(ec)->key.group = std::string("ECDH");
  {
    auto f = store.add(ec);
    f->key.group = std::string("ECDSA");
    // The algorithm agrees here, so the size decides: 384 bits against the certificate's P-256.
    f->key.length = 384u;
  }
  store.add(rsa)->key.group = base::err(PlatformError::of_code(0x80090029));
  {
    auto f = store.add(ec);
    f->key.group = std::string("ECDSA");
    f->key.length = base::err(PlatformError::of_text("no length"));
  }
  // An empty SEQUENCE is well-formed DER but holds no certificate. It is pushed by hand because
  // add() takes a certificate that already exists in parsed form.
  auto broken = std::make_shared<FakeCertificate>();
  broken->bytes = {0x30, 0x00};
  store.certificates.push_back(broken);

  auto listing = list_identities(store);
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(listing->identities.size(), 2u);
  EXPECT_EQ(listing->identities[0].friendly_name, "Rsa");
  std::vector<std::string> reasons;
  for (const auto& u : listing->unavailable) reasons.push_back(u.reason);
  EXPECT_EQ(reasons, (std::vector<std::string>{
                         "it has no private key in the store",
                         "its private key can't be opened: access to the key was denied (Windows error 0x80090010)",
                         "its certificate holds an RSA key but the store's private key is an ECDSA key",
                         "its certificate holds an ECDSA key but the store's private key is a Ecdh key",
                         "its certificate holds a P-256 key but the store's private key has 384 bits",
                         "its private key's algorithm couldn't be read: its key provider doesn't support the "
                         "operation (Windows error 0x80090029)",
                         "its private key's size couldn't be read: no length",
                         "the certificate can't be read: malformed data: Certificate",
                     }));
  // The flag separates a certificate that simply has no key from one whose key exists but can't be
  // opened, as in the next entry.
  EXPECT_TRUE(listing->unavailable[0].no_private_key);
  EXPECT_FALSE(listing->unavailable[1].no_private_key);
  // No common name can be read from the broken entry, so a fixed text takes its place.
  EXPECT_EQ(listing->unavailable.back().name, "(unreadable certificate)");
  const std::string& print = listing->unavailable[0].thumbprint;
  // 32 bytes as hex pairs with a space between them: 64 digits and 31 spaces make 95 characters.
  EXPECT_EQ(print.size(), 95u);
  // Without the spaces and in lower case, the displayed thumbprint must equal the part of the
  // identity id after "windows:". This ties what a user reads to what a lookup accepts.
  std::string compact;
  for (char c : print)
    if (c != ' ') compact += static_cast<char>(std::tolower(c));
  EXPECT_EQ("windows:" + compact, identity_id(rsa));
}

TEST(StoreListing, StoreFailures) {
  FakeStore store;
  // A store with no certificates is a success with an empty listing, not an error.
  EXPECT_TRUE(list_identities(store)->identities.empty());
  store.enumerate_error = PlatformError::of_code(5);
  EXPECT_EQ(list_identities(store).error().fmt(),
            "the Windows certificate store couldn't be searched: Windows error 0x00000005");
  // The enumerate error is still set, yet the opening error is the one reported, since a store
  // that can't be opened is never searched.
  store.open_error = PlatformError::of_code(2);
  EXPECT_EQ(list_identities(store).error().fmt(),
            "the Windows Current User Personal store couldn't be opened: Windows error 0x00000002");
}

// The exact id wins over a common name that reads like it, even when the
// certificate with that name comes first.
TEST(StoreLookup, ExactIdFirstThenCommonName) {
  auto key = keys::generate_p256();
  const x509::Certificate target = self_signed(*key, "Target");
  const std::string id = identity_id(target);
  // "windows:" has 8 characters, so the rest of the id, the bare thumbprint, becomes this
  // certificate's common name.
  const x509::Certificate impostor = self_signed(*key, id.substr(8));
  FakeStore store;
  // The impostor goes in first, so a lookup that took the first match of either kind would return
  // it.
  for (const auto* c : {&impostor, &target}) {
    auto f = store.add(*c);
    f->key.group = std::string("ECDSA");
    f->key.length = 256u;
  }
  auto found = list_store_identities(store, id);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found->certificate, target);
  EXPECT_EQ(list_store_identities(store, "Target")->certificate, target);
  // The prefix may also stand before a common name; it doesn't limit the lookup to thumbprints.
  EXPECT_EQ(list_store_identities(store, "windows:Target")->certificate, target);
  // Ids are matched by exact case. In capitals, prefix included, the id finds nothing, and the
  // error repeats it just as it was given.
  std::string upper = id;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  EXPECT_EQ(list_store_identities(store, upper).error().fmt(), "no Windows certificate store identity " + upper);
}

// Two certificates with one common name: the first in store order wins a
// lookup by name, and each id still finds its own.
TEST(StoreLookup, SameCommonNameFirstInStoreOrder) {
  auto key = keys::generate_p256();
  const x509::Certificate first = self_signed(*key, "Ann");
  // Built directly because self_signed() fixes the other name parts and the serial. With those
  // changed the two certificates differ in their bytes, and so in their ids, while sharing a
  // common name.
  const x509::Certificate second = *x509::create_self_signed(x509::Name::build("Ann", "", "Other", "", ""), *key,
                                                             der::Time{2026, 1, 1}, 5, from_hex("02"));
  FakeStore store;
  for (const auto* c : {&first, &second}) {
    auto f = store.add(*c);
    f->key.group = std::string("ECDSA");
    f->key.length = 256u;
  }
  EXPECT_EQ(list_store_identities(store, "Ann")->certificate, first);
  EXPECT_EQ(list_store_identities(store, identity_id(second))->certificate, second);
  EXPECT_EQ(list_store_identities(store, identity_id(first))->certificate, first);
}

// A key that needed a prompt while listing is usable there; signing then
// names the failure to open it, and a store that refuses names that.
TEST(StoreSigning, FailuresOfTheKeyStoreAreWorded) {
  auto key = keys::generate_p256();
  const x509::Certificate token = self_signed(*key, "Token");
  const x509::Certificate refusing = self_signed(*key, "Refusing");
  FakeStore store;
  // Listing accepts this error because the key may still open once a prompt is allowed. The fake
  // goes on returning it, so signing runs into it again.
  store.add(token)->acquire_error = PlatformError::of_code(codes::kSilentContext);
  {
    auto f = store.add(refusing);
    f->key.group = std::string("ECDSA");
    f->key.length = 256u;
    f->key.sign_error = PlatformError::of_code(0x80090036);
  }
  auto listing = list_identities(store);
  ASSERT_TRUE(listing.ok());
  // Both must be listed before either is indexed below; their order follows the store.
  ASSERT_EQ(listing->identities.size(), 2u);
  EXPECT_TRUE(listing->unavailable.empty());
  const base::ByteVec message = base::to_vec("sample");
  EXPECT_EQ(listing->identities[0].private_key.sign(HashAlgorithm::Sha256, message).error().fmt(),
            "the Windows certificate store key couldn't be opened for signing (is the smart card or token "
            "connected?): the key needs a prompt to open (Windows error 0x80090022)");
  // The key opens normally here and the failure comes from the signing call itself, hence the
  // different opening words.
  EXPECT_EQ(listing->identities[1].private_key.sign(HashAlgorithm::Sha384, message).error().fmt(),
            "the Windows certificate store didn't sign (key use may have been cancelled): the request was cancelled "
            "(Windows error 0x80090036)");
}

TEST(StoreLookup, ChainStopsBeforeTheSelfSignedRootAndSignaturesVerify) {
  auto key = keys::generate_p256();
  const x509::Certificate leaf = self_signed(*key, "Leaf");
  const x509::Certificate middle = self_signed(*key, "Middle");
  const x509::Certificate root = self_signed(*key, "Root");
  FakeStore store;
  auto f = store.add(leaf);
  f->key.group = std::string("ECDSA");
  f->key.length = 256u;
  f->key.signer = *key;
  // The certificates are all self-signed in fact, so the flag in each link decides where the chain
  // ends. The leaf is flagged too, yet middle is still expected: the first link is dropped as the
  // identity's own certificate before the flag can end the chain. Root's flag then stops it,
  // leaving one certificate.
  f->links = std::vector<StoreCertificate::ChainLink>{{leaf.der, true}, {middle.der, false}, {root.der, true}};
  auto found = list_store_identities(store, "Leaf");
  ASSERT_TRUE(found.ok());
  ASSERT_EQ(found->chain.size(), 1u);
  EXPECT_EQ(found->chain[0], middle);
  const base::ByteVec message = base::to_vec("sample");
  auto sig = found->private_key.sign(HashAlgorithm::Sha256, message);
  ASSERT_TRUE(sig.ok()) << sig.error().fmt();
  const keys::SignatureScheme ecdsa{keys::SignatureScheme::Kind::Ecdsa, {}};
  // Verification uses only the leaf's public key and a digest computed here, so it doesn't depend
  // on the store that signed.
  EXPECT_TRUE(*keys::verify_signature_quietly(leaf.public_key, ecdsa, HashAlgorithm::Sha256,
                                              digest(HashAlgorithm::Sha256, {message}), *sig));
  // FakeKey has no rule about hash algorithms, so this refusal comes from the signing code in
  // front of it.
  EXPECT_EQ(found->private_key.sign(HashAlgorithm::Sha1, message).error().fmt(),
            "not supported: SHA-1 for new signatures");
}

// The Linux stand-in over a folder of identities openssl made.
TEST(FolderStore, ListsOpensslIdentitiesWithTheirReasons) {
  testkit::ScratchDir dir;
  // Writes a key and a certificate that share a stem, which is also the common name and so the
  // name expected in the listing. Mode 0600 is set because the store refuses a key file that
  // others can read.
  const auto make = [&](const std::string& stem, const std::string& key_spec) {
    test::openssl({"req", "-x509", "-newkey", key_spec, "-nodes", "-keyout", (dir / (stem + ".key")).string(), "-out",
                   (dir / (stem + ".pem")).string(), "-subj", "/CN=" + stem, "-days", "30"});
    ::chmod((dir / (stem + ".key")).c_str(), 0600);
  };
  make("a-rsa", "rsa:2048");
  // For EC keys, "-newkey ec:" is followed by a parameter file, so the curve has to be written out
  // first.
  test::openssl({"ecparam", "-name", "prime256v1", "-out", (dir / "p256.param").string()});
  make("b-p256", "ec:" + (dir / "p256.param").string());
  test::openssl({"ecparam", "-name", "secp521r1", "-out", (dir / "p521.param").string()});
  make("c-p521", "ec:" + (dir / "p521.param").string());
  make("d-nokey", "rsa:2048");
  std::filesystem::remove(dir / "d-nokey.key");
  make("e-mismatch", "rsa:2048");
  // The RSA certificate now sits beside a P-256 key. The mode is set again afterwards, so that the
  // permission check can't answer in place of the mismatch.
  std::filesystem::copy_file(dir / "b-p256.key", dir / "e-mismatch.key",
                             std::filesystem::copy_options::overwrite_existing);
  ::chmod((dir / "e-mismatch.key").c_str(), 0600);
  make("f-open", "rsa:2048");
  ::chmod((dir / "f-open.key").c_str(), 0644);
  make("g-other", "rsa:2048");
  // Both keys are 2048-bit RSA, so algorithm and size agree and only comparing the key itself with
  // the certificate reveals the swap.
  std::filesystem::copy_file(dir / "a-rsa.key", dir / "g-other.key", std::filesystem::copy_options::overwrite_existing);
  ::chmod((dir / "g-other.key").c_str(), 0600);

  const FolderStore store(dir.path());
  auto listing = list_identities(store);
  ASSERT_TRUE(listing.ok()) << listing.error().fmt();
  std::vector<std::string> usable;
  for (const auto& i : listing->identities) usable.push_back(*i.friendly_name);
  EXPECT_EQ(usable, (std::vector<std::string>{"a-rsa", "b-p256"}));
  // Keyed by name, so the order of unavailable entries isn't tested. A missing name yields an
  // empty string, which fails the comparison below instead of crashing.
  std::map<std::string, std::string> reasons;
  for (const auto& u : listing->unavailable) reasons[u.name] = u.reason;
  EXPECT_EQ(reasons["c-p521"], "its ECDSA P-521 key can't sign through Vellarin yet (RSA, P-256 and P-384 only)");
  EXPECT_EQ(reasons["d-nokey"], "it has no private key in the store");
  // This key differs from the certificate's as well, but the reason names the algorithms, unlike
  // g-other, where they agree and the key itself is blamed.
  EXPECT_EQ(reasons["e-mismatch"], "its certificate holds an RSA key but the store's private key is an ECDSA key");
  EXPECT_EQ(reasons["f-open"],
            "its private key can't be opened: the key file f-open.key can be read by other users (mode 0644; it must "
            "be 0600)");
  EXPECT_EQ(reasons["g-other"],
            "its private key can't be opened: the key file g-other.key holds another key than the certificate");

  // Signing through the store gives signatures openssl accepts.
  for (const Identity& identity : listing->identities) {
    auto found = list_store_identities(store, identity_id(identity.certificate));
    ASSERT_TRUE(found.ok());
    const base::ByteVec message = base::to_vec("sample");
    auto sig = found->private_key.sign(HashAlgorithm::Sha256, message);
    ASSERT_TRUE(sig.ok()) << sig.error().fmt();
    testkit::write_file(dir / "m", message);
    testkit::write_file(dir / "s", *sig);
    // openssl takes the public half from the private key file. It expects ECDSA signatures as DER,
    // so the P-256 round also checks the encoding that sign() returns.
    EXPECT_TRUE(
        test::openssl_accepts({"dgst", "-sha256", "-prverify", (dir / (*identity.friendly_name + ".key")).string(),
                               "-signature", (dir / "s").string(), (dir / "m").string()}))
        << *identity.friendly_name;
  }
  // A folder that doesn't exist counts as an empty store rather than a failure.
  EXPECT_TRUE(list_identities(FolderStore(dir / "missing"))->identities.empty());
}

TEST(FolderStore, FolderUnderXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(FolderStore::default_folder(), "/data/vellarin/certificate-store");
  ::unsetenv("XDG_DATA_HOME");
  // With XDG_DATA_HOME unset the folder falls back to .local/share under the home directory. The
  // check is left out when HOME isn't set, as there is then no path to expect.
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(FolderStore::default_folder(), std::filesystem::path(home) / ".local/share/vellarin/certificate-store");
  }
  if (saved) ::setenv("XDG_DATA_HOME", saved, 1);
}

}  // namespace
}  // namespace vl::sign::windows
