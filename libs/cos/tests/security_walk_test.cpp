// The object walk that decrypts objects read from a file and encrypts
// objects about to be written: which values it transforms, with which
// method, and which it spares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cos/security.hpp"
#include "crypt/rc4.hpp"
#include "test_support.hpp"

namespace vl::cos {
namespace {

using crypt::Direction;
using crypt::EncryptionMethod;
using crypt::SecurityHandler;
using test::name;

// Used both when a handler is made and when with_filters reopens its dictionary. Below AES-256 the
// file id is hashed into the file key, so the two calls have to pass the same bytes or the
// password would not open.
const base::ByteVec kFileId = base::to_vec("0123456789abcdef");

SecurityHandler make_handler(EncryptionMethod method, bool encrypt_metadata = true) {
  crypt::SecurityOptions options;
  // A fixed seed, byte i holding i * 7 (0, 7, 14, 21), makes the handlers repeatable from run to
  // run.
  for (std::size_t i = 0; i < options.seed.size(); ++i) options.seed[i] = static_cast<std::uint8_t>(i * 7);
  options.user_password = "user";
  options.owner_password = "owner";
  options.method = method;
  options.encrypt_metadata = encrypt_metadata;
  options.permissions = 0xFFFFFFFF;
  return SecurityHandler::create(options, kFileId);
}

// An AES-128 handler whose /Encrypt values were edited after they were made:
// the filter names do not enter the keys, so the user password still opens.
SecurityHandler with_filters(std::string stream_filter, std::string string_filter,
                             std::string embedded_file_filter = "") {
  // Held by value, because the handler it comes from is a temporary that is gone after this
  // statement.
  crypt::EncryptionDictionary dict = make_handler(EncryptionMethod::Aes128).dictionary();
  dict.stream_filter = std::move(stream_filter);
  dict.string_filter = std::move(string_filter);
  dict.embedded_file_filter = std::move(embedded_file_filter);
  // Opening derives the file key again from the edited dictionary, so the handler under test takes
  // its filters from the new names. The check below is an EXPECT because ASSERT macros only work
  // in functions that return void.
  auto opened = SecurityHandler::open(dict, kFileId, "user");
  EXPECT_TRUE(opened.ok());
  return std::move(opened).value();
}

Object literal(std::string_view text) { return Object(PdfString::literal(text)); }

Object stream(Dictionary dict, std::string_view data) { return Object(Stream(std::move(dict), base::to_vec(data))); }

// Works for dictionaries and for streams, whose dictionary as_dict also returns. The key must be
// present and hold a string, as nothing is checked on the way. The result points into dict_object,
// which therefore has to outlive it.
const PdfString& string_at(const Object& dict_object, std::string_view key) {
  return *dict_object.as_dict()->get(key)->as_string();
}

// The stored bytes as they stand, without running any /Filter; o must be a stream.
std::string data_of(const Object& o) { return test::str(o.as_stream()->data.bytes()); }

// The object and generation numbers take part in the encryption, so decrypting needs the same
// pair. Tests that do not care leave both helpers at object 7, generation 0.
Object encrypt(const SecurityHandler& h, const Object& o, std::uint32_t number = 7, std::uint16_t gen = 0) {
  return security::crypt_object(h, o, number, gen, Direction::Encrypt);
}

Object decrypt(const SecurityHandler& h, const Object& o, std::uint32_t number = 7, std::uint16_t gen = 0) {
  return security::crypt_object(h, o, number, gen, Direction::Decrypt);
}

// A dictionary holding every kind of value, a nested array and a stream.
Object sample_stream() {
  // Only three strings and the data may change: Title directly, Kids[1] between a reference and a
  // real, and Deep one dictionary further down. The order of the keys matters too, as the round
  // trip compares it.
  Dictionary dict = Dictionary::from_iter({
      {"Title", literal("Hello")},
      {"Kids", Object(Object::Array{Object(ObjectId{3, 0}), literal("in array"), Object(1.5)})},
      {"Flag", Object(true)},
      {"Name", name("Plain")},
      {"Nested", Object(Dictionary::from_iter({{"Deep", literal("deep text")}}))},
  });
  return stream(std::move(dict), "0 0 m 10 10 l S");
}

// Carries no state; the parameter is the method, and each TEST_P below runs once per method listed
// in the instantiation.
class EveryMethod : public ::testing::TestWithParam<EncryptionMethod> {};

// Encrypts as object 12, generation 3, checks what changed and what did not, then decrypts with
// the same pair. The nonzero generation makes sure it is passed on in both directions.
TEST_P(EveryMethod, EncryptThenDecryptGivesTheObjectBack) {
  const SecurityHandler h = make_handler(GetParam());
  const Object plain = sample_stream();
  const Object encrypted = encrypt(h, plain, 12, 3);

  EXPECT_NE(data_of(encrypted), data_of(plain));
  EXPECT_NE(string_at(encrypted, "Title").bytes, string_at(plain, "Title").bytes);
  EXPECT_TRUE(string_at(encrypted, "Title").hex) << "ciphertext is written in hex form";
  // Names, numbers, booleans and references stay; keys keep their order.
  const Dictionary& d = *encrypted.as_dict();
  EXPECT_EQ(*d.get("Name"), name("Plain"));
  EXPECT_EQ(*d.get("Flag"), Object(true));
  EXPECT_EQ((*d.get_array("Kids"))[0], Object(ObjectId{3, 0}));
  EXPECT_EQ((*d.get_array("Kids"))[2], Object(1.5));
  // Collected by iterating, since lookups by key would not notice a changed order.
  std::vector<std::string> keys;
  for (const auto& [key, value] : d) keys.emplace_back(base::as_chars(key));
  EXPECT_EQ(keys, (std::vector<std::string>{"Title", "Kids", "Flag", "Name", "Nested"}));

  const Object back = decrypt(h, encrypted, 12, 3);
  EXPECT_EQ(data_of(back), data_of(plain));
  EXPECT_EQ(string_at(back, "Title").bytes, base::to_vec("Hello"));
  EXPECT_EQ(test::str((*back.as_dict()->get_array("Kids"))[1].as_string()->bytes), "in array");
  EXPECT_EQ(test::str(back.as_dict()->get_dict("Nested")->get("Deep")->as_string()->bytes), "deep text");
  // Keys depend on the object except at AES-256, which uses the file key.
  EXPECT_EQ(data_of(decrypt(h, encrypted, 13, 3)) == data_of(plain), GetParam() == EncryptionMethod::Aes256);
}

// Equal strings in one object encrypt alike, so the AES initialization vector cannot be random or
// depend on the position in the object. At AES-256 one key serves the whole file, so there the
// difference between objects 5 and 6 has to come from the vector.
TEST_P(EveryMethod, SameTextGivesSameBytesInOneObjectAndOtherBytesElsewhere) {
  const SecurityHandler h = make_handler(GetParam());
  const Object pair(Object::Array{literal("same"), literal("same")});
  const Object a = encrypt(h, pair, 5, 0);
  EXPECT_EQ(a.as_array()->at(0), a.as_array()->at(1));
  EXPECT_EQ(a, encrypt(h, pair, 5, 0)) << "encryption is deterministic";
  EXPECT_NE(a, encrypt(h, pair, 6, 0));
  // The generation alone is enough to change the result.
  EXPECT_NE(a, encrypt(h, pair, 5, 1));
}

// Two tests times four methods gives eight runs. A new method is covered by both once it is added
// here.
INSTANTIATE_TEST_SUITE_P(Security, EveryMethod,
                         ::testing::Values(EncryptionMethod::Rc4Key40, EncryptionMethod::Rc4Key128,
                                           EncryptionMethod::Aes128, EncryptionMethod::Aes256));

TEST(SecurityWalk, DecryptedStringsKeepTheirFormAndEncryptedOnesAreHex) {
  const SecurityHandler h = make_handler(EncryptionMethod::Rc4Key128);
  // RC4 is its own inverse, so "decrypting" plain text gives bytes to check
  // the flag on without encrypting first.
  EXPECT_FALSE(decrypt(h, literal("abc")).as_string()->hex);
  // Decryption passes the flag through in both states, while encryption turns it on whatever it
  // was.
  EXPECT_TRUE(decrypt(h, Object(PdfString{base::to_vec("abc"), true})).as_string()->hex);
  EXPECT_TRUE(encrypt(h, literal("abc")).as_string()->hex);
}

TEST(SecurityWalk, RevisionsBeforeCryptFiltersUseRc4WithThePerObjectKey) {
  // /V below 4 ignores /StmF and /StrF; a 5-byte file key gives 10-byte
  // per-object keys.
  const SecurityHandler h = make_handler(EncryptionMethod::Rc4Key40);
  ASSERT_EQ(h.file_key().size(), 5u);
  // The key for object 9, generation 2: the 5-byte file key is extended by three bytes of object
  // number and two of generation before hashing, and the result is cut to 5 + 5 = 10 bytes.
  const base::ByteVec key = h.object_key(crypt::CryptMethod::V2, 9, 2);
  EXPECT_EQ(key.size(), 10u);
  const Object out = encrypt(h, literal("secret"), 9, 2);
  // The expected bytes come from calling RC4 directly, so the walk is not compared with itself.
  // Equality also shows that nothing is put before or after the ciphertext.
  EXPECT_EQ(out.as_string()->bytes, crypt::rc4::apply(key, base::as_bytes("secret")));
  // Here 16 + 5 would be 21, but the hash yields only 16 bytes, which caps the key length.
  EXPECT_EQ(make_handler(EncryptionMethod::Rc4Key128).object_key(crypt::CryptMethod::V2, 9, 2).size(), 16u);
}

TEST(SecurityWalk, IdentityStringFilterLeavesStringsButEncryptsStreams) {
  const SecurityHandler h = with_filters("StdCF", std::string(crypt::kIdentityFilter));
  // T sits in the stream's own dictionary, so it follows the string filter even though the data
  // beside it follows the stream filter.
  const Object out = encrypt(h, stream(Dictionary::from_iter({{"T", literal("keep")}}), "data"));
  EXPECT_EQ(test::str(string_at(out, "T").bytes), "keep");
  EXPECT_NE(data_of(out), "data");
}

TEST(SecurityWalk, UnknownCryptFilterLeavesDataUnchangedBothWays) {
  // The name is neither Identity nor a filter the dictionary defines. The walk has no method to
  // apply then and passes the values through instead of failing.
  const SecurityHandler h = with_filters("NoSuchFilter", "NoSuchFilter");
  const Object in = stream(Dictionary::from_iter({{"T", literal("keep")}}), "data");
  for (const Direction direction : {Direction::Encrypt, Direction::Decrypt}) {
    const Object out = security::crypt_object(h, in, 4, 0, direction);
    EXPECT_EQ(data_of(out), "data");
    EXPECT_EQ(test::str(string_at(out, "T").bytes), "keep");
  }
}

TEST(SecurityWalk, AesEmptyStringIsTwoBlocksAndShortCiphertextDecryptsToEmpty) {
  const SecurityHandler h = make_handler(EncryptionMethod::Aes128);
  const Object empty = encrypt(h, literal(""));
  // 16 bytes of initialization vector plus one full block of padding, which is added even when
  // there is no text to pad.
  EXPECT_EQ(empty.as_string()->bytes.size(), 32u);
  EXPECT_TRUE(decrypt(h, empty).as_string()->bytes.empty());
  // A damaged file: fewer than 16 bytes cannot even hold the IV.
  EXPECT_TRUE(decrypt(h, literal("fifteen bytes!!")).as_string()->bytes.empty());
}

TEST(SecurityWalk, SignatureContentsAreSparedButOtherStringsTransformed) {
  const SecurityHandler h = make_handler(EncryptionMethod::Aes256);
  // spared tells whether /Contents must come out as it went in; /Reason is in each row to show
  // that its neighbours are still encrypted.
  struct Case {
    const char* label;
    Dictionary dict;
    bool spared;
  };
  // Already in hex form, so an encrypted copy differs from it by its bytes. With a literal string
  // the flag set by encryption would be enough to make the two unequal.
  const Object contents = Object(PdfString{base::ByteVec{0x30, 0x82, 0x01, 0x00}, true});
  std::vector<Case> cases;
  cases.push_back({"/Type /Sig",
                   Dictionary::from_iter({{"Type", name("Sig")}, {"Contents", contents}, {"Reason", literal("r")}}),
                   true});
  cases.push_back(
      {"/Type /DocTimeStamp",
       Dictionary::from_iter({{"Type", name("DocTimeStamp")}, {"Contents", contents}, {"Reason", literal("r")}}),
       true});
  // Without a /Type, the pair of keys decides. Two integers are enough here: the array's presence
  // counts, not its length.
  cases.push_back({"/ByteRange and /Contents",
                   Dictionary::from_iter({{"ByteRange", Object(Object::Array{Object(0), Object(10)})},
                                          {"Contents", contents},
                                          {"Reason", literal("r")}}),
                   true});
  cases.push_back(
      {"/Contents alone", Dictionary::from_iter({{"Contents", contents}, {"Reason", literal("r")}}), false});
  // The walk does not follow the reference, so a /ByteRange kept in another object does not mark
  // the dictionary.
  cases.push_back(
      {"/ByteRange not an array",
       Dictionary::from_iter({{"ByteRange", Object(ObjectId{4, 0})}, {"Contents", contents}, {"Reason", literal("r")}}),
       false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Asks the predicate first and then the walk, so a failure shows whether the rule or its use
    // is at fault.
    EXPECT_EQ(security::is_signature_dictionary(c.dict), c.spared);
    const Object out = encrypt(h, Object(c.dict));
    // Compares two booleans: the contents must be equal when spared and different when not.
    EXPECT_EQ(*out.as_dict()->get("Contents") == contents, c.spared);
    EXPECT_NE(test::str(string_at(out, "Reason").bytes), "r");
  }
  // Nested inside another object (a field's /V), the rule still holds.
  const Object field(Dictionary::from_iter({{"V", Object(cases[0].dict)}}));
  EXPECT_EQ(*encrypt(h, field).as_dict()->get_dict("V")->get("Contents"), contents);
  // A stream dictionary never counts as a signature dictionary.
  const Object sig_stream = stream(cases[0].dict, "x");
  // Same dictionary as the first case, but now attached to data, so its /Contents is encrypted
  // like other strings.
  EXPECT_NE(*encrypt(h, sig_stream).as_dict()->get("Contents"), contents);
}

TEST(SecurityWalk, XrefStreamsAndPlainMetadataKeepTheirData) {
  // The two handlers differ only in whether metadata is encrypted.
  const SecurityHandler plain_metadata = make_handler(EncryptionMethod::Aes128, false);
  const SecurityHandler encrypted_metadata = make_handler(EncryptionMethod::Aes128, true);
  const Object xref = stream(Dictionary::from_iter({{"Type", name("XRef")}}), "rows");
  const Object metadata =
      stream(Dictionary::from_iter({{"Type", name("Metadata")}, {"Title", literal("t")}}), "<xmp/>");

  // A cross-reference stream has to be readable before the encryption dictionary can be found, so
  // its data stays plain even when metadata is encrypted.
  EXPECT_EQ(data_of(encrypt(encrypted_metadata, xref)), "rows");
  const Object kept = encrypt(plain_metadata, metadata);
  EXPECT_EQ(data_of(kept), "<xmp/>");
  EXPECT_NE(test::str(string_at(kept, "Title").bytes), "t") << "its dictionary's strings are still encrypted";
  EXPECT_NE(data_of(encrypt(encrypted_metadata, metadata)), "<xmp/>");
  // /Type given as a string is not the name.
  const Object fake = stream(Dictionary::from_iter({{"Type", literal("XRef")}}), "rows");
  // Treated as an ordinary stream, so its data is encrypted.
  EXPECT_NE(data_of(encrypt(encrypted_metadata, fake)), "rows");
}

TEST(SecurityWalk, StreamsNameTheirOwnCryptFilter) {
  // No parms means /DecodeParms is left out. An empty expected value means the stream names no
  // crypt filter and the handler's default applies, which is different from naming Identity.
  struct Case {
    const char* label;
    Object filter;
    std::optional<Object> parms;
    std::optional<std::string> expected;
  };
  const Object std_cf(Dictionary::from_iter({{"Name", name("StdCF")}}));
  // Parameters are found by the position of Crypt among the names. In [1 /Crypt] the number does
  // not count, so Crypt is at position 0 and reads slot 0. In [/FlateDecode /Crypt] it is at
  // position 1, where a single dictionary does not reach, and the answer falls back to Identity.
  const std::vector<Case> cases = {
      {"no /Filter", Object(), std::nullopt, std::nullopt},
      {"no Crypt", name("FlateDecode"), std::nullopt, std::nullopt},
      {"Crypt without parameters", name("Crypt"), std::nullopt, "Identity"},
      {"Crypt first with named parameters", Object(Object::Array{name("Crypt"), name("FlateDecode")}),
       Object(Object::Array{std_cf, Object()}), "StdCF"},
      {"single dictionary counts at position 0", Object(Object::Array{name("Crypt")}), std_cf, "StdCF"},
      {"single dictionary ignored at position 1", Object(Object::Array{name("FlateDecode"), name("Crypt")}), std_cf,
       "Identity"},
      {"non-names are skipped when counting", Object(Object::Array{Object(1), name("Crypt")}),
       Object(Object::Array{std_cf}), "StdCF"},
      {"filter as a string", literal("Crypt"), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Dictionary dict;
    // A null filter in the table stands for a missing key.
    if (!c.filter.is_null()) dict.set("Filter", c.filter);
    if (c.parms) dict.set("DecodeParms", *c.parms);
    EXPECT_EQ(security::stream_crypt_filter(dict), c.expected);
  }

  // The default stream filter is Identity here, so only a stream naming
  // StdCF itself is encrypted.
  const SecurityHandler h = with_filters(std::string(crypt::kIdentityFilter), std::string(crypt::kIdentityFilter));
  const Object named =
      stream(Dictionary::from_iter({{"Filter", Object(Object::Array{name("Crypt"), name("FlateDecode")})},
                                    {"DecodeParms", Object(Object::Array{std_cf, Object()})}}),
             "data");
  EXPECT_NE(data_of(encrypt(h, named)), "data");
  // Decryption has to find the same filter from the stream's dictionary, which encryption
  // therefore must leave readable.
  EXPECT_EQ(data_of(decrypt(h, encrypt(h, named))), "data");
  const Object identity = stream(Dictionary::from_iter({{"Filter", name("Crypt")}}), "data");
  EXPECT_EQ(data_of(encrypt(h, identity)), "data");
  // No filter named, so the handler's default decides; it is Identity too.
  EXPECT_EQ(data_of(encrypt(h, stream({}, "data"))), "data");
}

TEST(SecurityWalk, EmbeddedFilesUseTheirOwnFilterWhenSet) {
  const Object embedded = stream(Dictionary::from_iter({{"Type", name("EmbeddedFile")}}), "attachment");
  // /EFF set: embedded files are encrypted although streams are not.
  EXPECT_NE(data_of(encrypt(with_filters("Identity", "Identity", "StdCF"), embedded)), "attachment");
  // The embedded file filter must not spill over to a stream without that /Type.
  EXPECT_EQ(data_of(encrypt(with_filters("Identity", "Identity", "StdCF"), stream({}, "plain"))), "plain");
  // /EFF set to Identity: embedded files stay plain.
  EXPECT_EQ(data_of(encrypt(with_filters("StdCF", "StdCF", "Identity"), embedded)), "attachment");
  // No /EFF: the stream filter applies.
  EXPECT_NE(data_of(encrypt(with_filters("StdCF", "StdCF"), embedded)), "attachment");
  // The string filter is StdCF here, but it has no say over stream data.
  EXPECT_EQ(data_of(encrypt(with_filters("Identity", "StdCF"), embedded)), "attachment");
}

}  // namespace
}  // namespace vl::cos
