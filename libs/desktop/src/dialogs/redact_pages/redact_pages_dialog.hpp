// Mark Page Range: the current page, or a range of pages, each covered by
// one redaction mark with the redaction properties in effect; several
// pages are one undo step, "Mark pages for redaction".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "desktop/core/unit.hpp"
#include "desktop/models/redaction_marks.hpp"

namespace vl::desktop {

class RedactPagesDialog final : public DialogUnit {
 public:
  // 1-based; kept for the run.
  struct Range {
    std::uint64_t from = 1;
    std::uint64_t to = 1;
    bool current_page = true;
  };

  explicit RedactPagesDialog(std::shared_ptr<const redact_ui::RedactionProperties> properties)
      : properties_(std::move(properties)) {}
  std::string_view id() const override { return "dialog.redact_pages"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::RedactPages; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  Range& range() { return range_; }

 private:
  std::shared_ptr<const redact_ui::RedactionProperties> properties_;
  Range range_;
};

}  // namespace vl::desktop
