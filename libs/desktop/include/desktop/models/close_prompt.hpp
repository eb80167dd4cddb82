// The question asked before a document with unsaved changes is closed:
// what the close waits on while it is asked, the answers, and the pure
// rules of how the question is shown and answered from the keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/session.hpp"

namespace vl::desktop {

// Closing one tab, the window, or every tab.
struct CloseDocument {
  engine::DocumentId doc = 0;
  bool operator==(const CloseDocument&) const = default;
};
struct Quit {
  bool operator==(const Quit&) const = default;
};
struct CloseAll {
  bool operator==(const CloseAll&) const = default;
};
using ClosePrompt = std::variant<CloseDocument, Quit, CloseAll>;

// The answer's number is the one the prompt hands on.
enum class CloseChoice : std::uint8_t { DontSave = 0, Save = 1, Cancel = 2 };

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
