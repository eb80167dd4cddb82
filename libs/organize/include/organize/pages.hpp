// The page list every page operation starts from, the flat page tree the
// reordering operations end with, and the small page services around them.
// Page indices are 0-based positions in the page list.
//
// No state: each call reads the document afresh. Reading calls may run on
// many threads at once; changing calls need the document to themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "organize/error.hpp"

namespace vl::organize {

// One page of the page list.
struct PageEntry {
  cos::ObjectId id;
  // The page's effective Resources, MediaBox, CropBox and Rotate, each from
  // the node nearest the page (its own value wins), copied as stored (a
  // reference stays a reference); a key no node has is absent.
  cos::Dictionary inherited;
};

// The pages in document order, read with the page model's bounded walk:
// broken, repeated and cyclic nodes are skipped, never reported.
// NoPageTree when the catalog has no /Pages reference.
base::Result<std::vector<PageEntry>, Error> read_pages(const cos::Document& document);
base::Result<std::uint64_t, Error> page_count(const cos::Document& document);
// The catalog's /Pages reference.
base::Result<cos::ObjectId, Error> page_tree_root(const cos::Document& document);

// PageOutOfRange with the first index (in the order given) not below count.
base::Status<Error> check_page_indices(std::span<const std::uint64_t> indices, std::uint64_t count);

// Makes the page tree one level: every page in the order given becomes a
// kid of the root with its own copies of what it inherited; intermediate
// nodes are left unreachable, not deleted.
base::Status<Error> write_page_tree(cos::Document& document, std::span<const PageEntry> pages);

// The page's effective /Rotate reduced into 0..359 (45 stays 45); 0 when
// absent or not a whole number.
base::Result<int, Error> page_rotation(const cos::Document& document, std::uint64_t index);

}  // namespace vl::organize
