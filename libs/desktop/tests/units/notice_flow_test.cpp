// The notice bar in the application: it shows above the pages, which give
// it its room; its field-highlight switch turns the highlights on for the
// view and for documents opened later; a button whose dialog is not built
// is not shown; closing it is for that document alone.
#include <gtest/gtest.h>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/notice_bar.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "tools/form_fields/form_fields_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

constexpr const char* kFormText = "This document contains 8 interactive form fields.";
constexpr const char* kSecuredText = "This document is secured. Some changes are restricted by its security settings.";

class NoticeFlow : public ::testing::Test {
 protected:
  void SetUp() override { VL_SKIP_WITHOUT_CORPUS(); }
  void open(const char* name) {
    test::open_file(app, (testkit::corpus_dir() / name).string());
    frames(2);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      shell.request_repaint();
      shell.pump(app);
    }
  }
  // Clicks the button through the accessibility layer; whether it was there.
  bool click(const std::string& label, int then = 2) {
    const std::optional<a11y::NodeId> id = button(app, label);
    if (!id) return false;
    shell.send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
    frames(then);
    return true;
  }
  const DocView& view() { return *app.active_view(); }

  shell::TestShell shell;
  App app{register_units};
};

TEST_F(NoticeFlow, TheFieldSwitchHighlightsTheFieldsAndNewDocumentsStartSo) {
  open("pypdf__libreoffice-form.pdf");
  EXPECT_TRUE(shows_label(app, kFormText));
  ASSERT_TRUE(canvas_state(view()).notice);
  EXPECT_EQ(canvas_state(view()).notice->notice.kind, canvas::NoticeKind::FormFields);
  EXPECT_TRUE(button(app, "Dismiss"));
  EXPECT_FALSE(view().highlight_fields);
  ASSERT_TRUE(click("Highlight fields", 1));
  EXPECT_TRUE(view().highlight_fields);
  // The frame of the click already records what the next one shows.
  ASSERT_TRUE(canvas_state(view()).notice);
  ASSERT_EQ(canvas_state(view()).notice->buttons.size(), 2u);
  EXPECT_EQ(canvas_state(view()).notice->buttons[1].label, "Hide field highlights");
  frames(1);
  EXPECT_FALSE(app.unit<FormFieldsTool>().field_marks(view().id).empty());  // the canvas outlines the fields
  EXPECT_TRUE(button(app, "Hide field highlights"));
  EXPECT_FALSE(button(app, "Highlight fields"));
  EXPECT_TRUE(app.settings().highlight_fields);

  // A document opened now starts with its fields highlighted.
  open("qpdf__enc-R2,V1,O=master.pdf");
  EXPECT_TRUE(view().highlight_fields);
  // Switched off again, for this view and later ones.
  app.ctx().tabs().activate(0);
  frames(2);
  ASSERT_TRUE(click("Hide field highlights"));
  EXPECT_FALSE(view().highlight_fields);
  EXPECT_FALSE(app.settings().highlight_fields);
}

TEST_F(NoticeFlow, TheBarTakesItsRoomAboveThePagesAndClosesForItsDocumentOnly) {
  open("pypdf__libreoffice-form.pdf");
  open("qpdf__enc-R2,V1,O=master.pdf");
  EXPECT_TRUE(shows_label(app, kSecuredText));
  EXPECT_TRUE(canvas_state(view()).notice);
  const float top_with_bar = view().viewport[1];

  ASSERT_TRUE(click("Dismiss"));
  EXPECT_TRUE(canvas_state(view()).notice_dismissed);
  EXPECT_FALSE(canvas_state(view()).notice);
  EXPECT_FALSE(shows_label(app, kSecuredText));
  // The pages move up into the band's room.
  EXPECT_NEAR(top_with_bar - view().viewport[1], canvas::notice_bar_height(), 0.5f);

  // The other document keeps its notice.
  app.ctx().tabs().activate(0);
  frames(2);
  EXPECT_TRUE(shows_label(app, kFormText));
  // Shown again from outside the window.
  app.ctx().tabs().activate(1);
  ASSERT_TRUE(app.apply_setting_override("notice", "on").ok());
  frames(2);
  EXPECT_TRUE(shows_label(app, kSecuredText));
  ASSERT_TRUE(app.apply_setting_override("notice", "off").ok());
  frames(2);
  EXPECT_FALSE(shows_label(app, kSecuredText));
  test::close_document_at(app, 1);
  test::close_document_at(app, 0);
  EXPECT_EQ(app.apply_setting_override("notice", "off").error(), "`notice` needs an open document");
}

TEST_F(NoticeFlow, TheOrganiseGridShowsTheNoticeToo) {
  open("qpdf__bad3.pdf");
  const std::string repaired = "This file was damaged and has been repaired. Saving keeps the repaired version.";
  EXPECT_TRUE(shows_label(app, repaired));
  ASSERT_TRUE(app.apply_setting_override("organize", "on").ok());
  frames(2);
  EXPECT_TRUE(shows_label(app, repaired));
  // "Details" opens Document Properties, whose Advanced tab lists the repairs.
  ASSERT_TRUE(click("Details"));
  ASSERT_TRUE(app.dialog());
  EXPECT_EQ(app.dialog()->name(), "Properties(Description)");
  const std::optional<a11y::NodeId> advanced = enabled_widget(app, "Tab", "Advanced");
  ASSERT_TRUE(advanced);
  shell.send({shell::WidgetAction{shell::WidgetActionKind::Click, *advanced}});
  frames(2);
  EXPECT_EQ(app.dialog()->name(), "Properties(Advanced)");
  EXPECT_TRUE(shows_label(app, "Repair log"));
}

TEST_F(NoticeFlow, SecuritySettingsOpensDocumentPropertiesOnSecurity) {
  open("qpdf__enc-R2,V1,O=master.pdf");
  ASSERT_TRUE(click("Security settings"));
  ASSERT_TRUE(app.dialog());
  EXPECT_EQ(app.dialog()->name(), "Properties(Security)");
  EXPECT_TRUE(shows_label(app, "RC4, 40-bit"));
  EXPECT_TRUE(shows_label(app, "User password"));
}

}  // namespace
}  // namespace vl::desktop
