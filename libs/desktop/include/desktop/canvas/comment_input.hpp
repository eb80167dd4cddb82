// The pointer and keys over the comments of a page: selecting, moving and
// resizing comments, and placing new ones with the comment tools (clicks
// for notes, text boxes and carets; drags for drawings, lines, arrows,
// rectangles, ovals, callouts and the eraser; vertex clicks for polygons,
// clouds and polylines). Every change comes back as one engine edit for
// the caller to apply, or leaves as a placed shape for the application.
#pragma once

#include <cstdint>
#include <optional>

#include "desktop/canvas/comment_layer.hpp"
#include "desktop/canvas/page_input.hpp"
#include "desktop/models/comment_state.hpp"
#include "engine/edit.hpp"

namespace vl::desktop::comments {

// The canvas's pointer in one frame, screen pixels.
using PointerInput = canvas::PageInput;

enum class Cursor : std::uint8_t {
  Move,
  PointingHand,
  Crosshair,
  TextBeam,
  ResizeNwse,
  ResizeNesw,
  ResizeHorizontal,
  ResizeVertical,
};

struct PageOutcome {
  bool consumed = false;  // the comment code used the pointer on this page
  std::optional<Cursor> cursor;
  std::optional<engine::Edit> edit;  // a move, resize or erasure
};

// One page of one frame.
PageOutcome page_interaction(CommentState& state, const PageContext& context, const PointerInput& input);

// With no tool: whether the comment code, not the text selection, takes
// the pointer on this page (a move or resize of it, or the press or the
// pointer on a handle or on a comment that is not text markup).
bool owns_pointer(const CommentState& state, const PageContext& context, const PointerInput& input);

// The eraser's path over the page's unlocked drawings: one erase per
// drawing it comes near, in one step "Erase"; none when it touches none.
std::optional<engine::Edit> erase_edit(const PageContext& context, std::span<const annot::Point> path);

struct KeyInput {
  bool buttons_down = false;
  bool typing = false;  // a text field has the keyboard
  bool escape = false;
  bool delete_pressed = false;  // Delete or Backspace
  bool can_delete = false;      // the document allows changing comments
};

struct KeyOutcome {
  bool used = false;
  std::optional<engine::Edit> edit;  // the selected comment's deletion
};

// The keys of the comment selection, once per frame: Escape lets go of the
// selection, or with none puts a comment tool away; Delete removes the
// selected comment.
KeyOutcome handle_keys(CommentState& state, QuickTool& tool, const KeyInput& keys);

}  // namespace vl::desktop::comments
