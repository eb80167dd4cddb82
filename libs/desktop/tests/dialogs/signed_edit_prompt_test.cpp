// An edit that breaks a signature waits for the signed-edit prompt: the
// prompt names the signer and what is not permitted, Cancel leaves the
// document as it was and only "Apply anyway" applies the edit. Edits a
// signature permits, and edits of unsigned documents, apply at once.
#include <gtest/gtest.h>

#include "cos/document.hpp"
#include "desktop/core/app.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/signed_edit/signed_edit_prompt.hpp"
#include "shell/test_shell.hpp"
#include "sign/pdf_sign.hpp"
#include "sign/private_key.hpp"
#include "sign/self_signed.hpp"
#include "support/open_save.hpp"
#include "support/whole_app.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

// Two pages, signed for approval by Ann Lee when asked.
engine::FileBytes two_pages(bool signed_file) {
  const base::ByteVec plain = testkit::text_pdf({"Page one", "Page two"});
  if (!signed_file) return std::make_shared<const base::ReadOnlyBytes>(plain);
  const cos::Document document = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(plain)).value();
  auto key = sign::keys::generate_p256();
  const base::ByteVec serial{0x01, 0x02};
  auto certificate = sign::x509::create_self_signed(sign::x509::Name::build("Ann Lee", "", "", "", ""), key.value(),
                                                    sign::der::Time::from_unix(1'700'000'000), 5, serial);
  const sign::Identity identity{std::move(key).value(), std::move(certificate).value(), {}, {}};
  sign::pdf::SignOptions options;
  options.date = "D:20260101000000Z";
  return std::make_shared<const base::ReadOnlyBytes>(sign::pdf::sign_pdf(document, identity, options).value());
}

class SignedEdit : public test::WholeApp {
 protected:
  engine::DocumentId open(bool signed_file) {
    EXPECT_TRUE(test::open_pdf_bytes(app, "file.pdf", std::nullopt, two_pages(signed_file), std::nullopt).ok());
    pump();
    return app.ctx().tabs().active_view()->id;
  }
  std::size_t pages(engine::DocumentId id) { return app.ctx().engine().document(id)->view().pages.size(); }
  SignedEditPrompt& prompt() { return app.unit<SignedEditPrompt>(); }
};

TEST_F(SignedEdit, DeletingAPageOfASignedDocumentWaitsForTheUsersYes) {
  const engine::DocumentId id = open(true);
  ASSERT_TRUE(app.ctx().engine().document(id)->is_signed());
  EXPECT_FALSE(app.ctx().edits().apply(id, engine::DeletePages{{1}}));
  ASSERT_TRUE(prompt().pending());
  EXPECT_EQ(pages(id), 2u);
  pump();
  EXPECT_TRUE(shows_label(app, "Delete page would invalidate signatures"));
  EXPECT_TRUE(
      shows_label(app, "The signature by Ann Lee will no longer be valid: it does not permit pages added or removed."));
  click("Cancel");
  EXPECT_FALSE(prompt().pending());
  EXPECT_EQ(pages(id), 2u);

  EXPECT_FALSE(app.ctx().edits().apply(id, engine::InsertBlankPage{2, 612, 792}));
  pump();
  click("Apply anyway");
  EXPECT_FALSE(prompt().pending());
  EXPECT_EQ(pages(id), 3u);
  // Broken already: the next such edit asks no more.
  EXPECT_TRUE(app.ctx().edits().apply(id, engine::DeletePages{{2}}));
  EXPECT_EQ(pages(id), 2u);
}

TEST_F(SignedEdit, PermittedEditsAndUnsignedDocumentsApplyAtOnce) {
  const engine::DocumentId plain = open(false);
  EXPECT_TRUE(app.ctx().edits().apply(plain, engine::DeletePages{{1}}));
  EXPECT_EQ(pages(plain), 1u);
  const engine::DocumentId signed_id = open(true);
  EXPECT_TRUE(app.ctx().edits().apply(signed_id, engine::SetInfo{"Title", "Later"}));
  EXPECT_FALSE(prompt().pending());
}

}  // namespace
}  // namespace vl::desktop
