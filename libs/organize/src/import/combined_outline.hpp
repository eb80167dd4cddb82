// The outline of a combined document: one closed bookmark per source,
// titled by the caller and opening the source's first copied page, holding
// the source's own bookmarks pointed at the copied pages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "organize/copy.hpp"
#include "organize/error.hpp"

namespace vl::organize::import {

struct OutlineRoot {
  std::string title;
  cos::ObjectId first_page;
  const cos::Document* source = nullptr;
  // The source's first bookmark (first_bookmark), read with its pages.
  std::optional<cos::ObjectId> first_bookmark;
  IdMap page_map;  // of the source's page copy
  // Shared with the page copy, so the source's names are read once.
  std::shared_ptr<detail::NamedDestinationIndex> named_destinations;
};

// The first bookmark of the source's outline.
std::optional<cos::ObjectId> first_bookmark(const cos::Document& source);

// Writes the outline and asks viewers to open with it shown; nothing is
// written without roots. NoPageTree without a catalog.
base::Status<Error> write_combined_outline(cos::Document& target, std::span<const OutlineRoot> roots);

// The bookmarks copied at one level.
struct CopiedLevel {
  cos::ObjectId first;
  cos::ObjectId last;
  std::int64_t count = 0;
};

// Copies the chain of source bookmarks starting at `first` (and their
// children) under the target bookmark `parent`: titles, colours and style
// flags as they are, a destination (or go-to action) pointed at the copied
// page or dropped, other actions dropped. Levels deeper than
// kMaxCopiedOutlineDepth are left out; budget (shared by one source) counts
// the bookmarks copied. A loop in a chain ends it.
std::optional<CopiedLevel> copy_outline_items(cos::Document& target, CopyState& state,
                                              std::optional<cos::ObjectId> first, cos::ObjectId parent,
                                              std::uint8_t depth, std::uint32_t& budget);

}  // namespace vl::organize::import
