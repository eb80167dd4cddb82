// Opening refusals, crypt filter choice, per-object keys and the byte
// transforms of strings and streams.
#include <gtest/gtest.h>

#include "crypt/aes_cbc.hpp"
#include "crypt/rc4.hpp"
#include "crypt/security_handler.hpp"
#include "test_support.hpp"

namespace vl::crypt {

namespace {

using crypt_test::from_hex;
using crypt_test::to_hex;

const base::ByteVec kFileId = from_hex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

// With all permission bits requested, /P becomes -4. The fixed seed makes the AES-256 values the
// same on each run.
SecurityHandler make(EncryptionMethod method, const std::string& user = "u", const std::string& owner = "o") {
  SecurityOptions options;
  options.seed.fill(0x11);
  options.user_password = user;
  options.owner_password = owner;
  options.permissions = 0xFFFFFFFF;
  options.method = method;
  return SecurityHandler::create(options, kFileId);
}

// A handler opened from the values of a new one, as a file would be.
SecurityHandler reopen(const EncryptionDictionary& dict, std::string_view password = "u") {
  auto opened = SecurityHandler::open(dict, kFileId, password);
  // An ASSERT macro returns without a value and cannot be used in a function that returns a
  // handler.
  EXPECT_TRUE(opened.ok());
  return std::move(opened).value();
}

TEST(SecurityHandlerOpen, RefusesForeignFiltersAndRevisions) {
  struct Case {
    std::string filter;
    std::int64_t r;
    std::string message;
  };
  // The byte FF is not valid UTF-8 and appears as U+FFFD in the message. The row with an empty
  // filter gets past the filter check, so it is refused for its revision.
  const Case cases[] = {
      {"Adobe.PubSec", 4, "unsupported security handler: /Filter /Adobe.PubSec"},
      {"Std\xFF", 4, "unsupported security handler: /Filter /Std\uFFFD"},
      {"Standard", 7, "unsupported security handler: revision 7"},
      {"", 0, "unsupported security handler: revision 0"},
      {"Standard", 1, "unsupported security handler: revision 1"},
  };
  for (const auto& c : cases) {
    // Starting from values that open, only the filter name or revision set below can be the cause
    // of the refusal.
    EncryptionDictionary dict = make(EncryptionMethod::Rc4Key128).dictionary();
    dict.filter = c.filter;
    dict.r = c.r;
    auto opened = SecurityHandler::open(dict, kFileId, "u");
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, Error::Kind::Unsupported);
    EXPECT_EQ(opened.error().fmt(), c.message);
  }
}

TEST(SecurityHandlerOpen, MissingFilterCountsAsStandard) {
  EncryptionDictionary dict = make(EncryptionMethod::Aes128).dictionary();
  dict.filter.clear();
  EXPECT_TRUE(SecurityHandler::open(dict, kFileId, "u").ok());
}

TEST(SecurityHandlerOpen, ErrorTexts) {
  EXPECT_EQ(Error::incorrect_password().fmt(), "the password is incorrect");
  EXPECT_EQ(Error::malformed("x").fmt(), "malformed encryption dictionary: x");
}

TEST(SecurityHandlerOpen, ShortRevision6ValuesAreMalformed) {
  const EncryptionDictionary good = make(EncryptionMethod::Aes256).dictionary();

  EncryptionDictionary short_u = good;
  // 32 bytes would be the right size before revision 5, but leave out the two salts that revision
  // 6 keeps behind the hash.
  short_u.u.resize(32);
  auto opened = SecurityHandler::open(short_u, kFileId, "u");
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), Error::malformed("/O and /U must be 48 bytes for R5/R6"));

  // A short /UE only matters once the user password has matched.
  EncryptionDictionary short_ue = good;
  short_ue.ue.resize(31);
  opened = SecurityHandler::open(short_ue, kFileId, "u");
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), Error::malformed("/OE or /UE must be 32 bytes"));
  // The owner password unwraps the file key from /OE, so the short /UE is not needed on this path.
  EXPECT_TRUE(SecurityHandler::open(short_ue, kFileId, "o").ok());
  opened = SecurityHandler::open(short_ue, kFileId, "wrong");
  ASSERT_FALSE(opened.ok());
  // A wrong password is reported as such even with a damaged /UE, since neither role matched and
  // no key had to be unwrapped.
  EXPECT_EQ(opened.error(), Error::incorrect_password());
}

TEST(SecurityHandlerOpen, PermsIsNeverChecked) {
  EncryptionDictionary dict = make(EncryptionMethod::Aes256).dictionary();
  // The zeroed /Perms no longer agrees with /P, and opening still succeeds. Changing /P does no
  // harm to the key either: revision 6 unwraps it, while the older revisions compute it from /P
  // among other values.
  dict.perms.assign(16, 0);
  dict.p = -3904;
  const auto opened = SecurityHandler::open(dict, kFileId, "u");
  ASSERT_TRUE(opened.ok());
  // The permissions come from /P as it stands in the dictionary; -3904 has the print bit clear.
  EXPECT_FALSE(opened->permissions().can_print());
}

TEST(SecurityHandlerOpen, NoPasswordIsTheEmptyPassword) {
  const auto handler = make(EncryptionMethod::Rc4Key128, "", "owner");
  auto opened = SecurityHandler::open(handler.dictionary(), kFileId, std::nullopt);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(opened->opened_as_user());
  EXPECT_EQ(opened->file_key(), handler.file_key());
}

TEST(SecurityHandlerOpen, Revision4WithoutMetadataEncryptionRetriesTheKey) {
  // Values written with /EncryptMetadata true, read as false: the key made
  // without FF FF FF FF still opens, and it is the key used for decryption.
  const auto handler = make(EncryptionMethod::Aes128);
  EncryptionDictionary dict = handler.dictionary();
  dict.encrypt_metadata = false;
  const auto opened = SecurityHandler::open(dict, kFileId, "u");
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened->file_key(), handler.file_key());
  // The retry affects the key only; the handler goes on reporting the flag as the dictionary has
  // it.
  EXPECT_FALSE(opened->encrypt_metadata());
  // The owner path ends in a check of the recovered user password, so it needs the same retry.
  const auto owner = SecurityHandler::open(dict, kFileId, "o");
  ASSERT_TRUE(owner.ok());
  EXPECT_FALSE(owner->opened_as_user());
}

TEST(Permissions, BitsAndNamedTests) {
  // -3904 is 0xFFFFF0C0: bits 3 to 6 and 9 to 12 are clear, and the reserved bits that are set
  // grant nothing.
  const Permissions none{static_cast<std::uint32_t>(-3904), false};
  EXPECT_FALSE(none.can_print() || none.can_modify() || none.can_copy() || none.can_annotate() ||
               none.can_fill_forms() || none.can_extract_for_accessibility() || none.can_assemble() ||
               none.can_print_high_quality());
  const Permissions all{static_cast<std::uint32_t>(-4), false};
  EXPECT_TRUE(all.can_print() && all.can_modify() && all.can_copy() && all.can_annotate() && all.can_fill_forms() &&
              all.can_extract_for_accessibility() && all.can_assemble() && all.can_print_high_quality());
  // Annotating implies filling forms; modifying implies assembling.
  const Permissions annotate{1U << 5, false};
  EXPECT_TRUE(annotate.can_fill_forms());
  EXPECT_FALSE(annotate.can_modify());
  const Permissions modify{1U << 3, false};
  EXPECT_TRUE(modify.can_assemble());
  EXPECT_FALSE(modify.can_fill_forms());
  // The implication goes one way: the form bit alone does not allow annotating.
  const Permissions forms{1U << 8, false};
  EXPECT_TRUE(forms.can_fill_forms());
  EXPECT_FALSE(forms.can_annotate());

  // Full access overrides the bits, here all zero.
  EXPECT_TRUE(Permissions({0, true}).can_print_high_quality());

  // Revision 2 defines bits 3 to 6 only, and its files set the rest: those
  // grant nothing there (qpdf__enc-R2,V1,O=master.pdf has /P -64, and qpdf
  // reports every permission refused).
  struct Case {
    std::int32_t p;
    std::uint32_t revision;
    bool assemble, fill, accessibility, print_high;
  };
  // -64 is 0xFFFFFFC0, with bits 3 to 6 clear and everything above set. At revision 2 the upper
  // bits are ignored and these four rights follow from the basic ones, so -64 grants none of them.
  // Modify alone brings assembling, and print alone brings high-quality printing.
  const Case cases[] = {
      {-64, 2, false, false, false, false},
      {-64, 3, true, true, true, true},  // the same bits mean something from revision 3
      {-64 | 0x3C, 2, true, true, true, true},
      {-3904 | 0x08, 2, true, false, false, false},  // modify alone
      {-3904 | 0x04, 2, false, false, false, true},  // print alone
  };
  for (const Case& c : cases) {
    const Permissions perms{static_cast<std::uint32_t>(c.p), false, c.revision};
    EXPECT_EQ(perms.can_assemble(), c.assemble) << c.p << " R" << c.revision;
    EXPECT_EQ(perms.can_fill_forms(), c.fill) << c.p << " R" << c.revision;
    EXPECT_EQ(perms.can_extract_for_accessibility(), c.accessibility) << c.p << " R" << c.revision;
    EXPECT_EQ(perms.can_print_high_quality(), c.print_high) << c.p << " R" << c.revision;
  }
  // Bits are numbered from 1 to 32. Numbers outside that range are refused, as shifting a 32-bit
  // value by them would be undefined.
  EXPECT_FALSE(all.allows(0));
  EXPECT_FALSE(all.allows(33));
  EXPECT_TRUE(all.allows(32));
}

TEST(SecurityHandlerMethods, CryptFiltersChooseTheMethod) {
  // The values of a new AES-128 handler, reopened with the crypt filters
  // under test (the passwords do not depend on them).
  EncryptionDictionary dict = make(EncryptionMethod::Aes128).dictionary();
  // The name StdCF appears twice with different methods to show that the first entry wins.
  dict.crypt_filters = {{"StdCF", CryptMethod::AesV2},
                        {"Raw", CryptMethod::V2},
                        {"StdCF", CryptMethod::AesV3},
                        {"Plain", CryptMethod::None}};
  dict.string_filter = "Identity";
  const auto handler = reopen(dict);

  // No stream filter at all stands for a string, which follows the string filter, here Identity.
  EXPECT_EQ(handler.method_for(std::nullopt), CryptMethod::None);
  EXPECT_EQ(handler.method_for(StreamFilter{}), CryptMethod::AesV2);  // the first StdCF
  // Without an embedded file filter of their own, embedded files use the stream filter.
  EXPECT_EQ(handler.method_for(StreamFilter{StreamFilter::Kind::EmbeddedFile, {}}), CryptMethod::AesV2);
  EXPECT_EQ(handler.method_for(StreamFilter::named("Raw")), CryptMethod::V2);
  EXPECT_EQ(handler.method_for(StreamFilter::named("Missing")), CryptMethod::None);
  EXPECT_EQ(handler.method_for(StreamFilter::named("Identity")), CryptMethod::None);
  EXPECT_EQ(handler.filter_method(""), CryptMethod::None);
  EXPECT_EQ(handler.filter_method("Plain"), CryptMethod::None);

  dict.embedded_file_filter = "Raw";
  const auto with_eff = reopen(dict);
  // Once the embedded file filter is set, it takes precedence over the stream filter for this
  // kind.
  EXPECT_EQ(with_eff.method_for(StreamFilter{StreamFilter::Kind::EmbeddedFile, {}}), CryptMethod::V2);

  // A crypt filter name missing from /CF leaves data as it is both ways.
  const base::ByteVec data = {1, 2, 3};
  EXPECT_EQ(handler.encrypt_stream(5, 0, data, StreamFilter::named("Missing")), data);
  EXPECT_EQ(handler.decrypt_stream(5, 0, data, StreamFilter::named("Missing")), data);
  EXPECT_EQ(handler.encrypt_string(5, 0, data), data);
}

TEST(SecurityHandlerMethods, BeforeV4EverythingIsRc4) {
  const auto handler = make(EncryptionMethod::Rc4Key128);
  EXPECT_EQ(handler.dictionary().v, 2);
  EXPECT_EQ(handler.method_for(std::nullopt), CryptMethod::V2);
  // Below /V 4 there are no crypt filters, so even a stream that names Identity is encrypted.
  EXPECT_EQ(handler.method_for(StreamFilter::named("Identity")), CryptMethod::V2);
  const base::ByteVec data = {1, 2, 3, 4};
  const auto encrypted = handler.encrypt_string(7, 0, data);
  EXPECT_EQ(encrypted, crypt::rc4::apply(handler.object_key(CryptMethod::V2, 7, 0), data));
  EXPECT_EQ(handler.decrypt_string(7, 0, encrypted), data);
}

TEST(SecurityHandlerKeys, ObjectKeyLengths) {
  const auto r2 = make(EncryptionMethod::Rc4Key40);
  EXPECT_EQ(r2.file_key().size(), 5U);
  EXPECT_EQ(r2.key_length(), 5U);
  // An object key is 5 bytes longer than the file key, up to 16: a 5-byte key gives 10, and a
  // 16-byte key stays at 16.
  EXPECT_EQ(r2.object_key(CryptMethod::V2, 1, 0).size(), 10U);

  const auto r4 = make(EncryptionMethod::Aes128);
  EXPECT_EQ(r4.object_key(CryptMethod::V2, 1, 0).size(), 16U);
  EXPECT_EQ(r4.object_key(CryptMethod::AesV2, 1, 0).size(), 16U);
  // For AESV2 a fixed salt is hashed in as well, so the two methods never share a key for the same
  // object.
  EXPECT_NE(r4.object_key(CryptMethod::V2, 1, 0), r4.object_key(CryptMethod::AesV2, 1, 0));
  EXPECT_NE(r4.object_key(CryptMethod::V2, 1, 0), r4.object_key(CryptMethod::V2, 2, 0));
  EXPECT_NE(r4.object_key(CryptMethod::V2, 1, 0), r4.object_key(CryptMethod::V2, 1, 1));
  // Only the three low bytes of the object number count.
  EXPECT_EQ(r4.object_key(CryptMethod::V2, 0x01000005, 0), r4.object_key(CryptMethod::V2, 5, 0));

  const auto r6 = make(EncryptionMethod::Aes256);
  // AESV3 uses the file key directly, whatever the object and generation numbers.
  EXPECT_EQ(r6.object_key(CryptMethod::AesV3, 9, 3), r6.file_key());
}

TEST(SecurityHandlerBytes, AesStringsCarryTheirIvAndPadding) {
  for (auto method : {EncryptionMethod::Aes128, EncryptionMethod::Aes256}) {
    const auto handler = make(method);
    const auto empty = handler.encrypt_string(4, 0, {});
    // 16 bytes of IV and one full block of padding, which is added even when there is no text.
    EXPECT_EQ(empty.size(), 32U);
    EXPECT_TRUE(handler.decrypt_string(4, 0, empty).empty());

    const auto text = base::to_vec("Hello, world");
    const auto once = handler.encrypt_string(4, 0, text);
    // The 12 bytes of text and 4 of padding fill one block, behind the 16-byte IV.
    EXPECT_EQ(once.size(), 32U);
    EXPECT_EQ(handler.encrypt_string(4, 0, text), once);  // deterministic
    // With AES-256 the key is the same for both objects, so the difference has to come from the
    // IV, which depends on the object and generation numbers.
    EXPECT_NE(handler.encrypt_string(5, 0, text), once);
    EXPECT_NE(handler.encrypt_string(4, 1, text), once);
    EXPECT_EQ(handler.decrypt_string(4, 0, once), text);
    // AES-128 keys differ per object; AES-256 uses the file key throughout.
    EXPECT_EQ(handler.decrypt_string(5, 0, once) == text, method == EncryptionMethod::Aes256);

    // Damaged data: under 16 bytes decrypts to nothing.
    EXPECT_TRUE(handler.decrypt_string(4, 0, base::ByteSpan(once).first(15)).empty());
  }
}

TEST(SecurityHandlerBytes, CryptBytesDirections) {
  const auto handler = make(EncryptionMethod::Aes128);
  const auto data = base::to_vec("stream data of some length, over one block");
  EXPECT_EQ(handler.crypt_bytes(CryptMethod::None, 3, 0, data, Direction::Encrypt), data);
  const auto rc4 = handler.crypt_bytes(CryptMethod::V2, 3, 0, data, Direction::Encrypt);
  EXPECT_EQ(rc4.size(), data.size());
  EXPECT_EQ(handler.crypt_bytes(CryptMethod::V2, 3, 0, rc4, Direction::Decrypt), data);
  // The method is taken from the argument and not from the handler's own filters, so one AES-128
  // handler can run each of them.
  for (auto method : {CryptMethod::AesV2, CryptMethod::AesV3}) {
    const auto aes = handler.crypt_bytes(method, 3, 0, data, Direction::Encrypt);
    // Padding always adds 1 to 16 bytes. The 42 bytes here become three blocks, 48 bytes, and with
    // the IV 64.
    EXPECT_EQ(aes.size(), 16 + (data.size() / 16 + 1) * 16);
    // The IV in front, then CBC under the object key.
    const auto key = handler.object_key(method, 3, 0);
    // Decrypting with the block cipher directly checks the layout, which a round trip through
    // crypt_bytes alone would not show.
    EXPECT_EQ(crypt::aes_cbc::decrypt(key, crypt::aes_cbc::Iv(base::ByteSpan(aes).first(16)),
                                      base::ByteSpan(aes).subspan(16), true),
              data);
    EXPECT_EQ(handler.crypt_bytes(method, 3, 0, aes, Direction::Decrypt), data);
  }
}

}  // namespace

}  // namespace vl::crypt
