// New security settings: the /Encrypt dictionary and file identifier they
// install, removing security, and the files the next save writes, checked
// by qpdf and pdftotext with both passwords.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cos/document.hpp"
#include "security_test_support.hpp"
#include "test_support.hpp"

namespace vl::cos {
namespace {

using crypt::EncryptionMethod;

// Installs new security on a small plain PDF and checks what follows from it, from the file
// identifier and the /Encrypt dictionary to the recorded changes and the saved files. The first
// tests look at the document in memory after set_security or remove_security, and the later ones
// save it and examine the output. Because options() uses a fixed seed, results can be compared
// with exact values. WrittenWith runs its tests for each entry of kMethods, and its write() saves
// one file per layout for qpdf, pdftotext or a second load.
constexpr std::uint32_t kAllPermissions = 0xFFFFFFFF;

crypt::SecurityOptions options(EncryptionMethod method, std::uint32_t permissions = kAllPermissions,
                               bool encrypt_metadata = true) {
  crypt::SecurityOptions o;
  // Byte i holds i, so each run uses the same seed. The identifier bytes expected in the first
  // test depend on this pattern.
  for (std::size_t i = 0; i < o.seed.size(); ++i) o.seed[i] = static_cast<std::uint8_t>(i);
  o.user_password = "user";
  o.owner_password = "owner";
  o.method = method;
  o.permissions = permissions;
  o.encrypt_metadata = encrypt_metadata;
  return o;
}

// Passing false gives a file without /ID, so the identifier found after set_security is the one it
// installed.
Document load_plain(bool with_id = true) {
  auto doc = Document::load(sectest::shared(sectest::plain_pdf(with_id)));
  EXPECT_TRUE(doc.ok());
  return std::move(doc).value();
}

// Works only when /Encrypt is a reference, which is how set_security writes it; a dictionary
// placed directly in the trailer fails the check.
const Dictionary& encrypt_dict(const Document& doc) {
  const auto ref = doc.trailer().get_reference("Encrypt");
  EXPECT_TRUE(ref.has_value());
  return *doc.object(ref->number)->as_dict();
}

// Keeps the dictionary's own order, so comparing the result with a list checks the order of the
// keys as well as their presence.
std::vector<std::string> keys_of(const Dictionary& dict) {
  std::vector<std::string> out;
  for (const auto& [key, value] : dict) out.emplace_back(base::as_chars(key));
  return out;
}

TEST(NewSecurity, FileIdentifierComesFromTheSeedAlone) {
  crypt::SecurityOptions a = options(EncryptionMethod::Aes256);
  // SipHash-1-3 with zero keys over the length-prefixed seed, the half's
  // index and the length-prefixed label, each half most significant first.
  const std::array<std::uint8_t, 16> expected = {0xfe, 0x66, 0xf1, 0x82, 0x66, 0xf8, 0xfa, 0xfd,
                                                 0x32, 0x8e, 0xdc, 0x81, 0xed, 0x8a, 0x07, 0xdf};
  EXPECT_EQ(Document::new_file_id(a), expected);
  crypt::SecurityOptions other_passwords = a;
  other_passwords.user_password = "x";
  other_passwords.method = EncryptionMethod::Rc4Key40;
  EXPECT_EQ(Document::new_file_id(other_passwords), expected);
  // Changes byte 31 from 31 to 30. A single flipped bit has to give another identifier, whereas
  // the passwords and the method above had no influence.
  a.seed[31] ^= 1;
  EXPECT_NE(Document::new_file_id(a), expected);
}

TEST(NewSecurity, KeepsATwoElementIdAndReplacesAnyOther) {
  struct Case {
    const char* label;
    std::optional<Object> id;
    bool kept;
  };
  const Object a(PdfString{base::to_vec("first-element!!!"), true});
  const Object b(PdfString{base::to_vec("second-element!!"), true});
  const std::vector<Case> cases = {
      {"no /ID", std::nullopt, false},
      {"two elements", Object(Object::Array{a, b}), true},
      {"one element", Object(Object::Array{a}), false},
      {"three elements", Object(Object::Array{a, b, a}), false},
      {"not an array", a, false},
  };
  // This method gives revision 3, whose key depends on the identifier. Aes256 gives revision 6,
  // whose key does not, so the comparison of /U below would prove nothing with it.
  const crypt::SecurityOptions o = options(EncryptionMethod::Rc4Key128);
  const auto fresh = Document::new_file_id(o);
  const Object fresh_string(PdfString{base::ByteVec(fresh.begin(), fresh.end()), true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Document doc = load_plain(false);
    // The entry has to be in place before set_security, which reads it to decide between keeping
    // and replacing and then derives the key from the result.
    if (c.id) doc.trailer_mut().set("ID", *c.id);
    ASSERT_TRUE(doc.set_security(o).ok());
    // Replacement is complete: the single element of a one-element array is not reused, and both
    // places receive the same fresh string.
    const Object expected = c.kept ? *c.id : Object(Object::Array{fresh_string, fresh_string});
    EXPECT_EQ(*doc.trailer().get("ID"), expected);
    // Keys of revisions 2 to 4 depend on the identifier: the handler was
    // made with the first element that ends up in the file.
    const base::ByteVec first = c.kept ? base::to_vec("first-element!!!") : base::ByteVec(fresh.begin(), fresh.end());
    // A second handler, built from the same options and the expected first element, must arrive at
    // the same /U. A handler made with another identifier would give a different value.
    EXPECT_EQ(doc.effective_security_handler()->dictionary().u,
              crypt::SecurityHandler::create(o, first).dictionary().u);
  }
}

TEST(NewSecurity, EncryptDictionaryFollowsTheMethod) {
  struct Case {
    EncryptionMethod method;
    std::int64_t v, r, length;
    const char* cfm;  // none for the RC4 methods
    // Counted in bytes, while the length above is in bits: 128 bits are 16 bytes and 256 bits are
    // 32.
    std::int64_t cf_length;
  };
  const Case cases[] = {
      {EncryptionMethod::Rc4Key40, 1, 2, 40, nullptr, 0},
      {EncryptionMethod::Rc4Key128, 2, 3, 128, nullptr, 0},
      {EncryptionMethod::Aes128, 4, 4, 128, "AESV2", 16},
      {EncryptionMethod::Aes256, 5, 6, 256, "AESV3", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    for (const bool encrypt_metadata : {true, false}) {
      Document doc = load_plain();
      ASSERT_TRUE(doc.set_security(options(c.method, kAllPermissions, encrypt_metadata)).ok());
      const Dictionary& d = encrypt_dict(doc);
      std::vector<std::string> expected_keys = {"Filter", "V", "R", "Length", "O", "U", "P"};
      // The key appears only when metadata stays plain and the method uses crypt filters. True is
      // the default in the PDF standard and is left out, and the RC4 methods have no place for the
      // key at all.
      const bool writes_metadata_flag = c.cfm != nullptr && !encrypt_metadata;
      if (c.cfm) expected_keys.insert(expected_keys.end(), {"CF", "StmF", "StrF"});
      if (writes_metadata_flag) expected_keys.push_back("EncryptMetadata");
      // The revision 6 entries come after EncryptMetadata, so these insertions must stay in this
      // order for the comparison of keys to hold.
      if (c.v > 4) expected_keys.insert(expected_keys.end(), {"OE", "UE", "Perms"});
      EXPECT_EQ(keys_of(d), expected_keys);
      EXPECT_EQ(*d.get("Filter"), Object::name("Standard"));
      EXPECT_EQ(d.get_i64("V"), c.v);
      EXPECT_EQ(d.get_i64("R"), c.r);
      EXPECT_EQ(d.get_i64("Length"), c.length);
      // All bits set, less the reserved bits 1 and 2, is 0xFFFFFFFC, which is -4 as a signed
      // 32-bit number.
      EXPECT_EQ(d.get_i64("P"), -4);
      EXPECT_TRUE(d.get("O")->as_string()->hex);
      if (c.cfm) {
        const Dictionary* std_cf = d.get_dict("CF")->get_dict("StdCF");
        ASSERT_NE(std_cf, nullptr);
        EXPECT_EQ(keys_of(*std_cf), (std::vector<std::string>{"Type", "CFM", "Length", "AuthEvent"}));
        EXPECT_EQ(*std_cf->get("CFM"), Object::name(c.cfm));
        EXPECT_EQ(std_cf->get_i64("Length"), c.cf_length);
        EXPECT_EQ(*d.get("StmF"), Object::name("StdCF"));
      }
      // With an RC4 method a request for plain metadata has no effect: the flag is not written,
      // and the handler reports that metadata is encrypted.
      EXPECT_EQ(doc.effective_security_handler()->encrypt_metadata(), !writes_metadata_flag);
    }
  }
}

TEST(NewSecurity, PermissionBitsBecomeP) {
  struct Case {
    std::uint32_t permissions;
    std::int64_t p;
  };
  // Only bits 3-6 and 9-12 come from the caller.
  const Case cases[] = {{kAllPermissions, -4}, {0, -3904}, {0x3 | 0xC0 | 0xFFFFF000, -3904}, {1u << 2, -3900}};
  for (const Case& c : cases) {
    Document doc = load_plain();
    ASSERT_TRUE(doc.set_security(options(EncryptionMethod::Aes128, c.permissions)).ok());
    EXPECT_EQ(encrypt_dict(doc).get_i64("P"), c.p) << c.permissions;
  }
}

TEST(NewSecurity, ReplacesTheEncryptObjectAndRemovingDropsIt) {
  Document doc = load_plain();
  EXPECT_FALSE(doc.security_changed());
  ASSERT_TRUE(doc.set_security(options(EncryptionMethod::Aes256)).ok());
  const ObjectId first = *doc.trailer().get_reference("Encrypt");
  EXPECT_TRUE(doc.security_changed());
  // The effective security is what the next save uses. It is kept apart from security_handler(),
  // which still describes the file as loaded.
  EXPECT_EQ(doc.effective_security().encrypt_object, first.number);
  EXPECT_EQ(doc.security_handler(), nullptr) << "the loaded file's handler is untouched";
  EXPECT_FALSE(doc.effective_security_handler()->opened_as_user()) << "new security has full access";

  // Setting again deletes the previous new object.
  ASSERT_TRUE(doc.set_security(options(EncryptionMethod::Rc4Key128)).ok());
  const ObjectId second = *doc.trailer().get_reference("Encrypt");
  EXPECT_NE(second.number, first.number);
  ASSERT_TRUE(doc.changes().contains(first.number));
  EXPECT_TRUE(doc.changes().find(first.number)->is_deletion());
  // PDF raises the generation of an object number when it is freed, so the record holds 1 instead
  // of 0.
  EXPECT_EQ(doc.changes().find(first.number)->generation, 1);
  EXPECT_EQ(doc.effective_security_handler()->dictionary().r, 3);

  ASSERT_TRUE(doc.remove_security().ok());
  EXPECT_EQ(doc.trailer().get("Encrypt"), nullptr);
  ASSERT_TRUE(doc.changes().contains(second.number));
  EXPECT_TRUE(doc.changes().find(second.number)->is_deletion());
  // No handler and no encrypt object together mean that the next save writes an unencrypted file.
  EXPECT_EQ(doc.effective_security().handler, nullptr);
  EXPECT_EQ(doc.effective_security().encrypt_object, std::nullopt);

  // A direct /Encrypt dictionary is replaced by a reference; nothing is deleted.
  Document direct = load_plain();
  direct.trailer_mut().set("Encrypt", Object(Dictionary::from_iter({{"Filter", Object::name("Standard")}})));
  ASSERT_TRUE(direct.set_security(options(EncryptionMethod::Aes128)).ok());
  EXPECT_TRUE(direct.trailer().get_reference("Encrypt").has_value());
  for (const auto& [number, change] : direct.changes()) EXPECT_FALSE(change.is_deletion()) << number;

  Document never = load_plain();
  ASSERT_TRUE(never.remove_security().ok());
  // The two flags are independent: the call counts as a security change, but with no /Encrypt
  // object to delete it records no object change.
  EXPECT_TRUE(never.security_changed());
  EXPECT_FALSE(never.has_changes());
}

TEST(NewSecurity, SameSeedGivesTheSameFile) {
  // AES needs initialisation vectors, and revision 6 also needs salts and a file key. Equal bytes
  // show that these come from the seed as well, and that the save adds nothing that varies between
  // runs.
  for (const auto method : {EncryptionMethod::Rc4Key40, EncryptionMethod::Aes256}) {
    std::vector<base::ByteVec> files;
    for (int i = 0; i < 2; ++i) {
      Document doc = load_plain(false);
      ASSERT_TRUE(doc.set_security(options(method)).ok());
      auto saved = doc.save(SaveOptions::defaults());
      ASSERT_TRUE(saved.ok()) << saved.error().fmt();
      files.push_back(saved->bytes);
    }
    EXPECT_EQ(files[0], files[1]);
  }
}

// ---- Files written with new security, read by the peer tools ----

struct Method {
  const char* label;
  EncryptionMethod method;
  int v, r, bits;
  const char* qpdf_method;
};

// The last column is qpdf's own spelling, "AESv2" and "AESv3", which differs from the /CFM names
// AESV2 and AESV3 in the dictionary.
const Method kMethods[] = {
    {"Rc4Key40", EncryptionMethod::Rc4Key40, 1, 2, 40, "RC4"},
    {"Rc4Key128", EncryptionMethod::Rc4Key128, 2, 3, 128, "RC4"},
    {"Aes128", EncryptionMethod::Aes128, 4, 4, 128, "AESv2"},
    {"Aes256", EncryptionMethod::Aes256, 5, 6, 256, "AESv3"},
};

class WrittenWith : public ::testing::TestWithParam<Method> {
 protected:
  // A skip in SetUp keeps the test body from running, so the bodies can call both tools without
  // checking for them again.
  void SetUp() override {
    if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext"))
      GTEST_SKIP() << "qpdf or pdftotext missing";
  }

  // The plain file with new security, saved in both layouts.
  std::vector<sectest::fs::path> write(const crypt::SecurityOptions& o) {
    std::vector<sectest::fs::path> out;
    // The document is loaded afresh for each layout, so neither save can influence the other.
    for (const bool object_streams : {true, false}) {
      Document doc = load_plain();
      EXPECT_TRUE(doc.set_security(o).ok());
      SaveOptions save_options;
      save_options.object_streams = object_streams;
      auto saved = doc.save(save_options);
      EXPECT_TRUE(saved.ok()) << saved.error().fmt();
      // The failure is already recorded, so the other layout still gets its turn and the caller
      // receives a shorter list.
      if (!saved.ok()) continue;
      out.push_back(dir_ / (object_streams ? "xref-stream.pdf" : "table.pdf"));
      sectest::write_file(out.back(), saved->bytes);
    }
    return out;
  }

  sectest::TempDir dir_;
};

TEST_P(WrittenWith, QpdfAndPdftotextReadItWithBothPasswords) {
  const Method& m = GetParam();
  // Clearing bit 3 turns -4 into -8. The value qpdf reports therefore has to come from these
  // options, not from the usual full set.
  for (const auto& file : write(options(m.method, kAllPermissions & ~(1u << 2)))) {
    SCOPED_TRACE(file.filename().string());
    const std::string name = file.string();
    for (const std::string password : {"user", "owner"}) {
      SCOPED_TRACE(password);
      const auto check = sectest::run({"qpdf", "--check", "--password=" + password, name});
      EXPECT_TRUE(check.ok()) << sectest::said(check);
      const auto json = sectest::run({"qpdf", "--json", "--json-key=encrypt", "--password=" + password, name});
      // These are pieces of qpdf's JSON text, so they must match its spacing after the colon as
      // well as the values.
      const std::vector<std::string> expectations = {
          "\"R\": " + std::to_string(m.r),
          "\"V\": " + std::to_string(m.v),
          "\"bits\": " + std::to_string(m.bits),
          "\"P\": -8",
          std::string("\"method\": \"") + m.qpdf_method + "\"",
          std::string(password == "user" ? "\"userpasswordmatched\": true" : "\"ownerpasswordmatched\": true")};
      for (const std::string& expected : expectations) {
        EXPECT_NE(json.out.find(expected), std::string::npos) << expected << "\n" << sectest::said(json);
      }
      // pdftotext takes the user and the owner password through separate options, so each is tried
      // in its own role.
      const auto text = sectest::run({"pdftotext", password == "user" ? "-upw" : "-opw", password, name, "-"});
      EXPECT_TRUE(text.ok()) << sectest::said(text);
      EXPECT_NE(text.out.find(sectest::kPageText), std::string::npos) << sectest::said(text);
    }
    const auto refused = sectest::run({"qpdf", "--check", "--password=wrong", name});
    // A crash or a timeout must not pass for a refusal, so the process has to end normally and
    // then report a non-zero code.
    EXPECT_EQ(refused.end, testkit::ProcessResult::End::Exited) << sectest::said(refused);
    EXPECT_NE(refused.exit_code, 0) << sectest::said(refused);
    // Nothing readable is left in the file itself.
    const auto bytes = sectest::read_file(file);
    const std::string_view raw = base::as_chars(*bytes);
    EXPECT_EQ(raw.find("Secret title"), std::string_view::npos);
    EXPECT_EQ(raw.find(sectest::kPageText), std::string_view::npos);
  }
}

TEST_P(WrittenWith, ReloadsWithBothPasswordsToThePlainObjects) {
  const Method& m = GetParam();
  auto plain = Document::load(sectest::shared(sectest::plain_pdf()));
  ASSERT_TRUE(plain.ok());
  for (const auto& file : write(options(m.method))) {
    SCOPED_TRACE(file.filename().string());
    for (const char* password : {"user", "owner"}) {
      auto doc = Document::load_with_password(sectest::read_file(file), password);
      ASSERT_TRUE(doc.ok()) << doc.error().fmt();
      // The password is a plain char pointer; making one side a std::string compares the text
      // instead of the addresses.
      EXPECT_EQ(doc->security_handler()->opened_as_user(), password == std::string("user"));
      // An empty result means that the comparison found no difference between the reloaded objects
      // and the plain file's.
      EXPECT_EQ(sectest::GraphComparison(*doc, *plain).run(), "");
    }
    // Neither password is empty, so loading without one has to stop with the request for a
    // password.
    auto none = Document::load(sectest::read_file(file));
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.error().is<Error::PasswordRequired>());
  }
}

TEST_P(WrittenWith, CleartextMetadataStaysReadableOnlyForAes) {
  const Method& m = GetParam();
  for (const auto& file : write(options(m.method, kAllPermissions, false))) {
    const auto bytes = sectest::read_file(file);
    // The XMP root element serves as the marker. The RC4 methods, V 1 and 2, encrypt the metadata
    // despite the request, so the marker must be absent there; with V 4 and 5 it must be present.
    const bool plain_metadata = base::as_chars(*bytes).find("x:xmpmeta") != std::string_view::npos;
    // Metadata that stays plain must not sit inside an object stream: only
    // stream objects carry it, and those are written on their own.
    EXPECT_EQ(plain_metadata, m.v >= 4) << file.filename();
    const auto check = sectest::run({"qpdf", "--check", "--password=user", file.string()});
    EXPECT_TRUE(check.ok()) << sectest::said(check);
  }
}

// The label becomes the end of the test's name, as in Aes128. GoogleTest accepts only letters,
// digits and underscores there, so new entries of kMethods need labels of that form, each one
// different.
INSTANTIATE_TEST_SUITE_P(Security, WrittenWith, ::testing::ValuesIn(kMethods),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vl::cos
