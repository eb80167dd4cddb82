/*
 * Drives the docking workspace from the DockState flags and checks that flags, stored layout and
 * shown layout agree. with_inspector sets the flag and lets sync_panels bring the stored layout
 * into line, and inspector_above then swaps in a hand-built tree. The tests repair that workspace,
 * derive the shown layout from it, send surface actions back into it and measure the space left
 * for the canvas. The shown layout can lack panels which the stored one keeps, so paths in surface
 * actions have to be translated before they are applied.
 */
#include <gtest/gtest.h>

#include "desktop/docking/dock_view.hpp"

namespace vl::desktop::docking {
namespace {

using ui::SplitAxis;
using ui::SplitSize;

// A leaf of a layout tree: one tab group with the given panels, nested in dock::Split nodes to
// write layouts by hand.
dock::Node tabs(std::vector<dock::PanelId> panels) { return dock::Node{dock::Tabs{std::move(panels), 0}}; }

DockState with_inspector() {
  DockState s;
  // Set before sync_panels, which reads the flag to put the inspector into the workspace; after
  // the call it would leave the layout without one.
  s.right_panel = RightPanel::Comments;
  (void)sync_panels(s.workspace, s);
  return s;
}

// The inspector across the top, tools | canvas below it.
DockState inspector_above() {
  DockState s = with_inspector();
  // Only the tree is replaced. right_panel stays set, so the flags still agree with a layout that
  // holds the inspector.
  s.workspace.layout =
      dock::Layout{dock::Node{dock::Split{SplitAxis::Vertical, SplitSize::ratio(0.3f), tabs({"inspector"}),
                                          dock::Node{dock::Split{SplitAxis::Horizontal, SplitSize::fixed_first(272),
                                                                 tabs({"tools"}), tabs({"canvas"})}}}},
                   {}};
  return s;
}

TEST(DockFrame, RepairKeepsAValidWorkspaceAndReplacesABrokenOne) {
  DockState fine = with_inspector();
  // Copied first because repair_workspace edits the state in place.
  const Workspace before = fine.workspace;
  EXPECT_EQ(repair_workspace(fine), std::nullopt);
  EXPECT_EQ(fine.workspace, before);

  // The flag asks for the tools panel to go: it is closed and remembered.
  DockState no_tools = with_inspector();
  no_tools.tools_open = false;
  // nullopt means the layout was not replaced; it does not mean that nothing changed, as the panel
  // closed here shows.
  EXPECT_EQ(repair_workspace(no_tools), std::nullopt);
  EXPECT_FALSE(no_tools.workspace.layout.contains("tools"));
  // An assertion, since the next line indexes the vector and an empty one must stop the test here.
  ASSERT_EQ(no_tools.workspace.hidden.size(), 1u);
  EXPECT_EQ(no_tools.workspace.hidden[0].first, Panel::Tools);

  DockState shared = with_inspector();
  // Broken in one respect: canvas shares its group with tools. The flags are untouched, so the
  // replacement must still show the inspector.
  shared.workspace.layout = dock::Layout{dock::Node{dock::Split{SplitAxis::Horizontal, SplitSize::ratio(0.5f),
                                                                tabs({"canvas", "tools"}), tabs({"inspector"})}},
                                         {}};
  EXPECT_EQ(
      repair_workspace(shared),
      std::optional<std::string>("Panel layout could not be restored: The document view cannot share a tab group"));
  Workspace expected = default_layout();
  EXPECT_EQ(shared.workspace, expected) << "the default, with the inspector the flags ask for";
}

TEST(DockFrame, InspectorIsShownOnlyWithADocument) {
  const DockState s = with_inspector();
  EXPECT_EQ(shown_layout(s.workspace, true), s.workspace.layout);
  // The filtered layout is a separate value; the stored one keeps the inspector, so it can return
  // to its place once a document is open.
  const dock::Layout without = shown_layout(s.workspace, false);
  EXPECT_FALSE(without.contains("inspector"));
  EXPECT_TRUE(without.contains("tools") && without.contains("canvas"));
  EXPECT_TRUE(s.workspace.layout.contains("inspector")) << "the stored layout keeps it";
}

TEST(DockFrame, SurfaceActionsReachTheStoredWorkspace) {
  // With no document the shown root is the tools | canvas split; the
  // stored one is its second child.
  DockState s = inspector_above();
  const dock::Layout shown = shown_layout(s.workspace, false);
  // Paths are relative to the shown root, so the empty path here means the stored root's second
  // child. Applied untranslated, the first action would overwrite the 0.3 ratio of the inspector
  // split instead of changing 272 to 300.
  const std::vector<dock::Action> actions{
      dock::action::ResizeSplit{{}, SplitSize::fixed_first(300)},
      dock::action::ResizeSplit{{true, false}, SplitSize::ratio(0.1f)},  // nothing shown there: dropped
      dock::action::Close{"canvas"},
  };
  const std::vector<std::string> notices = apply_surface_actions(s, shown, actions);
  // Three actions give one notice: the resize succeeds, the resize with no target is dropped
  // silently, and closing the canvas is refused with a message.
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "Panel move was not applied: this panel does not allow the requested docking operation"}));
  // std::get throws if the root is no longer a split, so this also checks that the tree kept its
  // shape.
  const auto& root = std::get<dock::Split>(s.workspace.layout.root->value);
  EXPECT_EQ(root.size, SplitSize::ratio(0.3f));
  EXPECT_EQ(std::get<dock::Split>(root.second->value).size, SplitSize::fixed_first(300));

  // With a document the path is the shown one itself.
  DockState open = inspector_above();
  // The inspector is shown now, so the same empty path reaches the stored root and turns 0.3 into
  // 0.4.
  const std::vector<std::string> none = apply_surface_actions(open, shown_layout(open.workspace, true),
                                                              {dock::action::ResizeSplit{{}, SplitSize::ratio(0.4f)}});
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(std::get<dock::Split>(open.workspace.layout.root->value).size, SplitSize::ratio(0.4f));

  // Closing the inspector from the surface clears the selected tab.
  DockState closing = with_inspector();
  // right_panel has to be cleared along with the layout, because a flag left set would go on
  // asking for the closed inspector.
  EXPECT_TRUE(apply_surface_actions(closing, closing.workspace.layout, {dock::action::Close{"inspector"}}).empty());
  EXPECT_EQ(closing.right_panel, std::nullopt);
}

TEST(DockFrame, CanvasBodyInTheDefaultWorkspace) {
  // A 1440 x 920 window below its 40-point toolbar, 8-point margins.
  const ui::Rect area{8, 48, 1432, 912};
  const ui::Rect screen{0, 0, 1440, 920};
  struct Case {
    const char* what;
    bool inspector;
    bool document_open;
    ui::Rect body;
  };
  // Rectangles are left, top, right, bottom. The left edge is 8 + 272 + 4 = 284 and the right edge
  // 1432 - 330 - 4 = 1098; without the inspector the canvas runs to 1432. The last case has the
  // flag set but no document, which hides the inspector just the same.
  const Case cases[] = {
      // Tools 272 and a 4-point separator; the inspector 330 on the right.
      {"three panels", true, true, {284, 48, 1098, 912}},
      {"inspector not selected", false, true, {284, 48, 1432, 912}},
      {"no document", true, false, {284, 48, 1432, 912}},
  };
  for (const Case& c : cases) {
    DockState s;
    if (c.inspector) s.right_panel = RightPanel::Comments;
    // Only the flag is set and sync_panels is not called, so canvas_body has to take the flags
    // into account itself.
    EXPECT_EQ(canvas_body(s, c.document_open, area, screen), std::optional<ui::Rect>(c.body)) << c.what;
  }
  // Too small an area to draw anything.
  EXPECT_EQ(canvas_body(DockState{}, true, ui::Rect{8, 48, 8, 48}, screen), std::nullopt);
}

TEST(DockFrame, PanelsAsTheSurfaceSeesThem) {
  // A stand-alone text measure of 7 per byte makes widths predictable: the five letters of "Tools"
  // give 35.
  const WorkspaceHost host([](std::string_view text) { return float(text.size()) * 7; });
  EXPECT_EQ(host.title("tools"), "Tools");
  EXPECT_EQ(host.title("inspector"), "Inspector");
  EXPECT_EQ(host.title("canvas"), "Document");
  EXPECT_EQ(host.tab_text_width("tools"), 35);
  EXPECT_EQ(host.limits("tools"), panel_limits(Panel::Tools));
  EXPECT_FALSE(host.permissions("canvas").movable);
  EXPECT_TRUE(host.permissions("inspector").floatable);
  const dock::DockStyle style = dock_style();
  EXPECT_EQ(style.min_panel_size, 96);
  EXPECT_EQ(style.header_height, 26);
  EXPECT_EQ(style.gap, 4);
  EXPECT_EQ(style.resize_label, "Resize panels");
}

}  // namespace
}  // namespace vl::desktop::docking
