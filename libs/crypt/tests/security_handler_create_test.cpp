// New security settings: the values made for each method open again through
// the read side with the passwords they were made from.
#include <gtest/gtest.h>

#include "crypt/aes_cbc.hpp"
#include "crypt/security_handler.hpp"
#include "test_support.hpp"

namespace vl::crypt {

namespace {

using crypt_test::from_hex;
using crypt_test::to_hex;

// Creating and opening must use the same identifier, because the file keys of revisions 2 to 4 are
// computed from it.
const base::ByteVec kFileId = from_hex("a1b2c3d4e5f60718293a4b5c6d7e8f90");
constexpr EncryptionMethod kMethods[] = {EncryptionMethod::Rc4Key40, EncryptionMethod::Rc4Key128,
                                         EncryptionMethod::Aes128, EncryptionMethod::Aes256};

// The seed is a fixed byte repeated, so a run gives the same values each time. A test that
// compares seeds passes its own seed_byte.
SecurityOptions options_for(EncryptionMethod method, std::string user, std::string owner, std::uint8_t seed_byte = 7) {
  SecurityOptions options;
  options.seed.fill(seed_byte);
  options.user_password = std::move(user);
  options.owner_password = std::move(owner);
  options.permissions = 0x0F3C;  // print, modify, copy, annotate, forms .. high quality
  options.method = method;
  return options;
}

std::string name_of(EncryptionMethod method) { return std::to_string(static_cast<int>(method)); }

// How a password opens the values of handler: "owner", "user" or "refused".
std::string open_as(const SecurityHandler& handler, std::string_view password) {
  auto opened = SecurityHandler::open(handler.dictionary(), kFileId, password);
  if (!opened.ok()) {
    // A failure of another kind, such as a malformed dictionary, is reported here and does not
    // pass as a plain refusal.
    EXPECT_EQ(opened.error(), Error::incorrect_password());
    return "refused";
  }
  // Whichever password opens the file, it must lead to the one key the data was encrypted with.
  EXPECT_EQ(opened->file_key(), handler.file_key());
  return opened->opened_as_user() ? "user" : "owner";
}

TEST(SecurityHandlerCreate, MethodsMakeTheirDictionaries) {
  struct Shape {
    EncryptionMethod method;
    std::int64_t v, r, length;
    std::size_t key_size, o_size;
    std::vector<CryptFilter> filters;
    const char* filter_name;
    bool has_user_password;
  };
  // In revision 6, /O and /U hold a 32-byte hash and two 8-byte salts, hence 48 bytes instead of
  // 32. The last column is false for AES-256 because its handler keeps no user password.
  const Shape shapes[] = {
      {EncryptionMethod::Rc4Key40, 1, 2, 40, 5, 32, {}, "", true},
      {EncryptionMethod::Rc4Key128, 2, 3, 128, 16, 32, {}, "", true},
      {EncryptionMethod::Aes128, 4, 4, 128, 16, 32, {{"StdCF", CryptMethod::AesV2}}, "StdCF", true},
      {EncryptionMethod::Aes256, 5, 6, 256, 32, 48, {{"StdCF", CryptMethod::AesV3}}, "StdCF", false},
  };
  for (const auto& s : shapes) {
    SCOPED_TRACE(name_of(s.method));
    auto options = options_for(s.method, "user", "owner");
    // Asking for plain metadata shows which methods can honour it: the RC4 rows still come out
    // with encrypt_metadata true.
    options.encrypt_metadata = false;
    const auto handler = SecurityHandler::create(options, kFileId);
    const auto& d = handler.dictionary();
    EXPECT_EQ(d.filter, "Standard");
    EXPECT_EQ(d.v, s.v);
    EXPECT_EQ(d.r, s.r);
    EXPECT_EQ(d.length, s.length);
    EXPECT_EQ(handler.file_key().size(), s.key_size);
    EXPECT_EQ(d.o.size(), s.o_size);
    EXPECT_EQ(d.u.size(), s.o_size);
    // The wrapped file keys and /Perms exist in revision 6 only; the older revisions leave them
    // empty.
    EXPECT_EQ(d.oe.size(), s.r == 6 ? 32U : 0U);
    EXPECT_EQ(d.ue.size(), s.r == 6 ? 32U : 0U);
    EXPECT_EQ(d.perms.size(), s.r == 6 ? 16U : 0U);
    EXPECT_EQ(d.crypt_filters, s.filters);
    EXPECT_EQ(d.stream_filter, s.filter_name);
    EXPECT_EQ(d.string_filter, s.filter_name);
    EXPECT_TRUE(d.embedded_file_filter.empty());
    // RC4 methods always encrypt metadata.
    EXPECT_EQ(d.encrypt_metadata, s.filters.empty());
    // A newly created handler counts as opened by the owner, so it has full access whatever
    // permissions were asked for.
    EXPECT_FALSE(handler.opened_as_user());
    EXPECT_TRUE(handler.permissions().full_access);
    EXPECT_EQ(handler.user_password().has_value(), s.has_user_password);
    if (s.has_user_password) {
      EXPECT_EQ(to_hex(*handler.user_password()), "75736572");
    }
  }
}

TEST(SecurityHandlerCreate, EveryMethodOpensWithItsPasswords) {
  for (auto method : kMethods) {
    SCOPED_TRACE(name_of(method));
    for (bool metadata : {true, false}) {
      auto options = options_for(method, "user", "owner");
      options.encrypt_metadata = metadata;
      const auto handler = SecurityHandler::create(options, kFileId);
      EXPECT_EQ(open_as(handler, "user"), "user");
      EXPECT_EQ(open_as(handler, "owner"), "owner");
      EXPECT_EQ(open_as(handler, ""), "refused");
      EXPECT_EQ(open_as(handler, "User"), "refused");

      // The text of a string encrypted by the new handler comes back through
      // a handler opened from its values.
      const auto reopened = SecurityHandler::open(handler.dictionary(), kFileId, "user");
      ASSERT_TRUE(reopened.ok());
      const auto text = base::to_vec("a string of the document");
      EXPECT_EQ(reopened->decrypt_string(12, 0, handler.encrypt_string(12, 0, text)), text);
      // The signed /P and the unsigned permission bits are the same 32 bits, so the cast compares
      // them without loss.
      EXPECT_EQ(reopened->permissions().bits, static_cast<std::uint32_t>(handler.dictionary().p));
      EXPECT_FALSE(reopened->permissions().full_access);
    }
  }
}

TEST(SecurityHandlerCreate, PermissionBitsBecomeP) {
  struct Case {
    std::uint32_t permissions;
    std::int32_t p;
  };
  // Only bits 3 to 6 and 9 to 12 (mask 0x0F3C) are taken from the caller. Bits 7, 8 and 13 to 32
  // are always set and bits 1 and 2 always clear, so 0 becomes 0xFFFFF0C0, which is -3904. Print
  // alone adds 4 and gives -3900, and the full mask gives 0xFFFFFFFC, which is -4.
  const Case cases[] = {
      {0xFFFFFFFF, -4}, {0, -3904},
      {0x0F3C, -4},     {0x00C3 | 0xFFFFF000, -3904},  // bits 1, 2, 7, 8 and 13 to 32 have no effect
      {1U << 2, -3900},                                // print only
  };
  for (const auto& c : cases) {
    auto options = options_for(EncryptionMethod::Aes128, "u", "o");
    options.permissions = c.permissions;
    EXPECT_EQ(SecurityHandler::create(options, kFileId).dictionary().p, c.p) << c.permissions;
  }
}

TEST(SecurityHandlerCreate, SameSeedSameValues) {
  for (auto method : kMethods) {
    const auto a = SecurityHandler::create(options_for(method, "u", "o", 1), kFileId);
    const auto b = SecurityHandler::create(options_for(method, "u", "o", 1), kFileId);
    // Equal options and file identifier give equal values, so creation draws on no other source of
    // randomness.
    EXPECT_EQ(a.dictionary(), b.dictionary());
    EXPECT_EQ(a.file_key(), b.file_key());

    // Only AES-256 draws on the seed.
    const auto c = SecurityHandler::create(options_for(method, "u", "o", 2), kFileId);
    // The older methods compute the file key from passwords, permissions and file identifier, so
    // another seed changes nothing there. For AES-256 the seed decides both the file key and /U.
    const bool seeded = method == EncryptionMethod::Aes256;
    EXPECT_EQ(a.file_key() != c.file_key(), seeded) << name_of(method);
    EXPECT_EQ(a.dictionary().u != c.dictionary().u, seeded) << name_of(method);
  }
}

TEST(SecurityHandlerCreate, PermsHoldsPAndTheMetadataFlag) {
  for (bool metadata : {true, false}) {
    auto options = options_for(EncryptionMethod::Aes256, "u", "o");
    options.encrypt_metadata = metadata;
    const auto handler = SecurityHandler::create(options, kFileId);
    // /Perms is a single block, and CBC with a zero IV over one block equals the plain block
    // cipher. The last argument keeps the block whole, as it carries no padding.
    const std::array<std::uint8_t, 16> zero_iv{};
    const auto block = crypt::aes_cbc::decrypt(handler.file_key(), zero_iv, handler.dictionary().perms, false);
    ASSERT_EQ(block.size(), 16U);
    const auto p = static_cast<std::uint32_t>(handler.dictionary().p);
    // The block starts with /P in little-endian order, four FF bytes, T or F, and "adb". Here /P
    // is -4, so with metadata encrypted the 12 bytes are fcffffff ffffffff 54616462. The last four
    // bytes are left out of the comparison because they have no fixed meaning.
    EXPECT_EQ(to_hex(base::ByteSpan(block).first(12)),
              to_hex(std::array<std::uint8_t, 12>{static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                                  static_cast<std::uint8_t>(p >> 16),
                                                  static_cast<std::uint8_t>(p >> 24), 0xFF, 0xFF, 0xFF, 0xFF,
                                                  static_cast<std::uint8_t>(metadata ? 'T' : 'F'), 'a', 'd', 'b'}));
  }
}

// An empty owner password means the user password, for every method, so
// that password opens with full access and no password opens nothing. For
// AES-256 this is a deliberate change: an empty owner password there would
// open the file with full access without any password.
TEST(SecurityHandlerCreate, EmptyOwnerPasswordIsTheUserPassword) {
  for (auto method : kMethods) {
    SCOPED_TRACE(name_of(method));
    const auto handler = SecurityHandler::create(options_for(method, "secret", ""), kFileId);
    // The one password fits both roles, and the owner role wins.
    EXPECT_EQ(open_as(handler, "secret"), "owner");
    EXPECT_EQ(open_as(handler, ""), "refused");
  }
  // Both empty: the file opens without a password, with full access.
  const auto open_file = SecurityHandler::create(options_for(EncryptionMethod::Aes256, "", ""), kFileId);
  EXPECT_EQ(open_as(open_file, ""), "owner");
}

// Passwords of revisions 2 to 4 with characters outside PDFDocEncoding keep
// their UTF-8 bytes instead of losing those characters, so a Cyrillic or CJK
// password never becomes empty.
TEST(SecurityHandlerCreate, Rc4AndAes128KeepPasswordsOutsidePdfDocEncoding) {
  const std::string cyrillic = "\u043F\u0430\u0440\u043E\u043B\u044C";
  const std::string chinese = "\u5BC6\u7801";
  // AES-256 is not in this list because its passwords are prepared as Unicode and never pass
  // through PDFDocEncoding.
  for (auto method : {EncryptionMethod::Rc4Key40, EncryptionMethod::Rc4Key128, EncryptionMethod::Aes128}) {
    SCOPED_TRACE(name_of(method));
    const auto user_only = SecurityHandler::create(options_for(method, cyrillic, ""), kFileId);
    // Six Cyrillic letters are kept as 12 UTF-8 bytes; dropping characters without a code would
    // have left an empty password.
    EXPECT_EQ(to_hex(*user_only.user_password()), to_hex(base::as_bytes(cyrillic)));
    EXPECT_EQ(open_as(user_only, cyrillic), "owner");
    EXPECT_EQ(open_as(user_only, ""), "refused");

    const auto both = SecurityHandler::create(options_for(method, cyrillic, chinese), kFileId);
    EXPECT_EQ(open_as(both, cyrillic), "user");
    EXPECT_EQ(open_as(both, chinese), "owner");
    EXPECT_EQ(open_as(both, ""), "refused");

    // With an empty user password, the owner password still reaches the
    // owner, although its PDFDocEncoding form (empty) is the user password.
    const auto owner_only = SecurityHandler::create(options_for(method, "", chinese), kFileId);
    EXPECT_EQ(open_as(owner_only, ""), "user");
    // The first form tried for this password is empty and fits the user entry. Opening therefore
    // cannot stop at that match, or the result would be "user".
    EXPECT_EQ(open_as(owner_only, chinese), "owner");

    // Characters that have codes stay in PDFDocEncoding.
    const auto zurich = SecurityHandler::create(options_for(method, "Z\u00FCrich\u20AC", ""), kFileId);
    // Seven characters give seven bytes, with the euro sign as a0; in UTF-8 there would be ten.
    EXPECT_EQ(to_hex(*zurich.user_password()), "5afc72696368a0");
    EXPECT_EQ(open_as(zurich, "Z\u00FCrich\u20AC"), "owner");
  }
}

TEST(SecurityHandlerCreate, Aes256KeepsUnicodePasswordsThroughSaslprep) {
  const auto handler = SecurityHandler::create(
      options_for(EncryptionMethod::Aes256, "\u043F\u0430\u0440\u043E\u043B\u044C", "a\u00ADb"), kFileId);
  EXPECT_EQ(open_as(handler, "\u043F\u0430\u0440\u043E\u043B\u044C"), "user");
  // SASLprep drops the soft hyphen when the values are made, so "ab" typed without it gives the
  // same bytes.
  EXPECT_EQ(open_as(handler, "ab"), "owner");
  EXPECT_EQ(open_as(handler, ""), "refused");
}

TEST(SecurityHandlerCreate, SamePasswordForBothOpensAsOwner) {
  for (auto method : kMethods) {
    const auto handler = SecurityHandler::create(options_for(method, "same", "same"), kFileId);
    // Both entries match here. Reporting "user" would take the owner's full access away.
    EXPECT_EQ(open_as(handler, "same"), "owner") << name_of(method);
  }
}

TEST(SecurityHandlerCreate, OwnerOpenRecoversTheUserPassword) {
  const std::string thirty_two = "0123456789abcdefghijklmnopqrstuv";
  // The lengths sit around the 32-byte limit: 9 characters leave padding to strip, 32 leave none,
  // 36 are cut to 32, and the empty password is padding alone.
  for (const std::string& user : {std::string("ninechars"), thirty_two, thirty_two + "wxyz", std::string()}) {
    // Up to revision 4, /O holds the padded user password encrypted under a key made from the
    // owner password, so opening as owner gives it back. AES-256 stores nothing of the kind.
    for (auto method : {EncryptionMethod::Rc4Key40, EncryptionMethod::Rc4Key128, EncryptionMethod::Aes128}) {
      const auto handler = SecurityHandler::create(options_for(method, user, "owner"), kFileId);
      const auto opened = SecurityHandler::open(handler.dictionary(), kFileId, "owner");
      ASSERT_TRUE(opened.ok());
      // An empty user password still has a value here, distinct from a handler that knows no user
      // password.
      ASSERT_TRUE(opened->user_password().has_value());
      const base::ByteVec recovered = *opened->user_password();
      EXPECT_EQ(std::string(recovered.begin(), recovered.end()), user.substr(0, 32));
    }
  }
}

}  // namespace

}  // namespace vl::crypt
