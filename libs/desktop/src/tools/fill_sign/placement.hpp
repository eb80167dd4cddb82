// What a fill-and-sign tool makes of a click on a page: typed text, a
// mark, today's date, or the saved signature or initials, each one new
// annotation in one undo step; and the page pass's part of it, which keeps
// the click for the application to act on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "annot/kind.hpp"
#include "annot/point.hpp"
#include "base/result.hpp"
#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/models/fill_sign_tools.hpp"
#include "desktop/saved_signature.hpp"
#include "engine/edit.hpp"
#include "engine/signature_image.hpp"
#include "render/inspect/page_geometry.hpp"
#include "text_box.hpp"

namespace vl::desktop::fill_sign {

// A click on a page, in its PDF user space.
struct PageClick {
  std::uint64_t page = 0;
  annot::Point point;
};

// The pointer over a page and a click on one in a frame.
struct PagePointer {
  std::optional<PageClick> hover;
  std::optional<PageClick> click;
};

// The page pass's part for a page under the pointer while the tool is
// current: the text cursor for Add text, the crosshair for the others, and
// the pointer's point kept in slot, also as the click when it clicked.
void page_input(PagePointer& slot, const render::inspect::PageGeometry& geometry, std::uint64_t page,
                const canvas::PagePlacement& placement, std::array<float, 2> pointer, bool clicked, FillSignTool tool);

// Where a picture signature (or initials) placed at the point would show
// on the page as displayed: its left, top, right and bottom as fractions
// of the page's width and height; none when the box is not finite.
std::optional<canvas::Rect> picture_box(const engine::signature_image::SignatureImage& picture,
                                        const render::inspect::PageGeometry& geometry, annot::Point point,
                                        bool initials);

// What a click asks the canvas to do.
struct Nothing {};
struct ApplyEdit {
  engine::Edit edit;
};
// Also remembers the page as the one the last signature went on.
struct ApplySignature {
  engine::Edit edit;
};
struct NeedSignature {};
struct NeedInitials {};
struct Message {
  std::string text;
};
using Outcome = std::variant<Nothing, ApplyEdit, ApplySignature, NeedSignature, NeedInitials, Message>;

// One new annotation of the kind on the page in the kind's default look;
// undo label "Add" and the kind's name.
engine::Edit mark_edit(std::uint64_t page, annot::AnnotKind kind, std::string contents, std::string author);
// Typewriter text with its top-left corner at the anchor: as wide as its
// widest line plus 8 within 40..300, its lines wrapped inside.
engine::Edit text_edit(std::uint64_t page, annot::Point anchor, std::string text, std::string author);
// The saved value from the point to the right along the page as shown,
// centred on it vertically: drawn strokes with the pad's width as 150
// points, typed text at most 32 high (24 for initials) and 150 wide, a
// picture fitted into 150 × that height. None when nothing can be drawn.
std::optional<engine::Edit> signature_edit(std::uint64_t page, const render::inspect::PageGeometry& geometry,
                                           annot::Point point, const SavedSig& saved, bool initials,
                                           std::string author);

// What the placement needs besides the click.
struct PlaceContext {
  const render::inspect::PageGeometry& geometry;
  const std::optional<SavedSig>& signature;
  const std::optional<SavedSig>& initials;
  const std::string& author;
  // Today's date as the engine writes it, or why it cannot; asked only by
  // the Date tool.
  std::function<base::Result<std::string, std::string>()> today;
};

// Add text starts a new pending text at the point (6 points above it) in
// place of the old one, whose trimmed text, when not empty, is added.
Outcome place_click(FillSignTool tool, const PageClick& click, const PlaceContext& context,
                    std::optional<PendingText>& pending);

// The pending text ended: its trimmed text as typewriter text; none when
// it is blank.
std::optional<engine::Edit> finished_text(const PendingText& entry, const std::string& author);

}  // namespace vl::desktop::fill_sign
