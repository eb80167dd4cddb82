// Links and bookmarks that lead nowhere, and named destinations nothing
// names: the first are taken off (bookmarks keep their place and lose only
// the destination), the second dropped, the name tree then rebuilt flat.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/error.hpp"
#include "cos/object_id.hpp"

namespace vl::optimize::links {

struct LinkCleanup {
  std::uint64_t links_removed = 0;
  std::uint64_t bookmarks_cleared = 0;
  bool operator==(const LinkCleanup&) const = default;
};

base::Result<LinkCleanup, cos::Error> remove_invalid_links(cos::Document& document,
                                                           std::span<const cos::ObjectId> pages);
base::Result<std::uint64_t, cos::Error> remove_unused_dests(cos::Document& document);

}  // namespace vl::optimize::links
