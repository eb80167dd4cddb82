// The tool hub's table against the command registry.
#include "command_table/tool_hub.hpp"

#include <gtest/gtest.h>

#include <set>

#include "command_table/commands.hpp"

namespace vl::command_table {
namespace {

using Kind = ToolStatus::Kind;

TEST(ToolHub, TwentyThreeToolsOfTwentyNineSections) {
  std::size_t sections = 0, items = 0;
  std::set<std::string_view> ids;
  for (const ToolHubEntry& tool : tools()) {
    ids.insert(tool.id);
    // The lookup must return the address of the table's own entry, not of an equal copy, so both
    // functions have to share one storage.
    EXPECT_EQ(find_tool(tool.id), &tool);
    EXPECT_GE(tool.sections.size(), 1u);
    EXPECT_LE(tool.sections.size(), 3u);
    sections += tool.sections.size();
    for (const ToolHubSection& section : tool.sections) items += section.items.size();
    EXPECT_EQ(tool.badge.has_value(), tool.id == "ai") << tool.id;
  }
  EXPECT_EQ(tools().size(), 23u);
  // As many distinct ids as there are entries means that no two tools share an id.
  EXPECT_EQ(ids.size(), 23u);
  EXPECT_EQ(sections, 29u);
  EXPECT_EQ(items, 146u);
  EXPECT_EQ(find_tool("ai")->badge, "Optional");
  EXPECT_EQ(find_tool("export")->accent, (std::array<std::uint8_t, 3>{0x3A, 0x6F, 0xE8}));
  EXPECT_EQ(find_tool("edit")->status.kind, Kind::Available);
  EXPECT_EQ(find_tool("ai")->status.kind, Kind::NeedsAiProvider);
  EXPECT_EQ(tools().front().id, "export");
  EXPECT_EQ(tools().back().id, "ai");
  // Only a tool's exact id matches: an id with a further dotted part, a phrase, the empty string
  // and a different case all give null.
  for (const char* other : {"export.docx", "Export a PDF", "", "Export"}) EXPECT_EQ(find_tool(other), nullptr) << other;
}

TEST(ToolHub, AvailableItemsRunRegisteredCommands) {
  // A command that runs is never offered as planned.
  std::size_t planned = 0;
  for (const ToolHubEntry& tool : tools()) {
    for (const ToolHubSection& section : tool.sections) {
      for (const ToolHubItem& item : section.items) {
        if (item.status.kind == Kind::Available) {
          EXPECT_NE(find(item.command), nullptr) << tool.id << ": " << item.command;
        } else {
          ++planned;
          // The rule runs both ways: an item of any status but Available must have no registered
          // command. Registering a command that the hub already lists therefore needs its item's
          // status changed along with it.
          EXPECT_EQ(find(item.command), nullptr) << item.command;
          if (item.status.kind == Kind::Planned) {
            EXPECT_TRUE(item.status.milestone.starts_with("M")) << item.command;
          }
        }
      }
    }
  }
  // A lower bound rather than an exact count, so items can become available without an edit here,
  // while the branch above is still shown to have run.
  EXPECT_GT(planned, 20u);
  // These lookups go by position, so inserting or reordering sections or items ahead of them in
  // the table means updating the indexes.
  const auto& drawing = find_tool("comment")->sections[1];
  EXPECT_EQ(drawing.name, "Drawing");
  EXPECT_EQ(drawing.items[5].command, "comment.cloud");
  EXPECT_EQ(drawing.items[5].status.kind, Kind::Available);
  EXPECT_EQ(drawing.items[6].command, "comment.stamp");
  EXPECT_EQ(drawing.items[6].status.kind, Kind::Available);
  EXPECT_EQ(find_tool("stamp")->sections[0].items[0].status.kind, Kind::Available);
}

// A built tool is not offered as planned: one whose rows all run is
// available, and so are the protection and script tools, whose rows run
// but for certificate encryption and the document's actions.
TEST(ToolHub, ToolsThatAreBuiltAreAvailable) {
  for (const ToolHubEntry& tool : tools()) {
    // Starts true and turns false at the first item that isn't Available; a tool without items
    // would count as fully running.
    bool all_run = true;
    for (const ToolHubSection& section : tool.sections) {
      for (const ToolHubItem& item : section.items) all_run = all_run && item.status.kind == Kind::Available;
    }
    // The check goes one way only: a tool with some items not yet running may have any status as
    // far as this loop is concerned.
    if (all_run) {
      EXPECT_EQ(tool.status.kind, Kind::Available) << tool.id;
    }
  }
  // Protect and javascript each keep a planned item, as checked below, so the loop skips them and
  // they have to be named here.
  for (const char* built : {"edit", "protect", "javascript"}) EXPECT_EQ(find_tool(built)->status.kind, Kind::Available);
  const auto& scripts = find_tool("javascript")->sections[0].items;
  EXPECT_EQ(scripts[0].command, "tools.js_console");
  EXPECT_EQ(scripts[1].command, "tools.document_js");
  EXPECT_EQ(scripts[2].status.kind, Kind::Planned);
  EXPECT_EQ(find_tool("protect")->sections[1].items[0].status.kind, Kind::Planned);
}

}  // namespace
}  // namespace vl::command_table
