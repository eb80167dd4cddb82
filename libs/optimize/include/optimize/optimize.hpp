// The optimiser's driver: the image step, unused XObject entries, the
// discard steps (thumbnails, alternates, tags, print settings), links and
// named destinations, then Flate for unencoded streams, in that order. It
// changes the document it is handed and saves nothing; there is no
// rollback, so callers that need the document unchanged on failure run it
// on a copy.
#pragma once

#include <array>
#include <string_view>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "optimize/options.hpp"

namespace vl::optimize {

// The /ViewerPreferences keys that discarding print settings removes.
inline constexpr std::array<std::string_view, 7> kPrintSettingKeys = {
    "PrintScaling", "Duplex", "PickTrayByPDFSize", "PrintPageRange", "NumCopies", "PrintArea", "PrintClip",
};

base::Result<OptimizeReport, OptimizeError> optimize_document(cos::Document& document, const OptimizeOptions& options,
                                                              const ProgressFn& progress);

// Whether the catalog's XMP metadata claims PDF/UA (pdfuaid:part) or PDF/A
// level A (pdfaid:conformance A): promises its tags keep.
bool claims_tagged_conformance(const cos::Document& document);

}  // namespace vl::optimize
