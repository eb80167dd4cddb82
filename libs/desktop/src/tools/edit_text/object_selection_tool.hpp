// Several objects of one page selected and moved together in "Edit text &
// images": Shift or Ctrl with a click adds or removes one, a drag over
// empty page space draws a selection rectangle, a drag inside the group
// or the arrow keys move it, Escape lets it go. A move is one undo step,
// "Move objects", the engine edit the command line's object_move makes;
// afterwards the selection follows the objects to their new place. Asked
// before the tool's image and paragraph passes, it takes the pointer only
// where the group applies and leaves single clicks on an object to them.
#pragma once

#include "desktop/core/page_tool.hpp"

namespace vl::desktop {

class ObjectSelectionTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.object_selection"; }
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 43; }
  bool pointer(PageCtx& page) override;
  void paint(PageCtx& page) override;
  // Escape lets go of the group; the arrows move it by a point, by ten
  // with Shift.
  bool keys(Ctx& ctx, DocView& view, bool typing) override;
  // Applies the move the pointer or the keys left, and shows the message.
  void after_canvas(Ctx& ctx, DocView& view) override;
  // The active document's group: its page and objects.
  void state(nlohmann::json& out, const Ctx& ctx) const override;
};

}  // namespace vl::desktop
