// The canvas's on-page tools: the current quick tool, the one the held
// Space bar stands in for while the hand tool borrows the pointer, and
// the registered tools, asked page by page in their priority's order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desktop/core/page_tool.hpp"
#include "desktop/core/quick_tool.hpp"

namespace vl::desktop {

class ToolHost {
 public:
  QuickTool& current() { return current_; }
  const QuickTool& current() const { return current_; }
  // The tool to go back to when Space is released; none when not held.
  std::optional<QuickTool>& held() { return held_; }
  // V and H choose the selection and the hand tool without a modifier;
  // the Space bar held gives the hand tool until it is released, then the
  // tool before it comes back.
  void quick_tool_keys();
  // Seen every frame, even while a dialog keeps every other key.
  void release_held_hand();

  // Files the tool by priority; false when another has that priority.
  bool add(PageToolUnit& tool);
  // Whether the tool is asked now: it is current, or always asked.
  bool asks(const PageToolUnit& tool) const;
  // Every asked tool's pointer() for the page, then their paint().
  void page(PageCtx& page);
  // The asked tools' keys until one uses them.
  bool keys(Ctx& ctx, DocView& view, bool typing);
  void after_canvas(Ctx& ctx, DocView& view);
  // The quick tool strip at the canvas's top-left corner; runs the command
  // its buttons chose.
  void draw_strip(Ctx& ctx, canvas::Rect canvas);
  // How far the strip reaches right of the canvas's left edge as last
  // drawn, at least as far as one column of buttons: what the pages and
  // the bars over them keep clear of.
  float strip_right() const;

 private:
  QuickTool current_;
  std::optional<QuickTool> held_;
  std::vector<PageToolUnit*> tools_;
  // The same tools in their strip order.
  std::vector<PageToolUnit*> strip_;
  float strip_right_ = 0;
};

}  // namespace vl::desktop
