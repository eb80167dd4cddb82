// The session's comment list and the look of one comment, read by the
// annotation library from the parsed document.
#include "engine/session.hpp"

#include "annot/comment_list.hpp"
#include "render/inspect/pdf_date.hpp"

namespace vl::engine {

// Converts the library's entries to the inspector's record field by field, keeping their order. A
// field added to both types must be carried over here by hand, or it keeps its default.
std::vector<render::inspect::AnnotationInfo> read_comment_list(const cos::Document& document) {
  std::vector<render::inspect::AnnotationInfo> list;
  for (annot::CommentEntry& entry : annot::list_comments(document)) {
    render::inspect::AnnotationInfo info;
    // Strings and quads are moved, not copied, because the entries are not read again after this
    // loop.
    info.subtype = std::move(entry.subtype);
    info.quad_points = std::move(entry.quads);
    info.author = std::move(entry.author);
    info.contents = std::move(entry.contents);
    // The date turns into text here; an entry without one leaves the field unset, which differs
    // from an empty string.
    if (entry.modified) info.modified = render::inspect::format_pdf_date(*entry.modified);
    info.name = std::move(entry.name);
    info.in_reply_to = std::move(entry.in_reply_to);
    info.state = std::move(entry.state);
    info.intent = std::move(entry.intent);
    info.color = entry.colour;
    info.page = entry.page;
    info.rect = {entry.rect[0], entry.rect[1], entry.rect[2], entry.rect[3]};
    info.index = entry.index;
    info.locked = entry.locked;
    info.fill_sign_mark = entry.fill_sign;
    list.push_back(std::move(info));
  }
  return list;
}

// Empty when the session has no parsed document; otherwise the library's answer is passed on
// unchanged.
std::optional<annot::CommentProperties> Document::comment_style(std::uint64_t page, std::uint64_t index) const {
  if (!parsed_) return std::nullopt;
  return annot::comment_style(parsed_->document, page, index);
}

}  // namespace vl::engine
