// What streams pruning does not read can draw: annotation appearances,
// button icons, patterns, soft-mask groups and Type3 glyphs draw with
// resource dictionaries of their own, which may share an /XObject
// dictionary with page content. Every /XObject dictionary they reach, and
// the forms in it, stays whole, so no image still drawn is removed.
#pragma once

#include <span>
#include <unordered_set>

#include "cos/document.hpp"
#include "organize/pages.hpp"
#include "prune/resource_keys.hpp"

namespace vl::organize::prune {

// Adds to kept_whole the /XObject dictionaries reachable from the
// annotations of the pages and from the patterns, soft masks and Type3
// fonts of the resource dictionaries page content was read with.
void keep_what_unscanned_streams_draw(const cos::Document& document, std::span<const PageEntry> pages,
                                      std::span<const Resources> scanned, std::unordered_set<XObjectKey>& kept_whole);

}  // namespace vl::organize::prune
