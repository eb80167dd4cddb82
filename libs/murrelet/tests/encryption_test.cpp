/*
 * Checks passwords, key derivation, the crypt filter table and object decryption on documents
 * built in memory, without opening a file. The first tests turn stored encryption dictionaries
 * into documents and compare what check_password and CryptState::from_document make of them with
 * the stored values. Most decryption tests start instead from aes_state, a state filled by hand:
 * encrypt_with makes cipher text for an object id, and decrypt must restore the text under the
 * same id. Each test builds its own documents and states, so their order does not matter.
 */
#include "murrelet/encryption.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "crypt_filters.hpp"
#include "encryption_test_fixtures.hpp"
#include "encryption_test_support.hpp"
#include "murrelet/document.hpp"

namespace vl::murrelet {
namespace {

using test::fixture;
using test::from_hex;
using test::kQpdfFixtures;
using test::kStaticId;
using test::to_hex;

// The file identifier has to be the one the fixtures were made with: up to revision 4 it is hashed
// into the file key, and another value would make the right passwords fail.
Document fixture_document(const test::QpdfFixture& f) {
  return test::document_with(test::encrypt_dictionary(f), kStaticId);
}

// Takes the cryptographic cause out of a general error. An error without one gives nullopt, so a
// comparison with an expected kind fails normally and no null pointer is followed.
std::optional<CryptError::Kind> crypt_kind(const Error& e) {
  const auto* c = e.crypt_error();
  return c ? std::optional(c->kind) : std::nullopt;
}

TEST(CheckPassword, AcceptsUserAndOwnerRefusesOthers) {
  for (const auto& f : kQpdfFixtures) {
    SCOPED_TRACE(f.name);
    const auto doc = fixture_document(f);
    EXPECT_TRUE(doc.has_encrypt_dictionary());
    EXPECT_TRUE(doc.check_password(f.user).ok());
    EXPECT_TRUE(doc.check_password(f.owner).ok());
    // The empty password must be accepted exactly for those fixtures whose user password is empty.
    EXPECT_EQ(doc.check_password("").ok(), f.user.empty());
    auto wrong = doc.check_password("not the password");
    ASSERT_FALSE(wrong.ok());
    // The general kind is Decryption and the precise cause sits inside it. Loading a file with a
    // wrong password reports InvalidPassword instead.
    EXPECT_EQ(wrong.error().kind(), Error::Kind::Decryption);
    EXPECT_EQ(wrong.error().message(), "decryption error");
    EXPECT_EQ(crypt_kind(wrong.error()), CryptError::Kind::IncorrectPassword);
  }
}

TEST(CheckPassword, ErrorsCarryNoSecrets) {
  // Revision 6 runs passwords through SASLprep, which the second half of this test relies on.
  const auto doc = fixture_document(fixture("r6"));
  auto wrong = doc.check_password("hunter2-secret");
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().debug().find("hunter2"), std::string::npos);
  // SASLprep forbids control characters, so this password is refused while it is being prepared,
  // before it is compared with anything. That error must not quote its input either.
  auto bad = doc.check_password("secret\x07");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(crypt_kind(bad.error()), CryptError::Kind::StringPrep);
  EXPECT_EQ(bad.error().debug().find("secret"), std::string::npos);
}

// Both passwords of a fixture must give the same state, down to the file key.
TEST(CryptState, BuiltFromQpdfFilesHoldsQpdfKeys) {
  for (const auto& f : kQpdfFixtures) {
    SCOPED_TRACE(f.name);
    const auto doc = fixture_document(f);
    for (const auto& password : {f.user, f.owner}) {
      auto state = CryptState::from_document(doc, password);
      ASSERT_TRUE(state.ok()) << state.error().debug();
      EXPECT_EQ(to_hex(state->file_key), f.key);
      EXPECT_EQ(state->version, f.v);
      EXPECT_EQ(state->revision, f.r);
      EXPECT_EQ(state->key_length, std::optional<std::uint64_t>(f.length));
      EXPECT_EQ(state->encrypt_metadata, !f.clear_metadata);
      // A negative permission value is widened with its sign: -4 is expected as
      // 0xFFFFFFFFFFFFFFFC.
      EXPECT_EQ(state->permissions.bits, static_cast<std::uint64_t>(f.p));
      EXPECT_EQ(to_hex(state->owner_value), f.o);
      EXPECT_EQ(to_hex(state->perms), f.perms);
      // Looks at the first character: an empty method name marks a fixture without a crypt filter
      // table.
      if (*f.cfm) {
        ASSERT_EQ(state->crypt_filters.size(), 1u);
        EXPECT_EQ(state->crypt_filters.at("StdCF")->cfm_name(), f.cfm);
        EXPECT_EQ(state->stream_filter_name, "StdCF");
        // Compares pointers, so string_filter has to return the very filter held in the table and
        // not an equal one.
        EXPECT_EQ(state->string_filter(), state->crypt_filters.at("StdCF"));
      } else {
        EXPECT_TRUE(state->crypt_filters.empty());
        // Without a table both filters fall back to RC4, whose method name is V2.
        EXPECT_EQ(state->stream_filter()->cfm_name(), "V2");
        EXPECT_EQ(state->string_filter()->cfm_name(), "V2");
      }
    }
  }
}

// Three ways to have no usable dictionary: a reference to an object that is gone, no trailer
// entry, and a reference to something else. Each must give the same NotEncrypted error, even with
// a correct password.
TEST(CryptState, RefusesDocumentsWithoutUsableEncryptDictionary) {
  Document missing_object = fixture_document(fixture("r3"));
  // The trailer still refers to the dictionary, but the reference now leads nowhere.
  missing_object.objects.clear();
  Document none = fixture_document(fixture("r3"));
  none.trailer.remove("Encrypt");
  Document not_dictionary = fixture_document(fixture("r3"));
  // Here the reference resolves, but to an integer.
  not_dictionary.objects[test::kEncryptId] = Object::integer(1);
  // Pointers are listed because a list of the documents themselves would copy them.
  for (const Document* doc : {&missing_object, &none, &not_dictionary}) {
    EXPECT_FALSE(doc->has_encrypt_dictionary());
    auto check = doc->check_password("user");
    ASSERT_FALSE(check.ok());
    EXPECT_EQ(check.error().kind(), Error::Kind::NotEncrypted);
    EXPECT_EQ(check.error().message(), "PDF document is not encrypted");
    auto state = CryptState::from_document(*doc, "user");
    ASSERT_FALSE(state.ok());
    EXPECT_EQ(state.error().kind(), Error::Kind::NotEncrypted);
    // crypt_filters has no error to return; an unusable document simply gives an empty table.
    EXPECT_TRUE(crypt_filters(*doc).empty());
  }
}

// ISO 32000 allows the trailer to hold the encryption dictionary directly.
TEST(CryptState, DirectEncryptDictionaryIsUsable) {
  const auto& f = fixture("r4_aes");
  Document doc = fixture_document(f);
  // With the objects gone, only the dictionary placed in the trailer can make the checks below
  // succeed.
  doc.objects.clear();
  doc.trailer.set("Encrypt", Object::dictionary(test::encrypt_dictionary(f)));
  EXPECT_TRUE(doc.has_encrypt_dictionary());
  EXPECT_TRUE(doc.check_password(f.user).ok());
  EXPECT_FALSE(doc.check_password("wrong").ok());
  auto state = CryptState::from_document(doc, f.owner);
  ASSERT_TRUE(state.ok());
  EXPECT_EQ(to_hex(state->file_key), f.key);
  EXPECT_EQ(crypt_filters(doc).size(), 1u);
}

TEST(CryptState, SecurityHandlerMustBeStandard) {
  // The key is removed first, so nullopt yields a dictionary without /Filter and a value yields
  // one with just that value.
  auto doc_with_filter = [](std::optional<Object> filter) {
    auto dict = test::encrypt_dictionary(fixture("r4_aes"));
    dict.remove("Filter");
    if (filter) dict.set("Filter", *filter);
    return test::document_with(dict, kStaticId);
  };
  auto pubsec = CryptState::from_document(doc_with_filter(Object::name("Adobe.PubSec")), "user");
  ASSERT_FALSE(pubsec.ok());
  EXPECT_EQ(pubsec.error().kind(), Error::Kind::UnsupportedSecurityHandler);
  // The error carries the handler's name as bytes, so a caller can tell which handler was asked
  // for.
  EXPECT_EQ(pubsec.error().payload(), Error::Payload(base::to_vec("Adobe.PubSec")));
  EXPECT_EQ(pubsec.error().message(), "unsupported security handler");

  auto absent = CryptState::from_document(doc_with_filter(std::nullopt), "user");
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error().kind(), Error::Kind::DictKey);
  EXPECT_EQ(absent.error().message(), "missing required dictionary key \"Filter\"");

  // The text is right but the type is not: a string does not pass for a name, and the error
  // differs from that of a missing key.
  auto not_name = CryptState::from_document(doc_with_filter(Object::string("Standard")), "user");
  ASSERT_FALSE(not_name.ok());
  EXPECT_EQ(not_name.error().kind(), Error::Kind::ObjectType);
}

// For the older revisions a successful from_document therefore proves nothing about the password;
// check_password has to be called first.
TEST(CryptState, WrongPasswordFailsTheKeyDerivationOnlyForRevisions5And6) {
  // Revisions 2-4 derive a key from any password (the loader checks first).
  EXPECT_TRUE(CryptState::from_document(fixture_document(fixture("r4_aes")), "nope").ok());
  // Revision 6 stores the file key encrypted and validates the password before unwrapping it, so a
  // wrong one shows up here.
  auto r6 = CryptState::from_document(fixture_document(fixture("r6")), "nope");
  ASSERT_FALSE(r6.ok());
  EXPECT_EQ(crypt_kind(r6.error()), CryptError::Kind::IncorrectPassword);
}

TEST(CryptFilterTable, ReadsOnlyUsableEntries) {
  // An argument left out leaves its key out of the entry, which is not the same as an empty name.
  auto entry = [](std::optional<const char*> cfm, std::optional<const char*> type = std::nullopt) {
    Dictionary d;
    if (cfm) d.set("CFM", Object::name(*cfm));
    if (type) d.set("Type", Object::name(*type));
    return Object::dictionary(d);
  };
  // Nine entries go in and six come out. Dropped are the one with method None, the one with a
  // foreign /Type and the one that is not a dictionary. A missing /CFM, or one that is a string
  // and not a name, counts as Identity.
  Dictionary cf;
  cf.set("A", entry("AESV2", "CryptFilter"));
  cf.set("B", entry("V2"));
  cf.set("C", entry("AESV3"));
  cf.set("D", entry(std::nullopt));
  cf.set("E", entry("Identity"));
  cf.set("NoneMethod", entry("None"));
  cf.set("FooType", entry("V2", "Foo"));
  cf.set("NotDict", Object::name("V2"));
  Dictionary cfm_string;
  cfm_string.set("CFM", Object::string("AESV2"));
  cf.set("StringCfm", Object::dictionary(cfm_string));
  auto dict = test::encrypt_dictionary(fixture("r4_aes"));
  // Replaces the fixture's own table, so StdCF must not appear in the result.
  dict.set("CF", Object::dictionary(cf));
  const auto table = crypt_filters(test::document_with(dict, kStaticId));
  // The table holds pointers to filters, so their method names are collected to have values that
  // can be compared.
  std::map<std::string, std::string> names;
  for (const auto& [name, filter] : table) names[name] = std::string(filter->cfm_name());
  EXPECT_EQ(names, (std::map<std::string, std::string>{{"A", "AESV2"},
                                                       {"B", "V2"},
                                                       {"C", "AESV3"},
                                                       {"D", "Identity"},
                                                       {"E", "Identity"},
                                                       {"StringCfm", "Identity"}}));
}

// A state made by hand, as from_document would fill it for a V 4 file.
CryptState aes_state() {
  // StdCF is the default for strings and streams; Rc4CF is there to be chosen by name.
  // encrypt_metadata keeps its default, and a test that depends on it sets it.
  CryptState s;
  s.version = 4;
  s.revision = 4;
  // Counted in bits; the file key below has 16 bytes.
  s.key_length = 128;
  s.file_key = from_hex(fixture("r4_aes").key);
  s.crypt_filters = {{"StdCF", aes128_crypt_filter()}, {"Rc4CF", rc4_crypt_filter()}};
  s.stream_filter_name = "StdCF";
  s.string_filter_name = "StdCF";
  return s;
}

// Encrypts as a writer would: the object's key is derived from the file key and the id, so decrypt
// must be given the same id. AES output starts with a 16-byte IV and is padded to whole blocks,
// which turns the 6 bytes of "secret" into 32.
base::ByteVec encrypt_with(const CryptFilter& filter, const CryptState& s, ObjectId id, std::string_view text) {
  auto out = filter.encrypt(filter.object_key(s.file_key, id), base::as_bytes(text));
  EXPECT_TRUE(out.ok());
  return *out;
}

TEST(CryptStateFilters, DefaultsWhenTheTableLacksTheName) {
  struct Row {
    std::int64_t version;
    const char* name;
    std::string_view expected;
  };
  // A name found in the table wins, and Identity needs no entry there. An empty name means
  // Identity from version 4 on and RC4 before that. A name missing from the table falls back to
  // RC4 even in version 4.
  for (const Row row :
       {Row{4, "Identity", "Identity"}, Row{4, "", "Identity"}, Row{5, "", "Identity"}, Row{4, "Missing", "V2"},
        Row{2, "", "V2"}, Row{1, "", "V2"}, Row{2, "Identity", "Identity"}, Row{4, "StdCF", "AESV2"}}) {
    CryptState s = aes_state();
    // Only the version changes; the table stays filled, so the older versions are tried with
    // entries present.
    s.version = row.version;
    s.stream_filter_name = row.name;
    s.string_filter_name = row.name;
    EXPECT_EQ(s.stream_filter()->cfm_name(), row.expected) << row.version << " " << row.name;
    EXPECT_EQ(s.string_filter()->cfm_name(), row.expected) << row.version << " " << row.name;
  }
}

TEST(CryptStateDecrypt, NestedStringsUseTheEnclosingObjectId) {
  const CryptState s = aes_state();
  // Direct objects have no id of their own, so everything inside the stream is encrypted under the
  // stream's id.
  const ObjectId id{12, 0};
  const auto& aes = *aes128_crypt_filter();
  // stream dict << /A [ << /S (secret) >> ] /H <hex> >>
  Dictionary inner;
  inner.set("S", Object::string(encrypt_with(aes, s, id, "secret")));
  Dictionary dict;
  // The integer and the name stand beside the encrypted dictionary to show that the walk passes
  // over them and leaves them as they are.
  dict.set("A", Object::array({Object::dictionary(inner), Object::integer(7), Object::name("N")}));
  dict.set("H", Object::string(encrypt_with(aes, s, id, "hex"), StringFormat::Hexadecimal));
  Object object = Object::stream(Stream(dict, encrypt_with(aes, s, id, "BT ET")));

  ASSERT_TRUE(s.decrypt(id, object).ok());
  const auto& stream = *object.get_if<Stream>();
  EXPECT_EQ(base::as_chars(stream.content), "BT ET");
  // The length must follow the decrypted content: the cipher text had 32 bytes, the text has 5.
  EXPECT_EQ(*stream.dict.find("Length"), Object::integer(5));
  const auto& array = *stream.dict.find("A")->get_if<Object::Array>();
  const auto& secret = *array[0].get_if<Dictionary>()->find("S")->get_if<Object::String>();
  EXPECT_EQ(base::as_chars(secret.bytes), "secret");
  EXPECT_EQ(array[1], Object::integer(7));
  const auto& hex = *stream.dict.find("H")->get_if<Object::String>();
  EXPECT_EQ(base::as_chars(hex.bytes), "hex");
  // Decryption replaces the bytes and keeps the notation, so the string would still be written as
  // hexadecimal.
  EXPECT_EQ(hex.format, StringFormat::Hexadecimal);
}

TEST(CryptStateDecrypt, StreamsChooseTheirOwnCryptFilter) {
  const CryptState s = aes_state();
  const ObjectId id{4, 0};
  // Builds a stream whose /Filter, and optionally /DecodeParms, decide which crypt filter applies
  // to its content.
  auto stream_with = [](Object filter, std::optional<Object> parms, base::ByteVec data) {
    Dictionary d;
    d.set("Filter", std::move(filter));
    if (parms) d.set("DecodeParms", *parms);
    return Object::stream(Stream(d, std::move(data)));
  };
  auto parms_named = [](const char* name) {
    Dictionary d;
    d.set("Name", Object::name(name));
    return Object::dictionary(d);
  };
  // Both are encrypted for the same id, so the choice of filter alone decides whether the text
  // comes back.
  const auto rc4_data = encrypt_with(*rc4_crypt_filter(), s, id, "rc4 data");
  const auto aes_data = encrypt_with(*aes128_crypt_filter(), s, id, "aes data");

  // /Crypt with /Name of a table entry: that entry.
  auto named = stream_with(Object::name("Crypt"), parms_named("Rc4CF"), rc4_data);
  ASSERT_TRUE(s.decrypt(id, named).ok());
  EXPECT_EQ(base::as_chars(named.get_if<Stream>()->content), "rc4 data");

  // /Name not in the table, or no /Name: identity.
  for (auto parms : {parms_named("Unknown"), Object::dictionary(Dictionary())}) {
    auto unknown = stream_with(Object::name("Crypt"), parms, aes_data);
    ASSERT_TRUE(s.decrypt(id, unknown).ok());
    // The content must still be the cipher text: identity means unchanged, not a fall back to the
    // default filter.
    EXPECT_EQ(unknown.get_if<Stream>()->content, aes_data);
  }

  // /DecodeParms as an array: the entry at /Crypt's place, as the file
  // layer reads it (an embedded file names its filter so).
  auto as_array = stream_with(Object::array({Object::name("Crypt"), Object::name("FlateDecode")}),
                              Object::array({parms_named("Rc4CF"), Object::null()}), rc4_data);
  ASSERT_TRUE(s.decrypt(id, as_array).ok());
  EXPECT_EQ(base::as_chars(as_array.get_if<Stream>()->content), "rc4 data");

  // Without /Crypt in /Filter, /DecodeParms /Name is ignored.
  auto no_crypt = stream_with(Object::name("FlateDecode"), parms_named("Rc4CF"), aes_data);
  ASSERT_TRUE(s.decrypt(id, no_crypt).ok());
  EXPECT_EQ(base::as_chars(no_crypt.get_if<Stream>()->content), "aes data");
}

TEST(CryptStateDecrypt, XrefStreamsAreNeverDecrypted) {
  const CryptState s = aes_state();
  Dictionary d;
  d.set("Type", Object::name("XRef"));
  // Neither this string nor the content is as long as one 16-byte block, so an attempt to decrypt
  // them with AES would fail and not go unnoticed.
  d.set("ID", Object::array({Object::string("plain id")}));
  Object xref = Object::stream(Stream(d, base::to_vec("raw xref bytes")));
  // Comparing whole objects covers the dictionary's strings as well as the content.
  const Object before = xref;
  ASSERT_TRUE(s.decrypt({9, 0}, xref).ok());
  EXPECT_EQ(xref, before);
}

// With the flag off, metadata objects must be left alone completely, strings included, and this
// holds for a plain dictionary of that type as well as for a stream.
TEST(CryptStateDecrypt, MetadataFollowsEncryptMetadata) {
  for (const bool encrypt_metadata : {false, true}) {
    CryptState s = aes_state();
    s.encrypt_metadata = encrypt_metadata;
    const ObjectId id{20, 0};
    const auto cipher = encrypt_with(*aes128_crypt_filter(), s, id, "<x:xmpmeta/>");
    Dictionary d;
    d.set("Type", Object::name("Metadata"));
    d.set("Subtype", Object::name("XML"));
    // One cipher text serves as string and as content, since both belong to the same object and so
    // share a key.
    d.set("Note", Object::string(cipher));
    Object stream = Object::stream(Stream(d, cipher));
    Object dict = Object::dictionary(d);
    ASSERT_TRUE(s.decrypt(id, stream).ok());
    ASSERT_TRUE(s.decrypt(id, dict).ok());
    // When metadata is not encrypted the cipher text itself is expected back, so a decryption that
    // should not happen shows as a changed value.
    const std::string expected = encrypt_metadata ? "<x:xmpmeta/>" : std::string(base::as_chars(cipher));
    EXPECT_EQ(base::as_chars(stream.get_if<Stream>()->content), expected);
    EXPECT_EQ(base::as_chars(stream.get_if<Stream>()->dict.find("Note")->get_if<Object::String>()->bytes), expected);
    EXPECT_EQ(base::as_chars(dict.get_if<Dictionary>()->find("Note")->get_if<Object::String>()->bytes), expected);
  }
}

TEST(CryptStateDecrypt, FailureStopsTheWalkAndKeepsTheRest) {
  const CryptState s = aes_state();
  const ObjectId id{3, 0};
  const auto good = encrypt_with(*aes128_crypt_filter(), s, id, "first");
  // The five strings are visited in order. An empty one stays empty without an error, and 16 bytes
  // are an IV with no data. 17 bytes are an IV and a broken block, which stops the walk before the
  // last string.
  Object array =
      Object::array({Object::string(good), Object::string(base::ByteVec{}), Object::string(base::ByteVec(16, 0x33)),
                     Object::string(base::ByteVec(17, 0x44)), Object::string(good)});
  auto result = s.decrypt(id, array);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, CryptError::Kind::InvalidCipherTextLength);
  const auto& items = *array.get_if<Object::Array>();
  EXPECT_EQ(base::as_chars(items[0].get_if<Object::String>()->bytes), "first");
  EXPECT_TRUE(items[1].get_if<Object::String>()->bytes.empty());
  EXPECT_TRUE(items[2].get_if<Object::String>()->bytes.empty()) << "an IV alone is an empty string";
  // The failing string and the one after it keep their cipher text while the first is already
  // plain. An object is thus left half decrypted after an error, and calling decrypt on it again
  // would not mend it.
  EXPECT_EQ(items[3].get_if<Object::String>()->bytes, base::ByteVec(17, 0x44));
  EXPECT_EQ(items[4].get_if<Object::String>()->bytes, good);
}

// Tables and filter names belong to version 4 and later. The dictionary gets them all the same,
// naming AES, and they must have no effect.
TEST(CryptStateDecrypt, Version2IgnoresTheTableAndUsesRc4) {
  auto dict = test::encrypt_dictionary(fixture("r3"));
  Dictionary std_cf;
  std_cf.set("CFM", Object::name("AESV2"));
  Dictionary cf;
  cf.set("StdCF", Object::dictionary(std_cf));
  dict.set("CF", Object::dictionary(cf));
  dict.set("StmF", Object::name("StdCF"));
  dict.set("StrF", Object::name("StdCF"));
  auto state = CryptState::from_document(test::document_with(dict, kStaticId), "user");
  ASSERT_TRUE(state.ok());
  EXPECT_TRUE(state->crypt_filters.empty());
  // The names are not taken over either; an empty name in an older version is what selects RC4.
  EXPECT_TRUE(state->stream_filter_name.empty());
  const ObjectId id{5, 0};
  // RC4 adds no IV or padding, so these 8 bytes stay 8 bytes, a length that AES could not decrypt.
  Object str = Object::string(encrypt_with(*rc4_crypt_filter(), *state, id, "rc4 text"));
  ASSERT_TRUE(state->decrypt(id, str).ok());
  EXPECT_EQ(base::as_chars(str.get_if<Object::String>()->bytes), "rc4 text");
}

}  // namespace
}  // namespace vl::murrelet
