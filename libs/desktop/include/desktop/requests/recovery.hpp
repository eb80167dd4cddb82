// What the recovery workflow answers: crash-recovery copies kept, offered,
// restored and removed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/recovery.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

// Crash-recovery copies: the folder taken at start-up and its copies
// offered; the copy a restored document goes on being kept under; an
// offered copy whose password was not given offered again; a document's
// copy removed once it is saved; every copy removed once nothing is left
// unsaved; the timer started over after the interval changed.
struct StartRecovery {
  static constexpr std::string_view kName = "StartRecovery";
  std::shared_ptr<RecoveryFolder> folder;
};

struct KeepRecoveryCopy {
  static constexpr std::string_view kName = "KeepRecoveryCopy";
  engine::DocumentId doc = 0;
  std::string key;
};

struct OfferRecoveryAgain {
  static constexpr std::string_view kName = "OfferRecoveryAgain";
  RecoveryMeta meta;
};

struct ForgetRecoveryCopy {
  static constexpr std::string_view kName = "ForgetRecoveryCopy";
  engine::DocumentId doc = 0;
};

struct ForgetRecoveryCopiesIfSaved {
  static constexpr std::string_view kName = "ForgetRecoveryCopiesIfSaved";
};

struct RestartAutosaveTimer {
  static constexpr std::string_view kName = "RestartAutosaveTimer";
};

// Content removed for good (redactions applied, a document sanitized):
// the document's copy, which still holds what was removed, deleted and a
// new one written at once.
struct RefreshRecoveryCopy {
  static constexpr std::string_view kName = "RefreshRecoveryCopy";
  engine::DocumentId doc = 0;
};

// The run ends without the user closing the window (a signal, the display
// gone): the copies of the documents whose changes the folder lacks are
// written at once, on the asking thread, and no writing follows.
struct KeepRecoveryCopiesNow {
  static constexpr std::string_view kName = "KeepRecoveryCopiesNow";
};

// The Recovery dialog's answer: the offered copies of these keys opened as
// tabs, or removed.
struct RestoreRecoveries {
  static constexpr std::string_view kName = "RestoreRecoveries";
  std::vector<std::string> keys;
};

struct DiscardRecoveries {
  static constexpr std::string_view kName = "DiscardRecoveries";
  std::vector<std::string> keys;
};

}  // namespace vl::desktop
