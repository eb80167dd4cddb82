// The display going away (its server ended, the connection cut). The
// window system's library then calls one handler for the whole process,
// which must not return; the default one ends the process at once, losing
// what the application had not kept. Here the thread that runs the window
// gives the application its last word, then the process ends (status 1).
// Another thread that meets the loss first waits for the window's thread
// to meet it too, as it does when it next waits for events.
#pragma once

#include <functional>

namespace vl::shell::detail {

// From the thread that runs the window: `last` runs there when the display
// goes away. Until forget_display_loss, called on the same thread.
void on_display_loss(std::function<void()> last);
void forget_display_loss();

}  // namespace vl::shell::detail
