/*
 * Maps a workspace mode to whether the bars show and to its tool page, which AllTools and Read do
 * not have.
 */
#include "desktop/models/workspace_modes.hpp"

namespace vl::desktop::workspace_modes {

bool shows_bars(Mode mode) { return mode != Mode::Read; }

std::optional<std::string_view> tool_page(Mode mode) {
  switch (mode) {
    case Mode::Edit: return "edit";
    case Mode::Convert: return "export";
    case Mode::Sign: return "fill_sign";
    case Mode::AllTools:
    case Mode::Read: break;
  }
  return std::nullopt;
}

}  // namespace vl::desktop::workspace_modes
