/*
 * Reads all pages through an index local to the call; all_pages runs first and completes the walk
 * that warnings reports on.
 */
#include "model/page.hpp"

#include "model/page_index.hpp"

namespace vl::model {

PageTree page_tree(const cos::Document& document) {
  PageIndex index;
  PageTree tree;
  tree.pages = index.all_pages(document);
  tree.warnings = index.warnings(document);
  return tree;
}

std::vector<Page> pages(const cos::Document& document) { return page_tree(document).pages; }

}  // namespace vl::model
