// Locking a comment, and marking it with a personal checkmark.
#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "detail/append.hpp"
#include "detail/text.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

constexpr std::int64_t kLockedFlag = 128;
// Hidden, Print, NoZoom and NoRotate: a checkmark reply is never drawn.
constexpr std::int64_t kCheckmarkFlags = 30;
// The StateModel that the states Marked and Unmarked belong to.
constexpr std::string_view kMarkedModel = "Marked";

}  // namespace

// Only the lock bit changes: flags of 4 become 132 and go back to 4. There is no ensure_unlocked
// here, since a locked comment could then never be unlocked.
base::Status<Error> set_locked(cos::Document& document, std::uint64_t page, std::uint64_t index, bool locked) {
  VL_TRY(const AnnotationAddress address, annotation_id(document, page, index));
  const std::int64_t flags = annotation_flags(document, address.annotation);
  const std::int64_t changed = locked ? (flags | kLockedFlag) : (flags & ~kLockedFlag);
  VL_CHECK(document.update_dictionary(address.annotation.number, address.annotation.generation,
                                      [&](cos::Dictionary& dict) { dict.set(names::kF, cos::Object(changed)); }));
  return base::ok_status<Error>();
}

// The mark is a reply of its own: the comment is not touched, and unmarking adds another reply
// instead of removing the earlier one. The result is the index of that reply in the page's Annots.
base::Result<std::uint64_t, Error> set_marked(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                              bool marked, std::string_view author, const EditStamp& stamp) {
  VL_TRY(const AnnotationAddress address, annotation_id(document, page, index));
  const cos::Dictionary comment = annotation_dict(document, address.annotation);
  const cos::Object* subtype = comment.get(names::kSubtype);
  // A pop-up is the window of another comment, not a comment with a state.
  if (subtype != nullptr && subtype->is_name(names::kPopup)) {
    return base::err(Error::invalid("pop-ups can't be marked"));
  }
  const std::string_view state = marked ? names::kMarked : names::kUnmarked;
  const std::string text = detail::set_by_text(state, author);
  cos::Dictionary reply = new_annotation_dict(names::kText, {}, address.page, text, author, stamp);
  const cos::Object* rect = comment.get(names::kRect);
  // The reply takes the comment's Rect as stored; a default one stands in when there is none,
  // because an annotation must have this entry.
  reply.set(names::kRect, rect != nullptr ? *rect : rect_array({}));
  // This link ties the mark to its comment, and delete_annotation follows it to remove the two
  // together.
  reply.set(names::kIRT, cos::Object(address.annotation));
  reply.set(names::kF, cos::Object(kCheckmarkFlags));
  reply.set(names::kState, cos::Object(cos::PdfString::from_text(state)));
  reply.set(names::kStateModel, cos::Object(cos::PdfString::from_text(kMarkedModel)));
  // The reply needs an object id before Annots can refer to it, so it is stored first.
  VL_TRY(const cos::ObjectId reply_id, document.add_object(cos::Object(std::move(reply))));
  return detail::append_annotation(document, address.page, reply_id);
}

}  // namespace vl::annot
