// command_table: the one list of every command the system offers, with
// its id, English label, icon, shortcut, menu and the rule that says when it
// may run. Both programs show, run and list commands by these ids; the
// registry itself runs nothing.
//
// Thread-safety: the table is immutable; the questions about a document read
// it through the engine under the engine's own rules.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"

namespace vl::command_table {

using engine::DocumentId;
using engine::Engine;

// A key with its modifiers. primary is Ctrl (Command on macOS); control is
// macOS's separate Control key and coincides with Ctrl elsewhere.
struct Shortcut {
  std::string_view key;  // "O", "3", ","
  bool primary = false;
  bool shift = false;
  bool control = false;

  unsigned modifier_count() const { return unsigned{primary} + unsigned{shift} + unsigned{control}; }
};

// The kinds of content the program adds to pages.
enum class AddedContentKind { HeaderFooter, Watermark, Background };

// When a command may run; every rule but Always needs an open document.
struct Availability {
  enum class Kind {
    Always,
    DocumentOpen,
    PageChanges,
    ContentEditing,
    Commenting,
    FormFilling,
    HasComments,
    HasFormFields,
    HasRedactionMarks,
    HasAddedContent,
    FullPermissions,
    Encrypted,
    CanUndo,
    CanRedo,
    TwoPageView,
  };
  Kind kind = Kind::Always;
  AddedContentKind added = AddedContentKind::HeaderFooter;  // HasAddedContent only
};

struct Command {
  std::optional<std::string_view> menu;  // "File", "Edit", "View", "Pages", "Help"
  std::string_view id;                   // "view.layout.two_up"
  std::string_view label;
  std::string_view icon;
  std::optional<Shortcut> shortcut;
  Availability availability;
  // False where a text field keeps the key (undo and redo).
  bool works_while_typing = true;
};

// Every command, in menu and listing order.
std::span<const Command> all();

const Command* find(std::string_view id);
std::vector<const Command*> in_menu(std::string_view menu);

// Whether the command may run now for the document (none, or an id that is
// not open, means no document).
bool is_available(const Command& command, const Engine& engine, std::optional<DocumentId> document);
// The label to show now: "Undo Rotate page" when there is a step to undo.
std::string label(const Command& command, const Engine& engine, std::optional<DocumentId> document);
// "Ctrl+Shift+Z", or "⇧⌘Z" in the macOS style.
std::string shortcut_text(const Shortcut& shortcut, bool mac_style);
// "⌘" or "Ctrl".
std::string_view primary_modifier_name(bool mac_style);

}  // namespace vl::command_table
