// A bounded deep copy of a value with every reference replaced by what it
// names, so that it can live in another file: comments travel this way in
// both directions of FDF.
#pragma once

#include <optional>

#include "cos/document.hpp"
#include "cos/object.hpp"

namespace vl::xfdf::detail {

// References are read in source. A reference to an object already on the
// path from the top (a cycle), a stream, and anything nested deeper than
// kMaxCopyDepth become null; none when the copy would hold more than
// kMaxCopyNodes values. `self` is the object the value was read from, when
// it was one, so that a way back to it is a cycle too.
std::optional<cos::Object> copy_direct(const cos::Document& source, const cos::Object& value,
                                       std::optional<cos::ObjectId> self = std::nullopt);

}  // namespace vl::xfdf::detail
