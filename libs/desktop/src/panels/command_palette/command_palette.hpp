// The command palette: a search box floating over the workspace in which a
// few letters find any command or tool hub entry. Ctrl+K and view.palette
// open it; Escape closes it keeping the query, a click outside or a choice
// closes it emptying it. A chosen command runs through the command table
// like any other. ui.set palette=<text> opens it with that query.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "desktop/core/panel_unit.hpp"

namespace vl::desktop {

class CommandPalette final : public PanelUnit {
 public:
  using PanelUnit::state;  // the ui.state writer stays visible beside the accessors
  std::string_view id() const override { return "panel.command_palette"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // ui.set palette=<text> opens the palette with that query.
  void attach_settings(SettingTable& settings) override;
  void state(nlohmann::json& out, const Ctx& ctx) const override;
  Slot slot() const override { return Slot::Overlay; }
  std::string_view key() const override { return "palette"; }
  std::string_view title() const override { return "Find tools and commands"; }
  void draw(Ctx& ctx, canvas::Rect area) override;

  bool open() const { return open_; }
  const std::string& query() const { return query_; }

 private:
  void close(bool keep_query);

  bool open_ = false;
  std::string query_;
  // Where the window was last frame, for the click-outside test.
  std::optional<std::array<float, 4>> rect_;
};

}  // namespace vl::desktop
