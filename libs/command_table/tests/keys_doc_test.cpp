// docs/desktop.md's table of keys names every shortcut of the command
// table, so a key added to a command is documented with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_table/commands.hpp"

namespace vl::command_table {
namespace {

// The rows of the "## Keys" section: its first column of each.
std::string keys_column(const std::string& page) {
  const std::size_t start = page.find("\n## Keys\n");
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("\n## ", start + 1);
  std::istringstream section(page.substr(start, end - start));
  std::string keys;
  for (std::string line; std::getline(section, line);) {
    if (!line.starts_with("| ")) continue;
    keys += line.substr(2, line.find(" | ", 2) - 2) + "\n";
  }
  return keys;
}

// A whole key: "Ctrl+S" is not the start of "Ctrl+Shift+S".
bool whole_at(const std::string& keys, std::size_t at, std::size_t size) {
  const auto ends = [](char c) { return c == ' ' || c == ',' || c == '(' || c == ')' || c == '\n'; };
  return (at == 0 || ends(keys[at - 1])) && (at + size == keys.size() || ends(keys[at + size]));
}

// "Ctrl+4 … Ctrl+8" stands for the keys between.
bool names(const std::string& keys, const std::string& shortcut) {
  for (std::size_t at = keys.find(shortcut); at != std::string::npos; at = keys.find(shortcut, at + 1)) {
    if (whole_at(keys, at, shortcut.size())) return true;
  }
  const std::size_t range = keys.find("Ctrl+4 \xE2\x80\xA6 Ctrl+8");
  return range != std::string::npos && shortcut.size() == 6 && shortcut.starts_with("Ctrl+") && shortcut[5] >= '4' &&
         shortcut[5] <= '8';
}

TEST(KeysDoc, TheDesktopPageNamesEveryShortcut) {
  std::ifstream in(std::filesystem::path(VL_SOURCE_DIR) / "docs" / "desktop.md");
  ASSERT_TRUE(in) << "docs/desktop.md";
  std::stringstream page;
  page << in.rdbuf();
  const std::string keys = keys_column(page.str());
  ASSERT_FALSE(keys.empty()) << "docs/desktop.md has no Keys table";
  for (const Command& command : all()) {
    if (!command.shortcut) continue;
    const std::string shortcut = shortcut_text(*command.shortcut, false);
    EXPECT_TRUE(names(keys, shortcut)) << command.id << " (" << shortcut << ") is missing from docs/desktop.md's keys";
  }
}

}  // namespace
}  // namespace vl::command_table
