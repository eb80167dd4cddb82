// Loading files that qpdf encrypted, at every revision and method it
// writes: which passwords open them, as whom, with which permissions, and
// whether the objects read are the plain ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "security_test_support.hpp"

namespace vl::cos {
namespace {

// The parameterized tests write a plain PDF to a temporary directory, have the qpdf tool encrypt
// it once per variant, and load the result with different passwords. Where a load should succeed,
// the decrypted objects are compared with those of the plain file, so a wrong key or cipher shows
// up as a difference. Two further tests stand outside the variants: one on how the /Encrypt
// dictionary itself is read, one on secrets in messages and logs. Without qpdf the tests are
// skipped.
struct Variant {
  const char* label;
  std::vector<std::string> qpdf_args;  // key length and options of --encrypt
  int revision;
};

// `revision` is what the loaded /R must equal, so it has to match what the arguments make qpdf
// write. Revision 4 appears with both RC4 and AES, because the revision alone does not fix the
// cipher.
const Variant kVariants[] = {
    {"R2 RC4 40", {"40"}, 2},
    {"R3 RC4 128", {"128", "--use-aes=n"}, 3},
    {"R4 RC4 128", {"128", "--force-V4", "--use-aes=n"}, 4},
    {"R4 AES 128", {"128", "--use-aes=y"}, 4},
    {"R4 AES 128 cleartext metadata", {"128", "--use-aes=y", "--cleartext-metadata"}, 4},
    {"R5 AES 256", {"256", "--force-R5"}, 5},
    {"R6 AES 256", {"256"}, 6},
    {"R6 AES 256 cleartext metadata", {"256", "--cleartext-metadata"}, 6},
};

// Fixture for one variant. The plain bytes are made once for the suite, while each test gets its
// own directory and runs qpdf itself through `encrypt`.
class QpdfEncrypted : public ::testing::TestWithParam<Variant> {
 protected:
  static void SetUpTestSuite() { plain_ = sectest::plain_pdf(); }

  void SetUp() override {
    // A skip in `SetUp` keeps the test body from running, so the tests of this fixture need no
    // check of their own.
    if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
    sectest::write_file(dir_ / "plain.pdf", plain_);
  }

  // The plain file encrypted by qpdf; permission restrictions go after the
  // key length and options.
  base::SharedBytes encrypt(const std::string& user, const std::string& owner,
                            const std::vector<std::string>& restrictions = {}) {
    // A copy, because the parameter is shared by all tests of the variant and the restrictions
    // differ from call to call.
    std::vector<std::string> key_args = GetParam().qpdf_args;
    key_args.insert(key_args.end(), restrictions.begin(), restrictions.end());
    // Each call writes the same enc.pdf, so a test that encrypts twice has to work with the
    // returned bytes and not with the path.
    const auto out = sectest::qpdf_encrypt(dir_ / "plain.pdf", dir_ / "enc.pdf", user, owner, key_args);
    // The ASSERT macros return without a value and cannot be used in a function that returns one,
    // hence EXPECT.
    EXPECT_TRUE(out.ok()) << sectest::said(out);
    return sectest::read_file(dir_ / "enc.pdf");
  }

  static base::ByteVec plain_;
  // GoogleTest builds a new fixture object for each test, so files are not shared between tests.
  sectest::TempDir dir_;
};

base::ByteVec QpdfEncrypted::plain_;

// Empty when the document holds the same objects as the plain file, else a description of the
// difference. The plain side is loaded without encryption, so it does not depend on the code under
// test for decryption.
std::string graph_difference(const Document& a) {
  auto plain = Document::load(sectest::shared(sectest::plain_pdf()));
  EXPECT_TRUE(plain.ok());
  return sectest::GraphComparison(a, *plain).run();
}

TEST_P(QpdfEncrypted, UserAndOwnerPasswordsOpenAsWhatTheyAre) {
  // 40-bit keys have their own, older permission options.
  const auto bytes = encrypt("user", "owner",
                             GetParam().revision == 2 ? std::vector<std::string>{"--print=n", "--modify=n"}
                                                      : std::vector<std::string>{"--print=none", "--modify=none"});

  auto as_user = Document::load_with_password(bytes, "user");
  ASSERT_TRUE(as_user.ok()) << as_user.error().fmt();
  const auto& handler = *as_user->security_handler();
  EXPECT_EQ(handler.dictionary().r, GetParam().revision);
  EXPECT_TRUE(handler.opened_as_user());
  const crypt::Permissions user_permissions = *as_user->permissions();
  EXPECT_FALSE(user_permissions.full_access);
  EXPECT_FALSE(user_permissions.can_print());
  EXPECT_FALSE(user_permissions.can_modify());
  // Copying was not restricted, so this shows that the flags are read one by one and not refused
  // as a whole.
  EXPECT_TRUE(user_permissions.can_copy());
  EXPECT_EQ(graph_difference(*as_user), "");

  auto as_owner = Document::load_with_password(bytes, "owner");
  ASSERT_TRUE(as_owner.ok()) << as_owner.error().fmt();
  EXPECT_FALSE(as_owner->security_handler()->opened_as_user());
  // The file denies printing, but those restrictions bind only someone who opened it as the user.
  EXPECT_TRUE(as_owner->permissions()->can_print());
  EXPECT_EQ(graph_difference(*as_owner), "");
  // Up to revision 4, /O holds the user password encrypted under a key made from the owner
  // password, so opening as owner recovers it. From revision 5 on, /O holds a hash, from which it
  // cannot be recovered.
  if (GetParam().revision <= 4) {
    EXPECT_EQ(as_owner->security_handler()->user_password(), base::to_vec("user"));
  }
}

TEST_P(QpdfEncrypted, MissingOrWrongPasswordIsRefused) {
  const auto bytes = encrypt("user", "owner");
  // No password at all gives PasswordRequired, so a caller can tell when to ask for one from when
  // to report a mistake.
  auto none = Document::load(bytes);
  ASSERT_FALSE(none.ok());
  EXPECT_TRUE(none.error().is<Error::PasswordRequired>()) << none.error().fmt();
  EXPECT_EQ(none.error().fmt(), "the document is protected by a password");

  // An empty string counts as a password that was given, so it yields WrongPassword. "User" and
  // "owner " show that neither case nor trailing spaces are forgiven.
  for (const char* wrong : {"", "User", "owner ", "wrong"}) {
    SCOPED_TRACE(wrong);
    auto refused = Document::load_with_password(bytes, wrong);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().is<Error::WrongPassword>()) << refused.error().fmt();
    EXPECT_EQ(refused.error().fmt(), "the password is incorrect");
  }
}

TEST_P(QpdfEncrypted, EmptyUserPasswordOpensWithoutOne) {
  const auto bytes = encrypt("", "owner");
  // With an empty user password, giving none and giving "" must come to the same result: opened as
  // the user, not as the owner.
  for (const std::optional<std::string_view> password :
       {std::optional<std::string_view>(), std::optional<std::string_view>("")}) {
    auto doc = Document::load_with_password(bytes, password);
    ASSERT_TRUE(doc.ok()) << doc.error().fmt();
    EXPECT_TRUE(doc->security_handler()->opened_as_user());
    EXPECT_EQ(graph_difference(*doc), "");
  }
  auto owner = Document::load_with_password(bytes, "owner");
  ASSERT_TRUE(owner.ok());
  EXPECT_FALSE(owner->security_handler()->opened_as_user());
}

// The file before an update, read with the key of the updated file opened
// with either password, gives the plain objects; a file under other
// passwords still asks for its own.
TEST_P(QpdfEncrypted, EarlierRevisionsOpenWithTheOpenDocumentsKey) {
  const auto bytes = encrypt("user", "owner");
  // The owner password is the same as in `bytes`, so only the user password differs. That is
  // enough for the open document's key not to fit.
  const auto other = encrypt("other", "owner");
  for (const char* password : {"user", "owner"}) {
    SCOPED_TRACE(password);
    auto doc = Document::load_with_password(bytes, password);
    ASSERT_TRUE(doc.ok()) << doc.error().fmt();
    // The added object gives the incremental save something to append after the original bytes.
    ASSERT_TRUE(doc->add_object(Object(PdfString::literal("later"))).ok());
    auto updated = doc->save_incremental(SaveOptions::defaults());
    ASSERT_TRUE(updated.ok()) << updated.error().fmt();
    auto open = Document::load_with_password(sectest::shared(updated->bytes), password);
    ASSERT_TRUE(open.ok()) << open.error().fmt();

    // No password is passed here: the key comes from `open`, and `bytes` is the file as it was
    // before the update.
    auto revision = Document::load_revision(bytes, *open);
    ASSERT_TRUE(revision.ok()) << revision.error().fmt();
    EXPECT_EQ(graph_difference(*revision), "");
    auto refused = Document::load_revision(other, *open);
    ASSERT_FALSE(refused.ok());
    // Since no password was tried, a key that does not fit is reported as a missing password, not
    // a wrong one.
    EXPECT_TRUE(refused.error().is<Error::PasswordRequired>()) << refused.error().fmt();
  }
}

// GoogleTest allows only letters, digits and underscores in these names, so "R2 RC4 40" becomes
// "R2_RC4_40". Labels must stay distinct after this change, as duplicate names are rejected. The
// cast is needed because `std::isalnum` is undefined for negative values.
INSTANTIATE_TEST_SUITE_P(Security, QpdfEncrypted, ::testing::ValuesIn(kVariants), [](const auto& info) {
  std::string name = info.param.label;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

TEST(SecurityLoad, EncryptDictionaryIsNeverDecryptedAndMissingOneOpensPlain) {
  // The /Encrypt object holds /O and /U as stored; reading it through the
  // document must give those bytes, not a "decryption" of them.
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const sectest::TempDir dir;
  sectest::write_file(dir / "plain.pdf", sectest::plain_pdf());
  const auto encrypted = sectest::qpdf_encrypt(dir / "plain.pdf", dir / "enc.pdf", "u", "o", {"128", "--use-aes=y"});
  ASSERT_TRUE(encrypted.ok()) << sectest::said(encrypted);
  const auto bytes = sectest::read_file(dir / "enc.pdf");
  auto doc = Document::load_with_password(bytes, "u");
  ASSERT_TRUE(doc.ok());
  const auto encrypt_ref = doc->trailer().get_reference("Encrypt");
  ASSERT_TRUE(encrypt_ref.has_value());
  EXPECT_EQ(doc->encrypt_object(), encrypt_ref->number);
  const auto encrypt = doc->object(encrypt_ref->number);
  // If the strings of this object were decrypted like others, /O would no longer match the bytes
  // the handler was built from.
  EXPECT_EQ(encrypt->as_dict()->get("O")->as_string()->bytes, doc->security_handler()->dictionary().o);

  // The same file whose trailer names an object that does not exist.
  std::string text(base::as_chars(*bytes));
  // The search relies on the exact spacing and generation 0 in the trailer; the assertion below
  // stops the test if the text is not there.
  const std::string needle = "/Encrypt " + std::to_string(encrypt_ref->number) + " 0 R";
  const auto at = text.find(needle);
  ASSERT_NE(at, std::string::npos);
  // The trailer follows the table, so no offset moves.
  text.replace(at, needle.size(), "/Encrypt 999999 0 R");
  // Loaded without a password: with no dictionary to be found there is nothing to check one
  // against. The entry is also gone from the trailer, as checked below.
  auto broken = Document::load(sectest::shared(base::to_vec(text)));
  ASSERT_TRUE(broken.ok()) << broken.error().fmt();
  EXPECT_EQ(broken->security_handler(), nullptr);
  EXPECT_EQ(broken->trailer().get("Encrypt"), nullptr);
  const auto& warnings = broken->warnings();
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "the trailer names an /Encrypt dictionary that does not exist; reading the file as unencrypted"),
            warnings.end());
}

TEST(SecurityLoad, PasswordsAndKeysStayOutOfMessagesAndLogs) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // Strings that would hardly occur in a message by chance, so a match means that a password was
  // written out.
  const std::string user = "Us3r-Secret", owner = "0wner-Secret", wrong = "Wr0ng-Secret";
  const sectest::TempDir dir;
  sectest::write_file(dir / "plain.pdf", sectest::plain_pdf());
  const auto encrypted = sectest::qpdf_encrypt(dir / "plain.pdf", dir / "enc.pdf", user, owner, {"256"});
  ASSERT_TRUE(encrypted.ok()) << sectest::said(encrypted);
  const auto bytes = sectest::read_file(dir / "enc.pdf");

  std::vector<std::string> logged;
  // The lowest level is let through, so that detailed messages are searched as well.
  base::log::set_filter(base::log::Filter::parse("trace"));
  base::log::set_sink([&](base::log::Level, std::string_view target, std::string_view message) {
    logged.push_back(std::string(target) + " " + std::string(message));
  });
  // Error texts go into the same list as the log lines and are searched with them.
  for (const std::string& password : {wrong, std::string()}) {
    auto refused = Document::load_with_password(bytes, password);
    ASSERT_FALSE(refused.ok());
    logged.push_back(refused.error().fmt());
  }
  auto doc = Document::load_with_password(bytes, user);
  ASSERT_TRUE(doc.ok());
  const base::ByteVec key = doc->security_handler()->file_key();
  // Reading each object makes the decryption run while the sink is listening.
  for (const auto n : doc->object_numbers()) (void)doc->object(n);
  crypt::SecurityOptions options;
  options.user_password = "New-User-Secret";
  options.owner_password = "New-Owner-Secret";
  // Changing the security and saving bring in new passwords and an encrypting write, which must
  // stay silent about them too.
  ASSERT_TRUE(doc->set_security(options).ok());
  ASSERT_TRUE(doc->save(SaveOptions::defaults()).ok());
  // The sink appends to `logged` by reference; once it is removed, the list cannot grow while the
  // loops below walk through it.
  base::log::set_sink({});
  base::log::set_filter(base::log::Filter::parse(base::log::kDefaultFilter));

  static constexpr char kHex[] = "0123456789abcdef";
  std::string key_hex;
  // Two digits per byte, high half first: 0x3f adds "3" and "f".
  for (const auto b : key) key_hex += {kHex[b >> 4], kHex[b & 15]};
  const std::string key_text(base::as_chars(key));
  for (const std::string& message : logged) {
    // The empty password tried above is left out, since an empty string is found in any message.
    for (const std::string& secret : {user, owner, wrong, options.user_password, options.owner_password, key_text}) {
      EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
    // `key_hex` is in lower case, so the message is lowered to catch a key printed in either case.
    std::string lower = message;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower.find(key_hex), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace vl::cos
