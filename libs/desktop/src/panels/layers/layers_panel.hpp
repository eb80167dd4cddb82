// The Inspector's Layers tab: the active document's optional-content
// layers, each row showing whether it is drawn; a click shows or hides it
// on the pages (the view, not the file).
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "desktop/core/inspector_tab.hpp"

namespace vl::desktop {

class LayersPanel final : public InspectorTab {
 public:
  std::string_view id() const override { return "panel.layers"; }
  RightPanel tab() const override { return RightPanel::Layers; }
  std::optional<std::size_t> count(const Ctx&, const TabFrame& frame) const override;
  void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void after(Ctx& ctx, TabFrame& frame) override;

 private:
  // The layer clicked this frame and the visibility asked for it.
  std::optional<std::pair<std::size_t, bool>> toggle_;
};

}  // namespace vl::desktop
