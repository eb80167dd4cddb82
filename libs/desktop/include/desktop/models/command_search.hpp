// Finding commands and tools by a few typed letters, and the texts that
// menus, the palette and the shortcut list show for a key: pure rules over
// the command table and the tool hub, with the translation and the
// command's state passed in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_table/commands.hpp"

namespace vl::desktop::search {

// The longest query the palette keeps, in characters; more is cut off so
// that a pasted page of text never slows the frame.
constexpr std::size_t kQueryLimit = 256;
// The rows the palette shows.
constexpr std::size_t kShownEntries = 12;

// The text in lower case (every script, not only ASCII).
std::string lower(std::string_view text);
// What the palette searches for: at most kQueryLimit characters of the
// typed text (never cut inside one), trimmed and in lower case.
std::string query_of(std::string_view typed);
// The typed text cut to kQueryLimit characters.
std::string cut_query(std::string_view typed);

// The score of a label for a cleaned query, lower is better: 0 for an empty
// query, the byte offset of the query in the lower-cased label, with
// `words` the smallest offset when every space-separated word of an ASCII
// query occurs, 100 when the query's characters occur in order in pieces
// that each begin a word ("opr" in "Open Recent"); none without a match.
std::optional<std::uint64_t> label_matches(std::string_view label, std::string_view query, bool words);

// The first match of the translated label, the English one, or the id
// (its offset plus 50).
std::optional<std::uint64_t> command_score(std::string_view translated, std::string_view english, std::string_view id,
                                           std::string_view query, bool words);

struct Entry {
  std::uint64_t score = 0;
  std::string label;
  std::string secondary;  // the shortcut, the menu or kind, or the tool's title
  std::string_view icon;
  std::optional<std::string_view> tool;
  std::optional<std::string_view> command;
  bool available = true;
};

// What ranking needs to know of the program now.
struct Sources {
  // The command's label as it reads now ("Undo Rotate page").
  std::function<std::string(const command_table::Command&)> label;
  // Whether it can run now.
  std::function<bool(const command_table::Command&)> available;
  // The translation of an English text.
  std::function<std::string_view(std::string_view)> translate;
  // The shortcut as the menus show it.
  std::function<std::string(const command_table::Shortcut&)> shortcut;
  bool words = false;  // the right-to-left catalog's word matching
};

// The registry's commands, then the tools, ranked by score with available
// entries first among equals, each command once and of commands with one
// label only the first, cut to kShownEntries.
std::vector<Entry> rank(std::string_view query, const Sources& sources);

}  // namespace vl::desktop::search

namespace vl::desktop::commands {

// "Ctrl+Shift+S": the modifier names and the key translated as keys; the
// primary and the Control flags are both the one "Ctrl".
std::string shortcut_label(const command_table::Shortcut& shortcut);
// "Ctrl", translated: the primary modifier alone, for help texts.
std::string_view ctrl_label();
// The shortcut text of a registry command; none for an unknown id or one
// without a shortcut.
std::optional<std::string> shortcut_for_id(std::string_view id);

}  // namespace vl::desktop::commands
