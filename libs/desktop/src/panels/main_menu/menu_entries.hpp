// The entries of the main menu's submenus, drawn into the menu that is
// open. Each returns true when the user chose something, so that the
// caller closes the whole menu.
#pragma once

#include <string_view>

namespace vl::desktop {

class Ctx;

namespace menu {

// The command table's rows of the named menu, in their order; Open Recent
// becomes the recent files' submenu.
bool command_items(Ctx& ctx, std::string_view menu);
// The recent files, the submenu that removes one, "Clear Recent Files".
bool recent_files(Ctx& ctx, std::string_view label);
// Zoom and rotation, page display (with an active document), then the
// View rows, the theme and the side panels.
bool view_menu(Ctx& ctx);

}  // namespace menu
}  // namespace vl::desktop
