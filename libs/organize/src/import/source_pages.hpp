// A source document's page list read once, for any number of copies from
// it (splitting a document reads its pages once, not once per part).
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "organize/copy.hpp"
#include "organize/error.hpp"
#include "organize/pages.hpp"

namespace vl::organize::import {

struct SourcePages {
  const cos::Document* document = nullptr;
  std::vector<PageEntry> entries;
  std::shared_ptr<const IdSet> ids;
  // Shared by every copy from this source.
  std::shared_ptr<detail::NamedDestinationIndex> named_destinations;

  // A fresh copy state over this source.
  CopyState state() const;
};

// A page entry its copy leaves behind.
bool left_out_of_page_copy(const base::ByteVec& key);
// The widgets of the pages and every field above them: the form fields a
// copy of these pages may bring.
std::shared_ptr<const IdSet> form_fields_of(const SourcePages& source, std::span<const std::uint64_t> indices);

// NoPageTree when the source has none.
base::Result<SourcePages, Error> read_source_pages(const cos::Document& source);

// The copy of the pages at the indices (checked here) without touching the
// target's page tree: each new page names `root` as its /Parent but is not
// listed under it yet. Fields and layers are registered.
base::Result<CopiedPages, Error> copy_unlisted_pages(cos::Document& target, const SourcePages& source,
                                                     std::span<const std::uint64_t> indices, cos::ObjectId root);

}  // namespace vl::organize::import
