// The security handler against qpdf on real files: the encrypted corpus
// files and files qpdf encrypted with every method (data/encryption_vectors.tsv).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "crypt/key_derivation.hpp"
#include "crypt/password.hpp"
#include "crypt/security_handler.hpp"
#include "test_support.hpp"

namespace vl::crypt {

namespace {

using crypt_test::load_vectors;
using crypt_test::to_hex;
using crypt_test::Vector;

const std::vector<Vector>& vectors() {
  static const std::vector<Vector> all = load_vectors();
  return all;
}

const Vector& first_of(const std::string& file) {
  for (const auto& v : vectors()) {
    if (v.file == file) return v;
  }
  ADD_FAILURE() << "no vectors for " << file;
  static const Vector kNone;
  return kNone;
}

// qpdf hashes revision 5 and 6 passwords without SASLprep; where SASLprep
// changes the password, the cases below with the corpus's own expectations
// decide instead.
bool judged_alike(const Vector& v) {
  if (v.dict.r < 5) return true;
  const auto raw = base::as_bytes(v.password);
  const auto prepared = crypt::prepare_unicode_password(v.password);
  return std::equal(raw.begin(), raw.end(), prepared.begin(), prepared.end());
}

TEST(SecurityHandlerVectors, CoverEveryRevision) {
  std::set<std::int64_t> revisions;
  std::set<std::string> outcomes;
  for (const auto& v : vectors()) {
    revisions.insert(v.dict.r);
    outcomes.insert(v.outcome);
  }
  EXPECT_EQ(revisions, (std::set<std::int64_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(outcomes, (std::set<std::string>{"owner", "user", "incorrect"}));
  EXPECT_GT(vectors().size(), 100U);
}

TEST(SecurityHandlerVectors, PasswordsOpenAsQpdfJudgesWithTheSameFileKey) {
  for (const auto& v : vectors()) {
    if (!judged_alike(v)) continue;
    SCOPED_TRACE(v.file + " password " + to_hex(base::as_bytes(v.password)));
    auto opened = SecurityHandler::open(v.dict, v.file_id, v.password);
    if (v.outcome == "incorrect") {
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error(), Error::incorrect_password());
      continue;
    }
    ASSERT_TRUE(opened.ok()) << opened.error().fmt();
    EXPECT_EQ(opened->opened_as_user(), v.outcome == "user");
    EXPECT_EQ(to_hex(opened->file_key()), v.file_key);
  }
}

TEST(SecurityHandlerVectors, UserPermissionsAgreeWithQpdf) {
  int compared = 0;
  for (const auto& v : vectors()) {
    if (v.outcome != "user") continue;
    SCOPED_TRACE(v.file);
    auto opened = SecurityHandler::open(v.dict, v.file_id, v.password);
    ASSERT_TRUE(opened.ok());
    const auto perms = opened->permissions();
    EXPECT_FALSE(perms.full_access);
    for (std::size_t i = 0; i < std::size(crypt_test::kCapBits); ++i) {
      const int bit = crypt_test::kCapBits[i];
      // Revision 2 defines only bits 3 to 6; qpdf reads the others its own way there.
      if (v.dict.r == 2 && bit > 6) continue;
      const bool allowed = bit == 12 ? perms.allows(12) && perms.allows(3) : perms.allows(bit);
      EXPECT_EQ(allowed, v.caps[i] == '1') << "bit " << bit;
    }
    ++compared;
  }
  EXPECT_GT(compared, 20);
}

TEST(SecurityHandlerVectors, OwnerOpenGivesFullAccess) {
  for (const auto& v : vectors()) {
    if (v.outcome != "owner" || !judged_alike(v)) continue;
    auto opened = SecurityHandler::open(v.dict, v.file_id, v.password);
    ASSERT_TRUE(opened.ok()) << v.file;
    EXPECT_TRUE(opened->permissions().full_access) << v.file;
    EXPECT_TRUE(opened->permissions().can_print_high_quality()) << v.file;
  }
}

// After an owner open at revisions 2 to 4 the user password comes out of /O:
// it is the password qpdf accepted as the user's, and it opens as the user.
TEST(SecurityHandlerVectors, OwnerOpenRecoversTheUserPassword) {
  std::map<std::string, std::string> user_passwords;
  for (const auto& v : vectors()) {
    if (v.outcome == "user") user_passwords[v.file] = v.password;
  }
  int checked = 0;
  for (const auto& v : vectors()) {
    if (v.outcome != "owner" || v.dict.r > 4) continue;
    SCOPED_TRACE(v.file);
    auto opened = SecurityHandler::open(v.dict, v.file_id, v.password);
    ASSERT_TRUE(opened.ok());
    const auto recovered = opened->user_password();
    ASSERT_TRUE(recovered.has_value());
    const auto key = crypt::check_user_password(*recovered, v.dict, v.file_id);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(to_hex(*key), v.file_key);
    if (auto it = user_passwords.find(v.file); it != user_passwords.end()) {
      // Only the first 32 bytes of a password count at these revisions.
      EXPECT_EQ(std::string(recovered->begin(), recovered->end()), it->second.substr(0, 32));
      ++checked;
    }
  }
  EXPECT_GT(checked, 5);
}

// A user open at revisions 2 to 4 keeps the form of the password that
// matched: it gives the file key again.
TEST(SecurityHandlerVectors, UserOpenKeepsTheMatchingPassword) {
  for (const auto& v : vectors()) {
    if (v.outcome != "user") continue;
    auto opened = SecurityHandler::open(v.dict, v.file_id, v.password);
    ASSERT_TRUE(opened.ok());
    if (v.dict.r > 4) {
      EXPECT_FALSE(opened->user_password().has_value()) << v.file;
      continue;
    }
    ASSERT_TRUE(opened->user_password().has_value()) << v.file;
    const auto key = crypt::check_user_password(*opened->user_password(), v.dict, v.file_id);
    ASSERT_TRUE(key.has_value()) << v.file;
    EXPECT_EQ(to_hex(*key), v.file_key) << v.file;
  }
}

// The same security for another file identifier: the password that opened
// the file opens the new values the same way, with the new handler's key,
// and the permissions are the file's.
TEST(SecurityHandlerVectors, SecurityMovesToAnotherFileIdentifier) {
  const base::ByteVec other_id = base::to_vec("another file id.");
  int moved = 0;
  for (const auto& v : vectors()) {
    if (v.outcome == "incorrect" || !judged_alike(v)) continue;
    SCOPED_TRACE(v.file + " password " + to_hex(base::as_bytes(v.password)));
    auto opened = SecurityHandler::open(v.dict, v.file_id, v.password);
    ASSERT_TRUE(opened.ok());
    auto moved_handler = opened->for_file(other_id);
    ASSERT_TRUE(moved_handler.ok()) << moved_handler.error().fmt();
    const EncryptionDictionary& dict = moved_handler->dictionary();
    EXPECT_EQ(dict.o, v.dict.o);
    EXPECT_EQ(dict.p, v.dict.p);
    EXPECT_EQ(dict.r, v.dict.r);
    auto reopened = SecurityHandler::open(dict, other_id, v.password);
    ASSERT_TRUE(reopened.ok()) << reopened.error().fmt();
    EXPECT_EQ(reopened->opened_as_user(), v.outcome == "user");
    EXPECT_EQ(to_hex(reopened->file_key()), to_hex(moved_handler->file_key()));
    if (v.dict.r > 4) {
      EXPECT_EQ(to_hex(reopened->file_key()), v.file_key);
    }
    ++moved;
  }
  EXPECT_GT(moved, 50);
}

// Unicode passwords of revision 6 go through SASLprep, with the Unicode 3.2
// tables: U+2F874 maps to U+5F33 (newer Unicode says U+5F53).
TEST(SecurityHandlerVectors, SaslprepNormalisesUnicodePasswords) {
  struct Case {
    const char* file;
    const char* password;
    bool opens;
  };
  const Case cases[] = {
      {"safedocs__unicode-test-U2F874-correct.pdf", "Password\U0002F874!", true},
      {"safedocs__unicode-test-U2F874-correct.pdf", "Password\u5F33!", true},
      {"safedocs__unicode-test-U2F874-wrong.pdf", "Password\U0002F874!", false},
      {"safedocs__unicode-test-U2F874-wrong.pdf", "Password\u5F53!", true},
      {"safedocs__unicode-corrigendum5-unicode32-twice.pdf", "\uAC00\u0300\u0323", true},
      {"safedocs__unicode-corrigendum5-unicode32-twice.pdf", "\uAC00\u0323\u0300", true},
      {"safedocs__unicode-corrigendum5-unicode32-twice.pdf", "\u1100\u0300\u1161\u0323", false},
      {"safedocs__unicode-corrigendum5-unicode32-once.pdf", "\uAC00\u0300\u0323", false},
      {"pdfjs__issue6010_2.pdf", "\u00E6\u00F8\u00E5", true},
      // SASLprep maps a soft hyphen to nothing.
      {"pdfjs__issue6010_2.pdf", "\u00E6\u00AD\u00F8\u00E5", true},
      {"gen-r6-unicode", "\u043F\u0430\u0440\u043E\u043B\u044C", true},
  };
  for (const auto& c : cases) {
    const Vector& v = first_of(c.file);
    auto opened = SecurityHandler::open(v.dict, v.file_id, std::string_view(c.password));
    EXPECT_EQ(opened.ok(), c.opens) << c.file << " " << c.password;
  }
}

// A 40-bit revision 3 file whose /O was made by rehashing only the 5 key
// bytes: its owner password opens it as the owner.
TEST(SecurityHandlerVectors, FortyBitRevision3OwnerPasswordOpensAsOwner) {
  const Vector& v = first_of("pdfium__bug_1124998.pdf");
  ASSERT_EQ(v.dict.r, 3);
  ASSERT_EQ(v.dict.length, 40);
  auto opened = SecurityHandler::open(v.dict, v.file_id, "test");
  ASSERT_TRUE(opened.ok());
  EXPECT_FALSE(opened->opened_as_user());
  EXPECT_EQ(to_hex(*opened->user_password()), "74657374");
}

// qpdf wrote this revision 3 file's passwords as their UTF-8 bytes, which is
// also how new security keeps a password without PDFDocEncoding codes.
TEST(SecurityHandlerVectors, CyrillicRc4PasswordsOpenThroughTheirUtf8Bytes) {
  const Vector& v = first_of("gen-r3-cyrillic-utf8-bytes");
  auto user = SecurityHandler::open(v.dict, v.file_id, "\u043F\u0430\u0440\u043E\u043B\u044C");
  ASSERT_TRUE(user.ok());
  EXPECT_TRUE(user->opened_as_user());
  auto owner = SecurityHandler::open(v.dict, v.file_id, "\u0432\u043B\u0430\u0434\u0435\u043B\u0435\u0446");
  ASSERT_TRUE(owner.ok());
  EXPECT_FALSE(owner->opened_as_user());
}

}  // namespace

}  // namespace vl::crypt
