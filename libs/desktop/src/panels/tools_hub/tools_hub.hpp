// The Tools panel: the tool hub. With no tool chosen it lists the tools
// under "All tools" (a short list, then all of them); a chosen tool shows
// its page: a back button, the tool's commands by group (each run through
// the command table), and what some tools add of their own (the form
// mode, the measuring panel in place of the commands).
#pragma once

#include <optional>
#include <string>

#include "desktop/core/panel_unit.hpp"

namespace vl::desktop {

class ToolsHub final : public PanelUnit {
 public:
  std::string_view id() const override { return "panel.tools_hub"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // "tool" shows a tool's page in the opened panel; "tools" expands the
  // list ("collapsed" shortens it).
  void attach_settings(SettingTable& settings) override;
  // "left_panel": null while the panel is closed, "AllTools" for the list,
  // Tool("{id}") for a tool's page; "tools_expanded": whether the list
  // shows every tool.
  void state(nlohmann::json& out, const Ctx& ctx) const override;
  Slot slot() const override { return Slot::Tools; }
  std::string_view key() const override { return kToolHubKey; }
  std::string_view title() const override { return "Tools"; }
  void draw(Ctx& ctx, canvas::Rect area) override;

  // The tool whose page shows; none while the list does.
  const std::optional<std::string>& page() const { return page_; }
  bool expanded() const { return expanded_; }

 private:
  std::optional<std::string> page_;
  bool expanded_ = false;
};

}  // namespace vl::desktop
