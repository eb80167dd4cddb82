// The Inspector's Attachments tab: the active document's embedded files,
// each with its size, page and description, and a button that saves it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/core/inspector_tab.hpp"

namespace vl::desktop {

class AttachmentsPanel final : public InspectorTab {
 public:
  std::string_view id() const override { return "panel.attachments"; }
  void attach(CommandTable& commands, Requests& requests) override;
  RightPanel tab() const override { return RightPanel::Attachments; }
  std::optional<std::size_t> count(const Ctx&, const TabFrame& frame) const override;
  void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void after(Ctx& ctx, TabFrame& frame) override;
  // The size as the list shows it: "{n} bytes" below 1024, then KB and MB
  // with one decimal.
  static std::string size_text(std::uint64_t bytes);

 private:
  // The attachment whose save was clicked this frame.
  std::optional<std::size_t> save_;
};

}  // namespace vl::desktop
