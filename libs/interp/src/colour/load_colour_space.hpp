// Reading colour spaces: names (device spaces, or entries of the
// resources' /ColorSpace) and arrays, cached per thread by object.
#pragma once

#include <memory>

#include "colour/colour_space.hpp"
#include "cos/object.hpp"

namespace vl::interp::detail {

struct RunState;
class Resources;

// The space a value names; nullptr (with a warning) when it cannot be
// used. resources may be null (a value that must not name a resource).
std::shared_ptr<const ColourSpace> load_colour_space(RunState& state, const cos::Object* value,
                                                     const Resources* resources, int depth = 0);

// The space of a colour-space name given as bytes (cs, CS, inline images
// with their abbreviations G, RGB, CMYK, I).
std::shared_ptr<const ColourSpace> load_named_colour_space(RunState& state, base::ByteSpan name,
                                                           const Resources* resources, int depth = 0);

}  // namespace vl::interp::detail
