// Saving an encrypted document encrypts again what the file layer holds
// decrypted in memory, in full saves and in incremental updates; removing
// security writes a plain file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cos/document.hpp"
#include "cos/resolve.hpp"
#include "security_test_support.hpp"

namespace vl::cos {
namespace {

// Loads a file encrypted by qpdf in each of the setups below, saves it in full and as an update,
// and compares the reloaded result with the plain original. The fixture supplies the decrypted
// document and its plain twin. Where the old passwords must go on working, output passes through
// check_written; the tests that remove or replace the security make their own checks, because
// those passwords no longer apply.
const sectest::QpdfEncryption kEncryptions[] = {
    {"Rc4Key40", {"40"}, {}},
    {"Rc4Key128", {"128", "--use-aes=n"}, {}},
    {"Aes128", {"128", "--use-aes=y"}, {}},
    {"Aes128CleartextMetadata", {"128", "--use-aes=y", "--cleartext-metadata"}, {}},
    {"Aes256", {"256"}, {}},
    {"Aes256ObjectStreams", {"256"}, {"--object-streams=generate"}},
};

// Differs from the title in the plain file, so finding it in saved bytes can only mean that the
// edited value was written unencrypted.
constexpr std::string_view kNewTitle = "A new and private title";

// The tests edit doc_ and change its security; each starts from a freshly loaded document, since
// GoogleTest makes a new fixture every time.
class SaveEncrypted : public ::testing::TestWithParam<sectest::QpdfEncryption> {
 protected:
  void SetUp() override {
    if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
    const auto out = sectest::write_plain_and_encrypted(dir_, GetParam());
    ASSERT_TRUE(out.ok()) << sectest::said(out);
    auto doc = Document::load_with_password(sectest::read_file(dir_ / "enc.pdf"), "user");
    ASSERT_TRUE(doc.ok()) << doc.error().fmt();
    doc_ = std::move(doc).value();
    auto plain = Document::load(sectest::read_file(dir_ / "plain.pdf"));
    ASSERT_TRUE(plain.ok());
    plain_ = std::move(plain).value();
  }

  // Writes bytes, checks them with qpdf under both passwords and reloads
  // them with the user password.
  Document check_written(const base::ByteVec& bytes, const std::string& name) {
    const auto file = dir_ / name;
    sectest::write_file(file, bytes);
    // Each password is verified through its own entry in the encryption dictionary, so a file that
    // opens for the user may still fail for the owner.
    for (const char* password : {"user", "owner"}) {
      const auto check = sectest::run({"qpdf", "--check", std::string("--password=") + password, file.string()});
      EXPECT_TRUE(check.ok()) << password << "\n" << sectest::said(check);
    }
    const std::string_view raw = base::as_chars(bytes);
    EXPECT_EQ(raw.find(sectest::kPageText), std::string_view::npos) << "page text written in the clear";
    EXPECT_EQ(raw.find(kNewTitle), std::string_view::npos) << "new title written in the clear";
    auto reloaded = Document::load_with_password(sectest::shared(bytes), "user");
    EXPECT_TRUE(reloaded.ok()) << reloaded.error().fmt();
    // ASSERT macros need a function that returns void, so a failed reload is recorded above and an
    // empty document is returned in place of the result.
    return reloaded.ok() ? std::move(reloaded).value() : Document::new_document();
  }

  sectest::TempDir dir_;
  Document doc_ = Document::new_document();
  Document plain_ = Document::new_document();
};

TEST_P(SaveEncrypted, FullSaveEncryptsEveryObjectAgain) {
  // With object streams, strings are encrypted as part of the stream that contains them; without,
  // each is encrypted in its own object. Both ways must give the same graph after reloading.
  for (const bool object_streams : {true, false}) {
    SCOPED_TRACE(object_streams);
    SaveOptions options;
    options.object_streams = object_streams;
    auto saved = doc_.save(options);
    ASSERT_TRUE(saved.ok()) << saved.error().fmt();
    const Document reloaded = check_written(saved->bytes, "full.pdf");
    ASSERT_NE(reloaded.security_handler(), nullptr);
    // Only the first identifier is compared, since that is the one used in making the keys; the
    // second may change with each save.
    EXPECT_EQ(reloaded.trailer().get("ID")->as_array()->at(0), doc_.trailer().get("ID")->as_array()->at(0))
        << "the identifier the keys were made with is kept";
    EXPECT_EQ(sectest::GraphComparison(reloaded, plain_).run(), "");
  }
}

TEST_P(SaveEncrypted, IncrementalUpdateEncryptsTheChangedObjects) {
  const auto info = doc_.trailer().get_reference("Info");
  ASSERT_TRUE(info.has_value());
  // The new title is set as plain text in memory; encrypting it is left to the save.
  ASSERT_TRUE(doc_.update_dictionary(info->number, info->generation,
                                     [](Dictionary& d) { d.set("Title", Object(PdfString::literal(kNewTitle))); })
                  .ok());
  auto saved = doc_.save_incremental(SaveOptions::defaults());
  ASSERT_TRUE(saved.ok()) << saved.error().fmt();
  const auto& loaded = *doc_.data();
  // Also guards the comparison below, which reads loaded.size() bytes from the saved data and
  // would run past the end of a shorter result.
  ASSERT_GT(saved->bytes.size(), loaded.size());
  EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), saved->bytes.begin())) << "not an update";

  const Document reloaded = check_written(saved->bytes, "update.pdf");
  const auto title = dictionary(reloaded, reloaded.trailer(), "Info")->get("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(std::string(base::as_chars(title->as_string()->bytes)), kNewTitle);
  // The page was not edited, so its text still sits in the original bytes. pdftotext reaches it
  // only if the appended part leads back there and the old key still fits.
  const auto text = sectest::run({"pdftotext", "-upw", "user", (dir_ / "update.pdf").string(), "-"});
  EXPECT_NE(text.out.find(sectest::kPageText), std::string::npos) << sectest::said(text);
}

TEST_P(SaveEncrypted, RemovingSecurityWritesAPlainFile) {
  ASSERT_TRUE(doc_.remove_security().ok());
  // The second save must be a complete file as well: appending to the loaded bytes would leave
  // their ciphertext in a document without /Encrypt.
  for (auto saved : {doc_.save(SaveOptions::defaults()), doc_.save_incremental(SaveOptions::defaults())}) {
    ASSERT_TRUE(saved.ok()) << saved.error().fmt();
    auto reloaded = Document::load(sectest::shared(saved->bytes));
    ASSERT_TRUE(reloaded.ok()) << reloaded.error().fmt();
    EXPECT_EQ(reloaded->security_handler(), nullptr);
    EXPECT_EQ(reloaded->trailer().get("Encrypt"), nullptr);
    EXPECT_EQ(sectest::GraphComparison(*reloaded, plain_).run(), "");
    const auto file = dir_ / "plain-again.pdf";
    sectest::write_file(file, saved->bytes);
    EXPECT_TRUE(sectest::run({"qpdf", "--check", file.string()}).ok());
  }
}

TEST_P(SaveEncrypted, NewSecurityReplacesTheLoadedOne) {
  crypt::SecurityOptions options;
  options.seed.fill(7);
  options.user_password = "fresh-user";
  options.owner_password = "fresh-owner";
  options.method = crypt::EncryptionMethod::Aes256;
  options.permissions = 0xFFFFFFFF;
  ASSERT_TRUE(doc_.set_security(options).ok());
  // An update cannot change security: both paths write a full save.
  for (auto saved : {doc_.save(SaveOptions::defaults()), doc_.save_incremental(SaveOptions::defaults())}) {
    ASSERT_TRUE(saved.ok()) << saved.error().fmt();
    // The old password must stop working, which shows that the loaded security was replaced and
    // not carried over.
    EXPECT_FALSE(Document::load_with_password(sectest::shared(saved->bytes), "user").ok());
    auto reloaded = Document::load_with_password(sectest::shared(saved->bytes), "fresh-user");
    ASSERT_TRUE(reloaded.ok()) << reloaded.error().fmt();
    // Revision 6 belongs to AES-256, so files that came in with RC4 or AES-128 must have changed
    // method too.
    EXPECT_EQ(reloaded->security_handler()->dictionary().r, 6);
    EXPECT_EQ(sectest::GraphComparison(*reloaded, plain_).run(), "");
    const auto file = dir_ / "fresh.pdf";
    sectest::write_file(file, saved->bytes);
    // The reload above used the new user password; this covers the new owner password.
    EXPECT_TRUE(sectest::run({"qpdf", "--check", "--password=fresh-owner", file.string()}).ok());
  }
}

INSTANTIATE_TEST_SUITE_P(Security, SaveEncrypted, ::testing::ValuesIn(kEncryptions),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vl::cos
