// What every panel, dialog, on-page tool and workflow is to the registry:
// a piece with an id that owns its state, registers its commands and the
// requests it answers, and adds its members to ui.state.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/session.hpp"

namespace vl::desktop {

class Ctx;
class CommandTable;
class Requests;

class Unit {
 public:
  virtual ~Unit() = default;
  // "<kind>.<name>": "dialog.link_props", "panel.comments", "workflow.ocr".
  virtual std::string_view id() const = 0;
  // Once, as it is registered: its commands and the requests it answers.
  virtual void attach(CommandTable&, Requests&) {}
  // Its members of ui.state; only members the protocol has.
  virtual void state(nlohmann::json&, const Ctx&) const {}
  // A tab closed: what was kept for that document goes.
  virtual void document_closed(engine::DocumentId) {}
  // Once a frame after drawing.
  virtual void upkeep(Ctx&) {}
};

}  // namespace vl::desktop
