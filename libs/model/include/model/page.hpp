// model::Page and the flattened page tree. A page carries its object id and
// a private copy of its dictionary in which the inheritable attributes
// (Resources, MediaBox, CropBox, Rotate) are already filled in from its
// ancestors, so later code never walks the tree again.
//
// Pure reading: any number of threads may call pages on one document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"

namespace vl::model {

// The attributes a page inherits from its ancestors, in the order they are
// handled (and appended).
inline constexpr std::string_view kInheritableKeys[] = {vl::cos::names::kResources, vl::cos::names::kMediaBox,
                                                        vl::cos::names::kCropBox, vl::cos::names::kRotate};

struct Page {
  cos::ObjectId id;
  // An owned copy: changing it does not change the document. Inherited
  // values are copied as stored (references stay references).
  cos::Dictionary dictionary;
};

// The flattened tree and what the walk had to pass over.
struct PageTree {
  std::vector<Page> pages;
  // One text when a node was reached again (a /Kids entry pointing back up
  // to an ancestor, or a node listed twice): the pages found are kept.
  std::vector<std::string> warnings;
};

// Every page of the document's page tree, depth-first in /Kids order: the
// whole walk of a PageIndex (page_index.hpp). Never fails: empty when no
// page tree is found; unreadable or repeated nodes are skipped; at most
// kMaxPageTreeNodes nodes are visited.
PageTree page_tree(const cos::Document& document);
// page_tree's pages alone.
std::vector<Page> pages(const cos::Document& document);

}  // namespace vl::model
