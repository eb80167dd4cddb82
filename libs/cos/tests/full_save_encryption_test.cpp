// The layout of encrypted full saves: no plain text reaches the file, the
// /Encrypt dictionary and the catalog stay plain objects, the identifier is
// kept, and the file opens with the same password to the same objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cos/document.hpp"
#include "crypt/security_options.hpp"
#include "save_test_support.hpp"
#include "security_test_support.hpp"

namespace vl::cos {
namespace {

using test::as_text;
using test::save_ok;
using test::table_options;

base::Result<Document, Error> open(const base::ByteVec& bytes, const std::string& password) {
  return Document::load_with_password(sectest::shared(bytes), password);
}

// A document of a catalog, a page tree and an information dictionary
// holding a secret string, with new security set.
Document secured(crypt::EncryptionMethod method) {
  Document doc = Document::new_document();
  auto info = doc.add_object(Dictionary::from_iter({{"Title", Object(PdfString::literal("secret title"))}}));
  EXPECT_TRUE(info.ok());
  doc.trailer_mut().set("Info", Object(*info));
  auto content = doc.add_object(Stream(Dictionary(), base::to_vec("BT (secret text) Tj ET")));
  EXPECT_TRUE(content.ok());
  EXPECT_TRUE(doc.update_dictionary(1, 0, [&](Dictionary& d) { d.set("Extra", Object(*content)); }).ok());
  crypt::SecurityOptions options;
  options.seed.fill(7);
  options.user_password = "user";
  options.owner_password = "owner";
  options.method = method;
  EXPECT_TRUE(doc.set_security(options).ok());
  return doc;
}

class SecuredSave : public ::testing::TestWithParam<crypt::EncryptionMethod> {};

TEST_P(SecuredSave, OpensWithThePasswordToTheSameObjectsWithCatalogAndEncryptPlain) {
  const Document doc = secured(GetParam());
  for (const SaveOptions& options : {SaveOptions{}, table_options()}) {
    const SavedFile saved = save_ok(doc, options);
    EXPECT_EQ(as_text(saved.bytes).find("secret"), std::string::npos) << "plain text reached the file";
    EXPECT_EQ(open(saved.bytes, "wrong").error(), Error(Error::WrongPassword{}));
    auto back = open(saved.bytes, "user");
    ASSERT_TRUE(back.ok()) << back.error().fmt();
    ASSERT_NE(back->security_handler(), nullptr);
    EXPECT_EQ(test::SameObjects(doc, *back).run(), "");
    // The catalog and the /Encrypt dictionary are plain objects of the file.
    EXPECT_EQ(back->xref_entry(back->root_id()->number)->kind, XrefEntry::kInFile);
    const auto encrypt = back->trailer().get_reference("Encrypt");
    ASSERT_TRUE(encrypt);
    EXPECT_EQ(back->xref_entry(encrypt->number)->kind, XrefEntry::kInFile);
    // The identifier that security was set up with is kept.
    EXPECT_EQ(*back->trailer().get("ID"), *doc.trailer().get("ID"));
    EXPECT_EQ(save_ok(doc, options).bytes, saved.bytes) << "not deterministic";
  }
}

// A new document that adopts the security of a file read with the user
// password opens with the same passwords to the same permissions, under an
// identifier of its own.
TEST_P(SecuredSave, AdoptedSecurityKeepsPasswordsAndPermissions) {
  const SavedFile source_file = save_ok(secured(GetParam()));
  auto source = open(source_file.bytes, "user");
  ASSERT_TRUE(source.ok()) << source.error().fmt();
  Document made = Document::new_document();
  ASSERT_TRUE(made.adopt_security(*source->security_handler()).ok());
  const SavedFile saved = save_ok(made);
  auto user = open(saved.bytes, "user");
  ASSERT_TRUE(user.ok()) << user.error().fmt();
  EXPECT_TRUE(user->security_handler()->opened_as_user());
  EXPECT_EQ(user->permissions()->bits, source->permissions()->bits);
  EXPECT_EQ(user->security_handler()->dictionary().r, source->security_handler()->dictionary().r);
  auto owner = open(saved.bytes, "owner");
  ASSERT_TRUE(owner.ok()) << owner.error().fmt();
  EXPECT_FALSE(owner->security_handler()->opened_as_user());
  EXPECT_EQ(open(saved.bytes, "wrong").error(), Error(Error::WrongPassword{}));
  EXPECT_NE(*user->trailer().get("ID"), *source->trailer().get("ID"));
}

INSTANTIATE_TEST_SUITE_P(Methods, SecuredSave,
                         ::testing::Values(crypt::EncryptionMethod::Rc4Key40, crypt::EncryptionMethod::Rc4Key128,
                                           crypt::EncryptionMethod::Aes128, crypt::EncryptionMethod::Aes256));

// Encrypted corpus files whose password is known: saved in full and
// checked by qpdf with the same password.
TEST(EncryptedSave, CorpusFilesSaveAndCheckWithTheirPassword) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  struct Row {
    const char* file;
    const char* password;
  };
  for (const Row row :
       {Row{"pdfium__encrypted.pdf", "1234"}, Row{"qpdf__20-pages.pdf", "user"},
        Row{"pypdf__libreoffice-writer-password.pdf", "openpassword"}, Row{"qpdf__enc-R2,V1,O=master.pdf", ""}}) {
    const sectest::fs::path path = sectest::fs::path(VL_CORPUS_DIR) / row.file;
    if (!sectest::fs::exists(path)) GTEST_SKIP() << "no corpus";
    const std::string report = sectest::run_isolated(
        [&]() -> std::string {
          auto doc = Document::load_with_password(sectest::read_file(path), row.password);
          if (!doc.ok()) return "does not open: " + doc.error().fmt();
          const sectest::TempDir dir;
          for (const SaveOptions& options : {SaveOptions{}, table_options()}) {
            auto saved = doc->save(options);
            if (!saved.ok()) return "save: " + saved.error().fmt();
            const auto out = dir / "saved.pdf";
            sectest::write_file(out, saved->bytes);
            const auto check =
                sectest::run({"qpdf", "--check", "--password=" + std::string(row.password), out.string()});
            if (!check.exited_with(0) && !check.exited_with(3)) return "qpdf --check: " + sectest::said(check);
            auto back = Document::load_with_password(sectest::shared(saved->bytes), row.password);
            if (!back.ok()) return "saved file does not open: " + back.error().fmt();
            if (std::string diff = test::SameObjects(*doc, *back).run(); !diff.empty()) return diff;
          }
          return "OK";
        },
        120);
    EXPECT_EQ(report, "OK") << row.file;
  }
}

}  // namespace
}  // namespace vl::cos
