/*
 * Opens a document through open_scoped with the first page's geometry, no font list and at most
 * kSummaryPages listed pages.
 */
#include "render/inspect/summary.hpp"

#include <utility>

#include "inspect/open_scoped.hpp"

namespace vl::render::inspect {

base::Result<OpenedView, OpenError> open_summary(FileBytes bytes, std::optional<std::string_view> password) {
  return open_scoped(std::move(bytes), password, nullptr,
                     Scope{.framed_pages = 1, .fonts = false, .listed_pages = kSummaryPages});
}

}  // namespace vl::render::inspect
