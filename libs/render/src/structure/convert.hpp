// File-layer objects presented as tolerant-reader objects, so that one
// inspection reads both readers.
#pragma once

#include "cos/object.hpp"
#include "murrelet/error.hpp"
#include "murrelet/object.hpp"

namespace vl::render::structure {

// Fails with RecursionLimit past kMaxConvertDepth. An array's elements are
// converted one level deeper than the array; a dictionary's values two
// levels deeper than the value that holds it. Reals become the nearest
// 32-bit float; a stream keeps its raw (still encoded) bytes and gets the
// /Length of what was copied.
murrelet::Result<murrelet::Object> convert_object(const cos::Object& object, int depth);
murrelet::Result<murrelet::Dictionary> convert_dictionary(const cos::Dictionary& dictionary, int depth);

}  // namespace vl::render::structure
