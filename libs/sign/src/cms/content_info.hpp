// The ContentInfo wrapper around a SignedData, shared by reading and by
// adding a time-stamp token.
#pragma once

#include <vector>

#include "sign/der.hpp"

namespace vl::sign::cms::detail {

// The children of the SignedData inside a ContentInfo element.
Result<std::vector<der::Element>> signed_data_parts(const der::Element& content_info);

}  // namespace vl::sign::cms::detail
