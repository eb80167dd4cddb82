/*
 * Answers how the current quick tool affects text selection and comment tips, from its tag and,
 * for comment tools, its payload.
 */
#include "desktop/core/quick_tool.hpp"

#include "desktop/comment_styles.hpp"

namespace vl::desktop {

bool QuickTool::selects_text() const {
  switch (tag) {
    case QuickToolTag::None:
    case QuickToolTag::Redact:
    case QuickToolTag::ColumnSelect: return true;
    case QuickToolTag::Comment:
      // The payload is read as a CommentTool only under the Comment tag, so check the tag before
      // casting.
      switch (static_cast<CommentTool>(payload)) {
        case CommentTool::Highlight:
        case CommentTool::Underline:
        case CommentTool::StrikeOut:
        case CommentTool::Squiggly:
        case CommentTool::Replace: return true;
        default: return false;
      }
    default: return false;
  }
}

bool QuickTool::hides_comment_tips() const {
  return tag == QuickToolTag::Comment && (payload == static_cast<std::uint64_t>(CommentTool::Ink) ||
                                          payload == static_cast<std::uint64_t>(CommentTool::Eraser));
}

}  // namespace vl::desktop
