// The stamp tool's page of the Tools panel: the built-in stamps as small
// previews in their three groups, then the user's own stamps by category,
// each choosing the tool that places it with the next click on a page; a
// custom stamp's menu deletes it, and "Create custom stamp…" picks the file
// a new one is made from. Stored stamps that couldn't be read are said
// once, at the first frame.
#pragma once

#include <cstdint>

#include "desktop/core/panel_unit.hpp"
#include "desktop/core/quick_tool.hpp"

namespace vl::desktop {

class StampPanel final : public PanelUnit {
 public:
  std::string_view id() const override { return "panel.stamps"; }
  void attach(CommandTable& commands, Requests& requests) override;
  Slot slot() const override { return Slot::Tools; }
  std::string_view key() const override { return "stamp"; }
  std::string_view title() const override { return "Add a stamp"; }
  void draw(Ctx& ctx, canvas::Rect area) override;
  void upkeep(Ctx& ctx) override;

 private:
  bool unread_told_ = false;
  // The tool as the last drawing left it.
  QuickTool shown_tool_;
};

}  // namespace vl::desktop
