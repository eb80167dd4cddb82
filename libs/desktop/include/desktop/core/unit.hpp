// What every panel, dialog, on-page tool and workflow is to the registry:
// a piece with an id that owns its state, registers its commands, the
// requests it answers and its stored settings, and adds its members to
// ui.state.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "desktop/enumerations.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

class Ctx;
class CommandTable;
class Requests;
class SettingTable;
struct DocView;

class Unit {
 public:
  virtual ~Unit() = default;
  // "<kind>.<name>": "dialog.link_props", "panel.comments", "workflow.ocr".
  virtual std::string_view id() const = 0;
  // Once, as it is registered: its commands and the requests it answers.
  virtual void attach(CommandTable&, Requests&) {}
  // Then its members of the stored settings record and its ui.set names.
  virtual void attach_settings(SettingTable&) {}
  // Its members of ui.state; only members the protocol has.
  virtual void state(nlohmann::json&, const Ctx&) const {}
  // A tab closed: what was kept for that document goes.
  virtual void document_closed(engine::DocumentId) {}
  // Just before: what it holds on the tab lets go of the window (textures
  // to retire, a renderer's wake-up).
  virtual void tab_closing(Ctx&, DocView&) {}
  // How many documents it keeps something for; none once every tab closed.
  virtual std::size_t documents_kept() const { return 0; }
  // Once a frame after drawing.
  virtual void upkeep(Ctx&) {}
};

// The modal window a dialog is drawn in.
struct DialogFrame {
  const char* popup_id = "dialog";
};

enum class Answer : std::uint8_t { Open, Cancelled, Confirmed };

// A dialog: at most one is open (DialogHost), the one whose kind() it is.
class DialogUnit : public Unit {
 public:
  // The value ui.state reports as "dialog".
  virtual DialogKind kind() const = 0;
  virtual DialogFrame frame() const = 0;
  // False: the dialog closes without showing (what it was opened over went).
  virtual bool ready(const Ctx&) const { return true; }
  // False: open but not drawn this frame (a window it asked for shows).
  virtual bool shown(const Ctx&) const { return true; }
  // Inside the modal window, once a frame: widgets only, no edits.
  virtual Answer body(Ctx&) = 0;
  // After the window, in the same frame, once body() answered. The dialog
  // has closed by then; opening it again keeps its window as it was (a
  // refused change showing its message).
  virtual void confirmed(Ctx&) {}
  virtual void cancelled(Ctx&) {}
};

// Where a prompt is drawn: after the open dialog, before it (a password
// to open a file), or after the file choices (an address to open).
enum class PromptPlace : std::uint8_t { BeforeDialog, AfterDialog, AfterFileChoices };

// A question waiting for its answer (unsaved changes before a close, a
// password, an address to open). The dialog host draws the waiting ones
// at their place; while one waits, the window's other keys and queued
// commands wait too.
class PromptUnit : public Unit {
 public:
  virtual bool waiting(const Ctx&) const = 0;
  virtual PromptPlace place() const { return PromptPlace::AfterDialog; }
  // Once a frame while waiting: its keys, then its modal window.
  virtual void draw(Ctx&) = 0;
};

}  // namespace vl::desktop
