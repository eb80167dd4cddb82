// The five workspace modes as the mode bar lists them, and what the window
// shows in each: Read gives the whole window to the pages, Edit, Convert
// and E-Sign put their tools on the navigation rail.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "desktop/enumerations.hpp"

namespace vl::desktop::workspace_modes {

struct ModeTab {
  Mode mode;
  std::string_view label;  // English source text
};
inline constexpr std::array<ModeTab, 5> kTabs{{{Mode::AllTools, "All tools"},
                                               {Mode::Read, "Read"},
                                               {Mode::Edit, "Edit"},
                                               {Mode::Convert, "Convert"},
                                               {Mode::Sign, "E-Sign"}}};

// Whether the title strip, the mode bar and the navigation rail show.
bool shows_bars(Mode mode);
// The tool hub's page whose tools the rail lists in that mode: "edit",
// "export" or "fill_sign"; none in All tools and Read.
std::optional<std::string_view> tool_page(Mode mode);

}  // namespace vl::desktop::workspace_modes
