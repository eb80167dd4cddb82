// The Tools panel's hub: which tools the list shows short and in full, the
// texts that say how far a tool or command works, an unknown tool dropped,
// and in the application's frames the list, a tool's page, a command run
// from it through the command table, the form mode, the measuring panel,
// back and close.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app_window_fixture.hpp"
#include "desktop/requests/panels.hpp"
#include "panels/tools_hub/hub_rows.hpp"
#include "panels/tools_hub/tools_hub.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/form_fields/form_fields_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using command_table::ToolHubItem;
using command_table::ToolStatus;
using Kind = ToolStatus::Kind;

TEST(ToolHubRows, TheListShowsTheFirstFourteenToolsThenAllInTableOrder) {
  const auto all = command_table::tools();
  ASSERT_EQ(all.size(), 23u);
  const auto collapsed = tool_hub::listed(false);
  ASSERT_EQ(collapsed.size(), 14u);
  EXPECT_EQ(collapsed.data(), all.data());
  EXPECT_EQ(collapsed.back().id, all[13].id);
  const auto expanded = tool_hub::listed(true);
  EXPECT_EQ(expanded.size(), all.size());
  EXPECT_EQ(expanded.back().id, "ai");
}

TEST(ToolHubRows, TextsByStatus) {
  const struct {
    ToolStatus status;
    std::string_view hover;
    std::string_view badge;
  } cases[] = {
      {{Kind::Available, {}}, "Available", "Ready"},
      {{Kind::Planned, "M7"}, "Not available in this preview", "Unavailable"},
      {{Kind::NeedsAiProvider, {}}, "Optional: needs an AI provider you configure", "AI"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tool_hub::hover_text(c.status), c.hover);
    EXPECT_EQ(tool_hub::badge(c.status), c.badge);
  }
}

TEST(ToolHubRows, AnIdNoToolHasIsDropped) {
  std::optional<std::string> id = "organize";
  const command_table::ToolHubEntry* found = tool_hub::page_of(id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->title, "Organize pages");
  EXPECT_EQ(id, "organize");
  for (const char* unknown : {"", "Organize", "organize ", "no-such-tool"}) {
    id = unknown;
    EXPECT_FALSE(tool_hub::page_of(id)) << unknown;
    EXPECT_FALSE(id) << unknown;
  }
  id.reset();
  EXPECT_FALSE(tool_hub::page_of(id));
}

TEST(ToolHubRows, ACommandSaysWhyItDoesNotWorkOrWhatItDoes) {
  const ToolHubItem ready{{Kind::Available, {}}, "Rotate", "rotate-cw", "page.rotate"};
  const ToolHubItem explained{{Kind::Available, {}}, "PostScript (.ps)", "file-down", "export.ps"};
  const ToolHubItem planned{{Kind::Planned, "M4"}, "Page transitions", "presentation", "page.transitions"};
  const ToolHubItem ai{{Kind::NeedsAiProvider, {}}, "Summarize", "sparkles", "ai.summary"};
  const struct {
    const ToolHubItem& item;
    bool handled;
    std::optional<std::string> refusal;
    bool ready;
    std::string text;
    std::optional<std::string_view> badge;  // a greyed row kept back now is never "Ready"
  } cases[] = {
      {ready, true, std::nullopt, true, "Rotate", "Ready"},
      {ready, true, "Open a document first", false, "Open a document first", std::nullopt},
      {ready, false, std::nullopt, false, "Not available in this preview", "Unavailable"},
      {explained, true, std::nullopt, true, "All pages rendered at 144 dpi into PostScript.", "Ready"},
      {planned, true, std::nullopt, false, "Not available in this preview", "Unavailable"},
      {ai, true, std::nullopt, false, "Optional: needs an AI provider you configure", "AI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item.command) + (c.handled ? " handled" : " unhandled"));
    const tool_hub::CommandNote note = tool_hub::command_note(c.item, c.handled, c.refusal);
    EXPECT_EQ(note.ready, c.ready);
    EXPECT_EQ(note.text, c.text);
    EXPECT_EQ(note.badge, c.badge);
  }
}

class ToolsHubApp : public test::AppWindowFixture {
 protected:
  void SetUp() override { settle(); }
  void open_pages(int pages) {
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, "pages.pdf", std::nullopt, testkit::pdf(testkit::document("", pages)), std::nullopt)
            .ok());
    settle();
    ASSERT_TRUE(app_.active_view());
  }
  ToolsHub& hub() { return app_.unit<ToolsHub>(); }
  std::string left_panel() {
    nlohmann::json state;
    hub().state(state, app_.ctx());
    return state["left_panel"].dump();
  }
  // The tool titles the last frame lists.
  std::set<std::string> shown_tools() {
    std::set<std::string> shown;
    for (const command_table::ToolHubEntry& tool : command_table::tools()) {
      if (enabled_widget(app_, "Link", std::string(tool.title))) shown.insert(std::string(tool.title));
    }
    return shown;
  }
  bool click(const std::string& role, const std::string& label) {
    const std::optional<a11y::NodeId> id = enabled_widget(app_, role, label);
    if (!id) return false;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
    return true;
  }
};

TEST_F(ToolsHubApp, ViewMoreShowsAllToolsAndViewLessTheShortListAgain) {
  EXPECT_TRUE(shows_label(app_, "All tools"));
  EXPECT_EQ(left_panel(), "\"AllTools\"");
  EXPECT_EQ(shown_tools().size(), 14u);
  EXPECT_FALSE(enabled_widget(app_, "Link", "AI assistant"));
  ASSERT_TRUE(click("Button", "View more"));
  EXPECT_TRUE(hub().expanded());
  std::set<std::string> seen = shown_tools();
  EXPECT_GT(seen.size(), 14u);
  // The rest of the list scrolled into view; rows out of view are not listed.
  const std::optional<a11y::NodeId> first = enabled_widget(app_, "Link", "Export a PDF");
  ASSERT_TRUE(first);
  const std::array<float, 4> row = *app_.tree().nodes.at(*first).rect;
  send({shell::PointerMoved{(row[0] + row[2]) / 2, (row[1] + row[3]) / 2}});
  send({shell::ScrollEvent{0, -40}});
  EXPECT_FALSE(enabled_widget(app_, "Link", "Export a PDF"));
  EXPECT_TRUE(enabled_widget(app_, "Link", "AI assistant"));
  seen.merge(shown_tools());
  EXPECT_EQ(seen.size(), 23u);
  ASSERT_TRUE(click("Button", "View less"));
  EXPECT_EQ(shown_tools().size(), 14u);
}

TEST_F(ToolsHubApp, AToolsCommandRunsOnTheDocumentAndBackReturnsToTheList) {
  open_pages(2);
  app_.ctx().panels().set_mode(Mode::Edit);
  ASSERT_TRUE(click("Link", "Organize pages"));
  EXPECT_EQ(hub().page(), "organize");
  EXPECT_EQ(left_panel(), "\"Tool(\\\"organize\\\")\"");
  EXPECT_FALSE(shows_label(app_, "All tools"));
  EXPECT_TRUE(button(app_, "Back to all tools"));
  EXPECT_TRUE(shows_label(app_, "PAGE OPTIONS"));

  const engine::Document& document = *app_.engine().document(app_.active_view()->id);
  ASSERT_EQ(document.view().pages[0].rotation, 0);
  ASSERT_TRUE(click("Button", "Rotate"));
  EXPECT_EQ(document.view().pages[0].rotation, 90);
  EXPECT_EQ(document.view().pages[1].rotation, 0);
  EXPECT_TRUE(document.undo_label());

  ASSERT_TRUE(click("Button", "Back to all tools"));
  EXPECT_FALSE(hub().page());
  EXPECT_EQ(app_.ctx().panels().mode(), Mode::AllTools);
  EXPECT_TRUE(shows_label(app_, "All tools"));
}

TEST_F(ToolsHubApp, ACommandThatCannotRunNowSaysWhyWhenClicked) {
  ASSERT_TRUE(click("Link", "Organize pages"));
  const std::optional<std::string> refusal = app_.ctx().commands().why_not(app_.ctx(), "page.rotate");
  ASSERT_TRUE(refusal);
  ASSERT_TRUE(click("Button", "Rotate"));
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, *refusal);
}

TEST_F(ToolsHubApp, ThePreviewNoteShowsOnlyWhereARowIsNotBuilt) {
  const std::string note = "Some features are not available in this preview. Items marked Ready work today.";
  const struct {
    const char* tool;
    bool noted;
  } rows[] = {
      {"Edit a PDF", false},
      {"Create a PDF", false},
      // Encrypting with a certificate is not built.
      {"Protect a PDF", true},
      {"Organize pages", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tool);
    ASSERT_TRUE(click("Link", row.tool));
    EXPECT_EQ(shows_label(app_, note), row.noted);
    ASSERT_TRUE(click("Button", "Back to all tools"));
  }
}

TEST_F(ToolsHubApp, TheFormPageSwitchesTheFormToolsMode) {
  open_pages(1);
  ASSERT_TRUE(click("Link", "Prepare a form"));
  ASSERT_FALSE(app_.unit<FormFieldsTool>().authoring(app_.active_view()->id));
  ASSERT_TRUE(click("Button", "Edit fields"));
  EXPECT_TRUE(app_.unit<FormFieldsTool>().authoring(app_.active_view()->id));
  // Clicking the mode in force keeps it.
  ASSERT_TRUE(click("Button", "Edit fields"));
  EXPECT_TRUE(app_.unit<FormFieldsTool>().authoring(app_.active_view()->id));
  ASSERT_TRUE(click("Button", "Preview"));
  EXPECT_FALSE(app_.unit<FormFieldsTool>().authoring(app_.active_view()->id));
}

TEST_F(ToolsHubApp, TheMeasurePageIsTheMeasuringPanel) {
  open_pages(1);
  ASSERT_TRUE(click("Button", "View more"));
  ASSERT_TRUE(click("Link", "Measure objects"));
  EXPECT_TRUE(shows_label(app_, "Measurement information"));
  EXPECT_TRUE(button(app_, "Back to all tools"));
  EXPECT_FALSE(shows_label(app_, "MEASURE")) << "no command list under the panel";
}

TEST_F(ToolsHubApp, AskedForAToolTheHubOpensOnItsPageAndDropsAnUnknownOne) {
  app_.ctx().settings().docking.tools_open = false;
  settle();
  EXPECT_EQ(left_panel(), "null");
  ASSERT_TRUE(app_.ctx().requests().ask(app_.ctx(), ShowTool{"compress"}));
  settle();
  EXPECT_TRUE(app_.ctx().settings().docking.tools_open);
  EXPECT_EQ(left_panel(), "\"Tool(\\\"compress\\\")\"");
  EXPECT_TRUE(button(app_, "Reduce file size"));

  ASSERT_TRUE(app_.ctx().requests().ask(app_.ctx(), ShowTool{"gone"}));
  settle();
  EXPECT_FALSE(hub().page());
  EXPECT_TRUE(shows_label(app_, "All tools"));
}

TEST_F(ToolsHubApp, CloseHidesTheToolsPanel) {
  ASSERT_TRUE(click("Link", "Organize pages"));
  ASSERT_TRUE(click("Button", "Close panel"));
  EXPECT_FALSE(app_.ctx().settings().docking.tools_open);
  EXPECT_EQ(left_panel(), "null");
  EXPECT_FALSE(button(app_, "Back to all tools"));
}

// Closed by its x, the panel comes back through a mode tab (the selected
// one too) and through View > Side panels, whose Tools entry is checked
// while it is open and hides it again.
TEST_F(ToolsHubApp, AClosedToolsPanelComesBackByAModeTabAndTheViewMenu) {
  const auto side_panels_tools = [&]() -> std::optional<bool> {
    EXPECT_TRUE(click("Button", "View"));
    EXPECT_TRUE(click("Menu", "Side panels"));
    const std::optional<a11y::NodeId> id = enabled_widget(app_, "MenuItem", "Tools");
    if (!id) return std::nullopt;
    const std::optional<bool> checked = app_.tree().nodes.at(*id).selected;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
    return checked.value_or(false);
  };
  for (const char* tab : {"All tools", "Edit"}) {
    SCOPED_TRACE(tab);
    ASSERT_TRUE(click("Button", "Close panel"));
    ASSERT_EQ(left_panel(), "null");
    ASSERT_TRUE(click("Tab", tab));
    EXPECT_TRUE(app_.ctx().settings().docking.tools_open);
    EXPECT_TRUE(button(app_, "Close panel"));
  }
  ASSERT_TRUE(click("Tab", "All tools"));
  EXPECT_EQ(side_panels_tools(), std::optional<bool>(true)) << "checked while open";
  EXPECT_FALSE(app_.ctx().settings().docking.tools_open);
  EXPECT_FALSE(button(app_, "Close panel"));
  EXPECT_EQ(side_panels_tools(), std::optional<bool>(false));
  EXPECT_TRUE(app_.ctx().settings().docking.tools_open);
  EXPECT_NE(left_panel(), "null");
}

}  // namespace
}  // namespace vl::desktop
