// What a script's run asks of the window, carried out once it ended: its
// printed lines go to the console, its requests to the pieces that serve
// them (the print dialog, the document's view, the link prompt, the save
// dialog), and its last alert becomes the notice.
#pragma once

#include "dialogs/js_console/console_output.hpp"
#include "engine/session.hpp"
#include "js/outcome.hpp"

namespace vl::desktop {

class Ctx;

// Requests are handled in order, each kind at most as often as it can show
// anything: one print dialog however often a run asked to print. A page
// request for a document no tab shows is dropped; a form is never sent.
void apply_script_outcome(Ctx& ctx, ConsoleOutput& output, engine::DocumentId document,
                          const js::ScriptOutcome& outcome);

}  // namespace vl::desktop
