// The properties of what is being edited on the page, at the head of the
// edit tool's page in the Tools panel. What shows is decided each frame:
// while a paragraph is open in the on-page editor, its format and
// paragraph settings, a change applied at once as one "Edit text" step;
// otherwise the "Edit image" of the page image the text editing tool
// picked; otherwise what the Add text tool has selected or is about to
// add (an image's "Edit image", an added text item's or new text's
// "Format text"); otherwise nothing.
#pragma once

#include "desktop/core/panel_unit.hpp"

namespace vl::desktop {

class EditPropertiesSection final : public PanelUnit {
 public:
  // The Tools panel draws it above the commands of the tool it is keyed by.
  static constexpr std::string_view kKey = "edit.properties";
  std::string_view id() const override { return "panel.edit_properties"; }
  void attach(CommandTable& commands, Requests& requests) override;
  Slot slot() const override { return Slot::Tools; }
  std::string_view key() const override { return kKey; }
  std::string_view title() const override { return "Edit properties"; }
  void draw(Ctx& ctx, canvas::Rect area) override;
};

}  // namespace vl::desktop
