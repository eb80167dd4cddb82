// What the session workflow answers: the documents of a run kept for the next
// start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vl::desktop {

// Quitting: the documents open now are the session the next start
// reopens, kept until the quit is confirmed or cancelled (ForgetSession).
struct RememberSession {
  static constexpr std::string_view kName = "RememberSession";
};

struct ForgetSession {
  static constexpr std::string_view kName = "ForgetSession";
};

// The settings about to be stored take the last session (while reopening
// it is on and the one read at start-up was reopened).
struct StoreSession {
  static constexpr std::string_view kName = "StoreSession";
  bool quit_confirmed = false;
};

// With reopen_last_session on: the documents of the last run opened, each
// at its page, except the files given to this start, those a recovery copy
// holds and those gone or open already.
struct ReopenSession {
  static constexpr std::string_view kName = "ReopenSession";
  std::vector<std::string> given;
};

}  // namespace vl::desktop
