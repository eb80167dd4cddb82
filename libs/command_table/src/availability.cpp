// The questions asked of the command table: lookups, availability for a
// document, labels of the moment and shortcut texts.
#include <algorithm>

#include "command_table/commands.hpp"
#include "edit/decorations.hpp"

namespace vl::command_table {
namespace {

using engine::Document;

// One annotation of subtype Redact is enough; a document without annotations gives false.
bool has_redaction_marks(const Document& document) {
  const auto& annotations = document.view().annotations;
  return std::any_of(annotations.begin(), annotations.end(), [](const auto& a) { return a.subtype == "Redact"; });
}

// Whether a page carries a mark of that kind (the page marks the program
// made itself are labelled so).
bool has_decoration(const Document& document, AddedContentKind kind) {
  const engine::ParsedDocument* parsed = document.parsed();
  if (parsed == nullptr) return false;
  const std::vector<edit::DecorationKind> kinds = edit::decoration_kinds(parsed->document);
  // The cast goes by number, not by name: Watermark is 1 here, so the enumerator numbered 1 in
  // edit::DecorationKind is looked for. Both enums must keep the same order.
  return std::ranges::find(kinds, static_cast<edit::DecorationKind>(kind)) != kinds.end();
}

// Expects an open document, so DocumentOpen has nothing left to check, and TwoPageView asks no
// more than that here. The switch has no default, which lets compilers warn when a new kind lacks
// a case.
bool allowed_for(const Availability& rule, const Document& document) {
  switch (rule.kind) {
    case Availability::Kind::Always:
    case Availability::Kind::DocumentOpen:
    case Availability::Kind::TwoPageView: return true;
    case Availability::Kind::PageChanges: return document.can_change_pages();
    case Availability::Kind::ContentEditing: return document.can_edit_content();
    case Availability::Kind::Commenting: return document.can_comment();
    // Filling needs the right to fill forms, whereas HasFormFields below needs the right to edit
    // content; both need at least one field.
    case Availability::Kind::FormFilling: return document.can_fill_forms() && !document.view().fields.empty();
    case Availability::Kind::HasComments: return document.can_edit_content() && document.comment_count() > 0;
    case Availability::Kind::HasFormFields: return document.can_edit_content() && !document.view().fields.empty();
    case Availability::Kind::HasRedactionMarks: return document.can_edit_content() && has_redaction_marks(document);
    case Availability::Kind::HasAddedContent:
      // The permission is tested first, so the search for decorations is skipped when editing is
      // not allowed.
      return document.can_edit_content() && has_decoration(document, rule.added);
    case Availability::Kind::FullPermissions: return document.has_full_permissions();
    case Availability::Kind::Encrypted: return document.has_full_permissions() && document.security().has_value();
    case Availability::Kind::CanUndo: return document.undo_label().has_value();
    case Availability::Kind::CanRedo: return document.redo_label().has_value();
  }
  // Reached only by a value that is none of the enumerators; such a rule refuses.
  return false;
}

const Document* resolve(const Engine& engine, std::optional<DocumentId> id) {
  return id ? engine.document(*id) : nullptr;
}

}  // namespace

const Command* find(std::string_view id) {
  for (const Command& command : all()) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

std::vector<const Command*> in_menu(std::string_view menu) {
  std::vector<const Command*> out;
  for (const Command& command : all()) {
    // A command without a menu holds nullopt, which equals no string, not even an empty one, so it
    // is never listed here.
    if (command.menu == menu) out.push_back(&command);
  }
  return out;
}

bool is_available(const Command& command, const Engine& engine, std::optional<DocumentId> document) {
  // Must come before the document is resolved, or commands such as these would be refused while
  // nothing is open.
  if (command.availability.kind == Availability::Kind::Always) return true;
  const Document* open = resolve(engine, document);
  return open != nullptr && allowed_for(command.availability, *open);
}

std::string label(const Command& command, const Engine& engine, std::optional<DocumentId> document) {
  const Document* open = resolve(engine, document);
  if (open != nullptr && command.id == "edit.undo") {
    // With no step to undo, control falls through to the plain label at the end.
    if (const auto step = open->undo_label()) return "Undo " + *step;
  }
  if (open != nullptr && command.id == "edit.redo") {
    if (const auto step = open->redo_label()) return "Redo " + *step;
  }
  return std::string(command.label);
}

// The macOS style keeps the fixed order control, shift, command, with no separators.
std::string shortcut_text(const Shortcut& shortcut, bool mac_style) {
  std::string out;
  if (mac_style) {
    if (shortcut.control) out += "\u2303";
    if (shortcut.shift) out += "\u21E7";
    if (shortcut.primary) out += "\u2318";
    return out += shortcut.key;
  }
  // Both modifiers mean Ctrl here, so it is written once: primary and control with "3" give
  // "Ctrl+3", against "⌃⌘3" in the macOS style.
  if (shortcut.primary || shortcut.control) out += "Ctrl+";
  if (shortcut.shift) out += "Shift+";
  return out += shortcut.key;
}

std::string_view primary_modifier_name(bool mac_style) { return mac_style ? "\u2318" : "Ctrl"; }

}  // namespace vl::command_table
