// The rows of the keyboard shortcuts list: every registry command with a
// shortcut, in registry order, then the keys that are no command (finding,
// selecting, zooming, paging, the page tools).
#pragma once

#include <string>
#include <vector>

namespace vl::desktop::dialogs {

struct ShortcutRow {
  std::string keys;         // "Ctrl+Shift+S", "Home / End"
  std::string description;  // translated
};

std::vector<ShortcutRow> shortcut_rows();

}  // namespace vl::desktop::dialogs
