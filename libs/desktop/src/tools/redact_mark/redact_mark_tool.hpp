// The redaction tool: a rectangle dragged beside a page's text, or text
// selected with it, becomes one redaction mark with the redaction
// properties in effect; its commands pick it and clear every mark.
#pragma once

#include <memory>
#include <optional>

#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"
#include "desktop/models/redaction_marks.hpp"
#include "tools/redact_mark/redact_area.hpp"

namespace vl::desktop {

class RedactMarkTool final : public PageToolUnit {
 public:
  explicit RedactMarkTool(std::shared_ptr<redact_ui::RedactionProperties> properties)
      : properties_(std::move(properties)) {}
  std::string_view id() const override { return "tool.redact_mark"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 58; }
  bool pointer(PageCtx& page) override;
  void paint(PageCtx& page) override;
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { states_.forget(document); }
  std::size_t documents_kept() const override { return states_.size(); }

 private:
  struct State {
    std::optional<redact_ui::AreaDrag> drag;
    std::optional<canvas::Rect> rubber_band;
    // The area the next pass makes a mark of; a newer one replaces it.
    std::optional<redact_ui::Hit> pending;
  };
  // The active view's selection as one mark, the selection cleared.
  void mark_selection(Ctx& ctx, DocView& view);

  std::shared_ptr<redact_ui::RedactionProperties> properties_;
  PerDocument<State> states_;
};

}  // namespace vl::desktop
