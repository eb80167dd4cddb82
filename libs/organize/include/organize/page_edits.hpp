// Page edits: delete, rotate, move, insert blank, duplicate and replace
// pages. Each changes the document in place and returns an Error without
// having changed anything when an argument check fails; a failure while
// writing (an object that is not a dictionary) leaves the writes already
// made. Undo is the caller's. Page labels follow their pages: a page keeps
// its label wherever it goes, a copy takes its page's label, and a label
// tree that can't be read is left as it is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "organize/error.hpp"
#include "organize/pages.hpp"

namespace vl::organize {

// Removes the pages at the indices (any order, repeats allowed): the page
// tree is rewritten flat, the form widgets on the removed pages are unlinked
// from the field tree, every jump to them is removed (repair_destinations)
// and the page objects are deleted. What else they referred to stays as
// unreferenced objects. LastPage when no page would remain.
base::Status<Error> delete_pages(cos::Document& document, std::span<const std::uint64_t> indices);

// Unlinks the widget annotations from the form: each leaves its parent
// field's /Kids (or /AcroForm /Fields when it has no parent), and a field
// left without kids leaves its own parent in turn. All removals from one
// array happen in one rewrite. Nothing is deleted.
base::Status<Error> remove_widget_fields(cos::Document& document, std::vector<cos::ObjectId> widgets);

// Turns each listed page (repeats turn again) by angle degrees clockwise;
// the page's own /Rotate is always written. Invalid "rotation must be a
// multiple of 90 degrees" before the document is read.
base::Status<Error> rotate_pages(cos::Document& document, std::span<const std::uint64_t> indices, std::int64_t angle);

// Moves the listed pages, in document order, before the page now at target
// among the pages not moved (from there to the page count: last). A target
// past the page count is PageOutOfRange, as a missing page is.
base::Status<Error> move_pages(cos::Document& document, std::span<const std::uint64_t> indices, std::uint64_t target);

// Adds an empty page of width x height points (taken as given) so that it
// becomes page `position` (the page count: last); returns its object id.
// A position past the page count is PageOutOfRange, before anything is
// added.
base::Result<cos::ObjectId, Error> insert_blank_page(cos::Document& document, std::uint64_t position, double width,
                                                     double height);

// Inserts independent copies of the listed pages (each once, in document
// order) right after the last of them: content and resources shared, their
// annotations and form fields copied.
base::Status<Error> duplicate_pages(cos::Document& document, std::span<const std::uint64_t> indices);

// Gives each target page the look of the source page paired with it (its
// /Contents, /Resources, boxes and /Rotate, a key the source page lacks
// removed) while the page object stays, with its annotations and every
// jump to it. Invalid "{k} pages can't replace {m}" when the counts differ
// or no target is given; targets are checked before anything changes.
base::Status<Error> replace_pages(cos::Document& document, std::span<const std::uint64_t> targets,
                                  const cos::Document& source, std::span<const std::uint64_t> source_indices);

}  // namespace vl::organize
