// Where the pages draw their image XObjects, and at what resolution.
#pragma once

#include <map>
#include <set>
#include <span>

#include "base/bytes.hpp"
#include "content/matrix.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "cos/resolve.hpp"

namespace vl::optimize::images::detail {

// Image object → the lowest resolution (pixels per inch) any page draws it at.
using ImageUseMap = std::map<cos::ObjectId, double>;

ImageUseMap collect_image_uses(const cos::Document& document, std::span<const cos::ObjectId> pages);

// The page's own or inherited /Resources; none when there are none.
cos::Resolved<cos::Dictionary> page_resources(const cos::Document& document, cos::ObjectId page);
// The decoded bytes of /Contents (an array's streams joined by newlines).
base::ByteVec page_content(const cos::Document& document, const cos::Object& contents);

}  // namespace vl::optimize::images::detail
