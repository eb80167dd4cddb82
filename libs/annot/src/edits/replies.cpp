// Replies and review states: sticky notes answering a comment.
#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/stream.hpp"
#include "detail/append.hpp"
#include "detail/text.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// Print, NoZoom and NoRotate.
constexpr std::int64_t kReplyFlags = 28;
constexpr std::string_view kReviewModel = "Review";
// Subject of the notes that carry a state; a plain reply doesn't get it from here.
constexpr std::string_view kReviewSubject = "Status";

cos::Object text_string(std::string_view text) { return cos::Object(cos::PdfString::from_text(text)); }

// A form that draws nothing: a reply shows nothing on the page.
cos::Stream empty_appearance() {
  // The box is all zeros and the content has no bytes, so the form is valid but has no area and no
  // drawing operators.
  cos::Dictionary dict;
  dict.set(names::kType, cos::Object::name(names::kXObject));
  dict.set(names::kSubtype, cos::Object::name(names::kForm));
  dict.set(names::kBBox, rect_array({}));
  return cos::Stream(std::move(dict), base::ByteVec());
}

}  // namespace

// Both public functions end here. Without a state the result is a plain reply; with one, the same
// note also gets State, StateModel and Subj, which belong together.
base::Result<std::uint64_t, Error> add_reply(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                             std::string_view text, std::string_view author, const EditStamp& stamp,
                                             std::optional<ReviewState> state) {
  VL_TRY(const AnnotationAddress address, annotation_id(document, page, index));
  // A local copy, so the pointers taken from it below stay usable while objects are added to the
  // document.
  const cos::Dictionary parent = annotation_dict(document, address.annotation);
  const cos::Object* subtype = parent.get(names::kSubtype);
  // A parent without a Subtype gets through; just Popup is refused.
  if (subtype != nullptr && subtype->is_name(names::kPopup)) {
    return base::err(Error::invalid("pop-ups can't be replied to"));
  }
  cos::Dictionary reply = new_annotation_dict(names::kText, {}, address.page, text, author, stamp);
  const cos::Object* rect = parent.get(names::kRect);
  // The reply sits exactly where its parent does, or on a zero rectangle when the parent has no
  // Rect.
  reply.set(names::kRect, rect != nullptr ? *rect : rect_array({}));
  reply.set(names::kIRT, cos::Object(address.annotation));
  // 28 is 4 + 8 + 16, one bit for each of the three flags.
  reply.set(names::kF, cos::Object(kReplyFlags));
  reply.set(names::kName, cos::Object::name(names::kComment));
  // The reply takes the parent's colour; without one, the entry stays as new_annotation_dict left
  // it.
  if (const cos::Object* c = parent.get(names::kC)) reply.set(names::kC, *c);
  if (state) {
    reply.set(names::kState, text_string(label(*state)));
    reply.set(names::kStateModel, text_string(kReviewModel));
    reply.set(names::kSubj, text_string(kReviewSubject));
  }
  // The order matters: the reply's AP needs the form's id, and the page's list then needs the
  // reply's id.
  VL_TRY(const cos::ObjectId appearance, document.add_object(cos::Object(empty_appearance())));
  cos::Dictionary ap;
  ap.set(names::kN, cos::Object(appearance));
  reply.set(names::kAP, cos::Object(std::move(ap)));
  VL_TRY(const cos::ObjectId reply_id, document.add_object(cos::Object(std::move(reply))));
  return detail::append_annotation(document, address.page, reply_id);
}

base::Result<std::uint64_t, Error> reply(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                         std::string_view text, std::string_view author, const EditStamp& stamp) {
  return add_reply(document, page, index, text, author, stamp, std::nullopt);
}

base::Result<std::uint64_t, Error> set_review_state(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                                    ReviewState state, std::string_view author,
                                                    const EditStamp& stamp) {
  // The state is recorded twice: as wording in the note's text, which names the author, and as the
  // State entry that programs read.
  return add_reply(document, page, index, detail::set_by_text(label(state), author), author, stamp, state);
}

}  // namespace vl::annot
