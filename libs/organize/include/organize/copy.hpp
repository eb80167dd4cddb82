// Copying between documents: the one copier every operation that brings
// pages or other content from a source document into a target goes
// through, and the page copy built on it.
//
// The copier writes a source object, with everything it reaches through
// references, into the target under new numbers, each source object once
// per CopyState (so shared fonts and images are copied once and reference
// cycles end). No source object number ever reaches the target:
//  - a reference to a source page becomes the page's copy when the page map
//    holds it, and null otherwise, so a stray link never pulls in the page
//    (and through /Parent the whole page tree);
//  - an annotation loses /P and /StructParent; its /Dest and go-to /A are
//    pointed at the copied pages (named destinations made explicit) or
//    dropped, and any other action is copied like any value;
//  - a page copy brings the form fields of its widgets, not the fields and
//    widgets of other pages that share their field tree.
// Stream data is taken as it is, still encoded. Copying never fails: an
// unreadable source object arrives as null.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "organize/error.hpp"

namespace vl::organize::detail {
class NamedDestinationIndex;
}  // namespace vl::organize::detail

namespace vl::organize::import {

using IdMap = std::unordered_map<cos::ObjectId, cos::ObjectId>;
using IdSet = std::unordered_set<cos::ObjectId>;

// The state of one copy from a source into a target; dropped at the end of
// the operation that runs the copy. The source must outlive it.
struct CopyState {
  explicit CopyState(const cos::Document& source_document) : source(&source_document) {}

  const cos::Document* source;
  // Source object to the target id of its copy.
  IdMap objects;
  // Source page to the target page standing for it; filled before anything
  // is copied.
  IdMap pages;
  // The source's pages (none: pages are known by their /Type alone).
  std::shared_ptr<const IdSet> source_pages;
  // When set, the form fields that may come along: the widgets of the pages
  // being copied and the fields above them. A field keeps only the /Kids
  // listed here, so the fields and widgets of pages left behind stay there.
  std::shared_ptr<const IdSet> form_fields;
  // Target ids, in copy order, of annotations copied as objects of their
  // own, of copied form fields without /Parent, and the copied optional
  // content groups (source id, target id).
  std::vector<cos::ObjectId> annots;
  std::vector<cos::ObjectId> root_fields;
  std::vector<std::pair<cos::ObjectId, cos::ObjectId>> layers;

  // The copier's own: the source's named destinations (read on first use,
  // shareable between states of one source) and the objects reserved in the
  // target but not copied yet.
  std::shared_ptr<detail::NamedDestinationIndex> named_destinations;
  struct Pending {
    cos::Object source_object;
    cos::ObjectId source;
    cos::ObjectId target;
  };
  std::vector<Pending> pending;
  bool copying = false;
};

// The copy of a source value (own_id: the target id it is being stored
// under, when it becomes an object of its own).
cos::Object copy_object(CopyState& state, cos::Document& target, const cos::Object& value,
                        std::optional<cos::ObjectId> own_id = std::nullopt);
cos::Dictionary copy_dictionary(CopyState& state, cos::Document& target, const cos::Dictionary& dict,
                                std::optional<cos::ObjectId> own_id = std::nullopt);
// The target id standing for a source object, copying it on first use; a
// missing source object becomes a new null object. None for a source page
// that has no copy.
std::optional<cos::ObjectId> copy_reference(CopyState& state, cos::Document& target, cos::ObjectId id);

// What a page copy made.
struct CopiedPages {
  // The new pages, in the order of the indices asked for.
  std::vector<cos::ObjectId> page_ids;
  // Source page to its first copy.
  IdMap page_map;
  // Source object to its copy.
  IdMap object_map;
};

// Copies the source pages at the indices (repeats allowed) into the target
// before its page `position` (past the end: last) and writes the target's
// page tree flat. Each copy keeps its content, resources, boxes, rotation
// and annotations, loses /B, /StructParents, /Thumb and /PieceInfo, and
// carries the inheritable entries itself. Form fields and layers the pages
// bring are registered in the target's catalog. A page named again gets a
// new page object sharing content and resources, with its own annotations.
// The target must not be the source: copy from a clone. PageOutOfRange
// before anything is written.
base::Result<CopiedPages, Error> copy_pages(cos::Document& target, const cos::Document& source,
                                            std::span<const std::uint64_t> indices, std::uint64_t position);

}  // namespace vl::organize::import
