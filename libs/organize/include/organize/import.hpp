// Bringing pages from one document into another: inserting pages of a file,
// extracting pages into a new document (and splitting one into many),
// combining documents, and placing a page as a picture (a form XObject).
// Sources are only read; they must outlive the call (and an extractor).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/progress.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "organize/error.hpp"

namespace vl::organize::import {

// Copies the source pages (repeats allowed) into the document before its
// page `position` (past the end: last), then merges the objects the copy
// brought that equal objects the document already had (its own fonts and
// images are not stored twice). The document's pages keep their labels and
// the new ones are labelled as new blank pages are. The new pages' ids, in
// the order asked.
base::Result<std::vector<cos::ObjectId>, Error> insert_pages(cos::Document& target, const cos::Document& source,
                                                             std::span<const std::uint64_t> indices,
                                                             std::uint64_t position);

// A source prepared for extracting pages, once or many times (splitting):
// its page list, title, author, subject, keywords, PDF/X identity and page
// labels are read once. One thread at a time.
class PageExtractor {
 public:
  static base::Result<PageExtractor, Error> prepare(const cos::Document& source);

  std::uint64_t page_count() const;

  // A new document of the pages (in this order, repeats allowed) with what
  // they need, their labels, the four information entries above and the
  // PDF/X identity; the /XObject entries no page content draws are removed.
  // Nothing else of the source (outline, attachments, structure) comes
  // along.
  base::Result<cos::Document, Error> extract(std::span<const std::uint64_t> indices) const;

  struct Prepared;

 private:
  explicit PageExtractor(std::shared_ptr<const Prepared> prepared) : prepared_(std::move(prepared)) {}
  std::shared_ptr<const Prepared> prepared_;
};

// PageExtractor::prepare(source), then extract(indices).
base::Result<cos::Document, Error> extract_pages(const cos::Document& source, std::span<const std::uint64_t> indices);

// One input of a combined document.
struct CombineInput {
  // The title of the input's bookmark.
  std::string title;
  const cos::Document* source = nullptr;
  // Inputs with equal keys take pages from the same source document, whose
  // pages are then copied in one pass (ignored by concatenate).
  std::uint64_t key = 0;
  // The pages wanted, in order (repeats allowed); none: every page.
  std::optional<std::vector<std::uint64_t>> page_indices;
};

// A new document of the inputs' pages in input order: one closed bookmark
// per source (opening with the bookmarks shown) holding that source's own
// bookmarks, every source's attachments (a repeated name gets " (2)",
// " (3)"...), form fields and layers registered, the sources' PDF/X
// identity when they all agree, and equal resources stored once. Inputs of
// one source are copied together and share one bookmark, titled by the
// first of them. PageOutOfRange for the first bad index before anything is
// copied. The new document's streams view the sources' bytes, which it
// holds alive; each source's cached objects are dropped once its pages are
// copied.
// A step follows each file's pages copied (done of the files); a stop
// asked before a file is copied ends the join with Cancelled.
base::Result<cos::Document, Error> combine(std::span<const CombineInput> inputs, const base::Progress& progress = {});
// The same, but every input is copied on its own and gets its own bookmark.
base::Result<cos::Document, Error> concatenate(std::span<const CombineInput> inputs,
                                               const base::Progress& progress = {});

// A page of the source as a form XObject of the target: the page's content
// (decoded strictly; damaged data fails with Invalid "page {n} content:
// {e}", n counted from 1) with a copy of its resources, clipped to its
// visible box and turned as a viewer shows it, so that drawn with the
// identity matrix it fills (0, 0)-(width, height). Annotations are left out.
struct PageForm {
  cos::ObjectId id;
  double width = 0;
  double height = 0;
};
base::Result<PageForm, Error> page_as_xobject(cos::Document& target, const cos::Document& source, std::uint64_t index);

}  // namespace vl::organize::import
