// Hover feedback over a page: the tooltip and pointing hand over links,
// the tooltip over comments, and which link a click follows. Pure logic
// on the document's link and comment lists and the page's placement.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "desktop/canvas/canvas_frame.hpp"
#include "render/inspect/opened_document.hpp"

namespace vl::desktop::canvas {

struct HoverTip {
  std::string text;
  std::array<float, 2> point{};  // screen
  bool operator==(const HoverTip&) const = default;
};

// A rectangle in the page's PDF user space (y up) on the screen, the
// page's and the view's rotations honoured.
Rect pdf_rect_to_screen(const PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                        const render::Rect& rect);

// A rectangle in page units (points from the displayed page's top-left,
// y down) as the bounding box of its corners in PDF user space.
render::Rect page_units_to_pdf(const render::inspect::PageGeometry& geometry, const render::Rect& rect);

// What a link's tooltip says: "Go to page {p}" with the target's label
// ("?" past the last page), the address itself, "Set layer visibility",
// "{s} action".
std::string link_tip(const render::inspect::LinkAction& action, const render::inspect::OpenedDocument& document);

struct HoverInput {
  std::uint64_t page = 0;
  std::optional<std::array<float, 2>> hover;  // screen
  bool clicked = false;                       // primary click this frame
  bool quick_tool_active = false;             // any tool but select
  bool fill_sign_tool = false;                // no link reacts to it
  bool consumed = false;                      // a tool handler took the input
  bool comments_blocked = false;              // editing a comment, ink or eraser
};

// Filled page by page over one frame: a later link wins the tip and the
// click, a comment only speaks while no tip is set.
struct HoverOutcome {
  std::optional<HoverTip> tip;
  std::optional<render::inspect::LinkAction> follow;
  bool pointing_hand = false;
};

void hover_feedback(HoverOutcome& outcome, const render::inspect::OpenedDocument& document,
                    const PagePlacement& placement, const HoverInput& input);

// The short outline that shows where a jump landed.
struct JumpFlash {
  render::Rect rect;  // PDF user space
  std::uint64_t page = 0;
  double start = 0;  // frame clock seconds; 0 until first painted
};
inline constexpr double kJumpFlashSeconds = 1.6;

// The flash's line alpha after elapsed seconds, fading from 255; none
// once it is over.
std::optional<std::uint8_t> jump_flash_alpha(double elapsed);

// The first comment of the page (not a reply) whose rectangle holds the
// screen point, edges included.
const render::inspect::AnnotationInfo* comment_at(const render::inspect::OpenedDocument& document, std::uint64_t page,
                                                  const PagePlacement& placement, std::array<float, 2> point);

// Whether some link of the page holds the screen point, edges included.
bool over_link(const render::inspect::OpenedDocument& document, std::uint64_t page, const PagePlacement& placement,
               std::array<float, 2> point);

}  // namespace vl::desktop::canvas
