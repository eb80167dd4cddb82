// The About dialog: the program's name, icon and release version and
// what it is, in two sentences; it changes nothing.
#pragma once

#include "desktop/core/unit.hpp"

namespace vl::desktop {

class AboutDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.about"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::About; }
  DialogFrame frame() const override { return {"about_dialog"}; }
  Answer body(Ctx& ctx) override;
};

}  // namespace vl::desktop
