// Removing the named destinations that point at removed pages.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "detail/destination_test.hpp"
#include "organize/error.hpp"

namespace vl::organize::detail {

// Prunes the catalog's /Dests dictionary and the /Names /Dests name tree of
// every entry whose explicit destination targets a removed page, adding the
// entries' names to removed.names. A name tree leaf keeps its (possibly
// empty) /Names array and every /Limits.
base::Status<Error> remove_named_destinations(cos::Document& document, RemovedTargets& removed);

}  // namespace vl::organize::detail
