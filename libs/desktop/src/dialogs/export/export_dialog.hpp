// "Export to Image", "Export to Text" and "Export All Images"
// (export.image, export.text, export.all_images): the options of the kind
// and the pages; Export asks for the export with them. The options are
// kept for the whole run, so reopening shows the last ones.
#pragma once

#include "desktop/core/unit.hpp"
#include "desktop/models/export_choices.hpp"

namespace vl::desktop {

class ExportDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.export"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Export; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

 private:
  export_ui::ExportOptions options_;
  ExportKind shown_ = ExportKind::Image;  // the kind drawn last, which Export asks for
};

}  // namespace vl::desktop
