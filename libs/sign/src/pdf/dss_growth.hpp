// The objects of a document's security store (/DSS) that only grew after
// signing: validation data may be added later without touching what was
// signed.
#pragma once

#include <cstdint>
#include <set>

#include "cos/document.hpp"

namespace vl::sign::pdf::detail {

struct DssWork {
  std::uint64_t comparisons = 0;  // values compared, for bounded-work checks
};

std::set<std::uint32_t> grown_dss_objects(const cos::Document& current, const cos::Document& signed_version,
                                          DssWork* work = nullptr);

}  // namespace vl::sign::pdf::detail
