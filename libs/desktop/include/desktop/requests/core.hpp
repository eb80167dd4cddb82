// Asks the host answers: tabs added and closed, settings changed by the
// window's controls.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "desktop/recovery.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

class Ctx;

// A document the engine opened, as the new active tab in the view its
// file asks for; a recovery copy goes on being kept under its key.
struct AddTab {
  static constexpr std::string_view kName = "AddTab";
  engine::DocumentId document = 0;
  std::optional<RecoveryMeta> recovery;
};

// The tab goes, whatever its changes (the closing workflow asked first).
struct CloseTab {
  static constexpr std::string_view kName = "CloseTab";
  std::size_t index = 0;
};

// A setting changed by a control of the window, through the same checks
// and effects as ui.set and --name value give that name; `done` gets the
// outcome (the refusal leaves the setting as it was).
struct ChangeSetting {
  static constexpr std::string_view kName = "ChangeSetting";
  std::string name;
  std::string value;
  std::function<void(const base::Status<std::string>&)> done;
};

}  // namespace vl::desktop
