// What the closing workflow answers: quitting, closing tabs through the
// save-changes prompt.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "desktop/requests/close_prompt.hpp"

namespace vl::desktop {

// The window's close button or ui.quit: with unsaved documents the
// save-changes prompt asks about each first; `then` hears whether the
// program quits now (false while the prompt asks).
struct RequestQuit {
  static constexpr std::string_view kName = "RequestQuit";
  std::function<void(bool quitting)> then = nullptr;
};

// The save-changes prompt's answer for the close it asked about.
struct AnswerClose {
  static constexpr std::string_view kName = "AnswerClose";
  CloseChoice choice = CloseChoice::Cancel;
};

// A tab's close button: with unsaved changes the save-changes prompt asks
// first.
struct CloseTabAsking {
  static constexpr std::string_view kName = "CloseTabAsking";
  std::size_t index = 0;
};

// The close SaveThenClose held goes on once the tab's document was saved
// to the file chosen for it.
struct ContinueClose {
  static constexpr std::string_view kName = "ContinueClose";
  std::size_t index = 0;
  ClosePrompt prompt;
};

// The settings are being saved: the closing workflow, which knows whether a
// quit was confirmed, has the last session stored with them.
struct SaveSession {
  static constexpr std::string_view kName = "SaveSession";
};

}  // namespace vl::desktop
