/*
 * Holds the quick tool in use and passes each page's input and painting to the registered tools
 * that ask for it. Tools run in rising order of priority, while a second list keeps them in strip
 * order. Edits gather on the page during the pass and are applied once the tools are done.
 */
#include "desktop/core/tool_host.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/doc_view.hpp"
#include "shell/key.hpp"

namespace vl::desktop {

void ToolHost::quick_tool_keys() {
  const ImGuiIO& io = ImGui::GetIO();
  if (io.KeyCtrl || io.KeyAlt || io.KeyShift || io.KeySuper) return;
  const auto key = [](shell::Key k) { return static_cast<int>(k); };
  if (ImGui::IsKeyPressed(key(shell::Key::V))) {
    current_ = QuickTool{};
    held_.reset();
  }
  if (ImGui::IsKeyPressed(key(shell::Key::H))) {
    current_ = QuickTool{QuickToolTag::Hand};
    held_.reset();
  }
  // Space lends the hand and remembers the tool it replaced. The check on held_ keeps later
  // frames, with the key still down, from remembering the hand itself.
  if (ImGui::IsKeyDown(key(shell::Key::Space)) && !held_ && current_.tag != QuickToolTag::Hand) {
    held_ = current_;
    current_ = QuickTool{QuickToolTag::Hand};
  }
}

// Separate from the key presses above, which stop at a modifier, so letting go of Space with Ctrl
// down still gives the tool back.
void ToolHost::release_held_hand() {
  if (!held_ || ImGui::IsKeyDown(static_cast<int>(shell::Key::Space))) return;
  if (current_.tag == QuickToolTag::Hand) current_ = *held_;
  held_.reset();
}

// Keeps a pointer, so the tool must outlive the host. A priority already in use is refused before
// either list changes; equal strip places stay in the order added.
bool ToolHost::add(PageToolUnit& tool) {
  const auto at = std::lower_bound(tools_.begin(), tools_.end(), tool.priority(),
                                   [](const PageToolUnit* t, int priority) { return t->priority() < priority; });
  if (at != tools_.end() && (*at)->priority() == tool.priority()) return false;
  tools_.insert(at, &tool);
  strip_.insert(std::upper_bound(strip_.begin(), strip_.end(), tool.strip_place(),
                                 [](int place, const PageToolUnit* t) { return place < t->strip_place(); }),
                &tool);
  return true;
}

// A tool that lists no tags is asked under every quick tool.
bool ToolHost::asks(const PageToolUnit& tool) const {
  const auto tags = tool.tags();
  return tags.empty() || std::find(tags.begin(), tags.end(), current_.tag) != tags.end();
}

void ToolHost::page(PageCtx& page) {
  for (PageToolUnit* tool : tools_) {
    // A tool taking the pointer does not end the loop: later ones still run, with page.taken set.
    if (asks(*tool) && tool->pointer(page)) page.taken = true;
  }
  for (PageToolUnit* tool : tools_) {
    if (asks(*tool)) tool->paint(page);
  }
  for (engine::Edit& edit : std::exchange(page.edits, {})) page.ctx.edits().apply(page.view.id, std::move(edit));
}

bool ToolHost::keys(Ctx& ctx, DocView& view, bool typing) {
  for (PageToolUnit* tool : tools_) {
    if (asks(*tool) && tool->keys(ctx, view, typing)) return true;
  }
  return false;
}

void ToolHost::after_canvas(Ctx& ctx, DocView& view) {
  for (PageToolUnit* tool : tools_) tool->after_canvas(ctx, view);
}

}  // namespace vl::desktop
