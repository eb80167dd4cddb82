// Only the side-panel tabs a registered unit draws are offered: the rail's
// buttons and View > Side panels list those alone, so none of them opens an
// empty panel.
#include <gtest/gtest.h>

#include "panels/attachments/attachments_panel.hpp"
#include "panels/layers/layers_panel.hpp"
#include "panels/main_menu/main_menu.hpp"
#include "panels/nav_rail/nav_rail.hpp"
#include "support/tree_rows.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using test::click;
using test::node_of;

struct OfferedTabs : ::testing::Test {
  OfferedTabs() {
    h.add<MainMenu>();
    h.add<NavRail>();
    h.add<LayersPanel>();
    h.add<AttachmentsPanel>();
    EXPECT_TRUE(h.open("two.pdf", testkit::pdf(testkit::document("", 2))));
    h.frame();
  }
  test::UnitHarness h;
};

// The entries of both lists, by their rail tooltip and menu label.
const struct {
  const char* rail;
  const char* menu;
  bool drawn;
} kTabs[] = {
    {"Comments", "Comments", false},     {"Bookmarks", "Bookmarks", false},
    {"Page thumbnails", "Pages", false}, {"Form fields", "Fields", false},
    {"Layers", "Layers", true},          {"Attachments", "Attachments", true},
    {"Signatures", "Signatures", false}, {nullptr, "Accessibility Checker", false},
    {nullptr, "Search", false},          {nullptr, "Compare", false},
};

TEST_F(OfferedTabs, TheRailHasButtonsForDrawnTabsOnly) {
  for (const auto& tab : kTabs) {
    if (tab.rail) {
      EXPECT_EQ(node_of(h.tree(), "Button", tab.rail) != nullptr, tab.drawn) << tab.rail;
    }
  }
  ASSERT_TRUE(click(h, "Button", "Layers"));
  h.frame();
  EXPECT_EQ(h.ctx().settings().docking.right_panel, RightPanel::Layers);
}

TEST_F(OfferedTabs, SidePanelsListsDrawnTabsOnly) {
  ASSERT_TRUE(click(h, "Button", "View"));
  ASSERT_TRUE(click(h, "Menu", "Side panels"));
  for (const auto& tab : kTabs) EXPECT_EQ(node_of(h.tree(), "MenuItem", tab.menu) != nullptr, tab.drawn) << tab.menu;
  ASSERT_TRUE(click(h, "MenuItem", "Attachments"));
  h.frame();
  EXPECT_EQ(h.ctx().settings().docking.right_panel, RightPanel::Attachments);
}

}  // namespace
}  // namespace vl::desktop
