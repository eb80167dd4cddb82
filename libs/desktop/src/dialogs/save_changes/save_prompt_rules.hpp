// The pure rules of how the save-changes prompt shows its document's name
// and is answered from the keyboard.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "desktop/models/close_prompt.hpp"

namespace vl::desktop {

// The name as the prompt's title shows it: whole up to 80 characters, else
// its first 59, "…" and its last 20 (characters, not bytes).
std::string prompt_short_name(std::string_view name);

// The keys of one frame that can answer the prompt.
struct PromptKeys {
  bool enter = false;
  bool escape = false;
  bool command = false;  // the command modifier is held
  bool alt = false;
  bool d = false;
  bool n = false;
};
// Enter saves, Escape cancels, Command+D, Alt+D and Alt+N don't save; any
// other input answers nothing.
std::optional<CloseChoice> prompt_key_choice(const PromptKeys& keys);

}  // namespace vl::desktop
