// What a click on a push button does: its action carried out by the
// pieces that serve the same action elsewhere (the link prompt, the print
// dialog, the icon picker, the JavaScript Console for its script), and
// the form edits through the engine, each one undo step.
#pragma once

#include <span>
#include <string>

#include "desktop/doc_view.hpp"
#include "forms/field.hpp"

namespace vl::desktop {
class Ctx;
}

namespace vl::desktop::forms_ui {

// Runs the action of the button of that full name. fields is the
// document's form, which a reset or a hide names fields of.
void press_button(Ctx& ctx, DocView& view, const std::string& button, const forms::ButtonAction& action,
                  std::span<const forms::Field> fields);

}  // namespace vl::desktop::forms_ui
