// The combine view under a test window: Escape leaves it for the document
// it was opened from, and a notice about that document stays with the
// document's view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_window_fixture.hpp"
#include "desktop/core/notices.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "views/combine/combine_unit.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

engine::FileBytes pages_pdf(std::size_t pages) {
  return std::make_shared<const base::ReadOnlyBytes>(testkit::numbered_pdf(pages));
}

class CombineViewInput : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::open_pdf_bytes(app_, "doc.pdf", std::nullopt, pages_pdf(2), std::nullopt).ok());
    settle();
    ASSERT_TRUE(app_.run_command("page.combine").ok());
    view().add(app_.ctx(), {{"one.pdf", pages_pdf(1)}, {"two.pdf", pages_pdf(2)}, {"three.pdf", pages_pdf(3)}});
    settle();
    ASSERT_TRUE(showing());
  }
  CombineFilesView& view() { return app_.unit<CombineFilesView>(); }
  bool showing() { return view().showing(app_.ctx()); }
  std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const combine_ui::CombineItem& item : view().list().items) found.push_back(item.name);
    return found;
  }
  void press(shell::Key key) {
    send({shell::KeyEvent{key, true, false, {}}});
    send({shell::KeyEvent{key, false, false, {}}});
  }
  // Clicks the enabled widget of that label through the accessibility tree.
  void choose(const std::string& label) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.label == label && node.clickable && !node.disabled) {
        send({shell::WidgetAction{shell::WidgetActionKind::Click, id}});
        return;
      }
    }
    ADD_FAILURE() << "no " << label;
  }
  // The menu of "More ways to add files".
  bool menu_shows() { return enabled_widget(app_, "MenuItem", "Add folder\u2026").has_value(); }
};

TEST_F(CombineViewInput, EscapeGoesBackToTheDocumentItWasOpenedFrom) {
  // A menu open over the view takes the Escape that closes it.
  choose("More ways to add files");
  ASSERT_TRUE(menu_shows());
  press(shell::Key::Escape);
  EXPECT_FALSE(menu_shows());
  ASSERT_TRUE(showing());

  press(shell::Key::Escape);
  EXPECT_FALSE(showing());
  ASSERT_TRUE(app_.active_view());
  EXPECT_EQ(app_.engine().document(app_.active_view()->id)->name(), "doc.pdf");
  EXPECT_EQ(names(), (std::vector<std::string>{"one.pdf", "two.pdf", "three.pdf"})) << "the list stays";

  // With that document closed meanwhile, it goes back to the Home page.
  ASSERT_TRUE(app_.run_command("page.combine").ok());
  settle();
  app_.engine().close(app_.ctx().tabs().views().front().id);
  app_.ctx().tabs().remove(0);
  settle();
  ASSERT_TRUE(showing());
  press(shell::Key::Escape);
  EXPECT_FALSE(showing());
  EXPECT_FALSE(app_.active_view());
}

TEST_F(CombineViewInput, ADocumentsNoticeStaysWithItsView) {
  press(shell::Key::Escape);
  ASSERT_FALSE(showing());
  app_.ctx().notices().show("Signed doc.pdf");
  settle();
  EXPECT_TRUE(shows_label(app_, "Signed doc.pdf"));
  ASSERT_TRUE(app_.run_command("page.combine").ok());
  settle();
  ASSERT_TRUE(showing());
  EXPECT_FALSE(shows_label(app_, "Signed doc.pdf"));
  // One shown over the combine view shows there, and over the document after.
  app_.ctx().notices().show("Added 3 files");
  settle();
  EXPECT_TRUE(shows_label(app_, "Added 3 files"));
  press(shell::Key::Escape);
  EXPECT_TRUE(shows_label(app_, "Added 3 files"));
}

}  // namespace
}  // namespace vl::desktop
