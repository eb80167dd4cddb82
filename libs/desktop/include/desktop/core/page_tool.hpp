// An on-page tool: the canvas hands it each page in reach, in the order of
// the tools' priorities, and it says whether it took the pointer there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/core/quick_tool.hpp"
#include "desktop/core/unit.hpp"
#include "desktop/core/view_types.hpp"
#include "desktop/widgets.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"

struct ImDrawList;

namespace vl::desktop {

struct DocView;

// The pointer shapes the tools asked for over the frame's pages: `over`
// wins over a link's pointing hand, `under` and `last` only show without
// one; a later page's ask replaces an earlier one's.
struct PageCursors {
  // Wins over every other ask: a comment being moved or resized.
  std::optional<int> first;
  std::optional<int> over;
  std::optional<int> under;
  // Shows only without any other ask: the text selection's.
  std::optional<int> last;
};

// One page in reach, as the canvas hands it to the tools.
struct PageCtx {
  Ctx& ctx;
  DocView& view;
  const engine::Document& document;
  const canvas::PagePlacement& placement;
  std::uint64_t page = 0;
  // The page's geometry; null for a page past the document's.
  const render::inspect::PageGeometry* geometry = nullptr;
  const canvas::PageInput& input;
  // The canvas's sensing area this frame: click count, modifiers.
  const Widgets::Sense& sense;
  // The pointer while it is over this page.
  std::optional<std::array<float, 2>> here;
  ImDrawList& list;
  PageCursors& cursors;
  // An earlier tool took the pointer on this page this frame.
  bool taken = false;
  // A tool used the pointer, so no link under it follows the click.
  bool holds_links = false;
  // The tools' edits of this frame, applied in order once every tool has
  // painted the page: an edit makes a new page table, which they read.
  std::vector<engine::Edit> edits{};
};

class PageToolUnit : public Unit {
 public:
  // The quick tools that make it current; empty: asked whatever is current.
  virtual std::span<const QuickToolTag> tags() const = 0;
  // Its place among the tools asked for the same page, lowest first.
  virtual int priority() const = 0;
  // True: it took the pointer, and the tools after it see `taken`.
  virtual bool pointer(PageCtx&) { return false; }
  // After every asked tool's pointer(), in the same order.
  virtual void paint(PageCtx&) {}
  // The canvas's keys while it is asked; true when it used them.
  virtual bool keys(Ctx&, DocView&, bool /*typing*/) { return false; }
  // Once a frame after the canvas, current or not: acts on what the
  // pointer left, or lets go of what it held once no longer current.
  virtual void after_canvas(Ctx&, DocView&) {}
  // Its place on the quick tool strip, lowest first.
  virtual int strip_place() const { return priority(); }
  // Its buttons on the quick tool strip, if it has any; sets command to
  // what a button or its menu chose.
  virtual void strip_button(Ctx&, float /*size*/, std::optional<std::string>& /*command*/) {}
  // Below every tool's buttons: its options while it is current.
  virtual void strip_options(Ctx&, float /*size*/) {}
};

}  // namespace vl::desktop
