// The JavaScript Console: a script typed into it runs in the active
// document through the engine, as the CLI's js_run does; what it changed is
// one undo step, and its printed lines, its errors and its result are
// kept below the input. The input and the output outlast the dialog. The
// scripts fields run when clicked write to the same output.
#pragma once

#include <string>

#include "desktop/core/unit.hpp"
#include "desktop/requests/scripts.hpp"
#include "dialogs/js_console/console_output.hpp"

namespace vl::desktop {

// The script being typed and the lines shown above it; both outlast the
// dialog, and only Clear empties the output.
struct ConsoleState {
  std::string input;
  ConsoleOutput output;
};

class JsConsoleDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.js_console"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::JsConsole; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  // Runs the input that Run asked for in the frame's drawing.
  void upkeep(Ctx& ctx) override;

  // Runs the input in the active document: "> " and the script, then its
  // console lines, "Error: " lines and its result; nothing without a
  // document or with a blank input. What the script asked for (printing,
  // a page, an address) follows, and its last alert becomes the notice.
  void run(Ctx& ctx);
  // A field's script run for that field in its document (RunFieldScript):
  // the engine's refusal is the notice "{field}: {e}", never an output line.
  void run_field_script(Ctx& ctx, const RunFieldScript& request);
  std::string& input() { return console_.input; }
  const ConsoleOutput& output() const { return console_.output; }

 private:
  ConsoleState console_;
  bool run_asked_ = false;
  bool input_active_ = false;  // the input had the keyboard in the last frame
  bool refocus_ = false;
};

}  // namespace vl::desktop
