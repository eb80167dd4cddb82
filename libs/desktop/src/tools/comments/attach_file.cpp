/*
 * Wraps bytes the caller has already read from disk into an add-comment edit with a push-pin icon;
 * the path serves just for its last component, so plans/house.pdf is stored as house.pdf.
 */
#include "attach_file.hpp"

#include <utility>

#include "annot/kind.hpp"
#include "desktop/canvas/comment_composer.hpp"

namespace vl::desktop::comments {

std::string attachment_name(const std::filesystem::path& path) { return path.filename().string(); }

engine::Edit attachment_edit(std::uint64_t page, annot::Point at, const std::filesystem::path& path,
                             base::SharedBytes bytes, const CommentStyles& styles, std::string_view author) {
  annot::AnnotKind::FileAttachment file{annot::AttachmentIcon::PushPin, at, attachment_name(path), std::move(bytes)};
  return add_comment_edit(page, CommentTool::Attach, std::move(file), {}, styles, std::string(author));
}

}  // namespace vl::desktop::comments
