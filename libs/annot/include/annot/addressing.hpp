// How a comment is addressed: by a 0-based page index in the order of the
// page list and a 0-based position in that page's Annots (every entry
// counts: links, widgets and pop-ups included). With the services every
// annotation edit shares: the lock test first, the modification date last,
// the base dictionary of new annotations, and writing a page's Annots back.
//
// No state: each call works on the document it is handed. Reading calls may
// run on many threads at once; changing calls need the document alone. The
// operations are not transactional: a caller that must not keep half a
// change works on a copy (cos::Document::clone) and keeps it on success.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "annot/edit_stamp.hpp"
#include "annot/error.hpp"
#include "annot/geometry.hpp"
#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "model/page_index.hpp"

namespace vl::annot {

// The page objects in document order: the page model's list, so that the
// annotation library, page organisation and the page model agree on every
// index (a /Pages node without /Kids is no page). NoPageTree when the
// trailer's Root or the catalog's Pages is not a reference.
base::Result<std::vector<cos::ObjectId>, Error> page_ids(const cos::Document& document);
// The same through an index the caller keeps while the page tree stays as
// it is, so that readers of one document share one walk.
base::Result<std::vector<cos::ObjectId>, Error> page_ids(const cos::Document& document, model::PageIndex& pages);
// PageOutOfRange for an index at or beyond the page count.
base::Result<cos::ObjectId, Error> page_id(const cos::Document& document, std::uint64_t page);
// The same through an index the caller keeps while the page tree stays as
// it is, so the pages of many comments are found in one walk.
base::Result<cos::ObjectId, Error> page_id(const cos::Document& document, std::uint64_t page, model::PageIndex& pages);

// A copy of the page's Annots array (one reference followed), entries as
// stored; empty when the page has none.
std::vector<cos::Object> page_annots(const cos::Document& document, cos::ObjectId page);
// Writes the list back: into the array object when Annots refers to one
// (an empty list leaves an empty array), else into the page dictionary
// (an empty list removes Annots). Cos when the page has no dictionary.
base::Status<Error> store_page_annots(cos::Document& document, cos::ObjectId page, std::vector<cos::Object> list);

struct AnnotationAddress {
  cos::ObjectId page;
  cos::ObjectId annotation;
};
// The page and annotation objects at an address. An annotation written
// directly into Annots is given an object of its own first (its position
// stays). NoComment when there is no entry at the index or it is no
// dictionary.
base::Result<AnnotationAddress, Error> annotation_id(cos::Document& document, std::uint64_t page, std::uint64_t index);

// A copy of the object's dictionary (a stream's counts); empty when the
// object is missing or no dictionary.
cos::Dictionary annotation_dict(const cos::Document& document, cos::ObjectId annotation);
// F (followed) as an integer; 0 when missing or not an integer.
std::int64_t annotation_flags(const cos::Document& document, cos::ObjectId annotation);
// "the comment is locked" when the Locked flag (128) is set.
base::Status<Error> ensure_unlocked(const cos::Document& document, cos::ObjectId annotation);
// Sets M to the stamp's date (in place); nothing without a date.
void touch_modified(cos::Dictionary& annotation, const EditStamp& stamp);

// Type Annot, Subtype, Rect (reals as given), Contents (also when empty),
// T (when an author is given), M and CreationDate (when dated), NM (when
// named), P and F 4, in this order.
cos::Dictionary new_annotation_dict(std::string_view subtype, const Rect& rect, cos::ObjectId page,
                                    std::string_view contents, std::string_view author, const EditStamp& stamp);

}  // namespace vl::annot
