// The Inspector's Comments tab in the application: a click on a card
// selects its comment on the page and opens the reply box; a document
// whose permissions forbid changes shows its cards without any control
// that would change them.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app_window_fixture.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/palette.hpp"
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

// The upright strokes of the border's colour the last frame drew, each as
// its box: the card frames' sides and the reply connectors.
std::vector<std::array<float, 4>> upright_border_strokes(ImU32 colour) {
  std::vector<std::array<float, 4>> strokes;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int n = 0; data && n < data->CmdListsCount; ++n) {
    const ImDrawList& list = *data->CmdLists[n];
    for (int i = 0; i + 2 < list.IdxBuffer.Size; i += 3) {
      std::array<float, 4> box{1e9f, 1e9f, -1e9f, -1e9f};
      bool all = true;
      for (int k = 0; k < 3; ++k) {
        const ImDrawVert& v = list.VtxBuffer[list.IdxBuffer[i + k]];
        all = all && v.col == colour;
        box = {std::min(box[0], v.pos.x), std::min(box[1], v.pos.y), std::max(box[2], v.pos.x),
               std::max(box[3], v.pos.y)};
      }
      if (all && box[2] - box[0] < 8 && box[3] - box[1] > 1) strokes.push_back(box);
    }
  }
  return strokes;
}

// The connector above a reply stays in the gap between the comment's text
// and the reply at every interface scale: it never crosses a letter.
TEST_F(CommentsPanelTest, TheReplyConnectorKeepsClearOfTheTextAtEveryScale) {
  // Large enough that the comments panel keeps its place at 300 %.
  shell_.set_inner_size({2880, 1840});
  const std::string pdf = noted_pdf();
  open(base::as_bytes(pdf));
  for (const float scale : {1.0f, 1.5f, 2.0f, 3.0f}) {
    SCOPED_TRACE(scale);
    app_.ctx().settings().ui_scale = scale;
    settle();
    std::vector<std::array<float, 4>> texts;
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "Label" && node.rect && (node.label == "Check this" || node.label == "Done")) {
        texts.push_back(*node.rect);
      }
    }
    ASSERT_EQ(texts.size(), 2u);
    const std::vector<std::array<float, 4>> strokes =
        upright_border_strokes(theme::packed(app_.ctx().palette().border));
    ASSERT_FALSE(strokes.empty());
    bool between = false;
    for (const std::array<float, 4>& stroke : strokes) {
      for (const std::array<float, 4>& text : texts) {
        const bool crosses =
            stroke[0] < text[2] && text[0] < stroke[2] && stroke[1] < text[3] - 0.5f && text[1] + 0.5f < stroke[3];
        EXPECT_FALSE(crosses) << "a stroke at x " << stroke[0] << ", y " << stroke[1] << " to " << stroke[3]
                              << " crosses the text at " << text[0] << ", " << text[1] << " to " << text[3];
      }
      between = between || (stroke[1] >= texts[0][3] - 0.5f && stroke[3] <= texts[1][1] + 0.5f) ||
                (stroke[1] >= texts[1][3] - 0.5f && stroke[3] <= texts[0][1] + 0.5f);
    }
    EXPECT_TRUE(between) << "no connector between the comment and its reply";
  }
}

// How tall the glyphs of the colour the last frame drew inside a label's
// box are; 0 when the label or its glyphs are not there.
float drawn_text_height(const App& app, const std::string& label, ImU32 colour) {
  std::optional<std::array<float, 4>> box;
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.role == "Label" && node.label == label && node.rect) box = node.rect;
  }
  const ImDrawData* data = ImGui::GetDrawData();
  if (!box || !data) return 0;
  float top = 1e9f, bottom = -1e9f;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer) {
      if (v.col != colour || v.pos.x < (*box)[0] || v.pos.x > (*box)[2] || v.pos.y < (*box)[1] - 1 ||
          v.pos.y > (*box)[3] + 1)
        continue;
      top = std::min(top, v.pos.y);
      bottom = std::max(bottom, v.pos.y);
    }
  }
  return bottom > top ? bottom - top : 0;
}

// The hint under an empty list grows with the interface like the message
// above it.
TEST_F(CommentsPanelTest, TheEmptyListsHintIsDrawnAtTheInterfaceScale) {
  shell_.set_inner_size({2880, 1840});
  const std::string pdf = testkit::fill_pdf(
      "%PDF-1.7\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 600] >>\nendobj\n"
      "{{xref}}trailer\n<< /Size 4 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  open(base::as_bytes(pdf));
  const std::string hint = "Pick a tool in the quick bar, or type above.", message = "No comments yet.";
  const ImU32 muted = theme::packed(app_.ctx().palette().text_muted);
  const float hint_normal = drawn_text_height(app_, hint, muted);
  const float message_normal = drawn_text_height(app_, message, muted);
  ASSERT_GT(hint_normal, 4.0f);
  ASSERT_GT(message_normal, 4.0f);
  app_.ctx().settings().ui_scale = 3.0f;
  settle();
  const float message_grew = drawn_text_height(app_, message, muted) / message_normal;
  EXPECT_GT(message_grew, 2.5f);
  EXPECT_NEAR(drawn_text_height(app_, hint, muted) / hint_normal, message_grew, 0.2f);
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
