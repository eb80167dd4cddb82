// Repair after page removal: everything that jumps to a removed page goes.
#pragma once

#include <span>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "organize/error.hpp"
#include "organize/pages.hpp"

namespace vl::organize {

// Removes the named destinations (catalog /Dests and the /Names /Dests name
// tree) whose page is among `removed`; the /Dest and the /GoTo action /A of
// every bookmark and of every link annotation on the remaining pages that
// jump to a removed page, directly or through a removed name; and the
// catalog's /OpenAction when it does. Nothing is pointed elsewhere, and the
// links and bookmarks themselves stay. Run after the page tree was
// rewritten without the removed pages and before they are deleted.
base::Status<Error> repair_destinations(cos::Document& document, std::span<const cos::ObjectId> removed,
                                        std::span<const PageEntry> remaining);

}  // namespace vl::organize
