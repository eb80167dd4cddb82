// The sample document the project shows its command-line program on: two
// US Letter pages of text and drawing in the standard Helvetica fonts, with
// document information, page labels (i, 1) and a bookmark per page. The
// same bytes every time.
#pragma once

#include "base/bytes.hpp"

namespace vl::sample {

base::ByteVec make_sample_pdf();

}  // namespace vl::sample
