// Redaction Tool Properties: the look every new redaction mark takes (fill
// colour, overlay text or codes of a code set, font, size, colour,
// repetition, alignment). Changes show at once; OK keeps them and Cancel
// puts back the properties as they were when the dialog opened.
#pragma once

#include <memory>
#include <optional>

#include "desktop/core/unit.hpp"
#include "desktop/models/redaction_marks.hpp"

namespace vl::desktop {

class RedactPropsDialog final : public DialogUnit {
 public:
  explicit RedactPropsDialog(std::shared_ptr<redact_ui::RedactionProperties> properties)
      : properties_(std::move(properties)) {}
  std::string_view id() const override { return "dialog.redact_props"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::RedactProps; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  void cancelled(Ctx& ctx) override;
  const redact_ui::RedactionProperties& properties() const { return *properties_; }

 private:
  std::shared_ptr<redact_ui::RedactionProperties> properties_;
  // As they were when the dialog opened.
  std::optional<redact_ui::RedactionProperties> opened_;
};

}  // namespace vl::desktop
