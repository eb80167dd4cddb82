// What the comment composer's text becomes when it is committed: one
// engine edit adding the note, text box, callout, inserted text or
// replacement it was opened for, or changing the edited comment's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "annot/kind.hpp"
#include "desktop/comment_styles.hpp"
#include "desktop/models/comment_state.hpp"
#include "engine/edit.hpp"

namespace vl::desktop::comments {

// A new comment of that geometry on the page with the tool's saved look,
// copied now so that later changes of the defaults leave it alone.
engine::Edit add_comment_edit(std::uint64_t page, CommentTool tool, annot::AnnotKind kind, std::string text,
                              const CommentStyles& styles, std::string author);

// The text without the white space at its end; the start is kept.
std::string trim_end(std::string_view text);

// Opening a composer replaces the one open before it, with its text.
void open_composer(CommentState& state, Composer composer);

// Takes the open composer (none stays open) and makes its edit from the
// text with its end trimmed. A replacement whose selected text has gone
// makes none; every new comment sets composer_committed.
std::optional<engine::Edit> commit_composer(CommentState& state, const CommentStyles& styles, std::string_view author);

}  // namespace vl::desktop::comments
