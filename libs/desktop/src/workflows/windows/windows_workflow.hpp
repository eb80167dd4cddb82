// One file, one window: before a file is opened, the program's other
// windows are asked whether one holds it (that one then brings its tab
// forward), and the files this window's tabs hold are told to them.
#pragma once

#include <string>
#include <vector>

#include "desktop/core/requests.hpp"
#include "desktop/core/unit.hpp"
#include "desktop/requests/windows.hpp"

namespace vl::desktop {

class WindowsWorkflow final : public Unit {
 public:
  std::string_view id() const override { return "workflow.windows"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // The tabs' files told to the other windows when they changed.
  void upkeep(Ctx& ctx) override;

 private:
  ShareWithOtherWindows others_;
  std::vector<std::string> told_;
};

}  // namespace vl::desktop
