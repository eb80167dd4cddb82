// The Create Custom Stamp dialog: opened for a chosen picture or PDF file
// (refused over 4 MiB, or when all stamps would pass 32 MiB), it names the
// stamp and files it under a category; OK checks that the engine can draw
// the file, appends the stamp to the settings' list and makes it the tool
// that places it. A file the engine can't use keeps the dialog open with
// the engine's message.
#pragma once

#include <string>

#include "desktop/core/unit.hpp"
#include "desktop/custom_stamps.hpp"

namespace vl::desktop {

class CreateStampDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.create_stamp"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::CreateStamp; }
  DialogFrame frame() const override { return {"create_stamp"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

 private:
  void start_custom_stamp(Ctx& ctx, std::string file, engine::FileBytes data);

  stamps_ui::PendingStamp pending_;
  // Why the last OK was refused; shown until the dialog opens anew.
  std::string refused_;
};

}  // namespace vl::desktop
