// ICCBased spaces: the embedded profile's transform to sRGB through lcms2.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "colour/colour_space.hpp"

namespace vl::interp::detail {

// A space converting with the profile; none when lcms2 cannot use the
// profile or it does not have components channels of a kind it knows.
std::shared_ptr<const ColourSpace> make_icc_space(base::ByteSpan profile, std::size_t components,
                                                  std::vector<std::pair<float, float>> ranges);

}  // namespace vl::interp::detail
