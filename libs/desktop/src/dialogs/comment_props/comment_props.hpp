// The Comment Properties dialog: the look, author, subject and lock of one
// comment, edited in a copy of its properties as the engine read them. OK
// turns the difference into engine edits, one undo step in all.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "annot/comment_list.hpp"
#include "annot/line_ending.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"
#include "render/inspect/annotation_info.hpp"

namespace vl::desktop::comment_props {

struct CommentPropsState {
  engine::DocumentId document = 0;
  annot::CommentProperties read;    // as the dialog opened, unchanged
  annot::CommentProperties edited;  // what the controls change
  std::uint64_t page = 0;
  std::uint64_t index = 0;  // in the page's Annots
  std::uint8_t tab = 0;     // 0 Appearance, 1 General, 2 Review History
  bool operator==(const CommentPropsState&) const = default;
};

// The English name of a line ending ("Open arrow").
std::string_view line_ending_name(annot::LineEnding ending);
// Opacity typed in percent, held to 0..100; a number that is not finite
// leaves it as it was.
void set_opacity_percent(annot::CommentProperties& props, double percent);

// The edits, in order: unlocking, the look, the fill, the author, subject
// and icon, locking (so that the engine never meets a locked comment).
std::vector<engine::Edit> changes(const CommentPropsState& state);
// None for no change, the one edit alone, or all of them as one group.
std::optional<engine::Edit> change_edit(const CommentPropsState& state);

// The dialog's content for one frame; the document's comments give the
// review history. While the comment stays locked its controls only show.
Widgets::ClosingButtons show(Widgets& widgets, CommentPropsState& state,
                             std::span<const render::inspect::AnnotationInfo> annotations,
                             const theme::Palette& palette);

}  // namespace vl::desktop::comment_props
