// The Inspector's Attachments tab: the active document's embedded files,
// each with its size, page and description, a button that saves it and,
// for a PDF, one that opens it as a new tab.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
  // Whether the attachment is offered as a new tab: its name ends in
  // ".pdf", in any case.
  static bool opens_as_tab(std::string_view file_name);

  enum class Action : std::uint8_t { Save, Open };
  struct Clicked {
    std::size_t index = 0;
    Action action = Action::Save;
  };

 private:
  // The attachment whose button was clicked this frame.
  std::optional<Clicked> clicked_;
};

}  // namespace vl::desktop
