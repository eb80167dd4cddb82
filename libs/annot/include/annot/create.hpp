// Creating a comment of any kind the editor offers: the request is checked,
// its Rect computed from its geometry, its dictionary written, its normal
// appearance generated, a sticky note given its pop-up, and the new objects
// appended to the page's Annots.
#pragma once

#include <cstdint>
#include <string>

#include "annot/edit_stamp.hpp"
#include "annot/error.hpp"
#include "annot/geometry.hpp"
#include "annot/kind.hpp"
#include "annot/point.hpp"
#include "annot/style.hpp"
#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "model/page_index.hpp"

namespace vl::annot {

struct NewAnnotation {
  AnnotStyle style;
  std::string contents;  // written as Contents, also when empty
  std::string author;    // written as T when not empty
  AnnotKind kind;
  std::uint64_t page = 0;  // 0-based

  bool operator==(const NewAnnotation&) const = default;
};

// The new comment's index in the page's Annots (its pop-up, for a note,
// comes right after it). Fails before anything is stored on a bad page,
// style or geometry; a later failure leaves the new objects unlisted.
// pages, when given, finds the page: an index the caller keeps across
// comments created while the page tree stays as it is.
base::Result<std::uint64_t, Error> create_annotation(cos::Document& document, const NewAnnotation& request,
                                                     const EditStamp& stamp, model::PageIndex* pages = nullptr);

// The Rect a new comment of that kind and style gets (normalised), or
// Invalid "invalid {what}" naming what is wrong with its geometry.
base::Result<Rect, Error> validate_geometry(const AnnotKind& kind, const AnnotStyle& style);

// Where a callout's line meets its box (normalised) coming from the knee:
// the middle of the left or right side when the knee is beside the box,
// else of the top or bottom.
Point callout_end_point(const Rect& box, Point knee);

// BS << /W max(width, 0) /S /S >>.
void write_border(cos::Dictionary& annotation, double width);

}  // namespace vl::annot
