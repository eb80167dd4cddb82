// The Inspector's Fields tab: the active document's form fields grouped by
// the page of their widget, each with its kind, name and value; a click
// goes to the field on its page. The tab-order commands reorder the fields
// of every page (rows, columns or the document's structure); while the form
// is edited, each placed field's arrows move it in its page's tab order.
#pragma once

#include <cstddef>
#include <optional>

#include "desktop/core/inspector_tab.hpp"

namespace vl::desktop {

class FieldsPanel final : public InspectorTab {
 public:
  std::string_view id() const override { return "panel.fields"; }
  void attach(CommandTable& commands, Requests& requests) override;
  RightPanel tab() const override { return RightPanel::Fields; }
  std::optional<std::size_t> count(const Ctx&, const TabFrame& frame) const override;
  void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
};

}  // namespace vl::desktop
