// The pure rules of how the save-changes prompt shows its document's name
// and is answered from the keyboard.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/requests/close_prompt.hpp"

namespace vl::desktop {

// The save prompt shows a document's name in at most this many characters.
inline constexpr std::size_t kPromptNameCharacters = 80;

// The text whole when it has at most max characters (not bytes), else
// exactly max of them: its first max - max / 4 - 1, "…" and its last
// max / 4, cut only where a UTF-8 character starts. With 80 a name keeps
// its first 59 and its last 20 characters.
std::string elide_middle(std::string_view text, std::size_t max);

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
