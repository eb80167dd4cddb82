// The Print dialog: opened by its command on the active document with the
// settings of the last time and a fresh printer listing, its preview of the
// sheets asked for each frame it shows, and Print: the print-ready PDF
// built and spooled, or with no printer chosen, saved where the user says.
#pragma once

#include "desktop/core/unit.hpp"
#include "print_settings.hpp"

namespace vl::desktop {

class PrintDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.print"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Print; }
  DialogFrame frame() const override { return {"Print##dialog"}; }
  bool ready(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  // The Print button: the print-ready sheets built from the settings and
  // spooled, or with no printer chosen, offered for saving; true when a
  // job started or the save dialog was asked for.
  bool print_now(Ctx& ctx);
  // The previews are asked for only while the dialog shows.
  void upkeep(Ctx& ctx) override;
  // The closing tab's preview pages.
  void tab_closing(Ctx& ctx, DocView& view) override;
  // Kept between openings.
  print_ui::PrintSettings& state() { return settings_; }

 private:
  void open(Ctx& ctx);

  print_ui::PrintSettings settings_;
};

}  // namespace vl::desktop
