// The Revert dialog on its own: Cancel and Escape keep the changes and
// their undo steps, Revert brings back the bytes last saved and says so,
// the question names the document between curly quotes, and pages picked
// in the changed version are let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "desktop/core/edits.hpp"
#include "desktop/models/organise_state.hpp"
#include "dialogs/revert/revert_dialog.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"
#include "views/document/document_view.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

struct RevertFlow : ::testing::Test {
  // A tab of a three-page document with its first page turned.
  engine::DocumentId open_changed() {
    const auto id = h.open("report.pdf", saved);
    EXPECT_TRUE(id);
    EXPECT_TRUE(h.engine().apply(*id, engine::RotatePages{{0}, 90}).ok());
    return *id;
  }
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> id = enabled_widget(h.tree(), "Button", label);
    ASSERT_TRUE(id) << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
  }
  std::uint16_t rotation(engine::DocumentId id) { return h.engine().document(id)->view().pages.at(0).rotation; }

  test::UnitHarness h;
  RevertDialog* dialog = h.add<RevertDialog>();
  // The pages picked in the grid follow the edits through the document view.
  DocumentView* document_view = h.add<DocumentView>();
  engine::FileBytes saved = testkit::pdf(testkit::document("", 3));
};

TEST_F(RevertFlow, CancelAndEscapeKeepTheChangesAndTheirUndoSteps) {
  const engine::DocumentId id = open_changed();
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    ASSERT_TRUE(h.run("file.revert").ok());
    h.frame();
    ASSERT_EQ(h.dialog(), DialogKind::Revert);
    EXPECT_TRUE(shows_label(h.tree(),
                            "Revert to the previously saved version of \u201creport.pdf\u201d? Changes since then "
                            "can't be undone afterwards."));
    if (escape) {
      h.press(shell::Key::Escape);
    } else {
      click("Cancel");
    }
    EXPECT_EQ(h.dialog(), std::nullopt);
    EXPECT_TRUE(h.engine().document(id)->changed());
    EXPECT_EQ(rotation(id), 90);
    EXPECT_TRUE(h.engine().document(id)->undo_label());
    EXPECT_FALSE(h.notice());
  }
}

TEST_F(RevertFlow, RevertBringsBackTheSavedBytesAndEmptiesTheHistory) {
  const engine::DocumentId id = open_changed();
  ASSERT_TRUE(h.run("file.revert").ok());
  h.frame();
  click("Revert");
  EXPECT_EQ(h.dialog(), std::nullopt);
  ASSERT_TRUE(h.notice());
  EXPECT_EQ(h.notice()->text, "Reverted to the last saved version");
  EXPECT_FALSE(h.engine().document(id)->changed());
  EXPECT_EQ(rotation(id), 0);
  EXPECT_FALSE(h.engine().document(id)->undo_label());
  const auto bytes = h.engine().save_incremental_bytes(id);
  ASSERT_TRUE(bytes.ok());
  EXPECT_TRUE(std::ranges::equal(bytes.value()->span(), saved->span()));
  // With nothing left to undo the command is not offered.
  EXPECT_FALSE(h.commands().enabled(h.ctx(), "file.revert"));
}

TEST_F(RevertFlow, RevertLetsGoOfPagesPickedInTheChangedVersion) {
  const auto id = h.open("report.pdf", saved);
  ASSERT_TRUE(id);
  // A copy of the last page is added and picked: page 4 of 4.
  ASSERT_TRUE(h.ctx().edits().apply(*id, engine::DuplicatePages{{2}}));
  DocView& view = *h.active_view();
  ASSERT_EQ(organise_of(view).selected_pages, (std::set<std::uint64_t>{3}));
  ASSERT_TRUE(h.run("file.revert").ok());
  h.frame();
  click("Revert");
  ASSERT_EQ(h.engine().document(*id)->view().pages.size(), 3u);
  EXPECT_TRUE(organise_of(view).selected_pages.empty());
  EXPECT_FALSE(organise_of(view).selection_anchor);
}

TEST_F(RevertFlow, ADocumentClosedWhileAskedAboutIsLeftAlone) {
  open_changed();
  ASSERT_TRUE(h.run("file.revert").ok());
  h.close_tab(0);
  h.frame();
  EXPECT_EQ(h.dialog(), std::nullopt);
  EXPECT_FALSE(h.notice());
}

}  // namespace
}  // namespace vl::desktop
