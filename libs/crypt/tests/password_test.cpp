#include <gtest/gtest.h>

#include <string>

#include "crypt/password.hpp"
#include "test_support.hpp"

namespace vl::crypt {

namespace {

using crypt_test::to_hex;

std::string hex_of(std::string_view text) { return to_hex(base::as_bytes(text)); }

TEST(Password, EncodesPdfDocCodesAndDropsTheRest) {
  struct Case {
    const char* password;
    const char* expected_hex;
  };
  const Case cases[] = {
      {"", ""},
      {"\u00E9", "e9"},                              // é is one byte
      {"Z\u00FCrich\u20AC", "5afc72696368a0"},       // € is A0
      {"ab\u6F22c", "616263"},                       // no code: left out
      {"\u02D8", "18"},                              // breve from the 0x18 range
      {"\u043F\u0430\u0440\u043E\u043B\u044C", ""},  // nothing has a code
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_hex(encode_password(c.password)), c.expected_hex) << c.password;
  }
  // Only the first 32 codes count.
  const std::string long_password = "0123456789abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(to_hex(encode_password(long_password)), hex_of(long_password.substr(0, 32)));
  EXPECT_EQ(to_hex(encode_password("\u6F22" + long_password)), hex_of(long_password.substr(0, 32)));
}

TEST(Password, Utf8FormIsTriedOnlyWhenACharacterHasNoCode) {
  EXPECT_EQ(password_candidates("\u00E9").size(), 1U);
  EXPECT_EQ(password_candidates("").size(), 1U);

  const auto cyrillic = password_candidates("\u043F\u0430\u0440\u043E\u043B\u044C");
  ASSERT_EQ(cyrillic.size(), 2U);
  EXPECT_TRUE(cyrillic[0].empty());
  EXPECT_EQ(to_hex(cyrillic[1]), hex_of("\u043F\u0430\u0440\u043E\u043B\u044C"));

  const auto mixed = password_candidates("a\u6F22");
  ASSERT_EQ(mixed.size(), 2U);
  EXPECT_EQ(to_hex(mixed[0]), "61");
  EXPECT_EQ(to_hex(mixed[1]), "61e6bca2");

  // Only the first 32 UTF-8 bytes count, even inside a character.
  std::string eleven_kanji;
  for (int i = 0; i < 11; ++i) eleven_kanji += "\u6F22";
  const auto long_form = password_candidates(eleven_kanji);
  ASSERT_EQ(long_form.size(), 2U);
  EXPECT_EQ(to_hex(long_form[1]), hex_of(eleven_kanji).substr(0, 64));
}

// New revision 2 to 4 security keeps every character: the PDFDocEncoding
// form when all have codes, else the UTF-8 bytes.
TEST(Password, NewPasswordsNeverLoseCharacters) {
  EXPECT_EQ(to_hex(encode_new_password("Z\u00FCrich\u20AC")), "5afc72696368a0");
  EXPECT_EQ(to_hex(encode_new_password("\u043F\u0430\u0440\u043E\u043B\u044C")),
            hex_of("\u043F\u0430\u0440\u043E\u043B\u044C"));
  EXPECT_EQ(to_hex(encode_new_password("\u5BC6\u7801")), hex_of("\u5BC6\u7801"));
  EXPECT_EQ(to_hex(encode_new_password("ab\u6F22c")), hex_of("ab\u6F22c"));
  EXPECT_TRUE(encode_new_password("").empty());
}

TEST(Password, SaslprepPreparesUnicodePasswords) {
  struct Case {
    const char* password;
    const char* prepared;
  };
  const Case cases[] = {
      {"", ""},
      {"\u00E6\u00F8\u00E5", "\u00E6\u00F8\u00E5"},
      {"a\u00ADb", "ab"},                            // soft hyphen maps to nothing
      {"a\u00A0b", "a b"},                           // a non-ASCII space becomes a space
      {"\uFB01", "fi"},                              // NFKC
      {"Password\U0002F874!", "Password\u5F33!"},    // Unicode 3.2 tables
      {"\uAC00\u0300\u0323", "\uAC00\u0323\u0300"},  // canonical order
      {"a\x07"
       "b",
       "a\x07"
       "b"},                     // refused: kept as typed
      {"\xFF\xFE", "\xFF\xFE"},  // not UTF-8: kept as typed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_hex(prepare_unicode_password(c.password)), hex_of(c.prepared)) << c.password;
  }
}

TEST(Password, PreparedPasswordIsCutAt127Bytes) {
  EXPECT_EQ(prepare_unicode_password(std::string(200, 'a')).size(), 127U);
  std::string accents;
  for (int i = 0; i < 64; ++i) accents += "\u00E9";  // 128 bytes
  const auto prepared = prepare_unicode_password(accents);
  ASSERT_EQ(prepared.size(), 127U);
  EXPECT_EQ(to_hex(prepared), hex_of(accents).substr(0, 254));
}

}  // namespace

}  // namespace vl::crypt
