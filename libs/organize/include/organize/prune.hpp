// Removing the /XObject entries that no page content draws, after pages
// were extracted with resource dictionaries naming images and forms only
// the pages left behind used.
#pragma once

#include <cstdint>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "organize/error.hpp"

namespace vl::organize::prune {

// Reads every page's content and the forms it invokes (through /Do, at most
// kMaxPruneFormDepth levels deep) and removes from each /XObject dictionary
// the names none of them draws; returns how many entries went. Only /Do is
// looked at and only /XObject entries are removed. Conservative: a
// dictionary is kept whole when content drawing with it cannot be read
// (damaged data, forms too deep, Type3 glyphs drawing with the page's
// resources) or when anything not read here can draw with it too
// (annotation appearances, button icons, patterns, soft masks, Type3
// glyphs, and the forms those invoke). A dictionary no content draws with
// is left alone.
base::Result<std::uint64_t, Error> prune_unused_xobjects(cos::Document& document);

}  // namespace vl::organize::prune
