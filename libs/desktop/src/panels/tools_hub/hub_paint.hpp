// What the tool hub paints: the header with its back and close
// buttons, a tool's row in the list, a command's row on a tool's page, the
// framed note and the list's "View more" link. Each only reports what was
// clicked.
#pragma once

#include <cstddef>
#include <string_view>

#include "command_table/tool_hub.hpp"

namespace vl::desktop {
class Ctx;
}

namespace vl::desktop::hub_paint {

struct HeaderPress {
  bool back = false;
  bool close = false;
};
// The back button when asked for ("Back to all tools"), the translated
// title, the close button ("Close panel") at the right end, then some
// space.
HeaderPress header(Ctx& ctx, std::string_view title, bool back);
// A tool's row of the list: its icon in its accent colour, its title, its
// badge or, while hovered, "Unavailable" for a planned tool; its hover
// text says how far it works. Whether it was clicked.
bool tool_row(Ctx& ctx, const command_table::ToolHubEntry& tool);
// A command's row on a tool's page: greyed with the reason while it does
// not work now, the badge of its state at the right. Whether it was
// clicked; index keeps rows of the same command apart.
bool command_row(Ctx& ctx, const command_table::ToolHubEntry& tool, const command_table::ToolHubItem& item,
                 std::size_t index);
// A translated text wrapped in a framed box of the full width.
void note(Ctx& ctx, std::string_view text);
// A translated text in the accent colour that acts as a button.
bool link(Ctx& ctx, std::string_view text);

}  // namespace vl::desktop::hub_paint
