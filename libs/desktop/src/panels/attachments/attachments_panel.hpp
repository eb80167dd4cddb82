// The Inspector's Attachments tab: the active document's embedded files,
// each with its size, page and description, and a button that saves it.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/core/panel_unit.hpp"
#include "desktop/enumerations.hpp"

namespace vl::desktop {

class AttachmentsPanel final : public PanelUnit {
 public:
  std::string_view id() const override { return "panel.attachments"; }
  void attach(CommandTable& commands, Requests& requests) override;
  Slot slot() const override { return Slot::Inspector; }
  std::string_view key() const override { return panel_name(RightPanel::Attachments); }
  std::string_view title() const override { return "Attachments"; }
  void draw(Ctx& ctx, canvas::Rect area) override;
  // The size as the list shows it: "{n} bytes" below 1024, then KB and MB
  // with one decimal.
  static std::string size_text(std::uint64_t bytes);
};

}  // namespace vl::desktop
