/*
 * Adds one new annotation to a page and returns its position in the page's annotation array. The
 * request is checked first, then the dictionary is filled, stored as an object and given an
 * appearance, and only at the end does the page's array refer to it. A note also brings a pop-up,
 * linked to it in both directions.
 */
#include <algorithm>
#include <cmath>

#include "annot/addressing.hpp"
#include "annot/create.hpp"
#include "annot/refresh.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "cos/pdf_string.hpp"
#include "creation/kind_entries.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// A note's pop-up: to the right of the note, 200 × 120, closed, and
// printed, unzoomed and unrotated like its note.
constexpr double kPopupGap = 10;
constexpr double kPopupWidth = 200;
constexpr double kPopupHeight = 120;
constexpr std::int64_t kPopupFlags = 28;

// A NaN would pass through the later clamping unchanged, so it has to be stopped here. A negative
// width is accepted, and the later steps treat it as 0.
bool valid_style(const AnnotStyle& style) {
  const double color[] = {style.color.red, style.color.green, style.color.blue};
  return all_sane(color) && std::isfinite(style.opacity) && std::isfinite(style.width);
}

// The pop-up's top is level with the note's top: a note whose right edge is 120 and top is 700
// gets the rectangle 130, 580, 330, 700.
cos::Dictionary popup_of(const Rect& note, cos::ObjectId parent) {
  cos::Dictionary popup;
  popup.set(names::kType, cos::Object::name(names::kAnnot));
  popup.set(names::kSubtype, cos::Object::name(names::kPopup));
  popup.set(names::kRect,
            rect_array({note.x1 + kPopupGap, note.y1 - kPopupHeight, note.x1 + kPopupGap + kPopupWidth, note.y1}));
  popup.set(names::kParent, cos::Object(parent));
  popup.set(names::kOpen, cos::Object(false));
  popup.set(names::kF, cos::Object(kPopupFlags));
  return popup;
}

}  // namespace

base::Result<std::uint64_t, Error> create_annotation(cos::Document& document, const NewAnnotation& request,
                                                     const EditStamp& stamp, model::PageIndex* pages) {
  // Stands in when the caller passes no page index, and lasts for this call only.
  model::PageIndex own;
  VL_TRY(const cos::ObjectId page, page_id(document, request.page, pages != nullptr ? *pages : own));
  if (!valid_style(request.style)) return base::err(Error::invalid("invalid style"));
  VL_TRY(const Rect rect, validate_geometry(request.kind, request.style));

  cos::Dictionary dict =
      new_annotation_dict(request.kind.subtype(), rect, page, request.contents, request.author, stamp);
  dict.set(names::kSubj, cos::Object(cos::PdfString::from_text(request.kind.label())));
  const double opacity = std::clamp(request.style.opacity, 0.0, 1.0);
  // Full opacity is left unwritten, since comment_style reads a missing CA as 1.
  if (opacity < 1) dict.set(names::kCA, cos::Object(opacity));
  VL_CHECK(detail::write_kind_entries(document, dict, request, rect, page, stamp));
  if (request.kind.is_fill_sign_kind()) dict.set(names::kVLFillSign, cos::Object(true));

  VL_TRY(const cos::ObjectId annotation, document.add_object(cos::Object(std::move(dict))));
  // Works on the stored object, so the annotation must have been added, with its kind entries
  // complete, before this call.
  VL_CHECK(refresh_appearance(document, annotation));

  std::vector<cos::Object> annots = page_annots(document, page);
  // Taken before anything is appended, so it is the position of the new annotation. The pop-up
  // goes after it and does not shift it.
  const std::uint64_t index = annots.size();
  annots.emplace_back(annotation);
  if (std::holds_alternative<AnnotKind::Note>(request.kind.value())) {
    VL_TRY(const cos::ObjectId popup, document.add_object(cos::Object(popup_of(rect, annotation))));
    // The pop-up needs the note's id as its parent and the note needs the pop-up's id, so the note
    // is stored first and completed here.
    VL_CHECK(document.update_dictionary(annotation.number, annotation.generation,
                                        [&](cos::Dictionary& note) { note.set(names::kPopup, cos::Object(popup)); }));
    annots.emplace_back(popup);
  }
  VL_CHECK(store_page_annots(document, page, std::move(annots)));
  return index;
}

}  // namespace vl::annot
