// Turning a newly placed image stamp.
#include <array>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// [cos θ, sin θ, −sin θ, cos θ, 0, 0] for the three quarter turns.
std::optional<std::array<double, 6>> turn_matrix(std::uint32_t degrees) {
  // Any other angle, 0 and 360 included, has no matrix. For 90 the point (1, 0) goes to (0, 1), a
  // counter-clockwise turn.
  switch (degrees) {
    case 90: return std::array<double, 6>{0, 1, -1, 0, 0, 0};
    case 180: return std::array<double, 6>{-1, 0, 0, -1, 0, 0};
    case 270: return std::array<double, 6>{0, -1, 1, 0, 0, 0};
    default: return std::nullopt;
  }
}

}  // namespace

// Writes the turn into the Matrix of the stamp's normal appearance and leaves Rect alone. The
// matrix replaces an earlier one, so a second call with 90 still gives 90, not 180.
base::Status<Error> orient_image_stamp(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                       std::uint32_t degrees) {
  const std::optional<std::array<double, 6>> matrix = turn_matrix(degrees);
  // Nothing to turn counts as success, and this is settled before the page and index are looked
  // up.
  if (!matrix) return base::ok_status<Error>();
  VL_TRY(const AnnotationAddress address, annotation_id(document, page, index));
  const cos::Dictionary dict = annotation_dict(document, address.annotation);
  const cos::Object* subtype = dict.get(names::kSubtype);
  // A missing entry compares unequal to true, so such a stamp counts as not being an image.
  const bool image = cos::boolean(document, dict, names::kVLPictureImage) == std::optional<bool>(true);
  if (subtype == nullptr || !subtype->is_name(names::kStamp) || !image) {
    return base::err(Error::invalid("only an image stamp can be oriented"));
  }
  const cos::Resolved<cos::Dictionary> ap = cos::dictionary(document, dict, names::kAP);
  // N has to be a reference, since the changed stream is stored back under that object's number.
  const std::optional<cos::ObjectId> normal = ap ? ap->get_reference(names::kN) : std::nullopt;
  if (!normal) return base::err(Error::invalid("the stamp has no normal appearance"));
  const cos::Document::ObjectPtr object = document.object(normal->number);
  const cos::Stream* stream = object->as_stream();
  if (stream == nullptr) return base::err(Error::invalid("the stamp's normal appearance is not a stream"));
  // Only the copy's dictionary changes; the content bytes stay the same. Storing it under the same
  // id keeps the stamp's AP entry valid.
  cos::Stream turned = *stream;
  turned.dict.set(names::kMatrix, numbers_array(*matrix));
  document.set_object(normal->number, normal->generation, cos::Object(std::move(turned)));
  return base::ok_status<Error>();
}

}  // namespace vl::annot
