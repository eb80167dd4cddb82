// The crop tool: picked by its command with a notice saying how it works;
// a rectangle dragged on a page becomes that page's crop box, and a
// double-click on a page asks for Set Page Boxes over it.
#pragma once

#include <optional>

#include "crop_steps.hpp"
#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"

namespace vl::desktop {

class CropTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.crop"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 20; }
  bool pointer(PageCtx& page) override;
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { drags_.forget(document); }
  std::size_t documents_kept() const override { return drags_.size(); }
  // The drag in progress over the document's pages (tests).
  std::optional<crop::CropDrag> drag(engine::DocumentId document) const;

 private:
  PerDocument<std::optional<crop::CropDrag>> drags_;
  // A page was double-clicked this frame.
  bool boxes_asked_ = false;
};

}  // namespace vl::desktop
