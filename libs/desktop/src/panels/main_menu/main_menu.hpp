// The main menu drawn in the window (no global menu bar on Linux): File,
// Edit, Pages, View and Help, each listing the command table's rows of that
// menu in its order with their shortcuts, greyed while they cannot run, and
// running them through the command table. File holds the recent files, View
// the zoom, page display, theme and side panel choices. Alt opens File.
#pragma once

#include "desktop/core/unit.hpp"

namespace vl::desktop {

class MainMenu final : public Unit {
 public:
  std::string_view id() const override { return "panel.main_menu"; }
  void attach(CommandTable& commands, Requests& requests) override;

 private:
  void draw(Ctx& ctx, bool compact);
  // One button whose popup lists the five menus.
  void draw_compact(Ctx& ctx, bool modal);
  void alt_opens_file(bool compact);

  bool alt_alone_ = false;  // Alt is down and no other key went down with it
};

}  // namespace vl::desktop
