// The page-organise grid in the centre of a document tab, with the organise
// commands and keys. After the pages or the grid are drawn it carries out
// the edit and page action left in the active tab's organise state, and it
// keeps the pages copied or cut for pasting into any tab.
#pragma once

#include <optional>
#include <string>

#include "desktop/core/panel_unit.hpp"
#include "engine/file_bytes.hpp"

namespace vl::desktop {

class OrganiseView final : public PanelUnit {
 public:
  std::string_view id() const override { return "view.organise"; }
  void attach(CommandTable& commands, Requests& requests) override;
  Slot slot() const override { return Slot::Centre; }
  std::string_view key() const override { return "organise"; }
  std::string_view title() const override { return "Organize pages"; }
  // While the active tab shows its pages as the grid.
  bool serves(const Ctx& ctx) const override;
  void draw(Ctx& ctx, canvas::Rect area) override;
  bool keys(Ctx& ctx) override;
  // The closing tab's grid images.
  void tab_closing(Ctx& ctx, DocView& view) override;

 private:
  void run_page_request(Ctx& ctx);

  // Pages copied or cut in an organise grid, waiting to be pasted.
  struct PageClipboard {
    std::string name;
    engine::FileBytes bytes;
  };
  std::optional<PageClipboard> clipboard_;
};

}  // namespace vl::desktop
