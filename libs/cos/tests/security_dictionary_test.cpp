// Reading an /Encrypt dictionary into the security handler's record: the
// defaults of absent entries, references, and the key-length rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cos/document.hpp"
#include "cos/security.hpp"
#include "test_support.hpp"

namespace vl::cos {
namespace {

using test::name;

// Each test builds an /Encrypt dictionary in memory, passes it to
// `security::read_encryption_dictionary` and checks the fields of the resulting record. Nothing is
// decrypted and no file is loaded. References in the dictionary are resolved through the fixture's
// document, so indirect values have to be added to that same document before the read.
Object literal(std::string_view text) { return Object(PdfString::literal(text)); }

// A document whose objects the dictionary's references can name.
struct Fixture {
  Document doc = Document::new_document();

  // Stores the value as a new object and gives back a reference to it, ready to be used as a
  // dictionary entry.
  Object indirect(Object value) { return Object(doc.add_object(std::move(value)).value()); }

  crypt::EncryptionDictionary read(const Dictionary& encrypt) {
    return security::read_encryption_dictionary(doc, encrypt);
  }
};

// Without a `length` the filter has no /Length entry at all, which the reader treats differently
// from a small one.
Dictionary crypt_filter(std::string_view cfm, std::optional<Object> length = std::nullopt) {
  Dictionary d = Dictionary::from_iter({{"Type", name("CryptFilter")}, {"CFM", name(cfm)}});
  if (length) d.set("Length", *length);
  return d;
}

TEST(EncryptionDictionary, AbsentEntriesTakeTheirDefaults) {
  Fixture f;
  const crypt::EncryptionDictionary d = f.read(Dictionary());
  EXPECT_EQ(d.filter, "");
  EXPECT_EQ(d.v, 0);
  EXPECT_EQ(d.r, 0);
  EXPECT_EQ(d.length, 40);
  EXPECT_TRUE(d.o.empty() && d.u.empty() && d.oe.empty() && d.ue.empty() && d.perms.empty());
  EXPECT_TRUE(d.crypt_filters.empty());
  EXPECT_EQ(d.stream_filter, "Identity");
  EXPECT_EQ(d.string_filter, "Identity");
  EXPECT_EQ(d.embedded_file_filter, "");
  // -1 has all 32 bits set, so an absent /P denies no permission.
  EXPECT_EQ(d.p, -1);
  EXPECT_TRUE(d.encrypt_metadata);
}

TEST(EncryptionDictionary, ReadsEveryEntryAndFollowsReferences) {
  Fixture f;
  Dictionary cf = Dictionary::from_iter({
      {"StdCF", Object(crypt_filter("AESV2", Object(16)))},
      {"Other", f.indirect(Object(crypt_filter("V2")))},
      {"Odd", Object(crypt_filter("Nonsense"))},
      {"NotADict", Object(3)},
  });
  const Dictionary encrypt = Dictionary::from_iter({
      {"Filter", name("Standard")},
      {"V", f.indirect(Object(4))},
      {"R", Object(4.0)},
      {"O", f.indirect(literal("owner-bytes"))},
      {"U", literal("user-bytes")},
      {"OE", literal("oe")},
      {"UE", literal("ue")},
      {"Perms", literal("perms")},
      {"P", Object(std::int64_t{4294967292})},
      {"CF", f.indirect(Object(std::move(cf)))},
      {"StmF", name("StdCF")},
      {"StrF", name("Other")},
      {"EFF", name("Odd")},
      {"EncryptMetadata", Object(false)},
  });
  const crypt::EncryptionDictionary d = f.read(encrypt);
  EXPECT_EQ(d.filter, "Standard");
  EXPECT_EQ(d.v, 4);
  EXPECT_EQ(d.r, 4) << "a real without fraction counts as an integer";
  // There is no top-level /Length here. The 16 in /StdCF counts as bytes, and 16 * 8 = 128.
  EXPECT_EQ(d.length, 128);
  EXPECT_EQ(d.o, base::to_vec("owner-bytes"));
  EXPECT_EQ(d.u, base::to_vec("user-bytes"));
  EXPECT_EQ(d.oe, base::to_vec("oe"));
  EXPECT_EQ(d.ue, base::to_vec("ue"));
  EXPECT_EQ(d.perms, base::to_vec("perms"));
  // 4294967292 is 2^32 - 4, or 0xFFFFFFFC; those 32 bits read as a signed number are -4.
  EXPECT_EQ(d.p, -4) << "only the low 32 bits count";
  EXPECT_EQ(d.stream_filter, "StdCF");
  EXPECT_EQ(d.string_filter, "Other");
  EXPECT_EQ(d.embedded_file_filter, "Odd");
  EXPECT_FALSE(d.encrypt_metadata);
  // "Other" is found although it is a reference, and "Odd" stays in the list with method None
  // because its /CFM is not recognised. "NotADict" is dropped, since its value is a number.
  const std::vector<crypt::CryptFilter> expected = {
      {"StdCF", crypt::CryptMethod::AesV2}, {"Other", crypt::CryptMethod::V2}, {"Odd", crypt::CryptMethod::None}};
  EXPECT_EQ(d.crypt_filters, expected);
}

TEST(EncryptionDictionary, WrongKindsCountAsAbsent) {
  Fixture f;
  // The read never fails on these entries: each falls back to the default of an absent one. /V 2.5
  // has a fraction, so it becomes 0, unlike the 4.0 accepted for /R above.
  const Dictionary encrypt = Dictionary::from_iter({
      {"Filter", f.indirect(name("Standard"))},  // names must be direct
      {"StmF", literal("StdCF")},
      {"V", Object(2.5)},
      {"O", name("NotAString")},
      {"P", literal("-4")},
      {"EncryptMetadata", f.indirect(Object(false))},  // only a direct false counts
  });
  const crypt::EncryptionDictionary d = f.read(encrypt);
  EXPECT_EQ(d.filter, "");
  EXPECT_EQ(d.stream_filter, "Identity");
  EXPECT_EQ(d.v, 0);
  EXPECT_TRUE(d.o.empty());
  EXPECT_EQ(d.p, -1);
  EXPECT_TRUE(d.encrypt_metadata);
}

TEST(EncryptionDictionary, KeyLengthFollowsTheVersion) {
  // `std_cf_length` has three states: empty means no /CF at all, a null object means a /StdCF
  // without /Length, and any other value is written as its /Length.
  struct Case {
    const char* label;
    std::int64_t v;
    std::optional<Object> length;         // /Length of the dictionary
    std::optional<Object> std_cf_length;  // /CF /StdCF /Length; none: no /CF
    bool std_cf_length_indirect = false;
    std::int64_t expected;
  };
  // For V4 the top-level /Length of 40 has no effect, and the one in /StdCF may be in bytes or
  // bits: 16 gives 16 * 8 = 128, 5 gives 40, while 128 is taken as bits already. V5 gives 256
  // whatever both entries say.
  const std::vector<Case> cases = {
      {"V1 without /Length", 1, std::nullopt, std::nullopt, false, 40},
      {"V2 /Length 128", 2, Object(128), std::nullopt, false, 128},
      {"V4 /StdCF /Length 16 bytes", 4, Object(40), Object(16), false, 128},
      {"V4 /StdCF /Length 128 bits", 4, std::nullopt, Object(128), false, 128},
      {"V4 /StdCF /Length 5 bytes", 4, std::nullopt, Object(5), false, 40},
      {"V4 /StdCF without /Length", 4, std::nullopt, Object(), false, 128},
      {"V4 without /CF", 4, Object(40), std::nullopt, false, 128},
      {"V4 /StdCF /Length indirect is ignored", 4, std::nullopt, Object(5), true, 128},
      {"V5", 5, Object(40), Object(16), false, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fixture f;
    Dictionary encrypt = Dictionary::from_iter({{"V", Object(c.v)}});
    if (c.length) encrypt.set("Length", *c.length);
    if (c.std_cf_length) {
      Dictionary std_cf = crypt_filter("AESV2");
      // A null object stands for the case without /Length, so the entry is left out instead of
      // being set to null.
      if (!c.std_cf_length->is_null()) {
        std_cf.set("Length", c.std_cf_length_indirect ? f.indirect(*c.std_cf_length) : *c.std_cf_length);
      }
      // /StdCF itself is a reference in each case that has one. The case of an indirect /Length
      // therefore differs from the 5-byte case only in how the number is stored: 40 when direct,
      // 128 when it is ignored.
      encrypt.set("CF", Object(Dictionary::from_iter({{"StdCF", f.indirect(Object(std::move(std_cf)))}})));
    }
    EXPECT_EQ(f.read(encrypt).length, c.expected);
  }
}

}  // namespace
}  // namespace vl::cos
