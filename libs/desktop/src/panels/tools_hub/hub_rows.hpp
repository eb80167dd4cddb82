// What the tool hub shows of the tool table: which tools the list holds,
// the texts that say how far a tool or one of its commands works, and the
// page a kept tool id still names.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "command_table/tool_hub.hpp"

namespace vl::desktop::tool_hub {

// The list shows this many tools until "View more" is clicked.
inline constexpr std::size_t kShortList = 14;

// The tools the list shows, in table order: the first kShortList, or all.
std::span<const command_table::ToolHubEntry> listed(bool expanded);
// The hover text of a tool's row: "Available", "Not available in this
// preview" or "Optional: needs an AI provider you configure".
std::string_view hover_text(command_table::ToolStatus status);
// The badge of a command: "Ready", "Unavailable" or "AI".
std::string_view badge(command_table::ToolStatus status);
// The tool the id names; the id is dropped (and none given) when no tool
// of the table has it.
const command_table::ToolHubEntry* page_of(std::optional<std::string>& id);

// How a command's row reads: whether it is offered as working now, its
// hover text as shown (translated) and its badge (English), if any.
struct CommandNote {
  bool ready = false;
  std::string text;
  std::optional<std::string_view> badge;
};
// A command planned or needing an AI provider says so; one the window has
// no action for is not available; one kept back now says why
// (the command table's refusal text) and carries no badge, since a greyed
// row marked "Ready" would contradict itself; a ready one explains itself
// where its label says too little, else repeats its label.
CommandNote command_note(const command_table::ToolHubItem& item, bool handled,
                         const std::optional<std::string>& refusal);

}  // namespace vl::desktop::tool_hub
