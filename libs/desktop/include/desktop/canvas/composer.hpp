// The small window in which the text of a new note, text box, callout,
// inserted text or replacement is typed, or the text of an existing
// comment edited: what it is for, where it hangs and what was typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "annot/point.hpp"

namespace vl::desktop::comments {

enum class ComposerKind : std::uint8_t { Note, TextBox, Callout, InsertedText, Replacement, Edit };

struct Composer {
  ComposerKind kind = ComposerKind::Note;
  std::uint64_t page = 0;
  // PDF user space; a callout's box corner.
  annot::Point anchor{};
  std::string text;
  annot::Point tip{};       // Callout: where its line points
  std::uint64_t index = 0;  // Edit: the comment's place in the page's list
  bool operator==(const Composer&) const = default;
};

// "Sticky note", "Text box", ... as the window's title (English source).
std::string_view composer_title(ComposerKind kind);
// What the empty text field says to type (English source): "Type text",
// "Text to insert", "Replacement text" or "Add a comment".
std::string_view composer_hint(ComposerKind kind);

}  // namespace vl::desktop::comments
