// Tolerant-reader objects presented as file-layer objects, so that one
// inspection reads both readers.
#pragma once

#include "cos/object.hpp"
#include "murrelet/error.hpp"
#include "murrelet/object.hpp"

namespace vl::render::structure {

// Fails with RecursionLimit past kMaxConvertDepth. An array's elements are
// converted one level deeper than the array; a dictionary's values two
// levels deeper than the value that holds it. A stream keeps its raw (still
// encoded) bytes.
murrelet::Result<cos::Object> convert_object(const murrelet::Object& object, int depth);
murrelet::Result<cos::Dictionary> convert_dictionary(const murrelet::Dictionary& dictionary, int depth);

}  // namespace vl::render::structure
