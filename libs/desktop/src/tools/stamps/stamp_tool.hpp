// Placing stamps: with a built-in stamp or a custom stamp as the tool, a
// click on a page puts it there, centred on the click, through the same
// engine edits as the command line's comment_add and stamp_custom (one
// undo step); the tool then goes back to Select. Its command shows the
// stamp page of the Tools panel.
#pragma once

#include <optional>

#include "desktop/core/page_tool.hpp"

namespace vl::desktop {

class StampTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.stamps"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 55; }
  bool pointer(PageCtx& page) override;
  void after_canvas(Ctx& ctx, DocView& view) override;

 private:
  struct Click {
    engine::DocumentId document;
    std::uint64_t page = 0;
    std::array<double, 2> at{};  // PDF user space
  };
  std::optional<Click> clicked_;
};

}  // namespace vl::desktop
