// The link tool on the page canvas: every link of a drawn page outlined, a
// rectangle dragged on a page left as a new link for the frame step, a
// click selecting a link, a double-click (or two clicks in quick
// succession) asking for its properties, and Delete or Backspace deleting
// the selected link (one undo step, "Delete link"). Pure steps beside the
// painting handler.
#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "annot/links.hpp"
#include "cos/rect.hpp"
#include "desktop/canvas/page_input.hpp"
#include "engine/edit.hpp"

namespace vl::desktop::link_ui {

// A link by its page and its position in that page's Annots.
struct LinkRef {
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const LinkRef&) const = default;
};

struct LinkDrag {
  std::uint64_t page = 0;
  std::array<float, 2> start{};  // screen
  bool operator==(const LinkDrag&) const = default;
};

struct NewLink {
  std::uint64_t page = 0;
  cos::Rect area;  // user space, ordered
  bool operator==(const NewLink&) const = default;
};

struct LastClick {
  double time = 0;  // of the UI clock
  LinkRef link;
  bool operator==(const LastClick&) const = default;
};

// One per document view. The two requests wait for the frame step.
struct LinkToolState {
  std::optional<LinkDrag> drag;
  std::optional<LinkRef> selected;
  std::optional<NewLink> pending_new;
  std::optional<LinkRef> pending_open;
  std::optional<LastClick> last_click;
};

// A rectangle smaller than this on screen, on either axis, is dropped.
inline constexpr float kMinArea = 4;
// A link is hit this far outside its edges.
inline constexpr float kHitMargin = 2;
// Two clicks on one link closer than this open it.
inline constexpr double kOpenSeconds = 0.5;

// The link colour, rgb(20, 115, 230) opaque, with every component times
// factor, rounded: red, green, blue, alpha.
std::array<std::uint8_t, 4> link_colour(double factor);

// The link's area on screen.
canvas::Rect pdf_rect_to_screen(const canvas::PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                                const cos::Rect& area);

// The first link of the page, in list order, whose screen area grown by
// kHitMargin holds the point.
std::optional<std::uint64_t> hit_link(std::span<const annot::links::LinkInfo> links, std::uint64_t page,
                                      const canvas::PagePlacement& placement,
                                      const render::inspect::PageGeometry& geometry, std::array<float, 2> point);

struct LinkStep {
  bool handled = false;  // the page's pointer input was used
  canvas::PageCursor cursor = canvas::PageCursor::Default;
};

// One frame on one page of a document whose content may be changed.
LinkStep link_step(LinkToolState& state, const canvas::PageInput& input, const canvas::PagePlacement& placement,
                   std::uint64_t page, const render::inspect::PageGeometry& geometry,
                   std::span<const annot::links::LinkInfo> links);

// The step with its pointer shape; whether it used the input.
bool link_tool(LinkToolState& state, const canvas::PageInput& input, const canvas::PagePlacement& placement,
               std::uint64_t page, const render::inspect::PageGeometry& geometry,
               std::span<const annot::links::LinkInfo> links);

// The outlines of the page's links (the selected one thicker) and the
// rubber band of a drag that started on the page.
void paint_links(ImDrawList& list, const LinkToolState& state, std::optional<std::array<float, 2>> pointer,
                 const canvas::PagePlacement& placement, std::uint64_t page,
                 const render::inspect::PageGeometry& geometry, std::span<const annot::links::LinkInfo> links);

struct LinkKeys {
  bool used = false;
  std::optional<engine::Edit> edit;  // the selected link's deletion
};

// The keys of one frame for the selected link: Delete or Backspace delete
// it, Escape lets go of it; nothing while some widget takes typing.
LinkKeys link_keys(LinkToolState& state, bool typing, bool delete_pressed, bool escape_pressed);

}  // namespace vl::desktop::link_ui
