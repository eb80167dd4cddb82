// interp::Document: a document parsed for interpretation, with its pages.
//
// Thread-safety: immutable after parse; any number of threads may read one
// document at once (object reads go through the file layer's locked caches).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "interp/page.hpp"
#include "interp/parse_error.hpp"

namespace vl::interp {

class Document {
 public:
  using Bytes = std::shared_ptr<const base::ByteVec>;

  // Loads the file (with repair) and flattens its page tree. Fails only when
  // nothing readable is found or the security cannot be opened; damaged
  // objects are met later, page by page.
  static base::Result<std::shared_ptr<const Document>, ParseError> parse(Bytes bytes,
                                                                         std::optional<std::string_view> password);
  // The same over a file the file layer already loaded (as parse loads it:
  // with repair, under the full decode limit); the document keeps a copy,
  // which shares the file's caches.
  static base::Result<std::shared_ptr<const Document>, ParseError> from_file(cos::Document file);

  const cos::Document& file() const { return file_; }
  // The header version as read ("1.7", "2.0").
  const std::string& version() const { return file_.version(); }
  // Repairs and complaints of the file layer while loading, then those of
  // the page-tree walk.
  std::vector<std::string> warnings() const;
  // What the page-tree walk passed over (a loop, a repeated node); the
  // pages it found are there all the same.
  const std::vector<std::string>& page_tree_warnings() const { return page_tree_warnings_; }
  std::span<const Page> pages() const { return pages_; }
  std::size_t page_count() const { return pages_.size(); }
  // nullptr past the last page.
  const Page* page(std::size_t index) const;

 private:
  Document(cos::Document file, std::vector<Page> pages, std::vector<std::string> page_tree_warnings);

  cos::Document file_;
  std::vector<Page> pages_;
  std::vector<std::string> page_tree_warnings_;
};

}  // namespace vl::interp
