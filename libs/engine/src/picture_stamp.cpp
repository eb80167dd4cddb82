// "Add stamp" with a picture: the picture stored in the document, the stamp
// placed over the given rectangle or centred on a point, and drawn with the
// picture as its appearance.
#include <algorithm>

#include "annot/addressing.hpp"
#include "annot/refresh.hpp"
#include "comment_handlers.hpp"
#include "cos/names.hpp"
#include "organize/pages.hpp"

namespace vl::engine::detail {
namespace {

namespace names = cos::names;

// A stamp put down at a point takes the picture's size, at most this long
// a side, never enlarged.
constexpr double kLongestPlacedSide = 200;

EngineError annot_error(annot::Error error) { return EngineError(std::move(error)); }

}  // namespace

Handled apply_edit(cos::Document& working, const AddPictureStamp& edit, EditContext& context) {
  VL_TRY(const edit::PlacedArtwork picture, load_picture(working, edit.picture));
  const double w = std::max(picture.width, 1.0);
  const double h = std::max(picture.height, 1.0);
  const cos::Rect& at = edit.rect;
  const bool point = at.x0 == at.x1 && at.y0 == at.y1;
  int rotation = 0;
  if (point && picture.is_image) {
    auto turned = organize::page_rotation(working, edit.page);
    if (!turned.ok()) return base::err(EngineError(std::move(turned).error()));
    rotation = turned.value();
  }
  cos::Rect rect = at;
  if (point) {
    const double s = std::min(kLongestPlacedSide / std::max(w, h), 1.0);
    double width = w * s;
    double height = h * s;
    if (rotation == 90 || rotation == 270) std::swap(width, height);
    rect = {at.x0 - width / 2, at.y0 - height / 2, at.x0 + width / 2, at.y0 + height / 2};
  }

  annot::AnnotKind kind =
      annot::AnnotKind::PictureStamp{picture.is_image, rect, picture.id, picture.width, picture.height, edit.name};
  annot::NewAnnotation request{kind.default_style(), "", edit.author, std::move(kind), edit.page};
  VL_TRY(const ItemStamp stamp, context.new_item());
  auto created = annot::create_annotation(working, request, stamp);
  if (!created.ok()) return base::err(annot_error(std::move(created).error()));
  if (rotation == 0) return DispatchResult{};

  // The picture turns with the page so that it stands upright as shown.
  auto address = annot::annotation_id(working, edit.page, created.value());
  if (!address.ok()) return base::err(annot_error(std::move(address).error()));
  const cos::ObjectId id = address->annotation;
  auto marked = working.update_dictionary(
      id.number, id.generation, [&](cos::Dictionary& d) { d.set(names::kVLPictureRotate, cos::Object(rotation)); });
  if (!marked.ok()) return base::err(EngineError(annot::Error(std::move(marked).error())));
  auto drawn = annot::refresh_appearance(working, id);
  if (!drawn.ok()) return base::err(annot_error(std::move(drawn).error()));
  return DispatchResult{};
}

}  // namespace vl::engine::detail
