// interp::Document: a document parsed for interpretation, with its pages.
// Pages are found on demand: asking for page i walks the page tree only as
// far as page i, and builds that page alone, so opening costs the same
// whatever the page count; counting the pages walks the whole tree.
//
// Thread-safety: any number of threads may read one document at once (the
// page walk and the built pages are under the document's lock, object reads
// go through the file layer's locked caches). A page once built stays at
// its address for the document's life.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "interp/page.hpp"
#include "interp/parse_error.hpp"
#include "model/page_index.hpp"

namespace vl::interp {

class Document {
 public:
  using Bytes = base::SharedBytes;

  // Loads the file (with repair). Fails only when nothing readable is found
  // or the security cannot be opened; damaged objects are met later, page
  // by page.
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
  // the page-tree walk (which this completes).
  std::vector<std::string> warnings() const;
  // What the whole page-tree walk passed over (a loop, a repeated node);
  // the pages it found are there all the same.
  std::vector<std::string> page_tree_warnings() const;
  // Walks the whole page tree: the pages really found, whatever /Count says.
  std::size_t page_count() const;
  // nullptr past the last page.
  const Page* page(std::size_t index) const;
  // The same page, but one the document has not built yet is built for the
  // caller alone and goes when the caller lets it go: reading every page of
  // a long file once then holds one page at a time, not all of them. A page
  // the document keeps is handed out without an owner (it lives as long as
  // the document). nullptr past the last page.
  std::shared_ptr<const Page> page_for_once(std::size_t index) const;
  // A page's frame, read from the few entries it needs without building or
  // keeping the page: for listing every page. The same as page(index)
  // gives; none past the last page.
  std::optional<PageFrame> page_frame(std::size_t index) const;
  // A page's object id without building the page; nothing past the last page.
  std::optional<cos::ObjectId> page_id(std::size_t index) const;
  // The /Annots entries the page-tree walk read on its way (see
  // model::PageIndex::annotations), for reading every page's annotations
  // without reading every page again. Walks the whole tree; the list lives
  // and stays as it is as long as the document.
  const std::vector<model::PageAnnotations>& page_annotations() const;
  // The page-tree walk behind the calls above, for a reader of the same
  // load of the file that would otherwise walk the tree again.
  const std::shared_ptr<model::PageIndex>& page_walk() const { return index_; }

 private:
  explicit Document(cos::Document file);
  // Builds page index from the page tree; the lock is held.
  std::optional<Page> build_page(std::size_t index) const;

  cos::Document file_;
  std::shared_ptr<model::PageIndex> index_;
  mutable std::mutex mutex_;
  // Pages built so far, by index; unique_ptr keeps each at its address.
  mutable std::unordered_map<std::size_t, std::unique_ptr<const Page>> pages_;
};

}  // namespace vl::interp
