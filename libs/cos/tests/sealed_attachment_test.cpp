// Security that protects only embedded files: the document opens without
// its password, the embedded file stays sealed as stored until the password
// is given, saves keep it so, and security cannot change over it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "crypt/security_options.hpp"
#include "testkit/corpus.hpp"
#include "testkit/sealed_attachment.hpp"

namespace vl::cos {
namespace {

// These tests load a generated PDF whose attachment alone is encrypted, with and without the
// password, and compare what can be read. A load without it must succeed with the warning below.
// `attachment_text` then serves as the probe: it gives either the attachment's contents or the
// text of the error that decoding raised, so one string comparison tells sealed from open. The
// same probe runs again on the bytes of both kinds of save.
constexpr std::string_view kSealedWarning =
    "the embedded files are protected by a password; the rest of the document is read without it";

Document load(const std::string& bytes, std::optional<std::string_view> password) {
  auto loaded =
      Document::load_with_password(std::make_shared<const base::ReadOnlyBytes>(base::to_vec(bytes)), password);
  EXPECT_TRUE(loaded.ok()) << loaded.error().fmt();
  return std::move(loaded).value();
}

// The stream the catalog's EmbeddedFiles tree lists first: a full save may
// number objects anew.
std::string attachment_text(const Document& doc) {
  // Returns the owning pointer, not a plain reference. `tree` below points into the catalog
  // object, so `catalog` has to stay in a local while it is used.
  const auto follow = [&](const Object* ref) { return doc.object(ref->as_reference()->number); };
  const auto catalog = doc.object(doc.root_id()->number);
  const Dictionary* tree = catalog->as_dict()->get("Names")->as_dict()->get("EmbeddedFiles")->as_dict();
  // A name tree's /Names array alternates key and value, so index 1 is the file specification that
  // belongs to the first key.
  const auto spec = follow(&tree->get_array("Names")->at(1));
  const auto stream = follow(spec->as_dict()->get("EF")->as_dict()->get("F"));
  auto decoded = stream->as_stream()->decoded_content();
  return decoded.ok() ? std::string(base::as_chars(*decoded)) : decoded.error().fmt();
}

TEST(SealedAttachment, OpensWithoutThePasswordAndKeepsTheFileSealed) {
  const std::string pdf = testkit::sealed_attachment_pdf();
  const Document plain = load(pdf, std::nullopt);
  EXPECT_THAT(plain.warnings(), ::testing::Contains(std::string(kSealedWarning)));
  EXPECT_NE(
      std::string(base::as_chars(plain.object(4)->as_stream()->decoded_content().value())).find("Plain page text"),
      std::string::npos);
  EXPECT_EQ(attachment_text(plain), "the document is protected by a password");

  EXPECT_EQ(attachment_text(load(pdf, testkit::kSealedPassword)), testkit::kSealedContents);
  // Leaving the password out opens the file, but giving a wrong one is an error: it does not fall
  // back to the sealed view.
  auto wrong = Document::load_with_password(std::make_shared<const base::ReadOnlyBytes>(base::to_vec(pdf)), "nope");
  ASSERT_FALSE(wrong.ok());
  EXPECT_TRUE(wrong.error().is<Error::WrongPassword>());
}

TEST(SealedAttachment, SavesKeepTheSealedFileAsStored) {
  for (const bool incremental : {false, true}) {
    SCOPED_TRACE(incremental ? "incremental" : "full");
    Document doc = load(testkit::sealed_attachment_pdf(), std::nullopt);
    Dictionary info;
    info.set("Title", Object(PdfString::from_text("changed")));
    // Object 8 becomes the new /Info dictionary, so the incremental save also has a change to
    // write.
    doc.set_object(8, 0, Object(std::move(info)));
    doc.trailer_mut().set("Info", Object(ObjectId{8, 0}));
    auto saved = incremental ? doc.save_incremental({}) : doc.save(SaveOptions::defaults());
    ASSERT_TRUE(saved.ok()) << saved.error().fmt();
    const std::string bytes(base::as_chars(saved->bytes));
    // Reading the saved bytes both ways shows that the attachment was neither lost nor encrypted a
    // second time: it still asks for a password, and the old one still opens it.
    EXPECT_EQ(attachment_text(load(bytes, std::nullopt)), "the document is protected by a password");
    EXPECT_EQ(attachment_text(load(bytes, testkit::kSealedPassword)), testkit::kSealedContents);
  }
}

TEST(SealedAttachment, SecurityCannotChangeOverASealedFile) {
  Document doc = load(testkit::sealed_attachment_pdf(), std::nullopt);
  crypt::SecurityOptions options;
  options.user_password = "new";
  // The braces evaluate from left to right on the same document, so a refused change must not
  // unlock the next one. The third takes its handler from a copy opened with the password, and
  // even that is refused.
  const auto changes = {
      doc.set_security(options), doc.remove_security(),
      doc.adopt_security(*load(testkit::sealed_attachment_pdf(), testkit::kSealedPassword).security_handler())};
  for (const auto& change : changes) {
    ASSERT_FALSE(change.ok());
    EXPECT_THAT(change.error().fmt(), ::testing::HasSubstr("open the document with it to change its security"));
  }
  // With the password, the same document may drop its security.
  Document opened = load(testkit::sealed_attachment_pdf(), testkit::kSealedPassword);
  EXPECT_TRUE(opened.remove_security().ok());
}

TEST(SealedAttachment, TheCorpusFileOpensWithoutItsUnknownPassword) {
  VL_SKIP_WITHOUT_CORPUS();
  // The password of this file is not known, so only the open and its warning are checked, not the
  // attachment's contents.
  auto loaded = Document::load(std::make_shared<const base::ReadOnlyBytes>(
      testkit::read_file(testkit::corpus_dir() / "pdfjs__encrypted-attachment.pdf")));
  ASSERT_TRUE(loaded.ok()) << loaded.error().fmt();
  EXPECT_THAT(loaded->warnings(), ::testing::Contains(std::string(kSealedWarning)));
}

}  // namespace
}  // namespace vl::cos
