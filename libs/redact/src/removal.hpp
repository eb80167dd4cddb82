// Taking annotations off pages and out of the file.
#pragma once

#include <span>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "redact/error.hpp"

namespace vl::redact::detail {

// Drops from the page's /Annots every reference to one of ids and to an
// annotation whose /Parent is one (its pop-up); writes only when something
// went, then an empty list as no /Annots key when drop_empty_key, else as
// an empty array. The ids dropped, in /Annots order.
base::Result<std::vector<cos::ObjectId>, RedactError> drop_annotations(cos::Document& document, cos::ObjectId page,
                                                                       std::span<const cos::ObjectId> ids,
                                                                       bool drop_empty_key);

// Removed objects can still be reached from the structure tree's object
// references, the parent tree, replies' /IRT and fields' /Parent, and would
// be written with everything they hold: each becomes null, and the
// structure elements' OBJR kids naming them go. The catalog and the page
// tree's objects stay, whatever names them.
base::Status<RedactError> erase_objects(cos::Document& document, std::span<const cos::ObjectId> ids);

}  // namespace vl::redact::detail
