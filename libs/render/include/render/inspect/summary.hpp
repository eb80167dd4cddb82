// Opening a PDF for a one-shot summary (vellarin-cli info): open_view's
// reading without what a summary does not show, so that it costs less on
// long documents.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/result.hpp"
#include "render/inspect/open_document.hpp"

namespace vl::render::inspect {

// Pages a summary lists, from the first.
constexpr std::size_t kSummaryPages = 8;

// As open_view, except that the font list is left empty, only the first
// kSummaryPages pages are listed (labelled; the parse counts them all) and
// only the first page's geometry is read, the others listed with a default
// PageGeometry.
base::Result<OpenedView, OpenError> open_summary(FileBytes bytes, std::optional<std::string_view> password);

}  // namespace vl::render::inspect
