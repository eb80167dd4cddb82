// What an XFA script run takes and hands back: the tree of form nodes the
// engine builds, the event and document information, the changes the
// script asked for and the outcome that carries them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vl::js::xfa {

enum class XfaNodeKind : std::uint8_t { Form, Subform, Field, ExclGroup, Draw, Area };

// "form", "subform", "field", "exclGroup", "draw", "area".
const char* kind_name(XfaNodeKind kind);

// One form node as the engine hands it over, its children in document order.
struct ScriptNode {
  std::optional<std::uint64_t> max_occurs;  // none: no maximum
  std::string name;                         // empty or "#..." for an unnamed node
  std::string som;
  std::string value;     // empty: no value
  std::string presence;  // empty stands for "visible"
  std::string access;    // empty stands for "open"
  std::vector<ScriptNode> children;
  std::uint64_t min_occurs = 0;
  std::uint64_t instance_index = 0;
  bool numeric = false;
  bool repeatable = false;
  std::optional<XfaNodeKind> kind;  // none: a subform
};

struct ScriptEvent {
  std::string name;
  std::string node_som;
  std::string new_text;
  std::string prev_text;
};

struct DocumentInfo {
  std::string title;
  std::uint64_t current_page = 0;  // zero-based
  std::uint64_t page_count = 0;
};

// Kind numbers as the engine reads them.
enum class ChangeKind : std::uint8_t {
  SetValue = 0,
  SetPresence = 1,
  SetAccess = 2,
  AddInstance = 3,
  RemoveInstance = 4,
  Message = 5,
  ResetData = 6,
  Print = 7,
  Save = 8,
  OpenUrl = 9,
  SetFocus = 10,
  Beep = 11,
  Recalculate = 12,
  Relayout = 13,
};

struct XfaChange {
  ChangeKind kind = ChangeKind::Print;
  std::string som;                 // SetValue to RemoveInstance, SetFocus
  std::string text;                // the value, presence, access, message or address
  std::vector<std::string> names;  // ResetData; empty: all
  bool operator==(const XfaChange&) const = default;
};

struct XfaOutcome {
  std::vector<XfaChange> changes;
  std::vector<std::string> console_lines;
  std::vector<std::string> notes;  // what the caps left out or cut
  std::optional<std::string> error;
  std::optional<std::string> result;
  bool abandoned = false;  // only when the time limit expired
  std::optional<bool> result_flag;
};

// An empty outcome with that error.
XfaOutcome error_outcome(std::string text);
// A run the script thread did not complete: not started, failed, refused
// or abandoned at the time limit.
XfaOutcome stopped_outcome(std::string error, bool abandoned);

}  // namespace vl::js::xfa
