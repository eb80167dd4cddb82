// The Inspector's Compare tab: the differences of the comparison whose new
// document is the active one, counted by kind and filtered by kind, with
// the side-by-side switch and the follow-ups (the differences as comments,
// the report as a new tab, clearing). ui.state's "compare" is read here.
#pragma once

#include <memory>
#include <optional>

#include "desktop/core/inspector_tab.hpp"
#include "desktop/models/compare_state.hpp"

namespace vl::desktop {

class ComparePanel final : public InspectorTab {
 public:
  using InspectorTab::state;  // the ui.state writer stays visible
  explicit ComparePanel(std::shared_ptr<compare_ui::CompareSession> session) : session_(std::move(session)) {}
  std::string_view id() const override { return "panel.compare"; }
  RightPanel tab() const override { return RightPanel::Compare; }
  void state(nlohmann::json& out, const Ctx& ctx) const override;
  std::optional<std::size_t> count(const Ctx&, const TabFrame& frame) const override;
  void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void after(Ctx& ctx, TabFrame& frame) override;

  enum class Action : std::uint8_t { Select, MarkAsComments, Report, Clear, FiltersChanged };
  // Carries an action out on the comparison; what Select picks is its
  // change index.
  void apply(Ctx& ctx, Action action);

 private:
  // The comparison when it is the one of that document.
  compare_ui::CompareState* shown_for(engine::DocumentId document) const;

  std::shared_ptr<compare_ui::CompareSession> session_;
  std::optional<Action> pending_;
};

}  // namespace vl::desktop
