// The tool hub: the 23 tools of the desktop program's "All tools" page,
// each a card (title, icon, accent colour) opening a page of sections whose
// items run commands of the registry, with what is not built yet marked as
// planned for a milestone or as needing an AI provider.
//
// Thread-safety: the table is immutable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vl::command_table {

struct ToolStatus {
  enum class Kind { Available, Planned, NeedsAiProvider };
  Kind kind = Kind::Available;
  std::string_view milestone;  // "M4" .. "M13", Planned only
  bool operator==(const ToolStatus&) const = default;
};

struct ToolHubItem {
  ToolStatus status;
  std::string_view label;
  std::string_view icon;
  std::string_view command;  // a command id
};

struct ToolHubSection {
  std::string_view name;
  std::vector<ToolHubItem> items;
};

struct ToolHubEntry {
  ToolStatus status;
  std::string_view id;
  std::string_view title;
  std::string_view icon;
  std::vector<ToolHubSection> sections;
  std::optional<std::string_view> badge;
  std::array<std::uint8_t, 3> accent;  // red, green, blue; drawn opaque
};

// The tools in display order.
std::span<const ToolHubEntry> tools();
// The tool with that id, compared byte for byte.
const ToolHubEntry* find_tool(std::string_view id);

}  // namespace vl::command_table
