// The Inspector's Comments tab in the application: a click on a card
// selects its comment on the page and opens the reply box; a document
// whose permissions forbid changes shows its cards without any control
// that would change them.
#include <gtest/gtest.h>

#include <fstream>

#include "app_window_fixture.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/models/comment_state.hpp"
#include "support/open_save.hpp"
#include "testkit/pdf_template.hpp"
#include "testkit/scratch_dir.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// One page with a sticky note and a reply to it.
std::string noted_pdf() {
  return testkit::fill_pdf(
      "%PDF-1.7\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 600] /Annots [4 0 R 5 0 R] >>\nendobj\n"
      "4 0 obj\n<< /Type /Annot /Subtype /Text /Rect [50 500 70 520] /NM (n1) /T (Ann) /Contents (Check this) "
      "/C [1 0.94 0] >>\nendobj\n"
      "5 0 obj\n<< /Type /Annot /Subtype /Text /Rect [50 500 70 520] /IRT 4 0 R /NM (r1) /T (Bob) "
      "/Contents (Done) >>\nendobj\n"
      "{{xref}}trailer\n<< /Size 6 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
}

// The same protected with a permissions password that allows no change.
engine::FileBytes locked(const std::string& pdf) {
  engine::Engine maker;
  const auto plain = std::make_shared<const base::ReadOnlyBytes>(base::to_vec(pdf));
  const engine::DocumentId made = maker.open("plain.pdf", std::nullopt, plain, std::nullopt).value();
  engine::ProtectionSettings settings;
  settings.permissions_password = "owner";
  if (!maker.apply(made, engine::ProtectWithPassword{settings}).ok()) return nullptr;
  auto saved = maker.save_full_bytes(made);
  return saved.ok() ? saved.value() : nullptr;
}

class CommentsPanelTest : public test::AppWindowFixture {
 protected:
  void open(base::ByteSpan pdf) {
    ASSERT_TRUE(testkit::write_file(document_, pdf));
    test::open_file(app_, document_.string());
    ASSERT_TRUE(app_.active_view());
    app_.ctx().settings().docking.right_panel = RightPanel::Comments;
    settle();
  }
  void click_card() {
    const auto card = enabled_widget(app_, "CheckBox", "Note: Check this");
    ASSERT_TRUE(card);
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *card}});
  }
  testkit::ScratchDir folder_;
  const fs::path document_ = folder_ / "noted.pdf";
};

TEST_F(CommentsPanelTest, AClickSelectsTheCommentAndOpensItsReplyBox) {
  const std::string pdf = noted_pdf();
  open(base::as_bytes(pdf));
  // The reply is shown under its comment, not as a card of its own.
  EXPECT_TRUE(shows_label(app_, "Done"));
  EXPECT_FALSE(enabled_widget(app_, "CheckBox", "Note: Done"));
  EXPECT_FALSE(enabled_widget(app_, "TextInput", "Add a reply"));
  click_card();
  ASSERT_TRUE(comments_of(*app_.active_view()).selection);
  EXPECT_EQ(*comments_of(*app_.active_view()).selection, (comments::CommentRef{0, 0}));
  EXPECT_TRUE(enabled_widget(app_, "TextInput", "Add a reply"));
  EXPECT_TRUE(button(app_, "More"));
  EXPECT_TRUE(button(app_, "Mark with checkmark"));
}

TEST_F(CommentsPanelTest, ALockedDocumentOffersNoChange) {
  const engine::FileBytes pdf = locked(noted_pdf());
  ASSERT_TRUE(pdf);
  open(pdf->span());
  ASSERT_FALSE(app_.ctx().engine().document(app_.active_view()->id)->can_comment());
  click_card();
  ASSERT_TRUE(comments_of(*app_.active_view()).selection);
  EXPECT_TRUE(shows_label(app_, "Check this"));
  for (const char* label : {"Add a reply", "More", "Mark with checkmark", "Remove checkmark"}) {
    EXPECT_FALSE(enabled_widget(app_, "TextInput", label)) << label;
    EXPECT_FALSE(button(app_, label)) << label;
  }
}

// The card's menu opens the comment's properties, and makes its look the
// default only for a comment some comment tool makes (a stamp is not).
TEST_F(CommentsPanelTest, TheCardMenuOffersPropertiesAndTheDefaultLookWhereAToolMakesIt) {
  const std::string pdf = testkit::fill_pdf(
      "%PDF-1.7\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 600] /Annots [4 0 R 5 0 R] >>\nendobj\n"
      "4 0 obj\n<< /Type /Annot /Subtype /Text /Rect [50 500 70 520] /NM (n1) /T (Ann) /Contents (Check this) "
      "/C [1 0.94 0] >>\nendobj\n"
      "5 0 obj\n<< /Type /Annot /Subtype /Stamp /Rect [50 300 150 340] /NM (s1) /T (Ann) /Name /Approved "
      "/Contents (Stamped) >>\nendobj\n"
      "{{xref}}trailer\n<< /Size 6 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  open(base::as_bytes(pdf));
  const auto card_ending = [this](const std::string& text) -> std::optional<a11y::NodeId> {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "CheckBox" && node.label && node.label->ends_with(text)) return id;
    }
    return std::nullopt;
  };
  const struct {
    const char* contents;
    bool has_tool;
  } rows[] = {{"Check this", true}, {"Stamped", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.contents);
    const std::optional<a11y::NodeId> card = card_ending(row.contents);
    ASSERT_TRUE(card);
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *card}});
    const std::optional<a11y::NodeId> more = button(app_, "More");
    ASSERT_TRUE(more);
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *more}});
    EXPECT_TRUE(enabled_widget(app_, "MenuItem", "Properties\u2026"));
    EXPECT_EQ(enabled_widget(app_, "MenuItem", "Make Current Properties Default").has_value(), row.has_tool);
    const std::optional<a11y::NodeId> properties = enabled_widget(app_, "MenuItem", "Properties\u2026");
    ASSERT_TRUE(properties);
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *properties}});
    EXPECT_TRUE(app_.ctx().dialogs().is_open(DialogKind::CommentProps));
    app_.ctx().dialogs().close();
    settle();
  }
}

}  // namespace
}  // namespace vl::desktop
