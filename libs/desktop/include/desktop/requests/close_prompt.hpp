// The question asked before a document with unsaved changes is closed:
// what the close waits on while it is asked and the answers. The closing
// workflow sets it and the save-changes prompt shows it.
#pragma once

#include <cstdint>
#include <optional>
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

// The close waiting for the prompt's answer, none while nothing is asked,
// and the document it asks about: fixed as it is asked, so the close
// waits for the answer about it even when an undo leaves it unchanged
// meanwhile.
struct CloseQuestion {
  std::optional<ClosePrompt> asking;
  std::optional<engine::DocumentId> about;
};

}  // namespace vl::desktop
