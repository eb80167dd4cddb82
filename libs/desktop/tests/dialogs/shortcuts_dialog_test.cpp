// The Keyboard shortcuts dialog: the registry's shortcuts in its order
// with their labels (no trailing ellipsis), then the fixed rows; its
// command opens it and Close shuts it.
#include "dialogs/shortcuts/shortcuts_dialog.hpp"

#include <gtest/gtest.h>

#include "command_table/commands.hpp"
#include "desktop/models/command_search.hpp"
#include "dialogs/shortcuts/shortcut_rows.hpp"
#include "support/tree_rows.hpp"
#include "support/unit_harness.hpp"

namespace vl::desktop {
namespace {

using test::node_of;
using test::UnitHarness;

TEST(ShortcutRows, RegistryShortcutsInOrderThenTheFixedRows) {
  i18n::set_current(i18n::english());
  std::vector<std::string> expected;
  for (const command_table::Command& command : command_table::all()) {
    if (command.shortcut) expected.push_back(commands::shortcut_label(*command.shortcut));
  }
  const std::vector<dialogs::ShortcutRow> rows = dialogs::shortcut_rows();
  ASSERT_EQ(rows.size(), expected.size() + 13);
  // Ctrl with a digit picks a tab, but for Ctrl+3, which is Fit visible's.
  const auto row_of = [&](std::string_view keys) {
    return std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.keys == keys; });
  };
  for (const char* tab_key : {"Ctrl+1", "Ctrl+2"}) EXPECT_EQ(row_of(tab_key), rows.end()) << tab_key;
  ASSERT_NE(row_of("Ctrl+3"), rows.end());
  EXPECT_EQ(row_of("Ctrl+3")->description, "Fit visible");
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i].keys, expected[i]) << i;
  const auto save_as = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.keys == "Ctrl+Shift+S"; });
  ASSERT_NE(save_as, rows.end());
  EXPECT_EQ(save_as->description, "Save as");  // the ellipsis goes
  const dialogs::ShortcutRow& first_fixed = rows[expected.size()];
  EXPECT_EQ(first_fixed.keys, "Ctrl+G / Ctrl+Shift+G");
  EXPECT_EQ(first_fixed.description, "Next / previous match");
  EXPECT_EQ(rows[expected.size() + 5].keys, "Ctrl++ / Ctrl+\xE2\x88\x92");
  EXPECT_EQ(rows[expected.size() + 5].description, "Zoom in / out (also pinch or Ctrl-scroll)");
  EXPECT_EQ(rows.back().description, "Select all pages (Organize)");
}

TEST(ShortcutsDialog, ItsCommandOpensItListingTheKeysAndCloseShutsIt) {
  UnitHarness h;
  h.add<ShortcutsDialog>();
  ASSERT_TRUE(h.run("help.shortcuts").ok());
  h.frame();
  h.frame();
  EXPECT_EQ(h.dialog(), DialogKind::Shortcuts);
  EXPECT_NE(node_of(h.tree(), "Label", "Keyboard shortcuts"), nullptr);
  EXPECT_NE(node_of(h.tree(), "Label", "Ctrl+Shift+S"), nullptr);
  EXPECT_NE(node_of(h.tree(), "Label", "Copy selected text"), nullptr);
  ASSERT_TRUE(test::click(h, "Button", "Close"));
  h.frame();
  EXPECT_FALSE(h.dialog());
}

}  // namespace
}  // namespace vl::desktop
