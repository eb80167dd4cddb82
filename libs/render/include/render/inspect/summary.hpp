// Opening a PDF for a one-shot summary (vellarin-cli info): open_view's
// reading without what a summary does not show, so that it costs less on
// long documents.
#pragma once

#include <optional>
#include <string_view>

#include "base/result.hpp"
#include "render/inspect/open_document.hpp"

namespace vl::render::inspect {

// As open_view, except that the font list is left empty and only the first
// page's geometry is read: every page is listed and labelled, the others
// with a default PageGeometry.
base::Result<OpenedView, OpenError> open_summary(FileBytes bytes, std::optional<std::string_view> password);

}  // namespace vl::render::inspect
