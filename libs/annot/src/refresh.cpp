/*
 * Draws an annotation's appearance anew from its dictionary and makes it the normal appearance.
 * Building comes first, so an annotation that can't be drawn is reported before the document
 * changes. The new stream is then added, and the annotation is pointed at it last.
 */
#include "annot/refresh.hpp"

#include "annot/addressing.hpp"
#include "annot/appearance.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::annot {

namespace names = cos::names;

base::Status<Error> refresh_appearance(cos::Document& document, cos::ObjectId annotation) {
  const cos::Dictionary dict = annotation_dict(document, annotation);
  std::optional<cos::Stream> form = appearance::build_appearance(dict);
  if (!form) {
    const base::ByteVec* subtype = dict.get_name(names::kSubtype);
    return base::err(Error(Error::CannotRestyle{subtype != nullptr ? base::utf8::lossy(*subtype) : std::string()}));
  }
  const cos::Object* ap = dict.get(names::kAP);
  // The flag has to be present and true. The matrix is fetched now because the old stream is no
  // longer reachable through AP after the update below.
  if (cos::boolean(document, dict, names::kVLPictureImage) == std::optional<bool>(true) && ap != nullptr) {
    if (std::optional<cos::Object> matrix = normal_appearance_matrix(document, *ap)) {
      form->dict.set(names::kMatrix, std::move(*matrix));
    }
  }
  VL_TRY(const cos::ObjectId stream, document.add_object(cos::Object(std::move(*form))));
  // A stream's dictionary serves too.
  const cos::Resolved<cos::Object> current = cos::resolve(document, dict, names::kAP);
  // Works on a copy, so an AP held in a separate object isn't changed; the annotation gets its own
  // dictionary instead.
  cos::Dictionary appearances = current->as_dict() != nullptr ? *current->as_dict() : cos::Dictionary();
  // D and R are the pressed and rollover looks, which would still show the old drawing.
  appearances.remove(names::kD);
  appearances.remove(names::kR);
  appearances.set(names::kN, cos::Object(stream));
  VL_CHECK(document.update_dictionary(annotation.number, annotation.generation, [&](cos::Dictionary& target) {
    target.set(names::kAP, cos::Object(std::move(appearances)));
    // AS picks one of several states under N, and N is now a single stream.
    target.remove(names::kAS);
  }));
  return base::ok_status<Error>();
}

// None when AP isn't a dictionary, when N isn't a stream, such as a dictionary of states, or when
// the stream has no Matrix.
std::optional<cos::Object> normal_appearance_matrix(const cos::Document& document, const cos::Object& ap) {
  const cos::Resolved<cos::Dictionary> appearances = cos::dictionary(document, ap);
  if (!appearances) return std::nullopt;
  const cos::Resolved<cos::Stream> stream = cos::stream(document, appearances, names::kN);
  if (!stream) return std::nullopt;
  const cos::Object* matrix = stream->dict.get(names::kMatrix);
  if (matrix == nullptr) return std::nullopt;
  return *matrix;
}

}  // namespace vl::annot
