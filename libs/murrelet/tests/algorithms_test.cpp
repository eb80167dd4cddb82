/*
 * Checks StandardHandler against password, key and dictionary values taken from encrypted PDF
 * files. A test usually builds an encryption dictionary from a fixture, reads it with
 * from_dictionary, and puts the same dictionary into a document with a fixed file ID. Passwords
 * then go through prepare_password before file_key or one of the check functions sees them,
 * because preparation depends on the handler's revision. Error tests start from a valid dictionary
 * and change one or two entries, so the reported kind can be tied to that change.
 */
#include "algorithms.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "encryption_test_fixtures.hpp"
#include "encryption_test_support.hpp"
#include "murrelet/document.hpp"

namespace vl::murrelet {
namespace {

using test::fixture;
using test::from_hex;
using test::hex_string;
using test::kQpdfFixtures;
using test::kStaticId;
using test::to_hex;
using Kind = CryptError::Kind;

// A failed reading is recorded with EXPECT, which does not stop the test, and a default handler is
// returned so the caller can go on. Tests that expect the reading to fail call from_dictionary
// themselves.
StandardHandler handler_of(const Dictionary& encrypt) {
  auto h = StandardHandler::from_dictionary(encrypt);
  EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.error().debug());
  return h.ok() ? *h : StandardHandler{};
}

// On failure the test is marked failed and an empty password is handed on. Passwords that
// preparation should refuse are therefore given to prepare_password directly.
base::ByteVec prepared(const StandardHandler& h, std::string_view password) {
  auto p = h.prepare_password(password);
  EXPECT_TRUE(p.ok());
  return p.ok() ? *p : base::ByteVec{};
}

// Folds success and failure into one string, so a test can compare with a hex key or with text
// such as "error IncorrectPassword" in the same way. The password is prepared here; callers pass
// it raw.
std::string key_hex(const StandardHandler& h, const Document& doc, std::string_view password) {
  auto key = h.file_key(doc, prepared(h, password));
  return key.ok() ? to_hex(*key) : "error " + key.error().debug();
}

// Gives nullopt for an error that carries no CryptError, which lets a table row say "not a crypt
// error" as an ordinary expected value.
std::optional<Kind> crypt_kind(const Error& e) {
  const auto* c = e.crypt_error();
  return c ? std::optional(c->kind) : std::nullopt;
}

// Every qpdf-made file: both passwords give qpdf's key and pass their own
// check; a wrong password passes neither.
TEST(StandardHandler, DerivesQpdfKeysAndChecksPasswords) {
  for (const auto& f : kQpdfFixtures) {
    SCOPED_TRACE(f.name);
    const auto doc = test::document_with(test::encrypt_dictionary(f), kStaticId);
    // The handler and the document get equal dictionaries: parameters are read from one, while the
    // file ID comes from the other's trailer.
    const auto h = handler_of(test::encrypt_dictionary(f));
    EXPECT_EQ(key_hex(h, doc, f.user), f.key);
    EXPECT_EQ(key_hex(h, doc, f.owner), f.key);
    EXPECT_TRUE(h.check_user_password(doc, prepared(h, f.user)).ok());
    EXPECT_TRUE(h.check_owner_password(doc, prepared(h, f.owner)).ok());
    // The user password must not open the owner check, so a fixture added to the table needs two
    // different passwords.
    EXPECT_FALSE(h.check_owner_password(doc, prepared(h, f.user)).ok());
    // Case and a trailing space count: "User" and "owner " have to fail. No fixture may use one of
    // these three strings as a password.
    for (const auto* wrong : {"wrong", "User", "owner "}) {
      auto user = h.check_user_password(doc, prepared(h, wrong));
      auto owner = h.check_owner_password(doc, prepared(h, wrong));
      // ASSERT rather than EXPECT, since the lines below read the error, which exists only on
      // failure.
      ASSERT_FALSE(user.ok());
      ASSERT_FALSE(owner.ok());
      EXPECT_EQ(user.error().kind, Kind::IncorrectPassword);
      EXPECT_EQ(owner.error().kind, Kind::IncorrectPassword);
    }
  }
}

TEST(StandardHandler, ComputedUserValueMatchesStoredOne) {
  for (const char* name : {"r2", "r3", "r4_aes"}) {
    const auto& f = fixture(name);
    const auto doc = test::document_with(test::encrypt_dictionary(f), kStaticId);
    const auto h = handler_of(test::encrypt_dictionary(f));
    auto u = h.compute_user_value(doc, prepared(h, f.user));
    ASSERT_TRUE(u.ok());
    // Has to hold before first(defined) below, which needs at least that many bytes.
    ASSERT_EQ(u->size(), 32u);
    // Revision 2 defines all 32 bytes; 3 and 4 only the first 16.
    const std::size_t defined = f.r == 2 ? 32 : 16;
    // Two hex digits stand for one byte: for r3, 16 defined bytes are compared as the first 32
    // digits of the stored /U, and the remaining 16 bytes are left out.
    EXPECT_EQ(to_hex(base::ByteSpan(*u).first(defined)), std::string(f.u).substr(0, 2 * defined)) << name;
  }
}

TEST(StandardHandler, MetadataInClearChangesTheRevision4Key) {
  // Same passwords and /O; only /EncryptMetadata differs, and so do qpdf's keys.
  EXPECT_STREQ(fixture("r4_aes").o, fixture("r4_clear").o);
  // Makes sure the comparison below means something: if the two keys were equal, a handler that
  // ignored /EncryptMetadata would pass too.
  EXPECT_STRNE(fixture("r4_aes").key, fixture("r4_clear").key);
  // The key of the user password (taken unchecked) without the FF FF FF FF.
  auto dict = test::encrypt_dictionary(fixture("r4_clear"));
  const auto doc = test::document_with(dict, kStaticId);
  // The flag is flipped after the document was built, and the handler is read from the changed
  // dictionary. With the flag true the four extra bytes are not hashed, so r4_clear's other values
  // lead to r4_aes's key.
  dict.set("EncryptMetadata", Object::boolean(true));
  EXPECT_EQ(key_hex(handler_of(dict), doc, "user"), fixture("r4_aes").key);
}

// pdfium's bug_644.pdf (revision 5): qpdf reports this key with either
// password, and warns that /Perms does not match.
TEST(StandardHandler, Revision5UsesPlainSha256) {
  // Written out entry by entry because this file is not in the fixture table.
  Dictionary d;
  d.set("Filter", Object::name("Standard"));
  d.set("V", 5);
  d.set("R", 5);
  d.set("Length", 256);
  d.set("P", 4092);
  // 96 hex digits are 48 bytes: a 32-byte hash, then an 8-byte salt for checking the password and
  // an 8-byte salt for unwrapping the key. /U below has the same layout.
  d.set("O", hex_string("b6c711683d98f878929688ef497a0bb928e1f0013a0b5c357be701e42dc4a6a9"
                        "e124b0c505ddda91562c5ea791e2b7ac"));
  // /OE and /UE are 32 bytes each and hold the same file key, wrapped once for the owner password
  // and once for the user password.
  d.set("OE", hex_string("26b337b3b635c18262b4915289f1d353eb432d7e7ff6be5450c82d690202a093"));
  d.set("U", hex_string("69f20e0450e8b2a8aca6af1de1284db11ec4e38f6e7cb2b9ae9a1cff6f95ba6c"
                        "d83783c4ed8b31d933482cbb7a791290"));
  d.set("UE", hex_string("5104e81c113d43246a264580fe82d2890b7b8ceef4a3d667b81a32eed62d8c54"));
  d.set("Perms", hex_string("3d62c200cdb31a603ef202e12993ae13"));
  const auto doc = test::document_with(d, kStaticId);
  const auto h = handler_of(d);
  // "b" is the owner password. Its path returns the key without comparing /Perms, so the mismatch
  // in this file does not show here.
  EXPECT_EQ(key_hex(h, doc, "b"), "596711e4e38f4a93de25902be361836ee5959019c1f382fa5cf26ec12d8a4850");
  EXPECT_TRUE(h.check_owner_password(doc, prepared(h, "b")).ok());
  // The check looks at the password alone and succeeds, although deriving the key with the same
  // password fails below. A caller must not take a passed check as a promise that file_key will
  // succeed.
  EXPECT_TRUE(h.check_user_password(doc, prepared(h, "a")).ok());
  // The user path validates /Perms, which this file gets wrong.
  EXPECT_EQ(key_hex(h, doc, "a"), "error IncorrectPassword");
}

TEST(StandardHandler, PermsByteEightMustAgreeWithEncryptMetadata) {
  // r6_clear's /Perms says F; without /EncryptMetadata the default is true.
  const auto& f = fixture("r6_clear");
  auto dict = test::encrypt_dictionary(f);
  // The handler now assumes true while the encrypted /Perms still says F, which gives a mismatch
  // without touching the encrypted bytes.
  dict.remove("EncryptMetadata");
  const auto doc = test::document_with(dict, kStaticId);
  const auto h = handler_of(dict);
  // Both password checks still pass, which shows that the disagreement is found while deriving the
  // key and not while checking.
  EXPECT_TRUE(h.check_user_password(doc, prepared(h, f.user)).ok());
  EXPECT_TRUE(h.check_owner_password(doc, prepared(h, f.owner)).ok());
  // The mismatch is reported as IncorrectPassword even though the password is right, and only on
  // the user path; the owner path on the next line still yields the key.
  EXPECT_EQ(key_hex(h, doc, f.user), "error IncorrectPassword");
  EXPECT_EQ(key_hex(h, doc, f.owner), f.key);
}

TEST(StandardHandler, Revision6UsesTheFirst127PasswordBytes) {
  const auto& f = fixture("r6_127");
  const auto doc = test::document_with(test::encrypt_dictionary(f), kStaticId);
  const auto h = handler_of(test::encrypt_dictionary(f));
  // The three added characters fall past byte 127 and are cut off, so the hash input, and with it
  // the key, stays the same.
  EXPECT_EQ(key_hex(h, doc, f.user + "xyz"), f.key);
  EXPECT_TRUE(h.check_user_password(doc, prepared(h, f.user + "b")).ok());
  // Dropping the first byte changes what lies within the first 127, and the check has to notice
  // it.
  EXPECT_FALSE(h.check_user_password(doc, prepared(h, f.user.substr(1))).ok());
}

TEST(StandardHandler, Revision6OwnerValueLongerThan48BytesIsCut) {
  const auto& f = fixture("r6");
  auto dict = test::encrypt_dictionary(f);
  // Appends 127 - 48 = 79 filler bytes, written as 158 hex digits, which makes /O 127 bytes long.
  // The real value stays in front.
  dict.set("O", hex_string(std::string(f.o) + std::string(2 * (127 - 48), 'e')));
  const auto doc = test::document_with(dict, kStaticId);
  const auto h = handler_of(dict);
  // The cut happens while reading, so later steps see exactly 48 bytes. The owner key below proves
  // that the front part was kept.
  EXPECT_EQ(h.owner_value.size(), 48u);
  EXPECT_EQ(key_hex(h, doc, f.owner), f.key);
}

TEST(StandardHandler, Revision4PasswordsAreTakenInPdfDocEncoding) {
  const auto& f = fixture("r4_latin");
  const auto doc = test::document_with(test::encrypt_dictionary(f), kStaticId);
  const auto h = handler_of(test::encrypt_dictionary(f));
  // Eight UTF-8 bytes become five: "caf" is unchanged, é becomes E9 and the euro sign A0.
  EXPECT_EQ(to_hex(prepared(h, "café€")), "636166e9a0");
  // Characters outside the encoding (an emoji, tab, line feed) are dropped.
  EXPECT_EQ(to_hex(prepared(h, "caf\té€\n\xF0\x9F\x98\x80")), "636166e9a0");
  EXPECT_EQ(to_hex(prepared(h, "\xCB\x98\xE2\x80\xA2\xC5\x81")), "188095");  // breve, bullet, Lslash
  // The same dropping seen from outside: a password with an extra emoji opens the file just as the
  // one without it does.
  EXPECT_EQ(key_hex(h, doc, "café€\xF0\x9F\x98\x80"), f.key);
  EXPECT_EQ(key_hex(h, doc, "café€"), f.key);
}

TEST(StandardHandler, Revision6PasswordsGoThroughSaslPrep) {
  // The r6 fixture is needed only for its revision, which selects this preparation; no key is
  // derived in this test.
  const auto h = handler_of(test::encrypt_dictionary(fixture("r6")));
  // Both strings are UTF-8. Literals are split after an escape when a hex digit follows, as in
  // "a\xC2\xA0" "b", because the compiler would otherwise read the b as part of the escape. The
  // soft hyphen in the first row maps to nothing, so "I", hyphen, "X" gives "IX".
  struct Row {
    const char* in;
    const char* out;
  };
  // RFC 4013 section 3 examples, plus a non-ASCII space and a compatibility form.
  for (const Row row : {Row{"I\xC2\xADX", "IX"}, Row{"user", "user"}, Row{"\xC2\xAA", "a"}, Row{"\xE2\x85\xA8", "IX"},
                        Row{"a\xC2\xA0"
                            "b",
                            "a b"},
                        Row{"", ""}, Row{"\xC3\xA6\xC3\xB8\xC3\xA5", "\xC3\xA6\xC3\xB8\xC3\xA5"}}) {
    EXPECT_EQ(base::as_chars(prepared(h, row.in)), row.out) << row.in;
  }
  // Prohibited output (a control character) and a bidi violation.
  for (const char* bad : {"\x07",
                          "\xD8\xA7"
                          "1"}) {
    // The second string is an Arabic letter followed by the digit 1. Text that starts with a
    // right-to-left letter must also end with one, so it is refused. prepare_password is called
    // directly because the helper would count the failure as an error.
    auto p = h.prepare_password(bad);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error().kind, Kind::StringPrep);
    EXPECT_FALSE(p.error().detail.empty());
  }
}

// Reading the parameters: the first failing check wins.
TEST(StandardHandler, ParameterErrors) {
  // One row makes one change to a valid revision 4 dictionary and names the error expected at both
  // levels: the reader's kind and, inside it, the crypt kind.
  struct Row {
    const char* what;
    std::function<void(Dictionary&)> change;
    std::optional<Kind> crypt;  // none: a reader error of the given kind
    // Crypt errors arrive wrapped as Decryption, so most rows can leave this out. The two /Length
    // rows with nullopt name another kind, because a wrong type or a negative number fails as a
    // general reader error.
    Error::Kind reader = Error::Kind::Decryption;
  };
  // The row "V 1 Length 128" sets just /V and relies on the /Length already in the r4_aes
  // dictionary. A different base fixture would change what that row tests.
  const Row rows[] = {
      {"EncryptMetadata not bool", [](Dictionary& d) { d.set("EncryptMetadata", 1); }, Kind::InvalidType},
      {"Length not integer", [](Dictionary& d) { d.set("Length", Object::real(128)); }, std::nullopt,
       Error::Kind::ObjectType},
      {"Length negative", [](Dictionary& d) { d.set("Length", -8); }, std::nullopt, Error::Kind::TryFromInt},
      {"no V", [](Dictionary& d) { d.remove("V"); }, Kind::MissingVersion},
      {"V reference",
       [](Dictionary& d) {
         // from_dictionary receives a dictionary and no document, so it has nothing to resolve a
         // reference with; an indirect /V counts as a wrong type.
         d.set("V", Object::reference({3, 0}));
       },
       Kind::InvalidType},
      {"V 0", [](Dictionary& d) { d.set("V", 0); }, Kind::InvalidVersion},
      {"V 3", [](Dictionary& d) { d.set("V", 3); }, Kind::InvalidVersion},
      {"V 6", [](Dictionary& d) { d.set("V", 6); }, Kind::UnsupportedVersion},
      {"V -1", [](Dictionary& d) { d.set("V", -1); }, Kind::UnsupportedVersion},
      {"V 4 Length 40", [](Dictionary& d) { d.set("Length", 40); }, Kind::InvalidKeyLength},
      {"V 2 Length 44",
       [](Dictionary& d) {
         d.set("V", 2);
         // 44 lies between 40 and 128 but is not a multiple of 8, so it gives no whole number of
         // bytes.
         d.set("Length", 44);
       },
       Kind::InvalidKeyLength},
      {"V 2 Length 136",
       [](Dictionary& d) {
         d.set("V", 2);
         // 136 is a multiple of 8 (17 bytes) but above the limit of 128 bits, so this row tests
         // the upper bound by itself.
         d.set("Length", 136);
       },
       Kind::InvalidKeyLength},
      {"V 1 Length 128", [](Dictionary& d) { d.set("V", 1); }, Kind::InvalidKeyLength},
      {"no R", [](Dictionary& d) { d.remove("R"); }, Kind::MissingRevision},
      {"R name", [](Dictionary& d) { d.set("R", Object::name("4")); }, Kind::InvalidType},
      {"no O", [](Dictionary& d) { d.remove("O"); }, Kind::MissingOwnerPassword},
      {"O integer", [](Dictionary& d) { d.set("O", 1); }, Kind::InvalidType},
      {"O 33 bytes", [](Dictionary& d) { d.set("O", Object::string(base::ByteVec(33, 1))); }, Kind::InvalidHashLength},
      {"no U", [](Dictionary& d) { d.remove("U"); }, Kind::MissingUserPassword},
      {"U 31 bytes", [](Dictionary& d) { d.set("U", Object::string(base::ByteVec(31, 1))); }, Kind::InvalidHashLength},
      {"no P", [](Dictionary& d) { d.remove("P"); }, Kind::MissingPermissions},
      {"P real", [](Dictionary& d) { d.set("P", Object::real(-4)); }, Kind::InvalidType},
      // Order: /V is read before /O.
      {"no V and no O",
       [](Dictionary& d) {
         // With both entries gone either error would be true; getting MissingVersion fixes the
         // order of the checks.
         d.remove("V");
         d.remove("O");
       },
       Kind::MissingVersion},
  };
  for (const auto& row : rows) {
    // A fresh dictionary for each row, so that changes do not add up from one row to the next.
    auto dict = test::encrypt_dictionary(fixture("r4_aes"));
    row.change(dict);
    auto h = StandardHandler::from_dictionary(dict);
    ASSERT_FALSE(h.ok()) << row.what;
    // Both levels are compared: the outer kind alone would not tell one crypt error from another.
    EXPECT_EQ(h.error().kind(), row.reader) << row.what;
    EXPECT_EQ(crypt_kind(h.error()), row.crypt) << row.what;
  }
}

TEST(StandardHandler, Revision6ParameterErrors) {
  struct Row {
    const char* what;
    std::function<void(Dictionary&)> change;
    Kind kind;
  };
  // Here /O must have 48 bytes, against 32 in revision 4. A missing or wrongly typed /OE is
  // reported as a bad length, whereas a missing /O in the table above has a kind of its own.
  const Row rows[] = {
      {"O 47 bytes", [](Dictionary& d) { d.set("O", Object::string(base::ByteVec(47, 1))); }, Kind::InvalidHashLength},
      {"no OE", [](Dictionary& d) { d.remove("OE"); }, Kind::InvalidCipherTextLength},
      {"OE a name", [](Dictionary& d) { d.set("OE", Object::name("x")); }, Kind::InvalidCipherTextLength},
      {"UE 31 bytes", [](Dictionary& d) { d.set("UE", Object::string(base::ByteVec(31, 1))); },
       Kind::InvalidCipherTextLength},
      {"Perms 15 bytes", [](Dictionary& d) { d.set("Perms", Object::string(base::ByteVec(15, 1))); },
       Kind::InvalidCipherTextLength},
  };
  for (const auto& row : rows) {
    auto dict = test::encrypt_dictionary(fixture("r6"));
    row.change(dict);
    auto h = StandardHandler::from_dictionary(dict);
    ASSERT_FALSE(h.ok()) << row.what;
    EXPECT_EQ(crypt_kind(h.error()), row.kind) << row.what;
  }
}

TEST(StandardHandler, AcceptedKeyLengths) {
  auto dict = test::encrypt_dictionary(fixture("r3"));
  // 48 bits is a 6-byte key: lengths between the common 40 and 128 are accepted too.
  dict.set("Length", 48);
  EXPECT_TRUE(StandardHandler::from_dictionary(dict).ok());
  // Revision 4 without /Perms is fine; revision 4 without /Length means 128.
  dict = test::encrypt_dictionary(fixture("r4_aes"));
  dict.remove("Length");
  auto h = handler_of(dict);
  // key_length is kept in bits, as in /Length, not in bytes.
  EXPECT_EQ(h.key_length, std::optional<std::uint64_t>(128));
  EXPECT_TRUE(h.perms.empty());
}

TEST(StandardHandler, KeyLengthRules) {
  // V 1 without /Length: 5-byte key; qpdf's key for r2 is 5 bytes too.
  auto dict = test::encrypt_dictionary(fixture("r2"));
  // Without /Length the default is 40 bits, that is 5 bytes, so the key must stay equal to the
  // fixture's.
  dict.remove("Length");
  auto doc = test::document_with(dict, kStaticId);
  EXPECT_EQ(key_hex(handler_of(dict), doc, "user"), fixture("r2").key);

  // Revision 2 with V 2 and /Length 128 still derives 5 bytes.
  dict.set("V", 2);
  // 128 bits would be 16 bytes, but revision 2 fixes the key at 5 whatever /Length says.
  dict.set("Length", 128);
  // Passes the raw bytes without preparing them, which changes nothing for plain ASCII such as
  // "user".
  auto key = handler_of(dict).file_key(doc, base::as_bytes("user"));
  ASSERT_TRUE(key.ok());
  EXPECT_EQ(key->size(), 5u);

  // V 5 with revision 3: accepted by the reading, refused by the derivation.
  dict = test::encrypt_dictionary(fixture("r3"));
  // handler_of expects the reading to succeed, so this odd pair must get through from_dictionary.
  // The failure belongs to file_key, where 256 bits ask for 32 bytes and an MD5 digest has 16.
  dict.set("V", 5);
  dict.set("Length", 256);
  doc = test::document_with(dict, kStaticId);
  auto v5r3 = handler_of(dict).file_key(doc, base::as_bytes("user"));
  ASSERT_FALSE(v5r3.ok());
  EXPECT_EQ(v5r3.error().kind, Kind::InvalidKeyLength);
}

TEST(StandardHandler, FileIdErrors) {
  // Revision 3 hashes the first element of /ID into the key, so a damaged /ID must stop the
  // derivation.
  const auto dict = test::encrypt_dictionary(fixture("r3"));
  const auto h = handler_of(dict);
  struct Row {
    const char* what;
    std::optional<Object> id;
    Kind kind;
  };
  const Row rows[] = {
      {"absent", std::nullopt, Kind::MissingFileID},
      {"a string", Object::string("abc"), Kind::InvalidType},
      {"empty array", Object::array({}), Kind::InvalidType},
      {"first not a string", Object::array({Object::integer(1), hex_string("00")}), Kind::InvalidType},
  };
  for (const auto& row : rows) {
    auto doc = test::document_with(dict, kStaticId);
    // The entry is removed first, then set again if the row has a value; nullopt leaves the
    // trailer without /ID.
    doc.trailer.remove("ID");
    if (row.id) doc.trailer.set("ID", *row.id);
    auto key = h.file_key(doc, base::as_bytes("user"));
    ASSERT_FALSE(key.ok()) << row.what;
    EXPECT_EQ(key.error().kind, row.kind) << row.what;
    // The user check needs the file ID as well and must pass on the same kind, so that a broken
    // /ID is not mistaken for a wrong password.
    auto check = h.check_user_password(doc, base::as_bytes("user"));
    ASSERT_FALSE(check.ok()) << row.what;
    EXPECT_EQ(check.error().kind, row.kind) << row.what;
  }
}

TEST(StandardHandler, UnknownRevisionFailsInTheDispatchingOperations) {
  auto dict = test::encrypt_dictionary(fixture("r6"));
  // A number above the known revisions. Each operation that picks its algorithm by revision has to
  // refuse it by itself, since the reading lets it through.
  dict.set("R", 7);
  const auto doc = test::document_with(dict, kStaticId);
  const auto h = handler_of(dict);  // the reading does not look at the range
  EXPECT_EQ(h.prepare_password("x").error().kind, Kind::UnsupportedRevision);
  // An empty password is enough here, because the revision is refused whatever the password is.
  EXPECT_EQ(h.file_key(doc, {}).error().kind, Kind::UnsupportedRevision);
  EXPECT_EQ(h.check_user_password(doc, {}).error().kind, Kind::UnsupportedRevision);
  EXPECT_EQ(h.check_owner_password(doc, {}).error().kind, Kind::UnsupportedRevision);
}

TEST(StandardHandler, NegativePermissionsKeepTheirBits) {
  const auto h = handler_of(test::encrypt_dictionary(fixture("r3")));
  // As a signed 64-bit number this is -4. Widening has to copy the sign bit; a zero-filled 32-bit
  // value would be 0x00000000FFFFFFFC.
  EXPECT_EQ(h.permissions.bits, 0xFFFFFFFFFFFFFFFCull);
}

}  // namespace
}  // namespace vl::murrelet
